// The simulator's calls kept in the history of their store file, listed, and
// played again exactly: the replay prints the summary the call printed.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/Json.h"
#include "platform/Helpers.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

#include "reliability/SimRun.h"
#include "support/PlayerScript.h"
#include "support/RawSql.h"

namespace ulvaro {
namespace {

using test::rawSql;
using test::runSim;

const char* const kModes[] = {"career", "death", "random"};

// A player's call of seed n: resumed, then a few dozen controls of every kind at
// rising moments (treatment, speeds and pauses, conditions, investigations, the
// decision and the diagnosis), and back to base.
std::string scriptOf(int n) {
    static const char* const pool[] = {
        "Push", "Push", "Push", "Charge", "Release", "Breath", "show VenoznDostup", "show Adrenalin", "show Amiodaron",
        "show Ketorol", "show atropin", "show Compression", "show StopBleeding", "ResearchTemperature", "ResearchGlukoze",
        "StartInfuison", "Speed", "Speed2X", "Pause", "unPause", "unPause", "Bleeding", "VentricalFibrillation",
        "Stenocardiya", "Obmorok", "ScaleUI 40", "ChooseHome", "ChooseHospital", "ChooseState 2", "ChooseState 7",
        "ChooseState 22", "Diagnos", "ToFinalResult", "FinalResult"};
    return test::playerScript(n, {pool, 10 + n % 30, 0.0, 2.0, 40});
}


// Fifty calls across the three modes kept by `call --store`, listed newest
// first by `history`, each played again by `replay` to the very summary the
// call printed; the first one exported as a script plays the same with `call`.
TEST(SimHistory, FiftyKeptCallsReplayExactly) {
    test::TempDir dir;
    const std::string store = (dir / "progress.db").string();
    std::vector<std::string> summaries;
    for (int n = 0; n < 50; ++n) {
        const auto script = dir / ("call" + std::to_string(n) + ".txt");
        std::ofstream(script) << scriptOf(n);
        const auto r = runSim({"call", "--mode", kModes[n % 3], "--seed", std::to_string(1000 + n), "--script",
                               script.string(), "--store", store, "--max-seconds", "120"},
                              dir.path());
        ASSERT_EQ(r.status, 0) << n << ": " << r.err;
        summaries.push_back(r.out);
    }

    const auto listed = runSim({"history", "--store", store}, dir.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.rfind("{\"calls\": [{\"id\": 50, \"date\": \"", 0), 0u) << listed.out.substr(0, 200);
    const std::string oldest = "{\"id\": 1, \"date\": ";
    const std::size_t at = listed.out.find(oldest);
    ASSERT_NE(at, std::string::npos);
    const std::string first = listed.out.substr(at);
    for (const std::string field : {"\"mode\": \"career\", \"course\": -1, \"seed\": 1000, \"outcome\": ",
                                     "\"conditions\": ", "\"game_seconds\": ", "\"money_before\": 5, \"money_after\": "})
        EXPECT_NE(first.find(field), std::string::npos) << field << " in " << first;
    std::size_t calls = 0;
    for (std::size_t p = listed.out.find("{\"id\": "); p != std::string::npos; p = listed.out.find("{\"id\": ", p + 1))
        ++calls;
    EXPECT_EQ(calls, 50u);

    std::set<std::string> outcomes;
    for (int n = 0; n < 50; ++n) {
        SCOPED_TRACE(n);
        const auto replayed = runSim({"replay", "--store", store, "--call", std::to_string(n + 1)}, dir.path());
        ASSERT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.out, summaries[static_cast<std::size_t>(n)]);
        outcomes.insert(replayed.out.substr(0, replayed.out.find(',')));
    }
    EXPECT_GE(outcomes.size(), 3u) << "the calls ended in too few ways to show much";
    EXPECT_EQ(rawSql(store, "SELECT count(*) FROM calls"), "50|\n") << "a replay kept a call";

    // The first call ran on a new player's store: its exported script plays it again with `call`.
    const auto exported = dir / "exported.txt";
    ASSERT_EQ(runSim({"replay", "--store", store, "--call", "1", "--export", exported.string()}, dir.path()).status, 0);
    const std::string script = test::slurp(exported);
    EXPECT_NE(script.find("# Played again by: ulvaro-sim call --mode career --course -1 --seed 1000"), std::string::npos)
        << script;
    const auto again = runSim({"call", "--mode", "career", "--course", "-1", "--seed", "1000", "--script",
                               exported.string(), "--max-seconds", "120"},
                              dir.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, summaries[0]);
}

// A kept call replays to its summary however it ended: by the time limit
// (outcome timeout), or by a death with no control after it.
TEST(SimHistory, CallsEndedByTheTimeLimitOrADeathReplayToTheirSummary) {
    test::TempDir dir;
    const auto death = dir / "death.txt";
    std::ofstream(death) << "0.5 VentricalFibrillation\n1 Speed\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        const char* outcome;
    } cases[] = {
        {"the time limit", {"--mode", "career", "--seed", "3", "--max-seconds", "60"}, "timeout"},
        {"the time limit, resumed", {"--mode", "random", "--seed", "5", "--max-seconds", "30"}, "timeout"},
        {"a death with no control after it", {"--mode", "death", "--seed", "3", "--script", death.string()}, "died"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto store = dir / ("q" + std::to_string(n++) + ".db");
        std::vector<std::string> args{"call", "--store", store.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        if (std::string(c.name) == "the time limit, resumed") {
            const auto resume = dir / "resume.txt";
            std::ofstream(resume) << "0.2 unPause\n";
            args.insert(args.end(), {"--script", resume.string()});
        }
        const auto played = runSim(args, dir.path());
        ASSERT_EQ(played.status, 0) << played.err;
        EXPECT_NE(played.out.find(std::string("{\"outcome\": \"") + c.outcome + "\""), std::string::npos) << played.out;
        const auto replayed = runSim({"replay", "--store", store.string(), "--call", "1"}, dir.path());
        EXPECT_EQ(replayed.status, 0) << replayed.err;
        EXPECT_EQ(replayed.out, played.out);
    }
}

// The listing stays valid JSON whatever the rows hold: broken UTF-8, quotes,
// control characters and a game time that is no number.
TEST(SimHistory, TheListingIsValidJsonForAnyRow) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    ASSERT_EQ(runSim({"call", "--mode", "career", "--store", store.string(), "--max-seconds", "2"}, dir.path()).status, 0);
    for (int i = 0; i < 2; ++i) rawSql(store, "INSERT INTO calls SELECT NULL, date, mode, course, seed, content, "
                                              "conditions, outcome, result, money_before, money_after, game_seconds, "
                                              "steps, controls, start, debrief, samples, parent, taken_at FROM calls WHERE id = 1");
    rawSql(store, "UPDATE calls SET date = CAST(x'32303237ff22' || char(10, 8, 127) || x'c3' AS TEXT), "
                  "game_seconds = 1e999 WHERE id = 1; UPDATE calls SET game_seconds = -1e999 WHERE id = 2; "
                  "UPDATE calls SET outcome = '\\\"', conditions = char(0x2028) WHERE id = 3");
    const auto listed = runSim({"history", "--store", store.string()}, dir.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    ASSERT_FALSE(listed.out.empty());
    const std::string text = listed.out.substr(0, listed.out.size() - 1);
    EXPECT_TRUE(validText(text)) << "not UTF-8, or a raw control character: " << text;
    for (const char* word : {"inf", "nan", "Inf", "NaN"}) EXPECT_EQ(text.find(word), std::string::npos) << text;
    const test::Json calls = test::Json::parse(text)["calls"];
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2]["date"].str(), "2027\xEF\xBF\xBD\"\n\b\x7F\xEF\xBF\xBD");
    EXPECT_EQ(calls[2]["game_seconds"].type, test::Json::Type::Null);
    EXPECT_EQ(calls[1]["game_seconds"].type, test::Json::Type::Null);
    EXPECT_EQ(calls[0]["outcome"].str(), "\\\"");
}

// What cannot be replayed says so, and nothing is made up or written.
TEST(SimHistory, RefusalsOfTheHistoryAndTheReplay) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    const auto script = dir / "call.txt";
    std::ofstream(script) << scriptOf(3);
    ASSERT_EQ(runSim({"call", "--mode", "career", "--seed", "9", "--script", script.string(), "--store", store.string()},
                     dir.path())
                  .status,
              0);
    const auto missing = dir / "missing.db";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"history"}, 2, "needs --store FILE"},
        {{"history", "--store", missing.string()}, 1, "missing.db: no such progress file"},
        {{"replay", "--store", store.string()}, 2, "replay needs --call ID"},
        {{"replay", "--store", store.string(), "--call", "1x"}, 2, "--call needs the number of a kept call, not '1x'"},
        // Once the store is open, what goes wrong is the store's: status 1, without the usage hint.
        {{"replay", "--store", store.string(), "--call", "0"}, 1, "progress.db keeps no call 0"},
        {{"replay", "--store", store.string(), "--call", "7"}, 1, "progress.db keeps no call 7"},
        {{"replay", "--store", store.string(), "--call", "1", "--export", (dir / "no" / "x.txt").string()}, 1,
         "x.txt: cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.message);
        const auto r = runSim(c.args, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
        if (c.status == 1) {
            EXPECT_EQ(r.err.find("see ulvaro-sim --help"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    // A kept call that does not replay says which holds: the game changed, the
    // row is damaged (and what is wrong), or this build plays it otherwise.
    const struct {
        const char* name;
        const char* edit;
        int status;
        const char* message;
    } rows[] = {
        {"another build", "UPDATE calls SET content = 'an older build', seed = seed + 1", 4,
         "call 1 no longer replays exactly: it was played with an older build, the game now runs 0.1.0"},
        {"a torn control log", "UPDATE calls SET controls = 'x'", 5,
         "call 1 cannot be replayed, its row is damaged: call 1: its control log cannot be read"},
        {"money edited", "UPDATE calls SET money_after = money_after + 1000", 5,
         "its row is damaged: its pay lines add up to"},
        {"an outcome made up", "UPDATE calls SET outcome = 'won'", 5, "its outcome is none the game gives"},
        {"steps past any replay", "UPDATE calls SET steps = 2000000000", 5, "a replay plays at most 5184000"},
        {"the same build, another call", "UPDATE calls SET seed = seed + 1", 6,
         "although this same build of the game and content played it (it parts at"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto copy = dir / "edited.db";
        std::filesystem::copy_file(store, copy, std::filesystem::copy_options::overwrite_existing);
        rawSql(copy, row.edit);
        const auto r = runSim({"replay", "--store", copy.string(), "--call", "1"}, dir.path());
        EXPECT_EQ(r.status, row.status);
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
    // An id below 1 that a listing shows replays as any other.
    rawSql(store, "UPDATE calls SET id = -7");
    const auto listed = runSim({"history", "--store", store.string()}, dir.path());
    EXPECT_EQ(listed.out.rfind("{\"calls\": [{\"id\": -7, ", 0), 0u) << listed.out;
    EXPECT_EQ(runSim({"replay", "--store", store.string(), "--call", "-7"}, dir.path()).status, 0);
}

}  // namespace
}  // namespace ulvaro
