/*
 * Checks a heart step by step: Rhytm01 runs the beat timers, the compression charge and the
 * extrasystole draw, while Rhytm05 moves the reserve and the random rhythm changes. Impulse plays
 * one step of a complex, fibrillation cycle, shock or compression, and strokes reach blood and
 * lungs through Pump. Tests plant a state through the probe, queue draws in the order the code
 * takes them and compare with worked numbers. A reserve set by hand reaches KVentrical only
 * through Rhytm05, so that call comes before Impulse. The pacing and healthy-patient tests let the
 * scheduler do the ticking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "physiology/HeartRig.h"

namespace ulvaro::test {
namespace {

// NaN serves as the mark because a real stroke can have a negative force, as the -0.35 row of
// WhatWeakensAStroke shows. It equals nothing, itself included, so tests must ask std::isnan
// instead of comparing.
constexpr float kNoStroke = std::numeric_limits<float>::quiet_NaN();

// One Impulse; the stroke force it produced, or NaN when it pumped nothing.
float impulseStroke(HeartRig& rig) {
    // Has to come before Impulse: PumpForceExport keeps its last value when nothing is pumped, and
    // an old stroke would pass for a new one.
    rig.heart.PumpForceExport = kNoStroke;
    rig.heart.Impulse();
    return rig.heart.PumpForceExport;
}

// ---- pacing and conduction -------------------------------------------------

TEST(HeartPacing, BeatIntervalIsTheThresholdTestedEveryTenth) {
    // T = 0.53 + personHR + 0.5 r - HeartSimp - 0.5 adrenaline, then the first
    // tenth of a second past it. The first draw is personHR's.
    struct Case {
        float hrDraw, r, sympatic, adrenalin;
        Micros interval;
    };
    // In the fifth row personHR is 0.5 x 0.3 - 0.15 = 0, so T = 0.53 + 0.25 - 0.3 = 0.48 and the
    // first tenth past it is 0.5 s. In the sixth the drive of -1 counts as -0.15, so T = 0.53 +
    // 0.25 + 0.15 = 0.93 and beats come 1.0 s apart.
    const Case cases[] = {
        {0.5f, 0.0f, 0.0f, 0.0f, 600000},   // 0.53
        {0.5f, 1.0f, 0.0f, 0.0f, 1100000},  // 1.03
        {1.0f, 0.5f, 0.0f, 0.0f, 1000000},  // personHR +0.15: 0.93
        {0.0f, 0.5f, 0.0f, 0.0f, 700000},   // personHR -0.15: 0.63
        {0.5f, 0.5f, 0.3f, 0.0f, 500000},   // sympathetic drive: 0.48
        {0.5f, 0.5f, -1.0f, 0.0f, 1000000}, // drive floored at -0.15: 0.93
        {0.5f, 0.5f, 0.0f, 0.4f, 600000},   // adrenaline: 0.58
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.scripted.push(k.hrDraw);
        rig.scripted.setFallback(k.r);
        rig.brain.Sympatic = k.sympatic;
        rig.drugs.AdrenalinActive = k.adrenalin;
        rig.heart.Start();
        EXPECT_FLOAT_EQ(rig.heart.personHR, k.hrDraw * 0.3f - 0.15f);

        std::vector<Micros> beats;
        float prev = 0.0f;
        for (int i = 0; i < 200; ++i) {
            rig.scheduler.advance(0.05);
            const float R = rig.heart.rVesselImpulse();
            // The timer climbs until a beat resets it, so a sample lower than the one before marks
            // a beat. Sampling at half the tick length lets no reset slip by unseen.
            if (R < prev) beats.push_back(rig.scheduler.nowMicros());
            prev = R;
        }
        ASSERT_GE(beats.size(), 6u);
        for (std::size_t i = 1; i < beats.size(); ++i)
            EXPECT_EQ(beats[i] - beats[i - 1], k.interval) << "r " << k.r << " sympatic " << k.sympatic;
    }
}

// Two routes set ventricalImpulse: a P wave while the atria beat normally, or the ventricles' own
// timer while the atria fibrillate. On both, a phase of 0.9 goes back to 0 for a fresh complex but
// 0.5 carries on, because restarting there would throw away a stroke still to come.
TEST(HeartPacing, ConductionRestartsOnlyAComplexPastItsStroke) {
    struct Case {
        bool af, pWave;
        float rVentrical, xv;
        bool conducted;
        float xvAfter;
    };
    const Case cases[] = {
        {false, true, 0.0f, 0.9f, true, 0.0f},   // in the T wave: restarts
        {false, true, 0.0f, 0.5f, true, 0.5f},   // before the stroke: continues
        {false, false, 0.0f, 0.9f, false, 0.9f}, // no P wave, nothing conducted
        {true, true, 0.0f, 0.9f, false, 0.9f},   // fibrillating atria: P waves do not conduct
        {true, false, 2.0f, 0.9f, true, 0.0f},   // the ventricles' own timer ran out
        {true, false, 2.0f, 0.5f, true, 0.5f},
    };
    for (const Case& k : cases) {
        HeartRig rig;  // every draw 0: T_a 0.53, T_v 0.75
        HeartProbe p = rig.probe();
        rig.heart.FebrillVessel = k.af;
        p.vesselImpulse() = k.pWave;
        // A new heart starts with this flag set; left alone, the rows that expect no conduction
        // would find it true.
        p.ventricalImpulse() = false;
        p.rVentricalImpulse() = k.rVentrical;
        p.xVentrical() = k.xv;
        rig.heart.Rhytm01();
        EXPECT_EQ(rig.heart.ventricalImpulse(), k.conducted) << k.af << k.pWave << k.rVentrical << k.xv;
        EXPECT_FLOAT_EQ(rig.heart.xVentrical(), k.xvAfter);
        if (k.af && k.conducted) {
            EXPECT_EQ(p.rVentricalImpulse(), 0.0f);
        }
    }
}

TEST(HeartRhytm01, ConsumptionShareExtrasystoleAndCompressionCharge) {
    HeartRig rig;
    rig.heart.HeartResource = 0.0f;
    rig.heart.KVentrical = 0.5f;  // extrasystole when r < 0.03
    // The second draw decides the extrasystole. With KVentrical 0.5 the limit is 0.03, so 0.031
    // stays quiet and 0.029 below sets the flag.
    rig.scripted.push({0.5f, 0.031f});
    rig.heart.Rhytm01();
    EXPECT_FLOAT_EQ(rig.heart.Rashod, 0.001f);
    EXPECT_FALSE(rig.probe().extrasystole());

    rig.heart.HeartResource = 50.0f;
    rig.scripted.push({0.5f, 0.029f});
    rig.heart.Rhytm01();
    EXPECT_FLOAT_EQ(rig.heart.Rashod, 0.5f);
    EXPECT_TRUE(rig.probe().extrasystole());

    // The charge climbs 0.24 a tick and stops once it has reached 1.
    const float charges[] = {0.72f, 0.96f, 1.2f, 1.2f};  // after 0.24, 0.48
    // The limit is tested before the step is added: 0.96 is still below 1, so it gets the full
    // 0.24 and ends at 1.2, not at 1.
    for (float c : charges) {
        rig.heart.Rhytm01();
        EXPECT_FLOAT_EQ(rig.heart.pumpPotention(), c);
    }
}

// ---- ventricular wave ------------------------------------------------------

TEST(HeartComplex, StepsFallOnSinglePrecisionPhases) {
    // Healthy reserve: |KVentrical| 0.97. With an infarct the S wave stays
    // elevated, the T wave inverts and the stroke loses 0.5 x Infarct.
    struct Case {
        float infarct;
        float y[11];
        float stroke;
    };
    // The second row follows from the first. An infarct of 0.5 costs 0.5 x 0.5 = 0.25 of the
    // stroke, 1.091 - 0.25 = 0.841. The T wave is taken off the raised level of 1.15 instead of
    // rising from 0: 1.15 - 0.26 = 0.89, then 1.15 - 0.52 = 0.63.
    const Case cases[] = {
        {0.0f, {0, 0, 0, 0, -0.5f, 3.47f, -0.9f, 0, 0.26f, 0.52f, 0}, 1.091f},
        {0.5f, {0, 0, 0, 0, -0.5f, 3.47f, 1.15f, 1.15f, 0.89f, 0.63f, 0}, 0.841f},
    };
    for (const Case& k : cases) {
        HeartRig rig;
        HeartProbe p = rig.probe();
        rig.heart.KVentrical = -0.97f;
        rig.heart.Infarct = k.infarct;
        ASSERT_TRUE(rig.heart.ventricalImpulse());  // a new heart starts inside a complex
        for (int step = 1; step <= 11; ++step) {
            const float stroke = impulseStroke(rig);
            EXPECT_NEAR(p.y(), k.y[step - 1], 1e-5f) << "step " << step << " infarct " << k.infarct;
            EXPECT_FLOAT_EQ(p.ventricalECG(), 1.7f * p.y());
            if (step == 8) {
                EXPECT_NEAR(stroke, k.stroke, 1e-5f);
            } else {
                EXPECT_TRUE(std::isnan(stroke)) << "stroke at step " << step;
            }
        }
        // The eleventh step clears the flag and puts the phases back to 0, so the next conducted
        // impulse begins a complex from its start.
        EXPECT_FALSE(rig.heart.ventricalImpulse());
        EXPECT_EQ(rig.heart.xVentrical(), 0.0f);
        EXPECT_EQ(rig.heart.x, 0.0f);
        EXPECT_TRUE(std::isnan(impulseStroke(rig)));  // no new complex without an impulse
    }
}

// Z runs its own ten-step course and is added to the trace unscaled, while y is multiplied by 1.7.
// The complex still pumps at step 8; the extrasystole adds a weaker stroke of 0.3 + 0.2 x 0.97 =
// 0.494 at step 10, and its flag is clear after that.
TEST(HeartComplex, ExtrasystoleRidesOnTheComplexAndPumpsAtItsEnd) {
    HeartRig rig;
    HeartProbe p = rig.probe();
    rig.heart.KVentrical = -0.97f;
    p.extrasystole() = true;
    const float Z[] = {2, 4, 6, 2, -2, -6, -4, -2, 0, 0};
    for (int step = 1; step <= 10; ++step) {
        const float stroke = impulseStroke(rig);
        EXPECT_FLOAT_EQ(p.Z(), Z[step - 1]) << "step " << step;
        EXPECT_FLOAT_EQ(p.ventricalECG(), 1.7f * p.y() + p.Z());
        if (step == 8) {
            EXPECT_NEAR(stroke, 1.091f, 1e-5f);
        } else if (step == 10) {
            EXPECT_NEAR(stroke, 0.3f + 0.2f * 0.97f, 1e-5f);
        } else {
            EXPECT_TRUE(std::isnan(stroke)) << "stroke at step " << step;
        }
    }
    EXPECT_FALSE(p.extrasystole());
}

TEST(HeartFibrillation, CycleAndReserveBands) {
    // Reserve -> KVentrical band: stroke force per 6-step cycle (NaN: none) and
    // the ventricular trace at step 2 (y = 2.4) with every draw 0.5.
    struct Case {
        float reserve;
        float stroke;
        float ecgStep2;
        bool atriaHidden;
    };
    // The expected values follow KVentrical = 1.03 - 0.02 x reserve: 40 gives 0.23, 27 gives 0.49
    // and 26.5 gives 0.5. The stroke fades from 0.15 - 0.28 x 0.23 = 0.0856 to 0.0128 and is gone
    // at 0.5. The fine trace scales with 1 - KVentrical, which is 0.17 at reserve 10.
    const Case cases[] = {
        {100.0f, 0.18f, 2.5f * 2.4f - 3.0f, false},                                      // coarse
        {40.0f, 0.15f - 0.28f * 0.23f, 2.4f * 3.5f * (1.0f - 2.3f / 6.0f) + 4.5f * 0.23f - 3.0f, false},
        {27.0f, 0.15f - 0.28f * 0.49f, kNoStroke, true},
        {26.5f, kNoStroke, kNoStroke, true},
        {10.0f, kNoStroke, 0.5f * 5.5f * 0.17f, true},  // fine fibrillation
        {2.5f, kNoStroke, 0.5f * 5.5f * 0.02f, true},
        {1.5f, kNoStroke, 0.0f, true},  // flat line
        {-50.0f, kNoStroke, 0.0f, true},
    };
    for (const Case& k : cases) {
        HeartRig rig;
        HeartProbe p = rig.probe();
        rig.blood.Sp02Real = 57.0f;  // neither loss nor recovery
        rig.heart.HeartResource = k.reserve;
        // Turns the reserve into the KVentrical that Impulse uses to pick a band, so it must
        // follow the assignment above. Draws are still 0 here, which keeps random rhythm changes
        // out.
        rig.heart.Rhytm05();
        rig.heart.FebrillVentrical = true;
        rig.scripted.setFallback(0.5f);
        // A non-zero atrial trace is planted so that the last check can tell one left alone, 0.6,
        // from one blanked to 0.
        p.vesselECG() = 0.6f;

        const float y[] = {1.6f, 2.4f, 2.4f, 1.6f, 0.0f, 0.0f};
        for (int step = 1; step <= 12; ++step) {
            const float stroke = impulseStroke(rig);
            const int s = (step - 1) % 6;
            EXPECT_NEAR(p.y(), y[s], 1e-5f) << "reserve " << k.reserve << " step " << step;
            if (s == 5 && !std::isnan(k.stroke)) {
                EXPECT_NEAR(stroke, k.stroke, 1e-5f) << "reserve " << k.reserve;
            } else {
                EXPECT_TRUE(std::isnan(stroke)) << "reserve " << k.reserve << " step " << step;
            }
            if (step == 2 && !std::isnan(k.ecgStep2)) {
                EXPECT_NEAR(p.ventricalECG(), k.ecgStep2, 1e-5f) << "reserve " << k.reserve;
            }
        }
        EXPECT_EQ(p.vesselECG(), k.atriaHidden ? 0.0f : 0.6f);
    }
}

TEST(HeartFibrillation, FlatLineLeavesOnlyNoiseOnTheMonitor) {
    HeartRig rig;
    rig.blood.Sp02Real = 57.0f;
    rig.heart.HeartResource = 1.0f;
    rig.heart.Rhytm05();
    rig.heart.FebrillVentrical = true;
    rig.scripted.setFallback(1.0f);
    for (int i = 0; i < 3; ++i) rig.heart.Impulse();
    // Nothing but the noise (0.09 at r = 1) is left in the sum.
    EXPECT_FLOAT_EQ(rig.heart.Voltage, 0.09f);
}

// ---- reserve, infarct, tamponade, random rhythm changes --------------------

TEST(HeartReserve, HypoxicLossAndRecovery) {
    struct Case {
        float reserve, sat, after;
    };
    // Loss is (55 - saturation) / 55, so 44 % costs 11 / 55 = 0.2. Reserves of 21 to 51 lose a
    // fifth of that, 0.04, while 20 and 52 already lose it in full. The result is held between -50
    // and 100, which is why -49.5 drops by only half a point.
    const Case cases[] = {
        {80.0f, 55.0f, 80.0f},     {80.0f, 57.5f, 80.0f},  {80.0f, 60.0f, 80.0f},  // the still band
        {80.0f, 44.0f, 79.8f},                                                       // loss 11/55
        {40.0f, 44.0f, 39.96f},    {51.0f, 44.0f, 50.96f}, {21.0f, 44.0f, 20.96f},  // a fifth of it
        {52.0f, 44.0f, 51.8f},     {20.0f, 44.0f, 19.8f},  {10.0f, 0.0f, 9.0f},
        {80.0f, 90.0f, 82.0f},     {99.5f, 95.0f, 100.0f}, {100.0f, 95.0f, 100.0f},  // recovery
        {-49.5f, 0.0f, -50.0f},                                                      // floor
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.heart.HeartResource = k.reserve;
        rig.blood.Sp02Real = k.sat;
        rig.heart.Rhytm05();
        EXPECT_NEAR(rig.heart.HeartResource, k.after, 1e-4f) << k.reserve << " at " << k.sat << " %";
    }
}

TEST(HeartReserve, InfarctAndTamponade) {
    struct Case {
        float infarct, geparin, strepto, anti, newAfter, reserveAfter;
    };
    // Infarctnew moves first and the reserve then loses by the new value: 1 + 0.004 = 1.004 costs
    // 80 x 0.019 x 1.004 = 1.526. Streptokinase takes off 200 x 0.009 = 1.8, leaving -0.796, and
    // the negative value turns the loss into a gain of 1.21. AntiInfarct scales the loss: 0.8 x
    // 1.52 = 1.216.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 80.0f},                            // no infarct: nothing moves
        {0.5f, 0.0f, 0.0f, 1.0f, 1.004f, 80.0f - 80.0f * 0.019f * 1.004f}, // extends
        {0.5f, 1.0f, 0.0f, 1.0f, 1.0f, 80.0f - 80.0f * 0.019f},           // heparin stops the extension
        {0.5f, 1.0f, 0.0f, 0.8f, 1.0f, 80.0f - 0.8f * 80.0f * 0.019f},
        {0.5f, 0.0f, 200.0f, 1.0f, -0.796f, 80.0f + 80.0f * 0.019f * 0.796f},  // lysed past 0: heals
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.blood.Sp02Real = 57.0f;
        rig.heart.HeartResource = 80.0f;
        rig.heart.Infarct = k.infarct;
        rig.heart.Infarctnew = 1.0f;
        rig.heart.AntiInfarct = k.anti;
        rig.drugs.GeparinActive = k.geparin;
        rig.drugs.StreptokinazaActive = k.strepto;
        rig.heart.Rhytm05();
        EXPECT_NEAR(rig.heart.Infarctnew, k.newAfter, 1e-5f);
        EXPECT_NEAR(rig.heart.HeartResource, k.reserveAfter, 1e-4f);
    }

    HeartRig rig;
    rig.heart.Rhytm05();
    EXPECT_EQ(rig.heart.Tamponade, 0.0f);  // none, or punctured: stays 0
    // Once above 0, tamponade grows by 0.003 a call, so two calls take 0.2 to 0.206.
    rig.heart.Tamponade = 0.2f;
    rig.heart.Rhytm05();
    rig.heart.Rhytm05();
    EXPECT_NEAR(rig.heart.Tamponade, 0.206f, 1e-6f);
}

TEST(HeartReserve, IrritabilityIndicesAndChronicFibrillation) {
    HeartRig rig;
    rig.blood.Sp02Real = 57.0f;
    rig.heart.HeartResource = 30.0f;
    rig.heart.Rhytm05();
    EXPECT_NEAR(rig.heart.KVentrical, 0.43f, 1e-6f);
    EXPECT_NEAR(rig.heart.KVessel, 0.4f, 1e-6f);
    rig.heart.HeartResource = 80.0f;
    rig.heart.Rhytm05();
    EXPECT_EQ(rig.heart.KVessel, 0.0f);  // floored

    // Chronic: the index ignores the reserve and only amiodarone wears it down.
    rig.heart.FebrillVessel = rig.heart.FebrillVesselVrojdennaya = true;
    // The reserve of 80 would give 0, so an unchanged 0.11 shows that it is ignored. One unit of
    // amiodarone then takes off 0.02, and at 0.09 the fibrillation ends.
    rig.heart.KVessel = 0.11f;
    rig.heart.Rhytm05();
    EXPECT_FLOAT_EQ(rig.heart.KVessel, 0.11f);
    EXPECT_TRUE(rig.heart.FebrillVessel);
    rig.drugs.AmiodaraonActive = 1.0f;
    rig.heart.Rhytm05();
    EXPECT_NEAR(rig.heart.KVessel, 0.09f, 1e-6f);
    EXPECT_FALSE(rig.heart.FebrillVessel);
}

TEST(HeartReserve, RandomRhythmChangesDrawTheSecondTestOnlyWhenTheFirstPasses) {
    // Rhytm05 draws r1 [r2] r3 [r4] r5 [r6].
    struct Case {
        float reserve;
        bool chronic, afBefore;
        std::vector<float> draws;
        std::size_t drawn;
        bool vf, af;
    };
    // In the first row r1 = 0.1 passes, so r2 is drawn, and 0.96 is above its limit of 0.95:
    // ventricular fibrillation starts. r3 and r5 at 0 fail without a second draw, which makes
    // four. The limit is strict, since 0.95 itself changes nothing in the second row.
    const Case cases[] = {
        // reserve 0: (KVentrical + 1)^2 = 4.12, KVessel 1.
        {0.0f, false, false, {0.1f, 0.96f, 0.0f, 0.0f}, 4, true, false},
        {0.0f, false, false, {0.1f, 0.95f, 0.0f, 0.0f}, 4, false, false},
        {0.0f, false, false, {0.05f, 0.0f, 0.0f}, 3, false, false},  // r1 fails: r2 never drawn
        {0.0f, false, false, {0.0f, 0.31f, 0.93f, 0.0f}, 4, false, true},
        {0.0f, false, false, {0.0f, 0.29f, 0.0f}, 3, false, false},
        // reserve 80: KVessel 0, so any r5 > 0 lets atrial fibrillation end.
        {80.0f, false, true, {0.0f, 0.0f, 0.5f, 0.91f}, 4, false, false},
        {80.0f, false, true, {0.0f, 0.0f, 0.5f, 0.9f}, 4, false, true},
        {80.0f, false, true, {0.0f, 0.0f, 0.0f}, 3, false, true},
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.blood.Sp02Real = 57.0f;
        rig.heart.HeartResource = k.reserve;
        rig.heart.FebrillVessel = k.afBefore;
        for (float d : k.draws) rig.scripted.push(d);
        rig.heart.Rhytm05();
        // The count matters as much as the flags: a draw taken for a test that should be skipped
        // would shift the queue, and the tests after it would read each other's numbers.
        EXPECT_EQ(rig.scripted.draws(), k.drawn) << "reserve " << k.reserve << " r1 " << k.draws[0];
        EXPECT_EQ(rig.heart.FebrillVentrical, k.vf);
        EXPECT_EQ(rig.heart.FebrillVessel, k.af);
    }

    HeartRig chronic;  // chronic fibrillation never ends at random
    chronic.blood.Sp02Real = 57.0f;
    chronic.heart.FebrillVessel = chronic.heart.FebrillVesselVrojdennaya = true;
    chronic.heart.KVessel = 0.2f;  // low enough to end, not low enough for amiodarone's end
    // r1 and r3 fail at 0 and take one draw each, so the two ones land on r5 and r6, the pair that
    // can end an ordinary fibrillation.
    chronic.scripted.push({0.0f, 0.0f, 1.0f, 1.0f});
    chronic.heart.Rhytm05();
    EXPECT_TRUE(chronic.heart.FebrillVessel);
}

// ---- shocks ----------------------------------------------------------------

TEST(HeartShock, OutcomeByReserveAndWaveform) {
    struct Case {
        float reserve, amiodarone;
        bool vf, bi;
        float r;
        bool vfAfter;
        std::size_t drawn;
    };
    // r must be strictly below the chance: at reserve 30 the bi shock has 0.3, so 0.299 converts
    // and 0.3 does not. Amiodarone 1.1 lifts a reserve of 15 to 15 + 11 = 26, where 0.29 is enough
    // for the bi shock but not for the mono one. With 5 + 15 = 20 there is still no chance.
    const Case cases[] = {
        {50.5f, 0, true, false, 0.449f, false, 1}, {50.5f, 0, true, false, 0.45f, true, 1},
        {50.5f, 0, true, true, 0.599f, false, 1},  {50.0f, 0, true, false, 0.44f, true, 1},  // 50 is not > 50
        {50.0f, 0, true, false, 0.429f, false, 1}, {50.0f, 0, true, true, 0.499f, false, 1},
        {40.0f, 0, true, false, 0.399f, false, 1}, {40.0f, 0, true, true, 0.499f, false, 1},
        {35.0f, 0, true, false, 0.299f, false, 1}, {35.0f, 0, true, true, 0.399f, false, 1},
        {30.0f, 0, true, false, 0.199f, false, 1}, {30.0f, 0, true, true, 0.299f, false, 1},
        {30.0f, 0, true, true, 0.3f, true, 1},     {25.0f, 0, true, false, 0.049f, false, 1},
        {25.0f, 0, true, true, 0.05f, true, 1},    {20.5f, 0, true, true, 0.049f, false, 1},
        {20.0f, 0, true, false, 0.0f, true, 0},    {20.0f, 0, true, true, 0.0f, true, 0},  // no chance, no draw
        {-50.0f, 0, true, true, 0.0f, true, 0},
        // Amiodarone counts ten points a unit.
        {15.0f, 1.1f, true, true, 0.29f, false, 1}, {15.0f, 1.1f, true, false, 0.29f, true, 1},
        {5.0f, 1.5f, true, false, 0.0f, true, 0},
        // A beating heart is thrown into fibrillation, whatever its reserve.
        {100.0f, 0, false, false, 0.649f, true, 1}, {100.0f, 0, false, false, 0.65f, false, 1},
        {100.0f, 0, false, true, 0.599f, true, 1},  {100.0f, 0, false, true, 0.6f, false, 1},
        {10.0f, 0, false, false, 0.0f, true, 1},
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.heart.HeartResource = k.reserve;
        rig.drugs.AmiodaraonActive = k.amiodarone;
        rig.heart.FebrillVentrical = k.vf;
        rig.scripted.push(k.r);
        if (k.bi)
            rig.heart.DefibBiF();
        else
            rig.heart.DefibMonoF();
        EXPECT_EQ(rig.heart.FebrillVentrical, k.vfAfter)
            << "reserve " << k.reserve << " amio " << k.amiodarone << (k.bi ? " bi" : " mono") << " r " << k.r;
        // The rows without a chance queue r = 0, which would win against any chance above zero, so
        // a count of 0 proves that no draw was made.
        EXPECT_EQ(rig.scripted.draws(), k.drawn);
    }
}

TEST(HeartShock, WaveformsAndSequenceLengths) {
    struct Case {
        bool bi;
        int length;
        float v[6][2];  // (step, voltage)
    };
    // From step 6 the mono wave decays as 13 x ((30 - step) / 24) squared: step 18 gives 13 x 0.25
    // = 3.25. The bi wave turns negative at step 4 and is decaying by step 8, at -7 x (22 / 24)
    // squared.
    const Case cases[] = {
        {false, 30, {{1, 13}, {5, 13}, {6, 13}, {18, 3.25f}, {29, 13.0f / 576.0f}, {30, 0}}},
        {true, 32, {{1, 10}, {3, 10}, {4, -7}, {7, -7}, {8, -22.0f * 22.0f * 7.0f / 576.0f}, {32, 0}}},
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.heart.FebrillVentrical = true;
        rig.heart.HeartResource = 100.0f;
        rig.scripted.setFallback(0.3f);  // converts on either waveform
        (k.bi ? rig.heart.DefibBi : rig.heart.DefibMono) = true;
        std::vector<float> volts;
        std::vector<bool> vf;
        // Impulse clears the shock flag at the end of the sequence, which ends the loop. The cap
        // of 40 turns a flag that never clears into a failed length check instead of an endless
        // test.
        for (int i = 0; i < 40 && (rig.heart.DefibMono || rig.heart.DefibBi); ++i) {
            rig.heart.Impulse();
            volts.push_back(rig.heart.Voltage);
            vf.push_back(rig.heart.FebrillVentrical);
        }
        ASSERT_EQ(static_cast<int>(volts.size()), k.length);
        for (const auto& sv : k.v)
            EXPECT_NEAR(volts[static_cast<std::size_t>(sv[0]) - 1], sv[1], 1e-4f) << (k.bi ? "bi" : "mono") << " step " << sv[0];
        // The outcome is decided once, at the third step.
        EXPECT_TRUE(vf[1]);
        EXPECT_FALSE(vf[2]);
    }
}

// ---- compressions and strokes ----------------------------------------------

TEST(HeartCompression, SequenceStrokeAndRecharge) {
    struct Case {
        float infarct, charge, stroke;
    };
    // In the second row the compression pumps with 0.45 + 0.3 x 0.4 = 0.57, and Pump takes off
    // half the infarct, 0.2, which leaves 0.37.
    const Case cases[] = {
        {0.0f, 1.0f, 0.45f},
        {0.4f, 1.0f, 0.45f + 0.12f - 0.2f},  // the infarct term of the stroke, less the infarct's weakening
        {0.0f, 0.48f, 0.45f * 0.48f},        // repeated before the charge refilled: weaker
    };
    for (const Case& k : cases) {
        HeartRig rig;
        HeartProbe p = rig.probe();
        p.ventricalImpulse() = false;
        rig.heart.Infarct = k.infarct;
        p.pumpPotention() = k.charge;
        rig.heart.CPRimpulse = true;

        const float P = k.charge;
        EXPECT_TRUE(std::isnan(impulseStroke(rig)));
        EXPECT_FLOAT_EQ(p.cprECG(), 3.0f * P);
        EXPECT_TRUE(std::isnan(impulseStroke(rig)));
        EXPECT_FLOAT_EQ(p.cprECG(), 6.0f * P);
        EXPECT_NEAR(impulseStroke(rig), k.stroke, 1e-6f);
        EXPECT_FLOAT_EQ(p.cprECG(), 7.0f * P);
        // The stroke spends the whole charge, whatever its level, so the next compression is only
        // as strong as the Rhytm01 calls in between have made it.
        EXPECT_EQ(rig.heart.pumpPotention(), 0.0f);

        rig.heart.Rhytm01();  // the charge the artefact shows from here on
        impulseStroke(rig);
        EXPECT_FLOAT_EQ(p.cprECG(), 6.0f * 0.24f);
        impulseStroke(rig);
        EXPECT_FLOAT_EQ(p.cprECG(), 3.0f * 0.24f);
        EXPECT_FALSE(rig.heart.CPRimpulse);
        impulseStroke(rig);
        EXPECT_FLOAT_EQ(p.cprECG(), 3.0f * 0.24f);  // stays until the next compression
    }
}

TEST(HeartPump, StrokeMovesOxygenAndRaisesThePressureDrive) {
    HeartRig rig;
    rig.brain.Sympatic = 0.5f;
    rig.heart.Infarct = 0.2f;
    rig.heart.Tamponade = 0.1f;
    rig.sostoyaniya.HeartTamponadebool = true;
    rig.lungs.OxyStore = 0.8f;
    rig.lungs.PerfusionEff = 0.9f;
    rig.blood.BloodVolumeActive = 40.0f;
    rig.blood.Sp02Real = 90.0f;
    rig.blood.ArtPressureD = 0.5f;
    rig.heart.Pump(1.0f);
    // a = 1 x 0.9 - 0.1 (infarct) - 0.1 (tamponade) = 0.7
    EXPECT_NEAR(rig.heart.PumpForceExport, 0.7f, 1e-6f);
    // The product is 3.629, so saturation reaches 93.63. One 0.8 is the volume, 40 / 50; the other
    // is the oxygen store at its level before this stroke draws 0.016 x 0.7 x 0.9 = 0.01008 from
    // it.
    EXPECT_NEAR(rig.blood.Sp02Real, 90.0f + 0.7f * 10.0f * 0.8f * 0.81f * 0.8f, 1e-4f);
    EXPECT_NEAR(rig.lungs.OxyStore, 0.8f - 0.016f * 0.7f * 0.9f, 1e-6f);
    EXPECT_EQ(rig.blood.ArtPressureD, 1.0f);  // lifted before it divides
    // 8.4 is 12 x 0.7, and the divisor 1.02 is 1 + 1 / 50. Had the pressure stayed at 0.5, it
    // would be 1.01.
    EXPECT_NEAR(rig.blood.ArtPressureDtemp, 1.0f + 8.4f / 1.02f, 1e-4f);
}

TEST(HeartPump, WhatWeakensAStroke) {
    struct Case {
        bool vf, tamponadeCondition;
        float infarct, tamponade, force, a;
    };
    // Tamponade is taken off whole and an infarct by half, so 0.3 of one and 0.6 of the other both
    // leave 0.7. The last row, 0.1 - 0.45 = -0.35, is not held at 0: saturation falls by 0.35 x 10
    // x 48 / 50 = 3.36 to 91.64.
    const Case cases[] = {
        {false, false, 0.0f, 0.3f, 1.0f, 1.0f},   // tamponade value without the condition: no effect
        {false, true, 0.0f, 0.3f, 1.0f, 0.7f},
        {true, true, 0.6f, 0.3f, 1.0f, 0.7f},     // fibrillation: the infarct no longer counts
        {false, false, 0.6f, 0.0f, 1.0f, 0.7f},
        {false, false, 0.9f, 0.0f, 0.1f, -0.35f}, // negative stroke lowers saturation and drive
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.heart.FebrillVentrical = k.vf;
        rig.sostoyaniya.HeartTamponadebool = k.tamponadeCondition;
        rig.heart.Infarct = k.infarct;
        rig.heart.Tamponade = k.tamponade;
        rig.heart.Pump(k.force);
        EXPECT_NEAR(rig.heart.PumpForceExport, k.a, 1e-6f);
        EXPECT_NEAR(rig.blood.Sp02Real, 95.0f + k.a * 10.0f * 48.0f / 50.0f, 1e-4f);
        EXPECT_NEAR(rig.blood.ArtPressureDtemp, 80.0f + 12.0f * k.a / 2.6f, 1e-4f);
    }
}

// ---- a healthy heart over time ---------------------------------------------

TEST(HeartAndBlood, HealthyPatientWithFullLungsStaysHealthy) {
    HeartRig rig(true);
    rig.heart.Start();
    rig.blood.Start();
    int strokes = 0;
    for (int i = 0; i < 1200; ++i) {  // one minute
        rig.lungs.OxyStore = 1.0f;    // the lungs are not breathing here
        // A stroke shows as a rise of the drive across one step of 0.05 s, so the reading has to
        // be taken before the clock moves.
        const float drive = rig.blood.ArtPressureDtemp;
        rig.scheduler.advance(0.05);
        if (rig.blood.ArtPressureDtemp > drive) ++strokes;
    }
    EXPECT_FALSE(rig.heart.FebrillVentrical);
    EXPECT_FALSE(rig.heart.FebrillVessel);
    EXPECT_EQ(rig.heart.HeartResource, 100.0f);
    EXPECT_GT(strokes, 50);  // a pulse between 50 and 110
    EXPECT_LT(strokes, 110);
    EXPECT_GT(rig.blood.Sp02Real, 85.0f);
    EXPECT_GT(rig.blood.ArtPressureD, 40.0f);
    EXPECT_LT(rig.blood.ArtPressureD, 120.0f);
}

}  // namespace
}  // namespace ulvaro::test
