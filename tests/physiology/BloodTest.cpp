/*
 * Checks the blood model one call at a time: Start sets a patient up, Impulse spends oxygen on one
 * heartbeat, and Rhytm05 is the periodic tick for the saturation window, refill, vascular tone,
 * pressures and bleeding. A HeartRig supplies the connected heart, brain, lungs, drugs and labels,
 * and its scripted random source makes draws predictable. Tests set the inputs as public fields,
 * make the call and compare the fields it leaves behind. Several parts run in one Rhytm05, so a
 * case has to silence those it does not measure.
 */
#include <gtest/gtest.h>

#include <string>

#include "physiology/HeartRig.h"

namespace ulvaro::test {
namespace {

TEST(BloodStart, HealthyValuesAndThePatientsDraws) {
    HeartRig rig;
    // Replaces the values the rig prepared, so that Start is seen working from defaults.
    // MainCamera is part of the replaced object and has to be connected again before the call.
    rig.blood = Blood{};
    rig.blood.MainCamera = &rig.c;
    rig.scripted.push({0.5f, 1.0f});  // pressure factor, then full volume
    rig.blood.Start();
    EXPECT_EQ(rig.scheduler.pending(), 2u);
    EXPECT_EQ(rig.blood.Sp02Max, 100.0f);
    EXPECT_EQ(rig.blood.Sp02Real, 95.0f);
    // At this point Sp02 is the fraction 95 / 100. After an Impulse the same field holds the
    // height of the trace, as the next test shows.
    EXPECT_FLOAT_EQ(rig.blood.Sp02, 0.95f);
    EXPECT_FLOAT_EQ(rig.blood.Rashod, 0.5f);
    EXPECT_FLOAT_EQ(rig.blood.RandomPressure, 0.995f);
    EXPECT_FLOAT_EQ(rig.blood.bloodmax, 49.7f);
    EXPECT_EQ(rig.blood.BloodVolumeActive, rig.blood.bloodmax);
}

TEST(BloodImpulse, OxygenConsumptionClampAndTraceHeight) {
    // R = heart share + body share 0.5.
    struct Case {
        float sat, windowTop, heartRashod, satAfter, height;
    };
    // From 20 upwards a beat costs 0.1 * R + 0.8 * (sat / 100)^8. At 100 with R = 1.5 that is 0.15
    // + 0.8, leaving 99.05; at 50 with R = 0.501 it is 0.0501 + 0.003125. The height maps the
    // 20-point window onto -6 to 6: (99.05 - 80) * 0.6 - 6 = 5.43. It is not clamped, so 79.72 in
    // the window from 80 to 100 falls just below -6.
    const Case cases[] = {
        {20.0f, 20.0f, 1.0f, 19.85f, 19.85f * 0.6f - 6.0f},            // at 20: the linear rule
        {19.9f, 20.0f, 1.0f, 19.5515f, 19.5515f * 0.6f - 6.0f},        // below: proportional
        {100.0f, 100.0f, 1.0f, 99.05f, 19.05f * 0.6f - 6.0f},          // eighth power 0.8
        {95.0f, 100.0f, 1.0f, 94.3192637f, 14.3192637f * 0.6f - 6.0f},  // 0.53
        {80.0f, 100.0f, 1.0f, 79.7157823f, -0.2842177f * 0.6f - 6.0f},  // 0.13
        {50.0f, 60.0f, 0.001f, 49.946775f, 9.946775f * 0.6f - 6.0f},    // a heart with no reserve
        {0.01f, 20.0f, 1.0f, 0.0f, -6.0f},                             // floor
        {150.0f, 100.0f, 1.0f, 100.0f, 6.0f},                          // ceiling, no overflow
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.blood.Sp02Real = k.sat;
        rig.blood.Sp02Max = k.windowTop;
        rig.heart.Rashod = k.heartRashod;
        rig.blood.Impulse();
        // The tolerance also covers the eighth-power part left out of the row at 20, about
        // 0.000002.
        EXPECT_NEAR(rig.blood.Sp02Real, k.satAfter, 2e-5f) << "from " << k.sat;
        EXPECT_NEAR(rig.blood.Sp02, k.height, 2e-5f) << "from " << k.sat;
    }
}

TEST(BloodWindow, MovesOneStepPerTickWithLabelsAndClearedTrace) {
    HeartRig rig;
    struct Step {
        float sat, top;
        const char *maxText, *minText;
        std::uint64_t clears;
    };
    // The rows form one sequence, because the window top carries over from row to row. From 40, a
    // saturation of 95 needs three ticks to reach 100, moving 20 each time. The clear count rises
    // only when the window moves, so repeated rows keep the same number.
    const Step steps[] = {
        {30.0f, 80.0f, "80", "60", 1},   {30.0f, 60.0f, "60", "40", 2},   {30.0f, 40.0f, "40", "20", 3},
        {30.0f, 40.0f, "40", "20", 3},   {95.0f, 60.0f, "60", "40", 4},   {95.0f, 80.0f, "80", "60", 5},
        {95.0f, 100.0f, "100", "80", 6}, {100.0f, 100.0f, "100", "80", 6}, // barred above 100
        {0.0f, 80.0f, "80", "60", 7},    {0.0f, 60.0f, "60", "40", 8},    {0.0f, 40.0f, "40", "20", 9},
        {0.0f, 20.0f, "20", "0", 10},    {0.0f, 20.0f, "20", "0", 10},    // the floor window [0, 20]
    };
    for (const Step& s : steps) {
        rig.blood.Sp02Real = s.sat;
        rig.blood.Rhytm05();
        EXPECT_EQ(rig.blood.Sp02Max, s.top) << "at " << s.sat;
        EXPECT_EQ(rig.spo2Max.text, s.maxText);
        EXPECT_EQ(rig.spo2Min.text, s.minText);
        EXPECT_EQ(rig.generator.trail.clears, s.clears);
    }
}

TEST(BloodRhytm05, RefillFromTheDepot) {
    struct Case {
        float volume, depot, volumeAfter, depotAfter;
    };
    // A tick moves 0.3 from the depot into the circulation, so the sum stays the same. It needs a
    // volume below full and a depot above 0.4: 0.41 gives 0.3 and keeps 0.11, while exactly 0.4
    // gives nothing.
    const Case cases[] = {
        {40.0f, 100.0f, 40.3f, 99.7f},
        {48.0f, 100.0f, 48.0f, 100.0f},  // already full
        {40.0f, 0.4f, 40.0f, 0.4f},      // depot spent
        {40.0f, 0.41f, 40.3f, 0.11f},
    };
    for (const Case& k : cases) {
        HeartRig rig;  // full volume 48, no bleeding
        rig.blood.BloodVolumeActive = k.volume;
        rig.blood.BloodVolume = k.depot;
        rig.blood.Rhytm05();
        EXPECT_NEAR(rig.blood.BloodVolumeActive, k.volumeAfter, 1e-5f);
        EXPECT_NEAR(rig.blood.BloodVolume, k.depotAfter, 1e-5f);
    }
}

TEST(BloodRhytm05, VascularTone) {
    struct Case {
        float sympatic, adrenalin, dopamin, magnia, tela, septical, nitro, giper, anafilact, tone;
    };
    // The resting tone is 1. TELA is the one input whose healthy value is 1 instead of 0; at 0.05
    // it costs 0.95 * 9 = 8.55. In the last row sepsis takes 2 and the crisis adds 6, so 1 - 2 + 6
    // = 5.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 0, 0, 0, 0, 1.0f},
        {0, 0, 0, 0, 1, 0, 0, 0, 1, -5.0f},       // anaphylaxis
        {0, 0, 0, 0, 0.05f, 0, 0, 0, 0, -7.55f},  // embolism
        {0.2f, 1, 1, 0, 1, 0, 0, 0, 0, 3.8f},
        {0, 0, 0, 0.5f, 1, 0, 0.4f, 0, 0, -3.0f},
        {0, 0, 0, 0, 1, 2, 0, 4, 0, 5.0f},        // sepsis against a hypertensive crisis
    };
    for (const Case& k : cases) {
        HeartRig rig;
        rig.brain.Sympatic = k.sympatic;
        rig.drugs.AdrenalinActive = k.adrenalin;
        rig.drugs.DopaminActive = k.dopamin;
        rig.drugs.MagniaActive = k.magnia;
        rig.lungs.TELA = k.tela;
        rig.blood.Septical = k.septical;
        rig.drugs.NitroActive = k.nitro;
        rig.blood.GiperCriz = k.giper;
        rig.blood.Anafilact = k.anafilact;
        rig.blood.Rhytm05();
        EXPECT_NEAR(rig.blood.SosudTonus, k.tone, 1e-5f);
    }

    // Anaphylaxis takes about 6 % off the diastolic.
    HeartRig healthy, shocked;
    shocked.blood.Anafilact = 1.0f;
    healthy.blood.Rhytm05();
    shocked.blood.Rhytm05();
    // Tone scales the diastolic by 1 + tone / 100: 1.01 for the healthy tone of 1 and 0.95 for -5.
    // Everything else is equal in both rigs and cancels out in the ratio.
    EXPECT_NEAR(shocked.blood.ArtPressureD / healthy.blood.ArtPressureD, 0.95f / 1.01f, 1e-6f);
}

TEST(BloodRhytm05, PressuresFollowTheDrive) {
    HeartRig rig;  // volume 48, factor 1, drive 80, diastolic 80
    rig.heart.PumpForceExport = 1.0f;
    rig.scripted.push({0.5f, 0.5f});
    rig.blood.Rhytm05();
    const float drive = 80.0f - 0.5f - 0.5f - 1.024f;
    // The drive comes to 77.976 and the diastolic to about 77.18, where 1.01 is the factor for
    // tone 1. The mean below is then about 90, the figure the bleeding test relies on.
    const float d = 98.0f * drive * 1.01f / 100.0f;
    EXPECT_NEAR(rig.blood.ArtPressureDtemp, drive, 1e-4f);
    EXPECT_NEAR(rig.blood.ArtPressureD, d, 1e-4f);
    EXPECT_EQ(rig.blood.ArtPressureS, rig.blood.ArtPressureD);
    EXPECT_NEAR(rig.blood.ArtPressureAverage, 3.5f * d / 3.0f, 1e-4f);

    // Without strokes the drive bottoms out at 1.
    rig.blood.ArtPressureDtemp = 1.5f;
    rig.blood.ArtPressureD = 1.0f;
    rig.scripted.push({1.0f, 0.5f});
    rig.blood.Rhytm05();
    EXPECT_EQ(rig.blood.ArtPressureDtemp, 1.0f);
    // This is the same formula with the drive at its floor: 98 * 1 * 1.01 / 100.
    EXPECT_NEAR(rig.blood.ArtPressureD, 0.9898f, 1e-5f);
}

TEST(BloodRhytm05, BleedingGrowsWithMeanPressureAndCountsInternalTwice) {
    struct Case {
        bool zeroPressure;
        float external, internal, volume, loss;
    };
    // At zero pressure the loss is 0.1 * (external + internal) plus the internal part once more:
    // 0.1 * 1.5 + 0.5 = 0.65. The volume stops at 0, so 0.05 can lose no more than 0.05.
    const Case cases[] = {
        {true, 1.0f, 0.0f, 40.0f, 0.1f},
        {true, 0.0f, 0.5f, 40.0f, 0.55f},
        {true, 1.0f, 0.5f, 40.0f, 0.65f},
        {true, 1.0f, 0.0f, 0.05f, 0.05f},        // never below empty
        {false, 1.0f, 0.0f, 48.0f, 0.0f},  // mean pressure about 90: loss 0.1 + 0.9
    };
    for (const Case& k : cases) {
        HeartRig rig;
        // A filled depot would add 0.3 in the same tick and hide part of the loss.
        rig.blood.BloodVolume = 0.0f;  // no refill
        rig.blood.BloodVolumeActive = k.volume;
        rig.blood.BloodLoos = k.external;
        rig.blood.InnerBloodLoos = k.internal;
        rig.scripted.setFallback(0.5f);
        if (k.zeroPressure) rig.blood.Septical = 101.0f;  // tone -100 collapses the pressure to 0
        rig.heart.PumpForceExport = 1.0f;
        rig.blood.Rhytm05();
        if (k.zeroPressure) {
            // The expected losses hold only at a pressure of exactly 0, so a failure here ends the
            // test before they are compared.
            ASSERT_EQ(rig.blood.ArtPressureAverage, 0.0f);
            EXPECT_NEAR(k.volume - rig.blood.BloodVolumeActive, k.loss, 1e-5f);
        } else {
            EXPECT_NEAR(k.volume - rig.blood.BloodVolumeActive, 0.1f + rig.blood.ArtPressureAverage / 100.0f, 1e-5f);
            EXPECT_GT(k.volume - rig.blood.BloodVolumeActive, 0.9f);
        }
    }
}

}  // namespace
}  // namespace ulvaro::test
