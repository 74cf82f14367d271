/*
 * Checks what each drug does to the patient, how its level rises and wears off, and when it can
 * cause a reaction. A dose changes levels and physiology at once and also schedules a repeating
 * decay tick, so the tests either call Rhytm05 by hand or run the scheduler, depending on whether
 * the decay or its timing is in question. Random results come from queued draws, and counting the
 * draws shows which drugs take any. Effects that happen once per scene are tested on a fresh scene
 * for each case.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"
#include "treatment/Drugs.h"

namespace ulvaro {
namespace {

// Game time runs on even while the call stops it for a panel or a result.
void runAtSpeedOne(test::TestScene& s, double seconds) {
    const int steps = static_cast<int>(seconds / 0.05 + 0.5);
    for (int i = 0; i < steps; ++i) {
        // Set again before each step: a component may have stopped the clock in the step before,
        // and the remaining steps would then pass no game time.
        s.scheduler.setSpeed(1);
        s.run(0.05);
    }
}

struct DrugsTest : ::testing::Test {
    test::TestScene t{1, true};
    Drugs& d = *t.c().drugs;
    ScriptedRandom& random = t.scripted;

    // Keeps only the texts, in order, so comparing whole vectors also catches an extra or
    // misplaced line.
    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& line : t.sink.lines()) out.push_back(line.text);
        return out;
    }
    void runFor(double seconds) { runAtSpeedOne(t, seconds); }
};

TEST_F(DrugsTest, AdrenalinAddsLessHeartResourceAsItsLevelRises) {
    Heart& heart = *t.c().heart;
    heart.HeartResource = 10;
    // A reaction is already under way, so the dose can be seen to end it.
    t.c().blood->Anafilact = 1;

    d.Adrenalin();
    EXPECT_EQ(d.AdrenalinActive, 1.0f);
    // The first dose adds 15/16 = 0.9375, and this number is logged ahead of the drug's name.
    EXPECT_EQ(heart.HeartResource, 10.0f + 15.0f / 16.0f);
    EXPECT_EQ(t.c().blood->Anafilact, 0.0f);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"0.9375", "Adrenalin"}));

    // Some of the first dose has worn off, but the level is still above 0.6.
    d.AdrenalinActive = 0.7f;
    t.sink.clear();
    d.Adrenalin();
    // 0.7 + 1 would be 1.7, so the cap cuts it to 1.6, and the heart gains only 0.6 this time.
    EXPECT_EQ(d.AdrenalinActive, 1.6f);
    EXPECT_EQ(heart.HeartResource, 10.0f + 15.0f / 16.0f + 0.6f);
    EXPECT_EQ(logLines(), (std::vector<std::string>{"0.6", "Adrenalin"}));
    EXPECT_EQ(random.draws(), 0u);
}

TEST_F(DrugsTest, CappedLevelsStopAtOnePointSix) {
    // Pairs each dose method with the level it raises, so one loop can run the same steps on all
    // three.
    const std::vector<std::pair<void (Drugs::*)(), float Drugs::*>> cases = {
        {&Drugs::Adrenalin, &Drugs::AdrenalinActive},
        {&Drugs::Amiodaraon, &Drugs::AmiodaraonActive},
        {&Drugs::Dopamin, &Drugs::DopaminActive},
    };
    for (auto [give, level] : cases) {
        // 0.5 + 1 = 1.5 is under the cap, the next dose would reach 2.5 and is cut to 1.6, and a
        // third changes nothing. No time passes in between, so the values are exact.
        d.*level = 0.5f;
        std::invoke(give, d);
        EXPECT_EQ(d.*level, 1.5f);
        std::invoke(give, d);
        EXPECT_EQ(d.*level, 1.6f);
        std::invoke(give, d);
        EXPECT_EQ(d.*level, 1.6f);
    }
}

TEST_F(DrugsTest, MagnesiumNeverRisesAboveThree) {
    for (int dose = 1; dose <= 5; ++dose) {
        d.Magnia();
        runFor(0.5);
        EXPECT_LE(d.MagniaActive, 3.0f);
        if (dose == 3) {
            // The decay may have taken a little between the doses, hence a bound just under 3 and
            // not 3 itself.
            EXPECT_GT(d.MagniaActive, 2.98f);
        }
    }
    // 2.5 + 1 = 3.5 is cut to 3; no time runs after this dose, so the comparison can be exact.
    d.MagniaActive = 2.5f;
    d.Magnia();
    EXPECT_EQ(d.MagniaActive, 3.0f);
    EXPECT_TRUE(d.MagniaB);
}

TEST_F(DrugsTest, LevelsWearOffToAFloorJustUnderTheirThreshold) {
    struct Case {
        float Drugs::*level;
        double threshold;
        int runs;
    };
    // The run counts hold for a level that starts at 1; another start value or decay rate needs
    // new counts.
    const std::vector<Case> cases = {
        {&Drugs::AmiodaraonActive, 0.005, 262}, {&Drugs::AdrenalinActive, 0.006, 221},
        {&Drugs::MagniaActive, 0.006, 498},     {&Drugs::DopaminActive, 0.006, 285},
        {&Drugs::NitroActive, 0.006, 285},
    };
    // The levels are set by hand because a real dose would also schedule its own ticks; here the
    // direct calls below are the only decay.
    for (const Case& c : cases) d.*c.level = 1;
    d.EmoxypinActive = d.GeparinActive = d.InsulinActive = 1;

    // 600 runs go well past the slowest level, which needs 498, to show that the floor holds.
    for (int run = 1; run <= 600; ++run) {
        d.Rhytm05();
        for (const Case& c : cases) {
            // One run earlier the level must still be above its threshold, which makes the count
            // exact and not just an upper bound.
            if (run == c.runs - 1) {
                EXPECT_GT(d.*c.level, c.threshold);
            }
            if (run == c.runs) {
                EXPECT_LE(d.*c.level, c.threshold);
                EXPECT_GT(d.*c.level, 0.0f);
            }
        }
    }
    // Levels stop falling once at or under the threshold, so even now they are small but not 0.
    for (const Case& c : cases) {
        EXPECT_LE(d.*c.level, c.threshold);
        EXPECT_GT(d.*c.level, 0.0f);
    }
    // Given-once levels do not wear off.
    EXPECT_EQ(d.EmoxypinActive, 1.0f);
    EXPECT_EQ(d.GeparinActive, 1.0f);
    EXPECT_EQ(d.InsulinActive, 1.0f);
}

TEST_F(DrugsTest, EveryDoseSchedulesOneMoreDecayTick) {
    const std::size_t before = t.scheduler.pending();
    // One second without a dose must leave the count as it was, or the differences below would
    // prove nothing.
    runFor(1);
    EXPECT_EQ(t.scheduler.pending(), before);  // no decay before the first dose

    d.Adrenalin();
    EXPECT_EQ(t.scheduler.pending(), before + 1);
    d.Morphine();
    // The second tick joins the first and does not replace it, whichever drug is given; the
    // doubled speed in the next test comes from this.
    EXPECT_EQ(t.scheduler.pending(), before + 2);
}

TEST_F(DrugsTest, TwoDosesMakeTheLevelsWearOffTwiceAsFast) {
    // Single dose: the 221st run, 110 s after the dose, reaches the floor.
    test::TestScene single{1, true};
    Drugs& one = *single.c().drugs;
    one.Adrenalin();
    // The first run falls at time 0, so run 221 comes at 220 * 0.5 = 110 s. Stopping one 0.05 s
    // step earlier catches the level after 220 runs.
    runAtSpeedOne(single, 109.95);
    const float beforeFloor = one.AdrenalinActive;
    runAtSpeedOne(single, 0.05);
    const float floor = one.AdrenalinActive;
    EXPECT_GT(beforeFloor, 0.006f);
    EXPECT_LE(floor, 0.006f);

    // A second dose of any drug: two runs per half second, floor after 111 periods.
    d.Adrenalin();
    // Morphine leaves the adrenaline level alone and only adds the second decay tick.
    d.Morphine();
    runFor(54.95);
    // 110 periods with two runs each are again 220 runs, so the same arithmetic gives exactly the
    // same float.
    EXPECT_EQ(d.AdrenalinActive, beforeFloor);
    runFor(0.05);
    // At 55 s runs 221 and 222 both happen; the first reaches the floor and the second no longer
    // changes it.
    EXPECT_EQ(d.AdrenalinActive, floor);
    runFor(30);
    EXPECT_EQ(d.AdrenalinActive, floor);
}

TEST_F(DrugsTest, EtamsylateReducesBleedingOnlyOnce) {
    Blood& blood = *t.c().blood;
    blood.BloodLoos = 1;
    blood.InnerBloodLoos = 0.5f;
    d.Etanzilat();
    EXPECT_EQ(blood.BloodLoos, 0.8f);
    EXPECT_EQ(blood.InnerBloodLoos, 0.4f);
    d.Etanzilat();
    // A second reduction by 0.8 would leave 0.64 here and 0.32 for the inner loss.
    EXPECT_EQ(blood.BloodLoos, 0.8f);
    EXPECT_EQ(blood.InnerBloodLoos, 0.4f);
    EXPECT_EQ(d.EtanzilatActive, 1.0f);
}

TEST_F(DrugsTest, HeparinActsOnlyOnceAndOnlyOnItsConditions) {
    struct Case {
        bool copd, infarct;
        float tela, antiInfarct;
    };
    // HOBLbool alone decides whether TELA drops to three quarters, 0.5 to 0.375, and Infarctbool
    // alone whether AntiInfarct becomes 0.8.
    for (const Case& c : {Case{false, false, 0.5f, 1}, Case{true, false, 0.375f, 1},
                          Case{false, true, 0.5f, 0.8f}, Case{true, true, 0.375f, 0.8f}}) {
        test::TestScene s{1, true};
        s.c().sostoyaniya->HOBLbool = c.copd;
        s.c().sostoyaniya->Infarctbool = c.infarct;
        s.c().lungs->TELA = 0.5f;
        s.c().drugs->Geparin();
        EXPECT_EQ(s.c().lungs->TELA, c.tela);
        EXPECT_EQ(s.c().heart->AntiInfarct, c.antiInfarct);
        // The level is set even when neither condition holds and the dose changes nothing else.
        EXPECT_EQ(s.c().drugs->GeparinActive, 1.0f);

        // Put back to 1 so that a second effect would show. TELA needs no reset, as another cut
        // would take 0.375 to 0.28125.
        s.c().heart->AntiInfarct = 1;
        s.c().drugs->Geparin();
        EXPECT_EQ(s.c().lungs->TELA, c.tela);
        EXPECT_EQ(s.c().heart->AntiInfarct, 1.0f);
    }
}

TEST_F(DrugsTest, AmiodaroneEndsTheTutorialOnce) {
    SceneObject& lastPanel = t.scene->object("HomeTutorial");
    t.c().mainGame->HomeTutorial = &lastPanel;
    // Hidden first, so that finding it active below proves that the dose showed it.
    lastPanel.SetActive(false);
    t.store.setInt(keys::Mode, 0);  // the tutorial is a career call
    t.scheduler.setSpeed(1);
    d.Amiodaraon();
    // The dose itself stops the clock, so the test must set the speed again before it gives the
    // next one.
    EXPECT_EQ(t.scheduler.speed(), 0.0f);
    EXPECT_TRUE(lastPanel.activeSelf());
    EXPECT_EQ(t.store.getInt(keys::Career), 1);
    EXPECT_TRUE(d.AmiodaraonB);
    EXPECT_EQ(d.AmiodaraonActive, 1.0f);

    // Later doses, and every dose in a career call, leave the game running.
    t.scheduler.setSpeed(1);
    d.Amiodaraon();
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    EXPECT_EQ(t.store.getInt(keys::Career), 1);
    // No game time has passed since the first dose, so this is 1 + 1 cut to the cap, with nothing
    // worn off.
    EXPECT_EQ(d.AmiodaraonActive, 1.6f);
}

TEST_F(DrugsTest, AnaphylaxisOnlyAboveNinetySixPercent) {
    const std::vector<std::pair<const char*, void (Drugs::*)()>> risky = {
        {"Amiodaraon", &Drugs::Amiodaraon}, {"Dopamin", &Drugs::Dopamin},
        {"Magnia", &Drugs::Magnia},         {"Nitro", &Drugs::Nitro},
        {"Emoxypin", &Drugs::Emoxypin},     {"Etanzilat", &Drugs::Etanzilat},
        {"Eufillin", &Drugs::Eufillin},     {"Geparin", &Drugs::Geparin},
        {"Ketotol", &Drugs::Ketotol},       {"Litich", &Drugs::Litich},
    };
    // 0.96f is just below 0.96 once widened; the next float is above it.
    const std::vector<std::pair<float, bool>> draws = {
        {0.5f, false}, {0.96f, false}, {std::nextafter(0.96f, 1.0f), true}, {1.0f, true}};
    for (auto [name, give] : risky) {
        for (auto [r, reaction] : draws) {
            SCOPED_TRACE(std::string(name) + " r=" + std::to_string(r));
            // A new scene for each draw: the reaction flag would otherwise carry over, and the
            // drugs that act only once would not act again.
            test::TestScene s{1, true};
            s.c().sostoyaniya->Lihoradkabool = true;  // the lytic mixture draws only for fever
            // For each of these drugs the first draw decides the reaction, so one queued value is
            // enough.
            s.scripted.push(r);
            std::invoke(give, *s.c().drugs);
            EXPECT_EQ(s.c().blood->Anafilact, reaction ? 1.0f : 0.0f);
        }
    }

    const std::vector<void (Drugs::*)()> safe = {
        &Drugs::Adrenalin, &Drugs::Atropin, &Drugs::Morphine, &Drugs::Streptokinaza,
        &Drugs::Insulin,   &Drugs::Glukoza, &Drugs::Acizol,   &Drugs::ActivUgol,
    };
    // These share one scene because a single count at the end covers them all: without a draw
    // there can be no chance reaction.
    for (auto give : safe) std::invoke(give, d);
    d.Litich();  // neither septic nor feverish
    EXPECT_EQ(random.draws(), 0u);
}

TEST_F(DrugsTest, LyticMixtureLowersTheTemperatureBySepsisAndFever) {
    struct Case {
        bool septic, fever;
        std::vector<float> draws;
        float septical, temperature;
    };
    // Sepsis takes two draws: the first sets Septical between 0.6 and 0.9, the second the
    // temperature, 36.6 plus a tenth of the rounded 5 * draw. A draw of 0.5 gives 2.5, then 2,
    // then 36.8. Fever also takes two: the first is for the reaction, the second gives 36.6 plus a
    // tenth of the rounded 3 * draw. With both, sepsis draws first and fever overwrites its
    // temperature.
    const std::vector<Case> cases = {
        {false, false, {}, 1.0f, 39.0f},
        {true, false, {0.5f, 0.5f}, 0.75f, 36.8f},   // 2.5 goes to 2
        {true, false, {0.0f, 0.1f}, 0.6f, 36.6f},    // 0.5 goes to 0
        {true, false, {1.0f, 1.0f}, 0.9f, 37.1f},
        {false, true, {0.5f, 0.5f}, 1.0f, 36.8f},    // 1.5 goes to 2
        {false, true, {0.5f, 1.0f}, 1.0f, 36.9f},
        {true, true, {0.5f, 1.0f, 0.5f, 0.0f}, 0.75f, 36.6f},  // fever value last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.septic) + std::to_string(c.fever));
        test::TestScene s{1, true};
        s.c().sostoyaniya->Septicalbool = c.septic;
        s.c().sostoyaniya->Lihoradkabool = c.fever;
        // The start value does not enter the result; it only has to differ from every temperature
        // a draw can give.
        s.c().brain->Temperature = 39;
        for (float r : c.draws) s.scripted.push(r);
        s.c().drugs->Litich();
        EXPECT_TRUE(s.c().drugs->LitichB);
        EXPECT_FLOAT_EQ(s.c().lungs->Septical, c.septical);
        EXPECT_FLOAT_EQ(s.c().brain->Temperature, c.temperature);
        // An empty queue shows that no draw was left out, and the count below that none was taken
        // beyond those queued.
        EXPECT_EQ(s.scripted.remaining(), 0u);
        EXPECT_EQ(s.scripted.draws(), c.draws.size());
    }
}

TEST_F(DrugsTest, EachDrugActsLogsItsNameAndHidesThePanels) {
    Heart& heart = *t.c().heart;
    Brain& brain = *t.c().brain;
    struct Case {
        void (Drugs::*give)();
        const char* line;
        std::function<void()> before;
        std::function<void()> check;
    };
    // Atropin lifts a negative heart resource to 0 and leaves a positive one alone. Ketotol may
    // push pain below 0, from 3 to -2. Adrenalin is not listed, since its second log line would
    // break the check for a single one.
    const std::vector<Case> cases = {
        {&Drugs::Atropin, "Atropin", [&] { heart.HeartResource = -3; },
         [&] { EXPECT_EQ(heart.HeartResource, 0.0f); }},
        {&Drugs::Atropin, "Atropin", [&] { heart.HeartResource = 5; },
         [&] { EXPECT_EQ(heart.HeartResource, 5.0f); }},
        {&Drugs::Ketotol, "Ketotol", [&] { brain.pain = 3; }, [&] { EXPECT_EQ(brain.pain, -2.0f); }},
        {&Drugs::Morphine, "Morphine", [&] { brain.pain = 7; }, [&] { EXPECT_EQ(brain.pain, 0.0f); }},
        {&Drugs::Insulin, "Insulin", [&] { brain.Glukoze = 4; },
         [&] {
             EXPECT_EQ(brain.Glukoze, 0.0f);
             EXPECT_EQ(d.InsulinActive, 1.0f);
             EXPECT_TRUE(d.InsulinB);
         }},
        {&Drugs::Glukoza, "Glukoza", [&] { brain.Glukoze = -4; },
         [&] {
             EXPECT_EQ(brain.Glukoze, 0.0f);
             EXPECT_EQ(d.GlukozaActive, 1.0f);
         }},
        {&Drugs::Nitro, "Nitro", [] {},
         [&] {
             EXPECT_EQ(d.NitroActive, 1.0f);
             EXPECT_TRUE(d.NitroB);
         }},
        {&Drugs::Emoxypin, "Emoxypin", [] {}, [&] { EXPECT_EQ(d.EmoxypinActive, 1.0f); }},
        {&Drugs::Eufillin, "Eufillin", [] {}, [&] { EXPECT_EQ(d.EufillinActive, 1.0f); }},
        {&Drugs::Streptokinaza, "Streptokinaza", [] {}, [&] { EXPECT_EQ(d.StreptokinazaActive, 1.0f); }},
        {&Drugs::Acizol, "Acizol", [] {}, [&] { EXPECT_EQ(d.AcizolActive, 1.0f); }},
        {&Drugs::ActivUgol, "ActivUgol", [] {}, [&] { EXPECT_TRUE(d.ActivUgolB); }},
        {&Drugs::Dopamin, "Dopamin", [] {}, [&] { EXPECT_EQ(d.DopaminActive, 1.0f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both panels are opened before each dose, so a drug that failed to hide them would be
        // noticed.
        d.Block->SetActive(true);
        d.Result->SetActive(true);
        c.before();
        // Emptied after the setup, so the log holds only what this dose wrote.
        t.sink.clear();
        std::invoke(c.give, d);
        c.check();
        EXPECT_EQ(logLines(), std::vector<std::string>{c.line});
        EXPECT_FALSE(d.Block->activeSelf());
        EXPECT_FALSE(d.Result->activeSelf());
    }
    EXPECT_EQ(d.LitichActive, 0.0f);
}

}  // namespace
}  // namespace ulvaro
