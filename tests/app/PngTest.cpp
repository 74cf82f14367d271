#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/Png.h"

namespace {

using ulvaro::app::encodePng;

std::uint32_t be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Reads back the stored deflate blocks of the one IDAT chunk.
std::vector<std::uint8_t> inflateStored(const std::vector<std::uint8_t>& png) {
    const std::size_t idat = 8 + 25;  // signature, IHDR chunk
    EXPECT_EQ(std::string(png.begin() + idat + 4, png.begin() + idat + 8), "IDAT");
    const std::size_t len = be32(png, idat);
    std::size_t p = idat + 8 + 2;  // zlib header
    const std::size_t end = idat + 8 + len - 4;
    std::vector<std::uint8_t> out;
    bool last = false;
    while (!last && p < end) {
        last = png[p] & 1;
        const unsigned n = png[p + 1] | (png[p + 2] << 8);
        const unsigned nn = png[p + 3] | (png[p + 4] << 8);
        EXPECT_EQ(n ^ 0xFFFFu, nn);
        out.insert(out.end(), png.begin() + static_cast<std::ptrdiff_t>(p + 5),
                   png.begin() + static_cast<std::ptrdiff_t>(p + 5 + n));
        p += 5 + n;
    }
    EXPECT_TRUE(last);
    // Adler-32 of the scanlines closes the stream.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : out) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    EXPECT_EQ(be32(png, end), (b << 16) | a);
    return out;
}

// Small and large images (the large one needs several stored blocks) come
// back pixel for pixel, each row led by filter 0, with the standard trailer.
TEST(Png, ImagesRoundTripThroughStoredBlocks) {
    for (const auto& [w, h] : {std::pair{2, 2}, std::pair{300, 200}}) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4));
        for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
        const auto png = encodePng(w, h, rgba);
        ASSERT_EQ(std::vector<std::uint8_t>(png.begin(), png.begin() + 8),
                  (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        EXPECT_EQ(be32(png, 16), static_cast<std::uint32_t>(w));
        EXPECT_EQ(be32(png, 20), static_cast<std::uint32_t>(h));
        EXPECT_EQ(png[24], 8);  // bit depth
        EXPECT_EQ(png[25], 6);  // RGBA
        const auto raw = inflateStored(png);
        ASSERT_EQ(raw.size(), static_cast<std::size_t>(h * (w * 4 + 1)));
        for (int y = 0; y < h; ++y) {
            const auto row = static_cast<std::size_t>(y * (w * 4 + 1));
            EXPECT_EQ(raw[row], 0);
            EXPECT_TRUE(std::equal(rgba.begin() + y * w * 4, rgba.begin() + (y + 1) * w * 4, raw.begin() + row + 1));
        }
        // IEND with its fixed CRC ends the file.
        EXPECT_EQ(be32(png, png.size() - 4), 0xAE426082u);
    }
}

}  // namespace
