#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include "platform/Scheduler.h"

namespace ulvaro {
namespace {

TEST(SceneObject, CountsRisesFromHiddenToShown) {
    SceneObject beep("Beep");
    beep.SetActive(true);  // already shown: no rise
    EXPECT_EQ(beep.rises(), 0u);
    beep.SetActive(false);
    beep.SetActive(false);
    beep.SetActive(true);
    beep.SetActive(true);
    EXPECT_EQ(beep.rises(), 1u);
    EXPECT_TRUE(beep.activeSelf());
}

TEST(SceneObject, TrailRecordsWhileEmittingAndDropsFadedPoints) {
    Scheduler clock;
    SceneObject head("EcgHead", &clock);
    head.SetPosition({1, 0, 0});  // no trail part: nothing recorded
    head.hasTrail = true;
    head.trail.emitting = false;
    head.SetPosition({2, 0, 0});
    EXPECT_TRUE(head.trail.points.empty());
    EXPECT_EQ(head.position(), (Vec3{2, 0, 0}));

    head.trail.emitting = true;
    head.SetPosition({3, 0, 0});
    clock.advance(4.0);
    head.SetPosition({4, 0, 0});
    ASSERT_EQ(head.trail.points.size(), 2u);
    EXPECT_EQ(head.trail.points[1].time, 4.0);

    clock.advance(1.0);  // the first point is now 5 s old
    head.SetPosition({5, 0, 0});
    ASSERT_EQ(head.trail.points.size(), 2u);
    EXPECT_EQ(head.trail.points[0].pos, (Vec3{4, 0, 0}));

    head.trail.Clear();
    EXPECT_TRUE(head.trail.points.empty());
    EXPECT_EQ(head.trail.clears, 1u);
}

}  // namespace
}  // namespace ulvaro
