/*
 * Judges how legible packed colours are against each other. contrast() compares luminances and
 * ignores alpha, so a translucent colour goes through blend() first; commonColor() finds the
 * background to compare with in the pixels of an image.
 */
#include "app/ui/Contrast.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace ulvaro::app {

namespace {

// Undoes the sRGB curve, because luminance adds up amounts of light, not stored values.
float channel(ImU32 c, int shift) {
    const float v = static_cast<float>((c >> shift) & 0xFF) / 255.0f;
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

float luminance(ImU32 c) {
    return 0.2126f * channel(c, IM_COL32_R_SHIFT) + 0.7152f * channel(c, IM_COL32_G_SHIFT) +
           0.0722f * channel(c, IM_COL32_B_SHIFT);
}

// The channel that differs most decides: 200 and 224 are near, 200 and 225 are not. Alpha is
// ignored.
bool near(ImU32 a, ImU32 b) {
    int d = 0;
    for (int shift : {IM_COL32_R_SHIFT, IM_COL32_G_SHIFT, IM_COL32_B_SHIFT})
        d = std::max(d, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d <= 24;
}

}  // namespace

float contrast(ImU32 a, ImU32 b) {
    const float la = luminance(a), lb = luminance(b);
    // The 0.05 keeps black from dividing by zero and sets the top of the scale: white on black is
    // 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

ImU32 blend(ImU32 over, ImU32 under) {
    const unsigned alpha = (over >> IM_COL32_A_SHIFT) & 0xFF;
    auto mix = [&](int shift) {
        const unsigned o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        // Adding 127 rounds to the nearest value.
        return ((o * alpha + u * (255 - alpha) + 127) / 255) << shift;
    };
    return mix(IM_COL32_R_SHIFT) | mix(IM_COL32_G_SHIFT) | mix(IM_COL32_B_SHIFT) | IM_COL32_A_MASK;
}

ImU32 commonColor(const std::vector<std::uint8_t>& rgba, int width, int height, int x0, int y0, int x1, int y1,
                  ImU32 except) {
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    y0 = std::clamp(y0, 0, height);
    y1 = std::clamp(y1, 0, height);
    if (rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return 0;
    std::unordered_map<ImU32, int> counts;
    ImU32 best = 0;
    int most = 0;
    // Every pixel of a small box; a large one (a panel) is sampled on a grid.
    const int step = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(x1 - x0) * (y1 - y0) / 4096.0)));
    // A box of 640 x 400 is sampled at every 7th pixel both ways (the root of 62.5, cut to a whole
    // number).
    for (int y = y0; y < y1; y += step)
        for (int x = x0; x < x1; x += step) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                           static_cast<std::size_t>(x)) * 4];
            const ImU32 c = IM_COL32(p[0], p[1], p[2], 255);
            if (near(c, except)) continue;
            const int n = ++counts[c];
            // On a tie the colour that reached the count first stays.
            if (n > most) {
                most = n;
                best = c;
            }
        }
    return best;
}

}  // namespace ulvaro::app
