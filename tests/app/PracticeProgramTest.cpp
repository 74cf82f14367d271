// A kept call's replay taken over in the window: the player plays on from
// there as practice, on a copy of the progress; the practice is kept under its
// call in the History, with a debrief of its own, and replays in turn.
#include <gtest/gtest.h>

#include <fstream>

#include "Program.h"
#include "flow/CallRecord.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"
#include "reliability/SimRun.h"
#include "support/RawSql.h"

namespace ulvaro::test {
namespace {

namespace fs = std::filesystem;

// A returning player whose one kept call is a pulmonary embolism (random
// mode, seed 42) shocked into fibrillation at 36 s and lost at 206 s of game
// time; the History on the title as the program opens.
fs::path keptCall(const std::string& name) {
    const fs::path data = scratch(name);
    {
        SqliteStore store(data / "progress.db");
        firstRunInitialisation(store);
        store.setInt(keys::TutorialPanel, 1);
        store.setInt(keys::Career, 1);
    }
    std::ofstream(data / "kept.txt")
        << "0.4 unPause\n5 Charge\n36 Release\n40 ChooseHospital\n45 Speed\n100 FinalResult\n100.5 ToFinalResult\n"
           "101 ToMenu\n";
    const SimResult kept = runSim({"call", "--mode", "random", "--seed", "42", "--script", (data / "kept.txt").string(),
                                   "--store", (data / "progress.db").string()},
                                  data);
    EXPECT_EQ(kept.status, 0) << kept.err;
    // The menu opens on the title, not on the hangar the call went back to.
    SqliteStore(data / "progress.db").setInt(keys::Angar, 0);
    return data;
}

CallRecord keptRecord(const fs::path& data, std::int64_t id) {
    const std::optional<CallRow> row = SqliteStore(data / "progress.db").call(id);
    EXPECT_TRUE(row) << "call " << id << " is not kept";
    const std::optional<CallRecord> record = row ? fromRow(*row) : std::nullopt;
    EXPECT_TRUE(record);
    return record.value_or(CallRecord{});
}

const Json* button(const Played& r, const std::string& control, double value) {
    for (const Json* w : r.widgets("button", "", "", control))
        if ((*w)["value"].num() == value) return w;
    return nullptr;
}

// The replay starts at 0.4 s of the program's time, the kept call's game
// time at 0.4 s of its own: at 30.8 s the replay stands at 30 s of game time.
// The kept call chose hospital and lost the patient on the way; the player
// treats at home instead: another end. The progress file's preferences stay
// as they were to the byte; the practice is in the History under its call,
// and its replay plays as it was played.
TEST(Practice, TakenOverAtThirtySecondsItEndsOtherwiseUnderItsCall) {
    const fs::path data = keptCall("practice-30");
    const std::string before = preferences(data / "progress.db");
    ASSERT_FALSE(before.empty());
    Play p;
    p.data = data;
    p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n0.4 HistoryReplay\n30.8 ReplayTakeOver\n31 ChooseHome\n"
               "31.3 ChooseState 20\n31.6 Diagnos\n32 ToMenu\n32.3 close HistoryDebrief\n";
    const Played r = play(p, "practice");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(preferences(data / "progress.db"), before) << "practice touched the progress";

    const CallRecord kept = keptRecord(data, 1), practice = keptRecord(data, 2);
    EXPECT_EQ(kept.outcome, "died");
    EXPECT_EQ(practice.outcome, "home");
    EXPECT_EQ(practice.parent, 1);
    EXPECT_NEAR(practice.takenAt, 30, 0.5);
    EXPECT_EQ(practice.seed, kept.seed);

    // The list: the branch right under its call, indented, named as practice;
    // the totals count the call of its own alone.
    const Json* own = button(r, "HistoryOpen", 1);
    const Json* branch = button(r, "HistoryOpen", 2);
    ASSERT_TRUE(own && branch) << "the History does not list both";
    EXPECT_EQ((*branch)["text"].str().rfind("#2  practice of call 1 from 0:30 · treated at home", 0), 0u)
        << (*branch)["text"].str();
    EXPECT_GT((*branch)["rect"][0].num(), (*own)["rect"][0].num());
    EXPECT_GT((*branch)["rect"][1].num(), (*own)["rect"][1].num());
    EXPECT_TRUE(r.has("Pulmonary embolism: 0 saved, 1 lost"));
    for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;

    // Its own debrief, and its replay to the end, exactly as it was played.
    Play again;
    again.data = data;
    again.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 2\n0.4 HistoryReplay\n0.5 ReplaySpeed 20\n3 ReplaySpeed 20\n";
    const Played watched = play(again, "branch-replay");
    ASSERT_EQ(watched.status, 0) << watched.err;
    EXPECT_TRUE(watched.has("It played exactly as the call was played.")) << watched.err;
    EXPECT_EQ(preferences(data / "progress.db"), before);
}

// Paused after the patient died and before the kept call's last controls,
// taken over and given none, the practice is the kept call: the same end, the
// same debrief and pay, nothing of the progress changed.
TEST(Practice, TakenOverAtTheEndWithoutControlsItIsThePlainReplay) {
    const fs::path data = keptCall("practice-end");
    const std::string before = preferences(data / "progress.db");
    Play p;
    p.data = data;
    // At x20 the replay stands at about 90 s of the kept call's time at 5 s:
    // past the death at 77 s, before the result's buttons at 100 s.
    p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n0.4 HistoryReplay\n0.5 ReplaySpeed 20\n5 ReplayPause\n"
               "5.1 ReplayTakeOver\n5.5 ReplayBack\n";
    const Played r = play(p, "practice");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(preferences(data / "progress.db"), before);
    const CallRecord kept = keptRecord(data, 1), practice = keptRecord(data, 2);
    EXPECT_EQ(practice.parent, 1);
    EXPECT_EQ(practice.takenAt, kept.gameSeconds) << "not taken over after the death";
    EXPECT_EQ(practice.outcome, kept.outcome);
    EXPECT_EQ(practice.result, kept.result);
    EXPECT_EQ(practice.conditions, kept.conditions);
    EXPECT_EQ(practice.gameSeconds, kept.gameSeconds);
    EXPECT_EQ(practice.moneyBefore, kept.moneyBefore);
    EXPECT_EQ(practice.moneyAfter, kept.moneyAfter);
    EXPECT_EQ(practice.pay, kept.pay);
    EXPECT_EQ(practice.diagnosis, kept.diagnosis);
    EXPECT_EQ(practice.marks, kept.marks);
    EXPECT_EQ(practice.samples.size(), kept.samples.size());
    // Back in the History, on the practice's own debrief.
    EXPECT_TRUE(r.has("Practice: nothing was paid or counted, your progress is as it was."));
}

}  // namespace
}  // namespace ulvaro::test
