// Taking a kept call over as practice: the same patient played on with other
// controls, kept under its call, the progress untouched; and the history's
// listing of it, as JSON and as CSV.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "History.h"
#include "app/Json.h"
#include "platform/TestTempDir.h"
#include "reliability/SimRun.h"
#include "support/RawSql.h"

namespace ulvaro {
namespace {

using test::Json;
using test::preferences;
using test::rawSql;
using test::runSim;

// A call's summary without the practice it was (or was not) taken over to.
std::string withoutPractice(const std::string& summary) {
    const std::size_t at = summary.find(", \"practice\": ");
    return at == std::string::npos ? summary : summary.substr(0, at) + "}\n";
}

// A pulmonary embolism (random mode, seed 42) shocked into fibrillation at
// 36 s and lost; taken over at 30 s by a medic who dissolves the embolism
// and ventilates, the same patient reaches hospital.
constexpr const char* kKept =
    "0.4 unPause\n5 Charge\n36 Release\n40 ChooseHospital\n45 Speed\n100 FinalResult\n100.5 ToFinalResult\n101 ToMenu\n";
constexpr const char* kOther =
    "10 Release\n31 show Streptokinaza\n32 OxyBreath\n33 AutoBreath\n40 ChooseHospital\n45 Speed\n200 ChooseState 20\n"
    "200.2 Diagnos\n200.4 FinalResult\n201 ToMenu\n";

TEST(SimPractice, TakenOverAtThirtySecondsItEndsOtherwiseAsPracticeUnderItsCall) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    std::ofstream(dir / "kept.txt") << kKept;
    std::ofstream(dir / "other.txt") << kOther;
    const auto kept = runSim({"call", "--mode", "random", "--seed", "42", "--script", (dir / "kept.txt").string(),
                              "--store", store.string()},
                             dir.path());
    ASSERT_EQ(kept.status, 0) << kept.err;
    const std::string before = preferences(store);
    ASSERT_FALSE(before.empty());

    const auto practice = runSim({"replay", "--store", store.string(), "--call", "1", "--take-over", "30", "--script",
                                  (dir / "other.txt").string()},
                                 dir.path());
    ASSERT_EQ(practice.status, 0) << practice.err;
    const Json played = Json::parse(practice.out);
    EXPECT_NE(played["outcome"].str(), Json::parse(kept.out)["outcome"].str()) << practice.out << kept.out;
    EXPECT_EQ(played["practice"]["id"].num(), 2);
    EXPECT_EQ(played["practice"]["parent"].num(), 1);
    EXPECT_GE(played["practice"]["taken_at"].num(), 30);
    EXPECT_LT(played["practice"]["taken_at"].num(), 30.1);
    EXPECT_EQ(preferences(store), before) << "practice touched the progress";

    // The branch replays in turn, and can be taken over in turn (played on untouched).
    const auto again = runSim({"replay", "--store", store.string(), "--call", "2"}, dir.path());
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, withoutPractice(practice.out));
    ASSERT_EQ(runSim({"replay", "--store", store.string(), "--call", "2", "--take-over", "60"}, dir.path()).status, 0);
    EXPECT_EQ(preferences(store), before);

    const auto listed = runSim({"history", "--store", store.string()}, dir.path());
    ASSERT_EQ(listed.status, 0) << listed.err;
    const Json calls = Json::parse(listed.out)["calls"];
    ASSERT_EQ(calls.size(), 1u) << listed.out;
    EXPECT_EQ(calls[0]["id"].num(), 1);
    ASSERT_EQ(calls[0]["practice"].size(), 1u) << listed.out;
    EXPECT_EQ(calls[0]["practice"][0]["id"].num(), 2);
    EXPECT_EQ(calls[0]["practice"][0]["parent"].num(), 1);
    EXPECT_EQ(calls[0]["practice"][0]["outcome"].str(), played["outcome"].str());
    EXPECT_EQ(calls[0]["practice"][0]["practice"][0]["id"].num(), 3);
    EXPECT_EQ(calls[0]["practice"][0]["practice"][0]["parent"].num(), 2);

    const auto csv = runSim({"history", "--store", store.string(), "--csv"}, dir.path());
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::vector<std::string> rows;
    for (std::size_t at = 0, end; (end = csv.out.find("\r\n", at)) != std::string::npos; at = end + 2)
        rows.push_back(csv.out.substr(at, end - at));
    ASSERT_EQ(rows.size(), 4u) << csv.out;
    EXPECT_EQ(rows[0].rfind("id,parent,taken_at,date,", 0), 0u);
    EXPECT_EQ(rows[1].rfind("1,,,", 0), 0u);
    EXPECT_EQ(rows[2].rfind("2,1,30.0", 0), 0u);
    EXPECT_EQ(rows[3].rfind("3,2,60.0", 0), 0u);
}

// Taken over at its very end, or later, a call with nobody to play on is
// the plain replay, and no branch is kept.
TEST(SimPractice, TakenOverAtTheEndWithoutControlsItIsThePlainReplay) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    std::ofstream(dir / "kept.txt") << kKept;
    std::ofstream(dir / "other.txt") << kOther;
    int id = 0;
    for (const char* mode : {"career", "death", "random"})
        for (const char* script : {"kept.txt", "other.txt"}) {
            SCOPED_TRACE(std::string(mode) + " " + script);
            const auto r = runSim({"call", "--mode", mode, "--seed", std::to_string(7 + id), "--script",
                                   (dir / script).string(), "--store", store.string(), "--max-seconds", "400"},
                                  dir.path());
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string call = std::to_string(++id);
            const auto plain = runSim({"replay", "--store", store.string(), "--call", call}, dir.path());
            ASSERT_EQ(plain.status, 0) << plain.err;
            // Its end as printed, within a millisecond: game time stands there from the result on.
            const std::string end = std::to_string(Json::parse(plain.out)["game_seconds"].num() + 0.001);
            for (const std::string& at : {end, std::string("86400")}) {
                const auto over =
                    runSim({"replay", "--store", store.string(), "--call", call, "--take-over", at}, dir.path());
                ASSERT_EQ(over.status, 0) << over.err;
                EXPECT_EQ(over.out, plain.out.substr(0, plain.out.size() - 2) + ", \"practice\": null}\n") << at;
            }
        }
    EXPECT_EQ(rawSql(store, "SELECT count(*) FROM calls"), std::to_string(id) + "|\n") << "a branch was kept";
}

// A take-over that cannot be played says so and keeps nothing.
TEST(SimPractice, RefusedTakeOversKeepNothing) {
    test::TempDir dir;
    const auto store = dir / "progress.db";
    std::ofstream(dir / "kept.txt") << kKept;
    std::ofstream(dir / "bad.txt") << "31 show Streptokinaza\n32 NoSuchControl\n";
    ASSERT_EQ(runSim({"call", "--mode", "random", "--seed", "42", "--script", (dir / "kept.txt").string(), "--store",
                      store.string()},
                     dir.path())
                  .status,
              0);
    const std::string s = store.string(), bad = (dir / "bad.txt").string();
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"replay", "--store", s, "--call", "1", "--take-over", "-1"}, 2, "--take-over needs seconds from 0 to 86400"},
        {{"replay", "--store", s, "--call", "1", "--script", bad}, 2, "--script goes with --take-over T"},
        {{"replay", "--store", s, "--call", "1", "--take-over", "30", "--script", bad}, 2,
         "bad.txt:2: unknown control 'NoSuchControl'"},
        {{"replay", "--store", s, "--call", "1", "--take-over", "30", "--script", (dir / "none.txt").string()}, 2,
         "none.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const auto r = runSim(c.args, dir.path());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    // A call that no longer plays as it was played is not taken over.
    rawSql(store, "UPDATE calls SET seed = seed + 1");
    const auto changed = runSim({"replay", "--store", s, "--call", "1", "--take-over", "30"}, dir.path());
    EXPECT_EQ(changed.status, 6);
    EXPECT_NE(changed.err.find("call 1 does not replay as it was played"), std::string::npos) << changed.err;
    EXPECT_EQ(rawSql(store, "SELECT count(*) FROM calls"), "1|\n");
}

// The spreadsheet's rows: RFC 4180 quoting, and no text that a spreadsheet
// would run as a formula.
TEST(SimPractice, HistoryCsvQuotesAndDisarmsItsTexts) {
    CallRow call;
    call.id = 5;
    call.date = "3 Jan, \"evening\"";
    call.mode = 2;
    call.seed = 18446744073709551615ULL;
    call.outcome = "=HYPERLINK(\"http://x\")";
    call.conditions = "@SUM(A1)+Bleeding\nnext";
    call.moneyBefore = -5;
    call.moneyAfter = 20;
    call.gameSeconds = 61.5;
    CallRow branch = call;
    branch.id = 6;
    branch.parent = 5;
    branch.takenAt = 30.25;
    branch.date = "-1";
    branch.outcome = "+home";
    branch.conditions = "none";
    EXPECT_EQ(sim::historyCsv({branch, call}),
              "id,parent,taken_at,date,mode,course,seed,outcome,result,conditions,game_seconds,money_before,"
              "money_after\r\n"
              "5,,,\"3 Jan, \"\"evening\"\"\",random,0,18446744073709551615,\"'=HYPERLINK(\"\"http://x\"\")\",0,"
              "\"'@SUM(A1)+Bleeding\nnext\",61.5,-5,20\r\n"
              "6,5,30.25,'-1,random,0,18446744073709551615,'+home,0,none,61.5,-5,20\r\n");
}

}  // namespace
}  // namespace ulvaro
