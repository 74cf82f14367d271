/*
 * Plays a one-line script that shows the title, then checks the exit status, the width and text
 * dumped, and the layout.
 */
#include <gtest/gtest.h>

#include "Program.h"

namespace ulvaro::test {

TEST(Harness, TitleDumps) {
    Play p;
    p.data = scratch("harness");
    p.script = "0.3 ShowTitle\n";
    const Played run = play(p, "title");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.ui["width"].num(), 1280);
    EXPECT_TRUE(run.has("Day 1")) ;
    for (const auto& f : layoutFaults(run)) ADD_FAILURE() << f;
}

}  // namespace ulvaro::test
