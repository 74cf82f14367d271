// The end of a call: panels, diagnosis, judgement and pay.
#include <gtest/gtest.h>

#include <limits>

#include "CallScene.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"

namespace ulvaro {
namespace {

using test::CallScene;

// What a call starts from. Conditions and treatments are names of controls, and atResult presses
// all the conditions before the first treatment.
struct Patient {
    int mode = 0;
    int course = 0;
    int money = 100;
    std::vector<const char*> conditions;
    std::vector<const char*> treatments;
};

// A healthy patient given the conditions and treatments, at a stopped result.
std::unique_ptr<CallScene> atResult(const Patient& p, bool hospital) {
    // Course, money and car are stored through the callback, whereas the mode is written only once
    // the scene exists, because the scene is made with kNoMode.
    auto t = std::make_unique<CallScene>(CallScene::kNoMode, [&](PreferenceStore& s) {
        s.setInt(keys::Course, p.course);
        s.setInt(keys::Money, p.money);
        s.setInt(keys::Car, 0);  // an unknown ambulance arrives at the first tick
    });
    t->store.setInt(keys::Mode, p.mode);
    for (const char* c : p.conditions) t->press(c);
    for (const char* c : p.treatments) t->press(c);
    if (hospital) {
        t->press("ChooseHospital");
        // The way to hospital needs a tick for the ambulance to arrive before the result opens;
        // staying at home opens it at once.
        t->scheduler.advance(0.01);
    } else {
        t->press("ChooseHome");
    }
    EXPECT_TRUE(t->c().results->opened());
    EXPECT_EQ(t->scheduler.speed(), 0.0f);
    // Draws made while the call was set up are forgotten, so that a test can count those of the
    // judgement alone.
    t->scripted.resetDraws();
    return t;
}

TEST(Results, PayOfTheExamples) {
    struct Case {
        const char* name;
        Patient patient;
        bool hospital;
        std::vector<int> named;
        bool vf;
        float brain;
        // Values for the brain's judgement. A brain at 15 or 20 takes one draw, and below 0.6 it
        // counts as damaged: 0.59 gives BrainNo and 0.6 BrainYes. At 60 no draw is taken.
        std::vector<float> draws;
        // The change of the money, not its final amount. It may be negative and may carry the
        // money below zero: the last case starts with 5, gains -15 and ends at -10.
        int pay;
        std::vector<const char*> panels;
        std::pair<const char*, const char*> labels;
    };
    // The labels give the first two parts of the pay, and the judgement adds the rest. At home the
    // base is 20 + 5 x course, so course 2 gives 30; angina adds 5, the right diagnosis 20 and the
    // right help 30, which makes 85, or 55 without the help. At hospital the base is 30 + 5 x
    // course, a right diagnosis adds 20, heart and brain add 10 each when well and cost 20 each
    // when not. Bleeding on course 0 gives 30 + 20 + 20 + 10 + 10 = 90.
    const Case cases[] = {
        {"angina with nitroglycerin", {0, 2, 100, {"Stenocardiya"}, {"show Nitro"}}, false, {7}, false, 100, {}, 85,
         {"HomeGood", "DiagnosYes", "HelpYes"}, {"+30$", "+5$"}},
        {"angina without nitroglycerin", {0, 2, 100, {"Stenocardiya"}, {}}, false, {7}, false, 100, {}, 55,
         {"HomeGood", "DiagnosYes", "HelpNo"}, {"+30$", "+5$"}},
        {"nothing to name at home", {0, -1, 100, {}, {}}, false, {}, false, 100, {}, 65,
         {"HomeGood", "DiagnosYes", "HelpYes"}, {"+15$", "+0$"}},
        {"bleeding to hospital", {0, 0, 100, {"Bleeding"}, {}}, true, {2}, false, 60, {}, 90,
         {"Hospital", "DiagnosYesH", "HeartYes", "BrainYes"}, {"+30$", "+20$"}},
        {"fibrillating, brain 15, r 0.59", {0, 0, 100, {"Bleeding"}, {}}, true, {2}, true, 15, {0.59f}, 30,
         {"Hospital", "DiagnosYesH", "HeartNo", "BrainNo"}, {"+30$", "+20$"}},
        {"fibrillating, brain 15, r 0.6", {0, 0, 100, {"Bleeding"}, {}}, true, {2}, true, 15, {0.6f}, 60,
         {"Hospital", "DiagnosYesH", "HeartNo", "BrainYes"}, {"+30$", "+20$"}},
        {"below zero", {0, -1, 5, {}, {}}, true, {3}, true, 20, {0.1f}, -15,
         {"Hospital", "DiagnosNoH", "HeartNo", "BrainNo"}, {"+25$", "+0$"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto t = atResult(k.patient, k.hospital);
        EXPECT_TRUE(t->sink.contains("Results panel"));
        EXPECT_TRUE(t->shown("DiagnosPanel"));
        // Heart and brain are set only now that time has stopped, so no tick can change them
        // before Diagnos judges them.
        t->c().heart->FebrillVentrical = k.vf;
        t->c().brain->BrainResource = k.brain;
        for (float d : k.draws) t->scripted.push(d);
        for (int n : k.named) t->press("ChooseState", n);
        t->press("Diagnos");
        // The exact sum checked below also shows that going on from the notice does not pay a
        // second time.
        if (t->c().results->DiagnosWrong) t->press("FinalResult");  // the notice's way on
        EXPECT_TRUE(t->c().results->paid());
        EXPECT_FALSE(t->shown("NotPaid"));
        EXPECT_EQ(t->key(keys::Money), k.patient.money + k.pay);
        // The pay and the counters landed together.
        EXPECT_EQ(t->store.batches.back(),
                  (std::vector<std::string>{keys::Last10, keys::Money, keys::Saved}));
        // Scripted values must be used up exactly: a draw for a healthy brain would fail here even
        // if the pay came out right.
        EXPECT_EQ(t->scripted.draws(), k.draws.size());
        for (const char* panel : k.panels) EXPECT_TRUE(t->shown(panel)) << panel;
        const char* base = k.hospital ? "StavkaH" : "Stavka";
        const char* difficulty = k.hospital ? "DifficultH" : "Difficult";
        EXPECT_EQ(t->obj(base).text, k.labels.first);
        EXPECT_EQ(t->obj(difficulty).text, k.labels.second);
        EXPECT_EQ(t->key(keys::Saved), 1);
        // A saved patient moves this counter one up from 6, and a lost one moves it one down to 5.
        EXPECT_EQ(t->key(keys::Last10), 7);
        EXPECT_EQ(t->key(keys::RandomSaved), 0);
        EXPECT_EQ(t->key(keys::Killed), 0);
    }
}

// A disk that fails as the call is paid lands nothing of the result, and a
// store that failed earlier in the call is not paid into at all: either way
// the result says that the call was not paid.
TEST(Results, ACallIsNotPaidIntoAStoreThatCannotKeepIt) {
    for (const bool failedEarlier : {false, true}) {
        SCOPED_TRACE(failedEarlier ? "failed earlier" : "fails now");
        auto t = atResult({2, 2, 100, {"Stenocardiya"}, {"show Nitro"}}, false);
        // The whole store is kept for comparison, so a counter that landed without the money would
        // be noticed as well.
        const auto before = t->store.all();
        const std::size_t batches = t->store.batches.size();
        if (failedEarlier) {
            t->store.readsFail = true;
            // The value read is of no interest; the read is made only to fail. Reads work again
            // right after it, yet the store must still count as failed for the rest of the call.
            t->store.getInt(keys::Day);
            t->store.readsFail = false;
        } else {
            // Makes the very next write fail, which is the one that would land the result.
            t->store.failWrite = t->store.writes + 1;
        }
        t->press("ChooseState", 7);
        t->press("Diagnos");
        // Here paid() tells that the result has been settled, not that money arrived: it is true
        // although the store is unchanged.
        EXPECT_TRUE(t->c().results->paid());
        EXPECT_TRUE(t->shown("HomeGood"));
        EXPECT_TRUE(t->shown("NotPaid"));
        EXPECT_EQ(t->obj("Stavka").text, "+30$");
        EXPECT_EQ(t->store.all(), before);
        EXPECT_EQ(t->store.batches.size(), batches);
        EXPECT_TRUE(t->sink.contains("Call result not paid: the progress store cannot be written"));
        t->press("FinalResult");  // a second press does not pay either
        EXPECT_EQ(t->store.all(), before);
    }
}

TEST(Results, CriticalPatientLeftAtHomeIsLost) {
    // A lost patient costs 5, but the money stops at zero: 6 becomes 1, while 3 becomes 0 and not
    // -2. A debt of -4 is lifted to 0 by the same bound.
    const std::pair<int, int> money[] = {{3, 0}, {5, 0}, {6, 1}, {20, 15}, {-4, 0}};
    for (const auto& [before, after] : money) {
        SCOPED_TRACE(before);
        auto t = atResult({0, 3, before, {"ONMK"}, {}}, false);
        // The condition is named correctly, which does not help: a critical patient left at home
        // is lost whatever the diagnosis.
        t->press("ChooseState", 8);
        t->press("Diagnos");
        EXPECT_TRUE(t->shown("FinalPanel"));
        EXPECT_EQ(t->key(keys::Money), after);
        EXPECT_EQ(t->key(keys::Killed), 1);
        EXPECT_EQ(t->key(keys::Last10), 5);
        EXPECT_EQ(t->key(keys::Saved), 0);
        EXPECT_TRUE(t->sink.contains("состояние критическое"));
        EXPECT_TRUE(t->shown("HomeBad"));
        for (const char* o : {"HomeGood", "DiagnosYes", "DiagnosNo", "HelpYes", "HelpNo", "Hospital"})
            EXPECT_FALSE(t->shown(o)) << o;
    }
}

// A cloud record may bring any stored value to the edge of the range: a call
// played there stops at the edge instead of wrapping round.
TEST(Results, CallOnAStoreAtTheEdgesNeverWraps) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Used both while a scene is being made and on a store whose result is already open. It leaves
    // money and course alone, so the values of each case survive it.
    auto atEdges = [](PreferenceStore& s) {
        for (const char* key : {keys::PlaingGame, keys::Day, keys::Saved, keys::RandomSaved, keys::Killed})
            s.setInt(key, kMax);
        s.setInt(keys::Career, 1);
    };
    {
        CallScene t(2, atEdges, 3);  // random mode: both saved counters rise
        // Starting a call would raise both of these by one; at the top of the range they stay
        // where they are.
        EXPECT_EQ(t.key(keys::PlaingGame), kMax);
        EXPECT_EQ(t.key(keys::Day), kMax);
    }
    struct Case {
        const char* name;
        int mode, course, money;
        bool hospital;
        const char* condition;
        // The order of the sums shows at the bottom of the range. With the base pay at kMin, a
        // right diagnosis adds 20 and the heart 10 before the brain takes 20, which ends at kMin +
        // 10. Taking the 20 first would stop at kMin and end at kMin + 30.
        int moneyAfter;
    } cases[] = {
        {"rich, well at home", 2, 0, kMax, false, "Stenocardiya", kMax},
        {"course at the top", 2, kMax, 0, false, "Stenocardiya", kMax},
        // 5 x the course is far below the range: the base pay stops at its bottom.
        {"course at the bottom", 0, kMin, 0, true, nullptr, kMin + 20 + 10 - 20},
        {"rich, lost at home", 2, 0, kMax, false, "ONMK", kMax - 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Patient p{k.mode, k.course, k.money, {}, {}};
        if (k.condition) p.conditions.push_back(k.condition);
        auto t = atResult(p, k.hospital);
        // The counters go to the top after the result has opened, so that the step up made by the
        // judgement is the one that meets the edge.
        atEdges(t->store);
        t->c().brain->BrainResource = 10;
        t->scripted.push(0.1f);  // at hospital the damaged brain costs 20
        if (k.condition) t->press("ChooseState", k.condition == std::string("ONMK") ? 8 : 7);
        t->press("Diagnos");
        ASSERT_TRUE(t->c().results->paid());
        EXPECT_EQ(t->key(keys::Money), k.moneyAfter);
        // Five times this course does not fit an int, so the label must show the largest value and
        // not a wrapped, negative one.
        if (k.course == kMax) {
            EXPECT_EQ(t->obj("Stavka").text, "+" + std::to_string(kMax) + "$");
        }
        for (const char* key : {keys::Saved, keys::RandomSaved, keys::Killed}) EXPECT_EQ(t->key(key), kMax) << key;
    }
}

TEST(Results, CountersStayWithinTheirBoundsAndRandomModeCountsItsOwn) {
    struct Case {
        int mode, last10;
        bool critical;
        int last10After, randomSaved;
    };
    // The last-ten counter stays within 1 and 10: 10 does not rise and 1 does not fall, while 9
    // and 2 still reach the bounds. RandomSaved rises only in mode 2, and there in addition to
    // Saved.
    const Case cases[] = {
        {0, 10, false, 10, 0}, {0, 9, false, 10, 0}, {2, 6, false, 7, 1},
        {0, 1, true, 1, 0},    {0, 2, true, 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mode << " " << k.last10 << " " << k.critical);
        auto t = atResult({k.mode, 0, 100, {k.critical ? "ONMK" : "Stenocardiya"}, {}}, false);
        // Written after the result has opened, so the judgement starts from exactly this number.
        t->store.setInt(keys::Last10, k.last10);
        t->press("ChooseState", k.critical ? 8 : 7);
        t->press("Diagnos");
        EXPECT_EQ(t->key(keys::Last10), k.last10After);
        EXPECT_EQ(t->key(keys::RandomSaved), k.randomSaved);
        EXPECT_EQ(t->key(keys::Saved), k.critical ? 0 : 1);
    }
}

TEST(Results, WrongPicksAndAnIncompleteDiagnosis) {
    // Head injury and bleeding: bleeding is right, fainting is wrong.
    auto t = atResult({0, 3, 100, {"Cherepno", "Bleeding"}, {}}, false);
    Results& r = *t->c().results;
    const Sostoyaniya& s = *t->c().sostoyaniya;
    // These numbers stand for no condition and are ignored; they do not count as wrong picks.
    for (int n : {0, 23, -1}) t->press("ChooseState", n);
    EXPECT_FALSE(r.DiagnosWrong);
    t->press("ChooseState", 2);
    // Naming a condition correctly clears its flag, so the flags still set are those left to name.
    EXPECT_FALSE(s.Bleedingbool);
    EXPECT_FALSE(t->shown("RedPanel"));
    t->press("ChooseState", 22);
    EXPECT_TRUE(r.DiagnosWrong);
    EXPECT_TRUE(t->shown("RedPanel"));
    EXPECT_TRUE(t->shown("NeVseSostoytaniya"));
    EXPECT_FALSE(t->shown("NeVseSostoytaniyaClose"));
    // The head injury is still unnamed, so Diagnos shows the notice and neither settles the result
    // nor names the rest for the player.
    t->press("Diagnos");
    EXPECT_TRUE(s.Cherepnobool);
    EXPECT_TRUE(t->shown("NeVseSostoytaniyaTExt"));
    EXPECT_FALSE(t->shown("FinalPanel"));
    EXPECT_FALSE(r.paid());
    EXPECT_EQ(t->key(keys::Money), 100);

    // Naming bleeding twice is a wrong pick; naming everything then still
    // ends in the incomplete notice's way, paid as wrong.
    auto u = atResult({0, 0, 100, {"Bleeding"}, {}}, true);
    u->press("ChooseState", 2);
    u->press("ChooseState", 2);
    EXPECT_TRUE(u->c().results->DiagnosWrong);
    u->press("Diagnos");
    EXPECT_TRUE(u->shown("FinalPanel"));
    EXPECT_TRUE(u->shown("DiagnosNoH"));

    // Anaphylaxis is never named.
    auto v = atResult({0, 0, 100, {"Stenocardiya", "Anafilact"}, {}}, false);
    v->press("ChooseState", 7);
    // Only the angina was named, and the anaphylaxis left over does not make the diagnosis
    // incomplete.
    v->press("Diagnos");
    EXPECT_TRUE(v->c().results->paid());
    EXPECT_TRUE(v->shown("DiagnosYes"));
}

TEST(Results, DiagnosisAndPayOnlyOnceTheResultIsOpen) {
    CallScene t(CallScene::kNoMode);
    t.store.setInt(keys::Mode, 0);
    t.press("Stenocardiya");
    const int money = t.key(keys::Money);
    t.press("ChooseState", 7);  // naming it while treating cures nothing
    EXPECT_TRUE(t.c().sostoyaniya->Stenocardiyabool);
    // Both ways to the pay are tried before a destination is chosen, and neither may settle
    // anything yet.
    t.press("Diagnos");
    t.press("FinalResult");
    EXPECT_EQ(t.key(keys::Money), money);
    EXPECT_EQ(t.key(keys::Saved), 0);
    EXPECT_FALSE(t.shown("NeVseSostoytaniya"));

    t.press("ChooseHome");
    t.press("ChooseState", 7);
    t.press("Diagnos");
    const int paid = t.key(keys::Money);
    EXPECT_GT(paid, money);
    // Every control that could settle or reopen the result is pressed again; money and counter
    // must stay as the first time left them.
    t.press("FinalResult");
    t.press("Diagnos");
    t.press("ChooseHome");
    EXPECT_EQ(t.key(keys::Money), paid);
    EXPECT_EQ(t.key(keys::Saved), 1);
}

TEST(Results, DeathEndsWithoutPay) {
    // Death mode: its own panel, no log line.
    CallScene death(1);
    // The result is started directly, without a death in the physiology, to check the panel that
    // belongs to this mode.
    death.c().results->StartResults();
    EXPECT_TRUE(death.shown("BrainDeathDeath"));
    EXPECT_FALSE(death.shown("DiagnosPanel"));
    EXPECT_FALSE(death.sink.contains("Results panel"));
    EXPECT_EQ(death.scheduler.speed(), 0.0f);

    // A career patient who dies: the brain-death panel, and its way back.
    CallScene t(CallScene::kNoMode);
    t.store.setInt(keys::Mode, 0);
    const int money = t.key(keys::Money);
    // Only the resource is emptied; the death itself has to come from the ticks of the next
    // second.
    t.c().brain->BrainResource = 0;
    t.run(1);
    ASSERT_TRUE(t.c().brain->BrainDeath);
    EXPECT_TRUE(t.shown("BrainDeath"));
    EXPECT_FALSE(t.shown("DiagnosPanel"));
    EXPECT_TRUE(t.sink.contains("Results panel"));
    EXPECT_EQ(t.key(keys::Killed), 1);
    t.press("FinalResult");
    // The result had stopped time, so leaving it must start time again before the menu takes over.
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    // This key tells the menu that the player is back from a call.
    EXPECT_EQ(t.key(keys::Angar), 1);
    EXPECT_EQ(t.loader.loads, std::vector<int>{0});
    EXPECT_EQ(t.key(keys::Money), money);
    EXPECT_EQ(t.key(keys::Killed), 1);
}

}  // namespace
}  // namespace ulvaro
