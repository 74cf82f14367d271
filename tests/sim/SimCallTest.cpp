// The simulator program end to end: one call per mode from committed scripts,
// exact replay, and the refusals that must leave the store untouched.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

// The status stays -1 unless the program exited by itself, so a failed fork or a death by signal
// can't be mistaken for an exit code.
struct SimRun {
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
    // A file that can't be opened gives an empty string, not an error, so callers check the exit
    // status as well as the text.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs ulvaro-sim with the arguments, without a shell, output into files.
SimRun sim(const std::vector<std::string>& args, const test::TempDir& dir) {
    // Every run in the same folder writes to these two files. Opening them with O_TRUNC empties
    // them first, so a run never shows output left by the one before.
    const auto outPath = dir / "stdout", errPath = dir / "stderr";
    const pid_t pid = ::fork();
    if (pid == 0) {
        // From here the child leaves only through execv or _exit. A plain exit would run the test
        // program's own exit handlers and flush its copied output buffers a second time.
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0) ::_exit(127);
        ::dup2(out, 1);
        ::dup2(err, 2);
        // execv takes pointers to writable characters, so the arguments are copied. The copy is
        // complete before its pointers are taken and isn't resized afterwards, which keeps them
        // valid. The closing null pointer marks the end of the list.
        std::vector<char*> argv;
        std::string program = ULVARO_SIM;
        argv.push_back(program.data());
        std::vector<std::string> copy = args;
        for (std::string& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    SimRun r;
    int status = 0;
    // Waiting comes before the files are read, so their text is complete. A child that couldn't
    // open its files or start the program reports 127, a status none of the tests accepts.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    return r;
}

std::string fixture(const std::string& name) { return std::string(ULVARO_SIM_FIXTURES) + "/" + name; }

// Plays one scripted call per mode and compares the whole summary, byte for byte, then reopens the
// store to see that the values reached the disk.
TEST(SimCall, EachModeFromItsScript) {
    struct Case {
        const char* mode;
        const char* seed;
        const char* summary;
    };
    // The fields of a summary must agree with each other: the death call's 189 s is 3 * 60 + 9,
    // hence the record "03:09", and the career call's "money_after" of 75 is the "Money" listed as
    // changed.
    const Case cases[] = {
        {"career", "4",
         R"({"outcome": "home", "game_seconds": 8.5, "conditions": "FibrilationPredserdiy", "difficult": 5, )"
         R"("money_before": 5, "money_after": 75, "changed": {"Angar": 1, "Career": 1, "Day": 2, "Last10": 7, )"
         R"("Money": 75, "PlaingGame": 1, "Saved": 1}})"},
        {"death", "4",
         R"({"outcome": "died", "game_seconds": 189, "conditions": "VentricalFibrillation", "difficult": 25, )"
         R"("money_before": 5, "money_after": 5, "changed": {"Angar": 1, "Day": 2, "Death": 1, "DeathKilled": 1, )"
         R"("DeathRecord": "03:09", "DeathTime": 189, "PlaingGame": 1}})"},
        {"random", "7",
         R"({"outcome": "hospital", "game_seconds": 182.5, "conditions": "Obmorok", "difficult": 5, )"
         R"("money_before": 5, "money_after": 55, "changed": {"Angar": 1, "Day": 2, "Last10": 7, "Money": 55, )"
         R"("PlaingGame": 1, "RandomSaved": 1, "Saved": 1}})"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        // A new folder for each mode means a new store, which is why every case starts with 5
        // money and ends with "PlaingGame" at 1.
        test::TempDir dir;
        const std::string store = (dir / "progress.db").string();
        const SimRun r = sim({"call", "--mode", k.mode, "--seed", k.seed, "--script", fixture(std::string(k.mode) + ".txt"),
                           "--store", store, "--verbose"},
                          dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::string(k.summary) + "\n");
        EXPECT_NE(r.err.find(std::string("random seed ") + k.seed), std::string::npos);
        // The file store kept what the call wrote.
        SqliteStore kept(store);
        EXPECT_EQ(kept.getInt("Angar"), 1);
        EXPECT_EQ(kept.getInt("PlaingGame"), 1);
    }
}

// A plain run keeps the terminal for warnings and errors; --verbose shows every
// line there and --log keeps every line, stamped, in a file; stdout never changes.
TEST(SimCall, QuietByDefaultEveryLineOnRequest) {
    test::TempDir dir;
    const std::vector<std::string> call{"call", "--mode", "career", "--seed", "4", "--script", fixture("career.txt")};
    // Runs the same call with extra options added at the end. Seed and script stay fixed, so any
    // difference in output comes from those options.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = call;
        args.insert(args.end(), extra.begin(), extra.end());
        return sim(args, dir);
    };
    const SimRun plain = with({});
    // Stops the test on failure, because the plain output is the reference for every later run.
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");

    const SimRun verbose = with({"--verbose"});
    EXPECT_EQ(verbose.out, plain.out);
    std::vector<std::string> shown;
    std::istringstream lines(verbose.err);
    for (std::string l; std::getline(lines, l);) {
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test.
        ASSERT_EQ(l.rfind("[info] ", 0), 0u) << l;
        shown.push_back(l);
    }
    // Must stop the test when lines are missing, since front() on an empty vector is undefined.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown.front(), "[info] random seed 4");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "[info] Results panel"), shown.end());

    const auto log = dir / "sim.log";
    // The second run shows that an existing log is added to, not replaced.
    for (int run = 1; run <= 2; ++run) {
        const SimRun logged = with({"--log", log.string()});
        EXPECT_EQ(logged.out, plain.out);
        EXPECT_EQ(logged.err, "");
    }
    // Two runs appended, each line after its time stamp as --verbose shows it.
    std::vector<std::string> kept;
    std::istringstream file(slurp(log));
    // The stamp takes 24 characters: "[info] random seed 4" has 20, so its line in the log has 44
    // and the cut gives back those 20. A line too short to hold a stamp and text is kept whole and
    // fails the comparison below.
    for (std::string l; std::getline(file, l);) kept.push_back(l.size() > 24 ? l.substr(24) : l);
    std::vector<std::string> twice = shown;
    twice.insert(twice.end(), shown.begin(), shown.end());
    EXPECT_EQ(kept, twice);

    // The folder "no" is never created, so the log can't be opened and the run must end with
    // status 2.
    const SimRun unwritable = with({"--log", (dir / "no" / "such.log").string()});
    EXPECT_EQ(unwritable.status, 2);
    EXPECT_NE(unwritable.err.find("such.log: cannot be written"), std::string::npos) << unwritable.err;
}

TEST(SimCall, SameSeedAndScriptReplayExactly) {
    test::TempDir dir;
    std::string summaries[2], traces[2];
    for (int i = 0; i < 2; ++i) {
        const auto trace = dir / ("trace" + std::to_string(i) + ".csv");
        const SimRun r = sim({"call", "--mode", "random", "--seed", "7", "--script", fixture("random.txt"), "--trace",
                           trace.string()},
                          dir);
        ASSERT_EQ(r.status, 0) << r.err;
        summaries[i] = r.out;
        traces[i] = slurp(trace);
    }
    EXPECT_EQ(summaries[0], summaries[1]);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(traces[0].rfind("game_seconds,HeartResource,", 0), 0u);
    // The header, then one row per 0.05 s of game time from 0 to the arrival at 182.5 s.
    const auto rows = std::count(traces[0].begin(), traces[0].end(), '\n');
    // 182.5 / 0.05 is 3650 steps; one more row stands for time 0 and one for the header, 3652 in
    // all. Newlines are counted, so the last row must end with one too.
    EXPECT_EQ(rows, 1 + 3650 + 1);

    // Without this, a simulator that ignored its seed would pass the equality checks above.
    const SimRun other = sim({"call", "--mode", "random", "--seed", "8", "--script", fixture("random.txt")}, dir);
    EXPECT_NE(other.out, summaries[0]);
}

TEST(SimCall, RefusalsNameTheProblemAndLeaveTheStoreAlone) {
    test::TempDir dir;
    const std::string store = (dir / "progress.db").string();
    // A store that has seen one call already.
    ASSERT_EQ(sim({"call", "--mode", "career", "--seed", "4", "--script", fixture("career.txt"), "--store", store}, dir)
                  .status,
              0);
    // Opens the store anew each time, so it reads what is in the file at that moment.
    auto snapshot = [&] { return SqliteStore(store).all(); };
    const auto before = snapshot();

    const std::string missing = (dir / "missing.txt").string();
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Each message is a fragment looked for in the error output. Several values sit just outside
    // their range, such as course 6 where 5 is the highest, or 0 jobs where 1 is the lowest.
    const std::vector<Case> cases = {
        {{"call"}, "call needs --mode"},
        {{"call", "--mode", "arcade"}, "--mode must be career, death or random, not 'arcade'"},
        {{"call", "--mode", "career", "--seed", "-3"}, "--seed needs a whole number"},
        {{"call", "--mode", "career", "--seed", "12x"}, "not '12x'"},
        {{"call", "--mode", "career", "--course", "6"}, "--course needs a whole number from -1 to 5"},
        {{"call", "--mode", "career", "--max-seconds", "0"}, "--max-seconds needs a number"},
        {{"call", "--mode", "career", "--speed", "2"}, "unknown option '--speed'"},
        {{"call", "--mode", "career", "--script"}, "--script needs a value"},
        {{"call", "--mode", "career", "--script", fixture("unknown_control.txt")},
         "unknown_control.txt:3: unknown control 'Levitate'"},
        {{"call", "--mode", "career", "--script", fixture("malformed.txt")},
         "malformed.txt:2: 'soon' is not a number of seconds"},
        {{"call", "--mode", "career", "--script", missing}, "missing.txt: cannot be read"},
        {{"call", "--mode", "career", "--script", ULVARO_SIM_FIXTURES}, "is a folder, not a file"},
        {{"call", "--mode", "career", "--trace", (dir / "no" / "such" / "t.csv").string()}, "cannot be written"},
        {{"batch", "--mode", "career", "--count", "2", "--policy", "reckless"}, "--policy must be none, protocol or chaos"},
        {{"batch", "--mode", "random", "--count", "2", "--jobs", "0"}, "--jobs needs a whole number from 1 to 1024"},
        {{"teleport"}, "unknown command 'teleport'"},
    };
    for (const Case& k : cases) {
        std::string line;
        for (const auto& a : k.args) line += a + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> args = k.args;
        // The store goes in directly after "call", not at the end, so that a trailing "--script"
        // stays last and really lacks its value; otherwise it would be followed by "--store".
        if (args[0] == "call") args.insert(args.begin() + 1, {"--store", store});
        const SimRun r = sim(args, dir);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(k.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // One comparison after all the cases: a write by any of the refused calls would show here,
    // though not which call made it.
    EXPECT_EQ(snapshot(), before);
    // A refused first call creates no store at all.
    const auto fresh = dir / "fresh.db";
    // The script has to be found malformed before the store is opened for writing, or an empty
    // progress file would be left behind.
    EXPECT_EQ(sim({"call", "--mode", "career", "--script", fixture("malformed.txt"), "--store", fresh.string()}, dir)
                  .status,
              2);
    EXPECT_FALSE(std::filesystem::exists(fresh));
}

// The case statistics are the simulator's own: each case's conditions in the
// order applied (the drowning's fibrillation before its asphyxia), every case
// counted once.
TEST(SimCases, CombinationsKeepTheOrderOfTheConditions) {
    test::TempDir dir;
    // The seed is fixed, so the same 300 cases are drawn each time and the combinations expected
    // below can be relied on to appear.
    const SimRun r = sim({"cases", "--course", "5", "--count", "300", "--seed", "1"}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::size_t at = r.out.find("\"combinations\": {");
    ASSERT_NE(at, std::string::npos) << r.out;
    // Cuts off what comes before the combinations, so that neither the searches nor the sum below
    // pick up earlier fields.
    const std::string combinations = r.out.substr(at);
    EXPECT_NE(combinations.find("\"VentricalFibrillation+Asfiksiya\": "), std::string::npos) << combinations;
    EXPECT_EQ(combinations.find("\"Asfiksiya+VentricalFibrillation\""), std::string::npos) << combinations;
    EXPECT_NE(combinations.find("\"Bleeding+Cherepno+PneumoToraks+InnerBleeding\": "), std::string::npos);
    long total = 0;
    // Splitting at spaces separates names from counts. In a piece such as "Bleeding": 12, the name
    // starts with a quote and is skipped, while the next word starts with a digit and adds 12, as
    // stol stops at the comma.
    std::istringstream counts(combinations);
    for (std::string word; counts >> word;)
        if (std::isdigit(static_cast<unsigned char>(word.front()))) total += std::stol(word);
    EXPECT_EQ(total, 300);
}

// Runs three calls under each policy and checks the report. The speed fields are checked only for
// presence, because their values depend on the machine.
TEST(SimBatch, PoliciesReportOutcomesAndSpeed) {
    test::TempDir dir;
    for (const char* policy : {"none", "protocol"}) {
        SCOPED_TRACE(policy);
        const SimRun r = sim({"batch", "--mode", "random", "--count", "3", "--seed", "5", "--policy", policy}, dir);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(std::string("\"policy\": \"") + policy + "\""), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("\"calls_per_second\": "), std::string::npos);
        EXPECT_NE(r.out.find("\"game_seconds_per_wall_second\": "), std::string::npos);
        // Both searches land on the same position when the count is 0. With a count of 2 the first
        // finds nothing while the second still finds the name, so they differ and the check fails.
        EXPECT_EQ(r.out.find("\"timeout\": 0"), r.out.find("\"timeout\"")) << r.out;  // every call ended
    }
}

}  // namespace
}  // namespace ulvaro
