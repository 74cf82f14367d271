#include "app/ui/Contrast.h"

#include <gtest/gtest.h>

namespace ulvaro::app {
namespace {

TEST(Contrast, CountsAsTheWebsRulesAndBlendsByAlpha) {
    const ImU32 white = IM_COL32(255, 255, 255, 255), black = IM_COL32(0, 0, 0, 255);
    EXPECT_NEAR(contrast(white, black), 21.0f, 0.01f);
    EXPECT_NEAR(contrast(black, white), 21.0f, 0.01f);
    EXPECT_NEAR(contrast(white, white), 1.0f, 0.001f);
    // White on the yellow of a charged defibrillator does not read; black does.
    const ImU32 yellow = IM_COL32(240, 200, 40, 255);
    EXPECT_LT(contrast(white, yellow), kMinContrast);
    EXPECT_GT(contrast(black, yellow), kMinContrast);
    EXPECT_EQ(blend(IM_COL32(255, 255, 255, 128), black), IM_COL32(128, 128, 128, 255));
    EXPECT_EQ(blend(IM_COL32(10, 20, 30, 255), white), IM_COL32(10, 20, 30, 255));
}

TEST(Contrast, TheGroundOfATextIsItsCommonestOtherColour) {
    // A 10x10 picture: grey ground, a white glyph over most of it, a red rim.
    std::vector<std::uint8_t> px(10 * 10 * 4);
    auto set = [&px](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::uint8_t* p = &px[static_cast<std::size_t>(y * 10 + x) * 4];
        p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    };
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) set(x, y, 60, 60, 60);
    for (int y = 2; y < 9; ++y)
        for (int x = 2; x < 9; ++x) set(x, y, 250, 250, 250);
    for (int x = 0; x < 10; ++x) set(x, 0, 200, 0, 0);
    const ImU32 text = IM_COL32(255, 255, 255, 255);
    EXPECT_EQ(commonColor(px, 10, 10, 0, 0, 10, 10, text), IM_COL32(60, 60, 60, 255));
    EXPECT_EQ(commonColor(px, 10, 10, 0, 0, 10, 1, text), IM_COL32(200, 0, 0, 255));
    EXPECT_EQ(commonColor(px, 10, 10, 20, 20, 30, 30, text), 0u);  // outside the picture
}

}  // namespace
}  // namespace ulvaro::app
