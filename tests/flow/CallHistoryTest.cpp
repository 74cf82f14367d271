// Learning from a call: every call recorded with what it started from and
// what the player did, its debrief (the diagnosis and the pay) as the result
// showed them, and a replay that plays the same call again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "cases/Results.h"
#include "flow/CallRecorder.h"
#include "flow/MainGame.h"
#include "flow/Replay.h"
#include "flow/SceneHost.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "physiology/Brain.h"
#include "platform/CallHistory.h"
#include "platform/Content.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

using Named = DiagnosisLine::Named;
using Pay = PayLine::Kind;
using Mark = CallMark::Kind;

// A player's store and history, and calls played on them the way the main
// loop plays them: the player's controls between fixed steps.
struct Player {
    explicit Player(PreferenceStore& s, CallHistory& h) : store(s), history(h) {
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
        firstRunInitialisation(store);
        store.setInt(keys::Career, 1);  // the tutorial call is behind
        store.setInt(keys::Blood, 3);   // and the best bleeding control bought
    }

    // One call of the mode; `play` presses controls between steps until the call
    // goes back to the menu or `maxSteps` have run.
    const CallRecord& call(int mode, std::uint64_t seed, const std::function<void(Player&)>& play,
                           std::uint64_t maxSteps = 200000) {
        store.setInt(keys::Mode, mode);
        Scheduler scheduler;
        SeededRandom random(0);
        recorder = std::make_unique<CallRecorder>(CallRecorder::Setup{
            &history, &random, [seed] { return seed; }, [] { return std::string("2026-12-24T10:00:00+01:00"); },
            "test content"});
        host = std::make_unique<SceneHost>(Services{scheduler, random, log, store, nullptr, &content});
        host->endAtMenu = true;
        host->recorder = recorder.get();
        host->loadNow(1);
        limit = maxSteps;
        play(*this);
        if (host->game()) recorder->end(*host, false);
        host.reset();
        return *recorder->last();
    }

    void press(const std::string& control, std::optional<int> arg = std::nullopt) {
        if (!host->game()) throw std::runtime_error("the call is over before " + control);
        if (!host->game()->controls.invoke(control, arg)) throw std::runtime_error("no control " + control);
        host->step();
    }
    // Steps until `done` holds (or the call is over).
    void until(const std::function<bool(CentralObject&)>& done) {
        while (host->game() && !done(host->game()->central) && host->steps() < limit) host->step();
    }
    void steps(int n) {
        for (int i = 0; i < n && host->game(); ++i) host->step();
    }

    PreferenceStore& store;
    CallHistory& history;
    Content content;
    NullSink sink;
    Log log{sink};
    std::unique_ptr<CallRecorder> recorder;
    std::unique_ptr<SceneHost> host;
    std::uint64_t limit = 0;
};

bool resultOpen(CentralObject& c) { return c.results->opened(); }
bool dead(CentralObject& c) { return c.brain->BrainDeath; }

struct Case {
    const char* name;
    int mode;
    std::function<void(Player&)> play;
    const char* outcome;
    int result;
    std::vector<DiagnosisLine> diagnosis;
    std::vector<PayLine> pay;
    std::vector<Mark> marks;  // the kinds of the marks, in order
};

std::vector<Case> cases() {
    return {
        {"angina named and treated at home", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "Stenocardiya", "show VenoznDostup", "show Nitro"}) p.press(c);
             p.steps(60);
             p.press("ChooseHome");
             p.press("ChooseState", 7);
             p.press("Diagnos");
             p.press("ToMenu");
         },
         "home", 1, {{7, Named::Right}},
         {{Pay::Base, 15}, {Pay::DiagnosisRight, 20}, {Pay::Difficulty, 5}, {Pay::HelpYes, 30}},
         {Mark::Procedure, Mark::Drug, Mark::Decision}},
        {"angina left untreated and unnamed at home", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "Stenocardiya"}) p.press(c);
             p.press("ChooseHome");
             p.press("Diagnos");
             p.press("ToFinalResult");
             p.press("ToMenu");
         },
         "home", 1, {{7, Named::Missed}},
         {{Pay::Base, 15}, {Pay::DiagnosisWrong, 0}, {Pay::Difficulty, 5}, {Pay::HelpNo, 0}},
         {Mark::Decision}},
        {"a bleeding named, the head injury missed, fainting named wrong", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "Bleeding", "Cherepno", "Push", "Push"}) p.press(c);
             p.press("ChooseHome");
             p.press("ChooseState", 2);
             p.press("ChooseState", 22);
             p.press("ToFinalResult");
             p.press("ToMenu");
         },
         "home", -1, {{2, Named::Right}, {5, Named::Missed}, {22, Named::Wrong}},
         {{Pay::HomeBad, -5}}, {Mark::Compressions, Mark::Decision}},
        {"fibrillation never shocked", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "VentricalFibrillation", "Speed"}) p.press(c);
             p.until(dead);
             p.press("FinalResult");
         },
         "died", -1, {{1, Named::Missed}}, {{Pay::Died, 0}}, {Mark::Death}},
        {"a bleeding controlled on the way to hospital", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "Bleeding", "show StopBleeding", "ChooseHospital", "Speed"}) p.press(c);
             p.until(resultOpen);
             p.press("ChooseState", 2);
             p.press("Diagnos");
             p.press("ToMenu");
         },
         "hospital", 1, {{2, Named::Right}},
         {{Pay::Base, 25}, {Pay::DiagnosisRight, 20}, {Pay::Difficulty, 20}, {Pay::HeartYes, 10}, {Pay::BrainYes, 10}},
         {Mark::Procedure, Mark::Decision}},
        {"a call left behind its question", 0,
         [](Player& p) {
             for (const char* c : {"unPause", "Obmorok", "Pause", "show LeavePanel", "ToMenu"}) p.press(c);
         },
         "left", 0, {{22, Named::Missed}}, {{Pay::Left, 0}}, {}},
        {"death mode: a shock into a healthy heart", 1,
         [](Player& p) {
             for (const char* c : {"Release", "Speed"}) p.press(c);
             p.until(dead);
             p.press("ToMenu");
         },
         "died", 0, {}, {{Pay::DeathMode, 0}}, {Mark::Shock, Mark::Death}},
    };
}

TEST(CallHistory, EachCallIsRecordedWithItsDebrief) {
    MemoryStore store;
    MemoryCallHistory history{&store};
    Player player(store, history);
    std::int64_t id = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const int moneyBefore = store.getInt(keys::Money);
        const int day = store.getInt(keys::Day);
        const CallRecord& r = player.call(c.mode, 40 + static_cast<std::uint64_t>(id), c.play);
        EXPECT_EQ(r.id, ++id) << "the history kept the call";
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.diagnosis, c.diagnosis);
        EXPECT_EQ(r.pay, c.pay);
        std::vector<Mark> marks;
        for (const CallMark& m : r.marks) marks.push_back(m.kind);
        EXPECT_EQ(marks, c.marks);
        // The pay lines are what the call paid.
        int sum = 0;
        for (const PayLine& l : r.pay) sum += l.amount;
        EXPECT_EQ(r.moneyBefore, moneyBefore);
        EXPECT_EQ(r.moneyAfter, store.getInt(keys::Money));
        EXPECT_EQ(sum, r.moneyAfter - r.moneyBefore);
        // What the call started from: the store before the scene counted the day.
        EXPECT_EQ(r.mode, c.mode);
        EXPECT_EQ(r.course, -1);
        EXPECT_EQ(std::get<std::int32_t>(r.start.at(keys::Day)), day);
        EXPECT_EQ(r.seed, 40 + static_cast<std::uint64_t>(id - 1));
        EXPECT_GT(r.steps, 0u);
        EXPECT_EQ(r.controls.front().step, 0u);
        for (std::size_t i = 1; i < r.controls.size(); ++i) EXPECT_GT(r.controls[i].step, r.controls[i - 1].step);
        EXPECT_FALSE(r.samples.empty());
        EXPECT_EQ(r.clock.empty(), c.mode != 1);

        // The kept row reads back as the same call.
        const std::optional<CallRow> row = history.call(r.id);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->date, "2026-12-24T10:00:00+01:00");
        EXPECT_EQ(row->content, "test content");
        EXPECT_EQ(row->outcome, c.outcome);
        const std::optional<CallRecord> back = fromRow(*row);
        ASSERT_TRUE(back);
        EXPECT_TRUE(sameCall(*back, r));
        EXPECT_EQ(back->controls, r.controls);
        EXPECT_EQ(back->start, r.start);
        EXPECT_EQ(back->speed, r.speed);
    }
    // Newest first, with the conditions each call had.
    const std::vector<CallRow> listed = history.calls(0, 3);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].mode, 1);
    EXPECT_EQ(listed[0].conditions, "none");
    EXPECT_EQ(listed[1].conditions, "Obmorok");
    EXPECT_EQ(listed[2].conditions, "Bleeding");
}

// Every kept call plays again exactly from its seed, its store and its
// controls, without touching the player's store; a call that no longer plays
// the same says so, and why.
TEST(CallHistory, KeptCallsReplayExactlyAndAChangedOneSaysSo) {
    MemoryStore store;
    MemoryCallHistory history{&store};
    Player player(store, history);
    for (const Case& c : cases()) player.call(c.mode, 7, c.play);
    const auto before = store.all();
    for (const CallRow& head : history.calls(0, 100)) {
        SCOPED_TRACE(head.id);
        const std::optional<CallRecord> kept = fromRow(*history.call(head.id));
        ASSERT_TRUE(kept);
        Replay replay(*kept, player.content);
        EXPECT_TRUE(sameCall(replay.runToEnd(), *kept));
        EXPECT_TRUE(checkReplay(*kept, player.content, "test content").replayable());

        CallRecord other = *kept;
        other.controls.erase(other.controls.begin());  // no resuming the call: another call
        if (kept->mode == 1) other.seed ^= 1;          // a death-mode call does not wait
        EXPECT_EQ(checkReplay(other, player.content, "test content").verdict, ReplayCheck::Verdict::Differs);
        EXPECT_EQ(checkReplay(other, player.content, "new content").verdict, ReplayCheck::Verdict::ContentChanged);
        // A call left open for hours is not played through before its replay.
        CallRecord hours = *kept;
        hours.steps = kCheckSteps + 1;
        EXPECT_EQ(checkReplay(hours, player.content, "test content").verdict, ReplayCheck::Verdict::Unchecked);
    }
    EXPECT_EQ(store.all(), before) << "a replay touched the player's store";
}

// The history lives beside the progress, not in it: keeping calls and the
// player's choice of how many changes nothing the cloud copy carries.
TEST(CallHistory, TheCloudRecordIsUnchangedByTheHistory) {
    test::TempDir dir;
    SqliteStore file(dir / "progress.db");
    Player player(file, file);
    const CallRow played = toRow(player.call(0, 3, cases()[0].play));
    const std::string record = record::build(file);
    file.setInt(keys::HistoryKeep, 3);
    for (int i = 0; i < 5; ++i) {
        CallRow row = played;
        ASSERT_TRUE(file.keepCall(row, historyKeep(file)));
    }
    EXPECT_EQ(file.callCount(), 3);
    EXPECT_EQ(record::build(file), record);
    std::string why;
    ASSERT_TRUE(record::parse(record, why)) << why;
    std::size_t fields = 1;
    for (char ch : record) fields += ch == ' ';
    EXPECT_EQ(fields, 52u);
}

TEST(CallHistory, HowManyCallsAreKept) {
    MemoryStore store;
    EXPECT_EQ(historyKeep(store), kHistoryKeepDefault);
    store.setInt(keys::HistoryKeep, 100);
    EXPECT_EQ(historyKeep(store), 100);
    store.setInt(keys::HistoryKeep, -1);
    EXPECT_EQ(historyKeep(store), 0) << "every call";
}

// A row that is not a call's (a damaged or edited file) is refused, never half read.
TEST(CallHistory, ARowThatIsNotACallIsRefused) {
    MemoryStore store;
    MemoryCallHistory history{&store};
    Player player(store, history);
    const CallRow good = toRow(player.call(0, 1, cases()[0].play));
    const struct {
        const char* name;
        std::function<void(CallRow&)> spoil;
    } spoiled[] = {
        {"steps going back", [](CallRow& r) { r.controls = "5\tPush\t\n4\tPush\t\n"; }},
        {"a control without a name", [](CallRow& r) { r.controls = "5\t\t\n"; }},
        {"a value that is no number", [](CallRow& r) { r.controls = "5\tChooseState\tx\n"; }},
        {"no speed", [](CallRow& r) { r.start = "i Money 5\n"; }},
        {"a speed the game never runs at", [](CallRow& r) { r.start = "speed 1e30\n"; }},
        {"a broken escape", [](CallRow& r) { r.start = "speed 1\nt Language %4\n"; }},
        {"a condition number past 22", [](CallRow& r) { r.debrief += "dx 23 right\n"; }},
        {"an unknown pay line", [](CallRow& r) { r.debrief += "pay Bonus 5\n"; }},
        {"a mark ending before it starts", [](CallRow& r) { r.debrief += "mark shock 5 4 Release\n"; }},
        {"a chart cut short", [](CallRow& r) { r.samples.pop_back(); }},
    };
    ASSERT_TRUE(fromRow(good));
    for (const auto& s : spoiled) {
        SCOPED_TRACE(s.name);
        CallRow row = good;
        s.spoil(row);
        std::string why;
        EXPECT_FALSE(fromRow(row, &why));
        EXPECT_NE(why.find("cannot be read"), std::string::npos) << why;
    }
}

}  // namespace
}  // namespace ulvaro
