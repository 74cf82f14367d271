#pragma once
#include <imgui.h>

namespace ulvaro::app {

// A box in window pixels.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;
    ImVec2 min() const { return {x, y}; }
    ImVec2 max() const { return {x + w, y + h}; }
    ImVec2 size() const { return {w, h}; }
    // The box without `m` pixels on every side.
    Box inset(float m) const;
    // Cuts a strip of `size` pixels off one side and returns it; the rest stays in *this.
    Box takeTop(float size);
    Box takeBottom(float size);
    Box takeLeft(float size);
    Box takeRight(float size);
};

// How big everything is drawn in this window: one UI scale for text,
// spacing and targets, chosen from the window and the display.
struct Metrics {
    float width = 1280, height = 720;  // the window, in pixels
    float scale = 1;                   // 1 at 1280x720
    bool portrait = false;             // taller than wide
    float text = 17;                   // body text, pixels (never under kMinText)
    float big = 40;                    // headings and the clock
    float target = 40;                 // the least side of anything a finger presses
    float gap = 8;                     // between regions and controls
    Box window() const { return {0, 0, width, height}; }
};

// No text is drawn smaller than this, however small the window.
inline constexpr float kMinText = 14;
// A finger needs about 7 mm: 40 pixels on a phone of 915x412.
inline constexpr float kMinTarget = 40;
// The body text at scale 1.
inline constexpr float kBaseText = 17;

// The metrics of a window of `width` x `height` pixels. The scale follows the
// window (its short side against 720, its long side against 1280), is never
// below what the display's dots per inch ask for (`dpiScale`, 1 for 96 dpi),
// and is then multiplied by the player's own factor; a forced scale
// (`--ui-scale`) replaces all of that. Text stays at least kMinText.
Metrics metricsFor(float width, float height, float dpiScale = 1, float playerFactor = 1, float forcedScale = 0);

}  // namespace ulvaro::app
