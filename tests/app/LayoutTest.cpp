/*
 * Checks the scale, orientation and minimum sizes that metricsFor derives from a window, then how
 * a Box shrinks as strips are taken off it.
 */
#include "app/ui/Layout.h"

#include <gtest/gtest.h>

namespace ulvaro::app {
namespace {

TEST(Layout, ScaleFollowsTheWindowAndKeepsTextAndTargetsUsable) {
    struct Case {
        float w, h, dpi, factor, forced;
        float scale;  // expected, or 0 to check only the floors
        bool portrait;
    };
    // With 1280x720 as scale 1, 1920x1080 gives 1.5; dpi 2 doubles the scale and factor 1.25
    // multiplies it. The last two rows differ only in forced: 0.9 replaces the 1.25.
    const Case cases[] = {
        {1280, 720, 1, 1, 0, 1.0f, false},   {1920, 1080, 1, 1, 0, 1.5f, false}, {3840, 2160, 1, 1, 0, 3.0f, false},
        {915, 412, 1, 1, 0, 0, false},       {412, 915, 1, 1, 0, 0, true},       {640, 360, 1, 1, 0, 0, false},
        {1280, 720, 2, 1, 0, 2.0f, false},   {1280, 720, 1, 1.25f, 0, 1.25f, false},
        {1280, 720, 1, 1.25f, 0.9f, 0.9f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " dpi " << c.dpi << " factor " << c.factor);
        const Metrics m = metricsFor(c.w, c.h, c.dpi, c.factor, c.forced);
        if (c.scale > 0) {
            EXPECT_FLOAT_EQ(m.scale, c.scale);
        }
        EXPECT_EQ(m.portrait, c.portrait);
        EXPECT_GE(m.text, kMinText);
        EXPECT_GE(m.target, kMinTarget);
    }
}

TEST(Layout, BoxesAreCutWithoutOverlapAndNeverNegative) {
    Box b{0, 0, 100, 50};
    // The initialisers run left to right, each on what the one before left: after 30 of the 100
    // are taken, 70 remain for the 200 asked.
    const Box top = b.takeTop(20), left = b.takeLeft(30), right = b.takeRight(200);
    EXPECT_EQ(top.h, 20);
    EXPECT_EQ(b.y, 20);
    EXPECT_EQ(left.w, 30);
    EXPECT_EQ(right.w, 70);  // no more than was left
    EXPECT_EQ(b.w, 0);
    // Taking 8 from both sides of 10 would give -6.
    const Box in = Box{0, 0, 10, 10}.inset(8);
    EXPECT_GE(in.w, 0);
    EXPECT_GE(in.h, 0);
}

}  // namespace
}  // namespace ulvaro::app
