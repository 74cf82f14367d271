/*
 * Splits boxes into strips and derives UI sizes from the window. Each take call shrinks the box it
 * is called on, so the order of calls decides which strip gets the corners.
 */
#include "app/ui/Layout.h"

#include <algorithm>

namespace ulvaro::app {

Box Box::inset(float m) const {
    // Each margin stops at half its side: a box 10 wide inset by 8 ends with width 0 at its
    // centre, not -6.
    const float mx = std::min(m, w / 2), my = std::min(m, h / 2);
    return {x + mx, y + my, w - 2 * mx, h - 2 * my};
}

Box Box::takeTop(float size) {
    size = std::clamp(size, 0.0f, h);
    const Box cut{x, y, w, size};
    y += size;
    h -= size;
    return cut;
}

Box Box::takeBottom(float size) {
    size = std::clamp(size, 0.0f, h);
    h -= size;
    // h is already reduced here, so y + h is the strip's top edge.
    return {x, y + h, w, size};
}

Box Box::takeLeft(float size) {
    size = std::clamp(size, 0.0f, w);
    const Box cut{x, y, size, h};
    x += size;
    w -= size;
    return cut;
}

Box Box::takeRight(float size) {
    size = std::clamp(size, 0.0f, w);
    w -= size;
    return {x + w, y, size, h};
}

Metrics metricsFor(float width, float height, float dpiScale, float playerFactor, float forcedScale) {
    Metrics m;
    m.width = std::max(width, 1.0f);
    m.height = std::max(height, 1.0f);
    m.portrait = m.height > m.width;
    const float shortSide = std::min(m.width, m.height), longSide = std::max(m.width, m.height);
    float scale = std::min(shortSide / 720.0f, longSide / 1280.0f);
    // At dpiScale 1 a 640x360 window fits 0.5 but gets 1; only the player's factor or a forced
    // scale goes lower.
    scale = std::max(scale, std::clamp(dpiScale, 0.5f, 4.0f));
    scale *= std::clamp(playerFactor, 0.5f, 2.0f);
    if (forcedScale > 0) scale = forcedScale;
    m.scale = std::clamp(scale, 0.25f, 8.0f);
    m.text = std::max(kMinText, kBaseText * m.scale);
    m.big = std::max(kMinText * 2, 40.0f * m.scale);
    m.target = std::max(kMinTarget, 2.4f * m.text);
    m.gap = std::max(4.0f, 8.0f * m.scale);
    return m;
}

}  // namespace ulvaro::app
