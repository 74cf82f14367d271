// Exactness of the simulator: calls of every mode over 20 seeds, with and
// without a script, and batches of every mode and policy, compared with the
// outputs committed in tests/sim/identity/. Work on speed must leave every
// byte of them as it is. A change of behaviour made on purpose regenerates
// them with scripts/regenerate-identity.sh (and says why in its commit).
//
// Each call's file holds its summary, its trace's first half second row by row,
// and a digest of each further 10 s of game time, so a difference names the
// call and the stretch of the call where it starts. A batch's file is its
// aggregate without the timing fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"
#include "reliability/SimRun.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;
using test::runSim;
using test::slurp;

constexpr int kSeeds = 20;
const char* const kMaxSeconds = "100";

const fs::path kIdentity = fs::path(ULVARO_SIM_FIXTURES).parent_path() / "identity";

bool regenerating() {
    const char* v = std::getenv("ULVARO_IDENTITY_REGENERATE");
    return v && *v && std::string(v) != "0";
}

std::string hex64(std::uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// FNV-1a: a digest that names a changed stretch, not a guard against anyone.
struct Digest {
    std::uint64_t h = 14695981039346656037ULL;
    void add(const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 1099511628211ULL;
        h = (h ^ '\n') * 1099511628211ULL;
    }
};

// The trace as kept: header, rows up to 0.5 s, then one digest per 10 s of game time.
std::string keptTrace(const std::string& csv) {
    std::istringstream in(csv);
    std::string line, out;
    long rows = 0;
    long block = -1, blockRows = 0;
    Digest d;
    auto flush = [&] {
        if (blockRows == 0) return;
        out += "digest " + std::to_string(block * 10) + "-" + std::to_string(block * 10 + 10) + " s: " +
               std::to_string(blockRows) + " rows " + hex64(d.h) + "\n";
        d = Digest{};
        blockRows = 0;
    };
    if (std::getline(in, line)) out += line + "\n";
    while (std::getline(in, line)) {
        ++rows;
        const double t = std::strtod(line.c_str(), nullptr);
        if (t <= 0.5) {
            out += line + "\n";
            continue;
        }
        const long b = static_cast<long>(t / 10.0);
        if (b != block) {
            flush();
            block = b;
        }
        d.add(line);
        ++blockRows;
    }
    flush();
    return out + "rows " + std::to_string(rows) + "\n";
}

// Aggregate JSON without the fields that time the run.
std::string withoutTiming(std::string json) {
    for (const std::string key : {"wall_seconds", "calls_per_second", "game_seconds_per_wall_second"}) {
        // Each is ", \"key\": number", never the first field.
        const std::size_t at = json.find(", \"" + key + "\": ");
        if (at == std::string::npos) continue;
        json.erase(at, json.find_first_of(",}", at + 2) - at);
    }
    return json;
}

// Compares with the committed file (or rewrites it when regenerating); a
// difference names the file and its first differing line.
void compareWithCommitted(const std::string& name, const std::string& actual, const test::TempDir& scratch) {
    const fs::path committed = kIdentity / name;
    if (regenerating()) {
        std::ofstream(committed, std::ios::binary) << actual;
        return;
    }
    const std::string expected = slurp(committed);
    if (expected == actual) return;
    // Kept beside the test's other files for a closer look.
    const fs::path kept = fs::path(scratch.path()).parent_path() / ("identity-" + name);
    std::ofstream(kept, std::ios::binary) << actual;
    std::istringstream e(expected), a(actual);
    std::string le, la;
    int line = 0;
    for (;;) {
        ++line;
        const bool me = static_cast<bool>(std::getline(e, le)), ma = static_cast<bool>(std::getline(a, la));
        if (!me && !ma) break;
        if (me != ma || le != la) {
            ADD_FAILURE() << "tests/sim/identity/" << name << " differs at line " << line << "\n  committed: "
                          << (me ? le : "(end)") << "\n  now:       " << (ma ? la : "(end)")
                          << "\n  (all of it now: " << kept.string() << ")";
            return;
        }
    }
    ADD_FAILURE() << "tests/sim/identity/" << name << " differs (line ends)";
}

// One call with a trace; the summary and the kept trace go into one file.
void checkCall(const std::string& name, std::vector<std::string> args, const test::TempDir& dir) {
    SCOPED_TRACE(name);
    const fs::path trace = dir / "trace.csv";
    fs::remove(trace);
    args.insert(args.end(), {"--trace", trace.string(), "--max-seconds", kMaxSeconds});
    const auto r = runSim(args, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    compareWithCommitted(name + ".txt", r.out + keptTrace(slurp(trace)), dir);
}

std::string script(const char* mode) { return (kIdentity / (std::string(mode) + ".txt")).string(); }

TEST(SimIdentity, RandomCalls) {
    test::TempDir dir;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string s = std::to_string(seed);
        checkCall("random-" + s, {"call", "--mode", "random", "--seed", s}, dir);
        checkCall("random-" + s + "-script", {"call", "--mode", "random", "--seed", s, "--script", script("random")},
                  dir);
    }
}

TEST(SimIdentity, DeathCalls) {
    test::TempDir dir;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string s = std::to_string(seed);
        checkCall("death-" + s, {"call", "--mode", "death", "--seed", s}, dir);
        checkCall("death-" + s + "-script", {"call", "--mode", "death", "--seed", s, "--script", script("death")}, dir);
    }
}

// The first career call is the tutorial; the others draw a case of the
// store's course, here of every course in turn.
TEST(SimIdentity, CareerCalls) {
    test::TempDir dir;
    const fs::path base = dir / "base.db";
    checkCall("career-tutorial",
              {"call", "--mode", "career", "--seed", "4", "--script",
               std::string(ULVARO_SIM_FIXTURES) + "/career.txt", "--store", base.string()},
              dir);
    const fs::path store = dir / "progress.db";
    for (int seed = 1; seed <= kSeeds; ++seed) {
        const std::string s = std::to_string(seed), course = std::to_string(seed % 6);
        for (const bool scripted : {false, true}) {
            fs::copy_file(base, store, fs::copy_options::overwrite_existing);
            std::vector<std::string> args{"call", "--mode", "career", "--course", course, "--seed", s, "--store",
                                          store.string()};
            if (scripted) args.insert(args.end(), {"--script", script("career")});
            checkCall("career-" + s + (scripted ? "-script" : ""), args, dir);
        }
    }
}

TEST(SimIdentity, Batches) {
    test::TempDir dir;
    for (const char* mode : {"career", "death", "random"}) {
        for (const char* policy : {"none", "protocol", "chaos"}) {
            const std::string name = std::string("batch-") + mode + "-" + policy;
            SCOPED_TRACE(name);
            const bool chaos = std::string(policy) == "chaos";
            const auto r = runSim({"batch", "--mode", mode, "--count", chaos ? "20" : "40", "--seed", "11",
                                   "--policy", policy, "--max-seconds", chaos ? "120" : "900"},
                                  dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            compareWithCommitted(name + ".txt", withoutTiming(r.out), dir);
        }
    }
}

// Calls spread over threads add up to the same aggregate, whatever the number.
TEST(SimBatch, JobsDoNotChangeTheAggregate) {
    test::TempDir dir;
    struct Case {
        const char* mode;
        const char* policy;
        const char* count;
    };
    for (const Case& k : {Case{"random", "protocol", "60"}, Case{"death", "chaos", "24"}, Case{"random", "chaos", "24"}}) {
        SCOPED_TRACE(std::string(k.mode) + " " + k.policy);
        std::string first;
        for (const char* jobs : {"1", "4"}) {
            const auto r = runSim({"batch", "--mode", k.mode, "--count", k.count, "--seed", "29", "--policy", k.policy,
                                   "--max-seconds", "120", "--jobs", jobs},
                                  dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            if (first.empty())
                first = withoutTiming(r.out);
            else
                EXPECT_EQ(withoutTiming(r.out), first);
        }
    }
}

// A batch in a progress file plays the calls one after another on it, as the
// game would; career calls do so in memory too, so both come to the same.
TEST(SimBatch, StoreFileKeepsTheBatchsProgress) {
    test::TempDir dir;
    for (const char* mode : {"career", "random"}) {
        SCOPED_TRACE(mode);
        const fs::path file = dir / (std::string(mode) + ".db");
        const std::vector<std::string> args{"batch", "--mode", mode, "--count", "12", "--seed", "5", "--policy",
                                            "protocol"};
        const auto inMemory = runSim(args, dir.path());
        std::vector<std::string> withFile = args;
        withFile.insert(withFile.end(), {"--store", file.string()});
        const auto inFile = runSim(withFile, dir.path());
        ASSERT_EQ(inFile.status, 0) << inFile.err;
        EXPECT_EQ(withoutTiming(inFile.out), withoutTiming(inMemory.out));
        SqliteStore kept(file);
        EXPECT_EQ(kept.getInt("PlaingGame"), 12);
        const std::string moneyEnd = "\"money_end\": " + std::to_string(kept.getInt("Money")) + ",";
        EXPECT_NE(inFile.out.find(moneyEnd), std::string::npos) << inFile.out;
    }
    // A file that cannot be a progress store stops the batch before its first call.
    const fs::path folder = dir / "folder.db";
    fs::create_directory(folder);
    const auto r = runSim({"batch", "--mode", "career", "--count", "2", "--store", folder.string()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("folder.db"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
}

}  // namespace
}  // namespace ulvaro
