// The History screen of the title: the kept calls page by page, newest first,
// the totals of each condition, a call's debrief and its replay.
#include <sqlite3.h>

#include "MenuFixture.h"
#include "flow/CallRecorder.h"
#include "flow/SceneHost.h"
#include "menu/History.h"
#include "platform/CallHistory.h"
#include "platform/Script.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

struct HistoryScreen : test::MenuFixture {
    HistoryScreen() { returningPlayer(); }

    // A call played from a script on the player's store and kept.
    const CallRecord& keep(int mode, const std::string& script, std::uint64_t seed) {
        store.setInt(keys::Career, 1);
        store.setInt(keys::Mode, mode);
        std::vector<ScriptLine> lines;
        if (auto err = parseScript(script, "call", lines)) throw std::runtime_error(*err);
        Scheduler s;
        SeededRandom r(0);
        NullSink quiet;
        Log l(quiet);
        recorder = std::make_unique<CallRecorder>(
            CallRecorder::Setup{&history, &r, [seed] { return seed; }, nullptr, "now"});
        SceneHost host(Services{s, r, l, store, nullptr, &content});
        host.endAtMenu = true;
        host.recorder = recorder.get();
        host.setScript(lines);
        host.loadNow(1);
        while (host.game() && host.steps() < 30000) host.step();
        return *recorder->last();
    }
    MenuScene& open(CallHistory* other = nullptr) {
        Services s = services();
        s.history = other ? other : &history;
        s.contentId = &contentNow;
        scene.reset();
        scheduler.clear();
        scene = buildMenuScene(s);
        press("show HistoryPanel");
        return *scene;
    }
    History& h() { return *scene->history; }

    MemoryCallHistory history{&store};
    // Declared after history, which it points to, so it is destroyed first.
    std::unique_ptr<CallRecorder> recorder;
    // Equal to the id that keep() records with, so a call kept unchanged counts as replayable.
    std::string contentNow = "now";
};

// Each script line is a time, a control and an optional argument. This call ends up in the totals
// as one saved Stenocardiya.
const char* const kHome = "0.1 unPause\n0.2 Stenocardiya\n0.3 ChooseHome\n0.4 ChooseState 7\n0.5 Diagnos\n0.6 ToMenu\n";
const char* const kLost = "0.1 unPause\n0.2 Bleeding\n0.2 Cherepno\n0.3 ChooseHome\n0.4 Diagnos\n0.5 ToFinalResult\n"
                          "0.6 ToMenu\n";
// Goes back to the menu with no Diagnos, so its Bleeding is counted as neither saved nor lost.
const char* const kLeft = "0.1 unPause\n0.2 Bleeding\n0.3 ToMenu\n";

TEST_F(HistoryScreen, ListsTheCallsNewestFirstPageByPageWithTheirTotals) {
    for (int i = 0; i < 11; ++i) keep(0, i % 3 == 0 ? kLost : i % 3 == 1 ? kHome : kLeft, static_cast<std::uint64_t>(i));
    open();
    EXPECT_TRUE(shown("HistoryPanel"));
    EXPECT_EQ(h().count(), 11);
    EXPECT_EQ(h().pages(), 2);
    ASSERT_EQ(h().rows().size(), static_cast<std::size_t>(History::kPageSize));
    EXPECT_EQ(h().rows().front().id, 11);
    EXPECT_EQ(h().rows().back().id, 4);
    press("HistoryPage", 1);
    ASSERT_EQ(h().rows().size(), 3u);
    EXPECT_EQ(h().rows().back().id, 1);
    press("HistoryPage", 9);
    EXPECT_EQ(h().page(), 1);
    press("HistoryPage", -3);
    EXPECT_EQ(h().page(), 0);

    // The window's room sets the rows a page; the first row shown stays in view.
    press("HistoryPage", 1);
    press("HistoryRows", 3);
    EXPECT_EQ(h().pages(), 4);
    EXPECT_EQ(h().page(), 2);
    ASSERT_EQ(h().rows().size(), 3u);
    EXPECT_EQ(h().rows().front().id, 5);
    for (int bad : {0, -4, 100000}) {
        press("HistoryRows", bad);
        EXPECT_EQ(h().pageSize(), bad < 1 ? 1 : History::kMostRows) << bad;
    }
    press("HistoryRows", History::kPageSize);
    press("HistoryPage", 0);

    // Four lost with a bleeding and a head injury each, four angina saved; a left call counts for neither.
    ASSERT_EQ(h().totals().size(), 3u);
    for (const History::Total& t : h().totals()) {
        SCOPED_TRACE(t.condition);
        if (t.condition == "Stenocardiya") {
            EXPECT_EQ(t.saved, 4);
            EXPECT_EQ(t.lost, 0);
        } else {
            EXPECT_TRUE(t.condition == "Bleeding" || t.condition == "Cherepno");
            EXPECT_EQ(t.saved, 0);
            EXPECT_EQ(t.lost, 4);
        }
    }
    press("close HistoryPanel");
    EXPECT_FALSE(shown("HistoryPanel"));
}

TEST_F(HistoryScreen, OpensACallsDebriefAndAsksForItsReplay) {
    const CallRecord played = keep(0, kHome, 5);
    open();
    // The argument is the call's id, not its row on the page.
    press("HistoryOpen", static_cast<int>(played.id));
    EXPECT_TRUE(shown("HistoryDebrief"));
    ASSERT_TRUE(h().call());
    EXPECT_TRUE(sameCall(*h().call(), played));
    EXPECT_TRUE(h().check().replayable());
    EXPECT_FALSE(shown("HistoryStale"));
    press("HistoryReplay");
    // The screen only leaves the record in replayRequested; nothing is played here.
    ASSERT_TRUE(h().replayRequested);
    EXPECT_EQ(h().replayRequested->controls, played.controls);
    press("close HistoryDebrief");
    EXPECT_FALSE(shown("HistoryDebrief"));
    EXPECT_FALSE(h().call());
    press("HistoryOpen", 99);
    EXPECT_FALSE(shown("HistoryDebrief")) << "no such call";
}

// A call that no longer plays the same shows its debrief and says so instead
// of replaying another call; a row that cannot be read says that.
TEST_F(HistoryScreen, ACallThatNoLongerReplaysSaysSo) {
    CallRecord changed = keep(0, kHome, 5);
    changed.seed = 6;
    // Differs from contentNow, which is what makes the verdict ContentChanged.
    changed.content = "then";
    CallRow row = toRow(changed);
    history.keepCall(row, 0);
    CallRow torn = row;
    // Only the control log is spoilt; the other fields stay as in the row before.
    torn.controls = "x";
    history.keepCall(torn, 0);
    open();
    press("HistoryOpen", static_cast<int>(row.id));
    EXPECT_TRUE(shown("HistoryDebrief"));
    EXPECT_TRUE(shown("HistoryStale"));
    // The notice shows the content id the call was recorded with, not the present one.
    EXPECT_EQ(at("HistoryStale").text, "then");
    EXPECT_EQ(h().check().verdict, ReplayCheck::Verdict::ContentChanged);
    press("HistoryReplay");
    EXPECT_FALSE(h().replayRequested);

    press("HistoryOpen", static_cast<int>(torn.id));
    EXPECT_TRUE(shown("HistoryUnreadable"));
    // Opened straight after the stale call, so this also checks that the earlier notice is taken
    // down.
    EXPECT_FALSE(shown("HistoryStale"));
    EXPECT_NE(at("HistoryUnreadable").text.find("its control log cannot be read"), std::string::npos);
    EXPECT_FALSE(h().call());
}

// Ids are 64-bit from the row to the button and back: a call numbered beyond
// the int's range opens as itself, and an int control given such a number
// hears nothing of it.
TEST_F(HistoryScreen, OpensACallOfAnyIdItLists) {
    test::TempDir dir;
    const auto file = dir / "progress.db";
    const CallRecord first = keep(0, kHome, 5), second = keep(0, kHome, 6);
    {
        SqliteStore s(file);
        for (const CallRecord* r : {&first, &second}) {
            CallRow row = toRow(*r);
            ASSERT_TRUE(s.keepCall(row, 0));
        }
    }
    constexpr std::int64_t kFar = (std::int64_t{1} << 32) + 1;  // an int would read it as 1
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("UPDATE calls SET id = " + std::to_string(kFar) + " WHERE id = 2").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    SqliteStore s(file);
    open(&s);
    ASSERT_EQ(h().rows().front().id, kFar);
    press("HistoryOpen", kFar);
    ASSERT_TRUE(h().call());
    EXPECT_EQ(h().call()->id, kFar);
    EXPECT_EQ(h().call()->seed, second.seed);
    press("close HistoryDebrief");
    press("HistoryPage", kFar);
    EXPECT_EQ(h().page(), 0);
    std::vector<ScriptLine> lines;
    ASSERT_FALSE(parseScript("1 HistoryOpen 4294967297\n", "s", lines));
    EXPECT_EQ(lines[0].arg, kFar);
    scene.reset();
}

TEST_F(HistoryScreen, ThePlayerChoosesHowManyCallsAreKept) {
    open();
    for (int calls : {100, -1, 0}) {
        press("SetHistoryKeep", calls);
        EXPECT_EQ(store.getInt(keys::HistoryKeep), calls);
    }
    // The loop ended on 0, and after -7 the store must still hold 0.
    press("SetHistoryKeep", -7);
    EXPECT_EQ(store.getInt(keys::HistoryKeep), 0);
}

// Keeping fewer calls than are kept asks first, saying how many go; only a
// yes keeps the lower number, and a number that drops none asks nothing.
TEST_F(HistoryScreen, KeepingFewerCallsAsksBeforeTheyGo) {
    store.setInt(keys::HistoryKeep, -1);
    for (int i = 0; i < 150; ++i) {
        CallRow row;
        row.outcome = "left";
        history.keepCall(row, 0);
    }
    open();
    press("SetHistoryKeep", 100);
    EXPECT_TRUE(shown("HistoryKeepConfirm"));
    EXPECT_EQ(at("HistoryKeepConfirm").text, "50");
    EXPECT_EQ(store.getInt(keys::HistoryKeep), -1);
    press("close HistoryKeepConfirm");
    EXPECT_FALSE(shown("HistoryKeepConfirm"));
    EXPECT_EQ(store.getInt(keys::HistoryKeep), -1);
    press("HistoryKeepYes");
    EXPECT_EQ(store.getInt(keys::HistoryKeep), -1) << "a yes to no question";

    press("SetHistoryKeep", 100);
    press("HistoryKeepYes");
    EXPECT_FALSE(shown("HistoryKeepConfirm"));
    EXPECT_EQ(store.getInt(keys::HistoryKeep), 100);
    EXPECT_EQ(history.callCount(), 150) << "the calls go only as the next one is kept";
    for (int calls : {0, 10000, -1}) {
        press("SetHistoryKeep", calls);
        EXPECT_FALSE(shown("HistoryKeepConfirm")) << calls;
        EXPECT_EQ(store.getInt(keys::HistoryKeep), calls);
    }
}

}  // namespace
}  // namespace ulvaro
