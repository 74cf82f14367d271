// The debrief's reading of two calls on one patient: where they first differ
// in a way that mattered, and the critical actions the result rewards.
#include "flow/Debrief.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "cases/Sostoyaniya.h"
#include "support/TestScene.h"

namespace ulvaro {
namespace {

using K = CallMark::Kind;

CallRecord callOf(double seconds, std::vector<CallMark> marks) {
    CallRecord r;
    r.gameSeconds = seconds;
    r.marks = std::move(marks);
    return r;
}

CallMark at(double t, K kind, const char* what) { return {kind, t, t, what}; }

TEST(CallDebrief, FirstDifferenceIsTheFirstActionThatMattered) {
    const CallMark nitro5 = at(5, K::Drug, "show Nitro"), nitro9 = at(9, K::Drug, "show Nitro");
    const CallMark shock = at(12, K::Shock, "Release"), home = at(20, K::Decision, "ChooseHome");
    const CallMark hospital = at(25, K::Decision, "ChooseHospital");
    const struct {
        const char* name;
        CallRecord yours, other;
        std::optional<Difference> want;
    } cases[] = {
        {"the same drugs at other moments", callOf(60, {nitro9, home}), callOf(60, {nitro5, home}), std::nullopt},
        {"breaths, compressions, examinations and the venous access do not matter",
         callOf(60, {at(1, K::Procedure, "Breath"), {K::Compressions, 2, 8, "Push"}, at(3, K::Investigation,
                                                                                         "ResearchLungs"),
                     at(0, K::Procedure, "show VenoznDostup")}),
         callOf(60, {at(4, K::Procedure, "OxyBreath")}), std::nullopt},
        {"a trigger and its direct control are one procedure", callOf(60, {at(3, K::Procedure, "StopBleed")}),
         callOf(60, {at(6, K::Procedure, "show StopBleeding")}), std::nullopt},
        {"the other call shocked", callOf(60, {nitro5, home}), callOf(60, {nitro5, shock, home}),
         Difference{12, false, shock}},
        {"the decision differs at the earlier of the two", callOf(60, {nitro5, home}), callOf(60, {nitro5, hospital}),
         Difference{20, true, home}},
        {"a second dose the other did not give", callOf(60, {nitro5, nitro9}), callOf(60, {nitro5}),
         Difference{9, true, nitro9}},
        {"nothing after the shorter call ended", callOf(15, {nitro5}), callOf(60, {nitro5, home}), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(firstDifference(c.yours, c.other), c.want);
    }
}

TEST(CallDebrief, ScoreTicksWhatTheResultRewards) {
    // Angina (7) and poisoning (19) treated at home: the nitroglycerin given,
    // the charcoal given, the lavage missed; angina named, poisoning not.
    CallRecord home = callOf(80, {at(6, K::Drug, "show Nitro"), at(9, K::Drug, "show ActivUgol"),
                                  at(30, K::Decision, "ChooseHome")});
    home.mode = 0;
    home.diagnosis = {{7, DiagnosisLine::Named::Right}, {19, DiagnosisLine::Named::Missed},
                      {2, DiagnosisLine::Named::Wrong}};
    const CallWatch nothing;
    const std::vector<ScoreItem> want = {
        {"drug.Nitro", "show Nitro", 7, true, 6},
        {"score.Named", "ChooseState 7", 7, true, 80},
        {"drug.ActivUgol", "show ActivUgol", 19, true, 9},
        {"view.Promivanie", "show Promivanie", 19, false, 0},
        {"score.Named", "ChooseState 19", 19, false, 0},
        {"score.Decision", "ChooseHome", 0, true, 30},
    };
    EXPECT_EQ(scoreOf(home, nothing), want);
    EXPECT_EQ(causeOf(home, nothing), std::nullopt);

    // A stroke (8), watched for 30 s: a critical patient whose brain the stroke uses up.
    test::TestScene t;
    t.c().sostoyaniya->ONMK();
    CallWatch watch;
    for (int i = 0; i < 600; ++i) {
        t.run(0.05);
        watch.look(t.c(), t.scheduler.now());
    }
    EXPECT_TRUE(watch.critical());
    ASSERT_FALSE(watch.losses().empty());
    EXPECT_EQ(watch.losses()[0].cause, "cause.Stroke");
    // A stroke costs 1 a second, less what the oxygen gives back.
    EXPECT_GT(watch.losses()[0].reserve, 5);
    EXPECT_LT(watch.losses()[0].reserve, 30.5);
    CallRecord stroke = callOf(40, {at(30, K::Decision, "ChooseHome")});
    stroke.mode = 2;
    stroke.diagnosis = {{8, DiagnosisLine::Named::Right}};
    stroke.outcome = "died";
    EXPECT_EQ(causeOf(stroke, watch)->key, "cause.Stroke");
    // Left at home: the hospital was missed, and that is what harmed the patient.
    stroke.outcome = "home";
    stroke.pay = {{PayLine::Kind::HomeBad, -5}};
    const std::vector<ScoreItem> strokeWant = {{"score.Named", "ChooseState 8", 8, true, 40},
                                               {"score.Hospital", "ChooseHospital", 0, false, 0}};
    EXPECT_EQ(scoreOf(stroke, watch), strokeWant);
    EXPECT_EQ(causeOf(stroke, watch), (Cause{"cause.CriticalAtHome", 30}));

    // Death mode has no case and no decision.
    CallRecord death = callOf(300, {});
    death.mode = 1;
    EXPECT_TRUE(scoreOf(death, nothing).empty());
}

// The monitor's own alarms, as runs: none for a well patient, and for a
// fibrillating heart the pressure alarm from when it first sounds to the end.
TEST(CallDebrief, AlarmsAreTheMonitorsOwnRuns) {
    auto watched = [](bool fibrillating) {
        test::TestScene t;
        if (fibrillating) t.c().sostoyaniya->VentricalFibrillation();
        CallWatch watch;
        for (int i = 0; i < 600; ++i) {
            t.run(0.05);
            watch.look(t.c(), t.scheduler.now());
        }
        return watch.alarms();
    };
    EXPECT_TRUE(watched(false).empty());
    const auto spells = watched(true);
    const auto pressure = std::find_if(spells.begin(), spells.end(), [](const auto& s) { return s.alarm == 2; });
    ASSERT_NE(pressure, spells.end());
    EXPECT_EQ(std::count_if(spells.begin(), spells.end(), [](const auto& s) { return s.alarm == 2; }), 1)
        << "one run, not a spell for each sounding";
    EXPECT_GT(pressure->end, 27);
    EXPECT_LT(pressure->start, pressure->end - 10);
}

}  // namespace
}  // namespace ulvaro
