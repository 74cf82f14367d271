#pragma once
#include <imgui.h>

#include <cstdint>
#include <vector>

namespace ulvaro::app {

// How far apart two colours read, as the web's accessibility rules count it:
// from 1 (the same) to 21 (black on white); text wants at least kMinContrast.
// Only the colours count, not their alpha: blend first.
float contrast(ImU32 a, ImU32 b);
inline constexpr float kMinContrast = 4.5f;

// `over` laid on the opaque `under` by its alpha; the result is opaque.
ImU32 blend(ImU32 over, ImU32 under);

// The colour most of the pixels of [x0, x1) x [y0, y1) have, leaving out those
// near `except` (the text's own colour), in an RGBA image of `width` x
// `height` rows top down: what a text there is drawn on. Transparent black
// when the box holds no such pixel.
ImU32 commonColor(const std::vector<std::uint8_t>& rgba, int width, int height, int x0, int y0, int x1, int y1,
                  ImU32 except);

}  // namespace ulvaro::app
