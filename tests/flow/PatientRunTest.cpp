// Whole-patient runs: the physiology and the monitor together, as a call runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "platform/Helpers.h"
#include "support/TestScene.h"

namespace ulvaro {
namespace {

// A label that is not a number reads as -1, which fails the lower bounds of the healthy run but
// passes the upper bounds of the dying one.
int labelInt(const SceneObject* o) { return parseLabelInt(o->text).value_or(-1); }

TEST(PatientRun, HealthyPatientKeepsAPlausibleMonitorForTenMinutes) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        test::TestScene t(seed);
        CentralObject& c = t.c();
        const Interface& m = *c.interface;
        t.run(12);  // the first windows fill
        // The 12 s before the loop and 294 steps of 2 s make 600 s.
        for (int i = 0; i < 294; ++i) {  // every 2 s up to 600 s
            t.run(2);
            const int hr = labelInt(m.HRValue);
            const int spo2 = labelInt(m.SpO2Value);
            ASSERT_GE(hr, 55) << "at " << t.scheduler.now();
            ASSERT_LE(hr, 110) << "at " << t.scheduler.now();
            ASSERT_GE(spo2, 90) << "at " << t.scheduler.now();
            ASSERT_LE(spo2, 100) << "at " << t.scheduler.now();
            ASSERT_NE(m.ADs->text, "--/--");
            ASSERT_GT(labelInt(m.ADmean), 50);
        }
        EXPECT_FALSE(c.brain->BrainDeath);
        EXPECT_GT(c.brain->BrainResource, 99.0f);
        EXPECT_EQ(t.scheduler.speed(), 1.0f);
    }
}

TEST(PatientRun, FibrillatingWeakHeartDiesAndIsCounted) {
    test::TestScene t(7);
    CentralObject& c = t.c();
    // Starting at 6 leaves room to fall, so the 5 expected below shows one step down and not a
    // stop at the bound.
    t.store.setInt(keys::Last10, 6);
    c.heart->FebrillVentrical = true;
    c.heart->HeartResource = 20;
    const Interface& m = *c.interface;
    float lowestSat = 100;
    double diedAt = -1;
    // At most 12000 steps of 0.05 s, which is 600 s. The steps are short so that the lowest
    // saturation is caught on the way down, and a scheduler speed of 0 is taken as the moment of
    // death.
    for (int i = 0; i < 20 * 600 && diedAt < 0; ++i) {
        t.scheduler.advance(0.05);
        lowestSat = std::min(lowestSat, c.blood->Sp02Real);
        if (t.scheduler.speed() == 0) diedAt = t.scheduler.now();
    }
    ASSERT_GT(diedAt, 0) << "the patient never died";
    EXPECT_TRUE(c.brain->BrainDeath);
    EXPECT_LE(c.brain->BrainResource, 0.0f);
    EXPECT_LT(lowestSat, 20.0f);
    // Fibrillation gives no steady rate, so the readout may fall on either side; only a value from
    // 48 to 160 would be wrong.
    EXPECT_EQ(labelInt(m.HRValue) < 48 || labelInt(m.HRValue) > 160, true) << m.HRValue->text;
    EXPECT_LT(labelInt(m.SpO2Value), 60);
    EXPECT_EQ(m.ADs->text, "--/--");
    EXPECT_EQ(t.store.getInt(keys::Killed), 1);
    EXPECT_EQ(t.store.getInt(keys::Last10), 5);
    // Game time has stopped: nothing moves any more.
    const float brain = c.brain->BrainResource;
    t.run(5);
    EXPECT_EQ(c.brain->BrainResource, brain);
    // The death was counted once and further time does not count it again.
    EXPECT_EQ(t.store.getInt(keys::Killed), 1);
}

}  // namespace
}  // namespace ulvaro
