#include "platform/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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

// A long call wraps the trail's storage many times and grows it when the
// head moves faster; the trail is always every point not yet faded, oldest first.
TEST(SceneObject, TrailKeepsOrderAcrossWrapsAndGrowth) {
    Scheduler clock;
    SceneObject head("EcgHead", &clock);
    head.hasTrail = true;
    head.trail.fadeSeconds = 1.0;
    std::vector<Trail::Point> all;
    for (double step : {0.05, 0.01, 0.2, 0.002, 0.05}) {
        for (int i = 0; i < 400; ++i) {
            clock.advance(step);
            const Vec3 p{static_cast<float>(all.size()), 0, 0};
            head.SetPosition(p);
            all.push_back({p, clock.now()});
            auto first = std::find_if(all.begin(), all.end(),
                                      [&](const Trail::Point& q) { return clock.now() - q.time <= 1.0; });
            const auto& pts = head.trail.points;
            ASSERT_EQ(pts.size(), static_cast<std::size_t>(all.end() - first)) << "step " << step << " point " << i;
            for (std::size_t k = 0; k < pts.size(); ++k) ASSERT_EQ(pts[k].pos, first[static_cast<std::ptrdiff_t>(k)].pos);
            EXPECT_EQ(pts.front().time, first->time);
            EXPECT_EQ(pts.back().pos, p);
        }
    }
}

}  // namespace
}  // namespace ulvaro
