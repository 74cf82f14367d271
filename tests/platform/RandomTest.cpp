#include "platform/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace ulvaro {
namespace {

// Seeds and draw numbers found by search: both ends of [0, 1] come up.
TEST(SeededRandom, ReachesBothEndsOfTheUnitRange) {
    struct Case {
        std::uint64_t seed;
        int draw;
        float value;
    };
    for (const Case& c : {Case{719835, 50, 0.0f}, Case{44802, 62, 1.0f}}) {
        SeededRandom r(c.seed);
        float v = -1;
        for (int i = 0; i < c.draw; ++i) v = r.value();
        EXPECT_EQ(v, c.value) << "seed " << c.seed;
    }
}

// A seed gives the numbers of the standard library's 64-bit twister, so
// that seeds of older calls and batches replay as they did.
TEST(SeededRandom, TwisterGivesTheStandardOnesNumbers) {
    for (std::uint64_t seed : {0ULL, 1ULL, 7ULL, 5489ULL, 0x7FFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL}) {
        Mt64 ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(ours(), standard()) << "seed " << seed << ", number " << i;
    }
    // The standard's own check: the 10000th number of the default seed.
    Mt64 byDefault(5489);
    for (int i = 1; i < 10000; ++i) byDefault();
    EXPECT_EQ(byDefault(), 9981545732273789042ULL);
}

TEST(SeededRandom, RangesStayInsideTheirBounds) {
    SeededRandom r(3);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        const int v = r.range(-1, 2);
        ASSERT_GE(v, -1);
        ASSERT_LT(v, 2);
        seen.insert(v);
        const float f = r.range(10.0f, 10.5f);
        ASSERT_GE(f, 10.0f);
        ASSERT_LT(f, 10.5f);
        const float u = r.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(seen, (std::set<int>{-1, 0, 1}));
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 1), 4);
    EXPECT_EQ(SeededRandom(9).value(), SeededRandom(9).value());
}

TEST(ScriptedRandom, HandsOutQueuedDrawsThenTheFallback) {
    ScriptedRandom r(0.25f);
    r.push({0.5f, 0.66f});
    r.push(1.0f);
    r.push(0.99f);
    EXPECT_EQ(r.value(), 0.5f);
    EXPECT_FLOAT_EQ(r.range(0.0f, 10.0f), 6.6f);
    EXPECT_EQ(r.range(0, 3), 2);  // 1.0 stays below the excluded top
    EXPECT_EQ(r.range(0, 3), 2);
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_EQ(r.value(), 0.25f);
    EXPECT_EQ(r.range(0, 4), 1);
    EXPECT_EQ(r.draws(), 6u);
}

}  // namespace
}  // namespace ulvaro
