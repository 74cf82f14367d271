/*
 * Tests writePng by decoding its output with stb_image and by comparing its returned message,
 * which is empty on success.
 */
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/ui/Png.h"

namespace {

using ulvaro::app::writePng;

// Creates the folder if needed but does not empty it, so files from earlier runs may remain and
// are written over.
std::filesystem::path scratch(const char* name) {
    const char* tmp = std::getenv("ULVARO_TEST_TMP");
    const auto dir = std::filesystem::path(tmp ? tmp : "/tmp") / "app";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The screenshot reads back pixel for pixel, top row first.
TEST(Png, WrittenImageReadsBackExactly) {
    const int w = 301, h = 7;  // an odd width catches row strides
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
    // The i / 5 term keeps the pattern from repeating every 256 bytes: byte 0 is 0, byte 256 is
    // 1843 mod 256 = 51.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
    const auto file = scratch("round.png");
    ASSERT_EQ(writePng(file, w, h, rgba), "");
    int rw = 0, rh = 0, channels = 0;
    unsigned char* back = stbi_load(file.c_str(), &rw, &rh, &channels, 4);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), back));
    stbi_image_free(back);
}

TEST(Png, ProblemsNameTheFile) {
    // Sixteen bytes are exactly 2x2 RGBA pixels, so the first call fails on the path alone; 3x2
    // would need 24.
    const std::vector<std::uint8_t> px(16, 255);
    EXPECT_EQ(writePng("/nonexistent-folder/shot.png", 2, 2, px),
              "/nonexistent-folder/shot.png: cannot be written (No such file or directory)");
    EXPECT_EQ(writePng(scratch("short.png"), 3, 2, px), scratch("short.png").string() + ": no image to write");
}

}  // namespace
