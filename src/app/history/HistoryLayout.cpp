/*
 * Divides the History window into boxes by cutting strips off one shrinking Box, so the order of
 * the takes decides the result: the pager, cut after the totals, spans the list's column alone,
 * and the list gets what is left.
 */
#include "app/history/HistoryLayout.h"

#include <algorithm>
#include <cmath>

namespace ulvaro::app {

float HistoryLayout::rowY(int i) const { return list.y + static_cast<float>(i) * (rowH + gap); }

HistoryLayout historyLayout(const Metrics& m, float headingH, float rowLeast) {
    HistoryLayout l;
    l.gap = m.gap;
    l.panel = m.window().inset(m.gap);
    Box b = l.panel.inset(m.gap);
    l.heading = b.takeTop(std::ceil(headingH));
    b.takeTop(m.gap);
    l.footer = b.takeBottom(m.target);
    b.takeBottom(m.gap);
    if (m.portrait) {
        l.totals = b.takeBottom(std::floor(b.h * 0.28f));
        b.takeBottom(m.gap);
    } else {
        l.totals = b.takeRight(std::floor(b.w * 0.36f));
        b.takeRight(2 * m.gap);
    }
    l.pager = b.takeBottom(m.target);
    b.takeBottom(m.gap);
    l.list = b;
    l.rowH = std::ceil(std::max(m.target, rowLeast));
    // n rows need n - 1 gaps, hence the added gap: height 400, rows of 50 and gaps of 10 give 410
    // / 60, so 6.
    l.rows = std::max(1, static_cast<int>((l.list.h + m.gap) / (l.rowH + m.gap)));
    return l;
}

KeptCallLayout keptCallLayout(const Metrics& m, Box area, float linesH) {
    KeptCallLayout c;
    if (m.portrait) {
        c.lines = area.takeTop(std::min(linesH > 0 ? linesH : area.h * 0.4f, area.h * 0.6f));
        area.takeTop(m.gap);
    } else {
        // The lower bound drops to half the width in a narrow area, which also keeps it under the
        // upper bound.
        c.lines = area.takeLeft(std::floor(std::clamp(area.w * 0.34f, std::min(area.w * 0.5f, 14 * m.text), 28 * m.text)));
        area.takeLeft(2 * m.gap);
    }
    c.debrief = area;
    return c;
}

}  // namespace ulvaro::app
