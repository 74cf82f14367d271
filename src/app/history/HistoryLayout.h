#pragma once
#include "app/ui/Layout.h"

namespace ulvaro::app {

// The History screen: a panel over the window with its heading, the list of
// calls with its pager beside the totals (under them when upright), and the
// button that closes it at the foot. The list holds as many rows as fit:
// each row at least `rowLeast` high (two lines of text) and a finger's target.
struct HistoryLayout {
    Box panel, heading, list, pager, totals, footer;
    float rowH = 0;
    int rows = 1;
    // The top of row `i` of the list.
    float rowY(int i) const;
    float gap = 0;
};
HistoryLayout historyLayout(const Metrics& m, float headingH, float rowLeast);

// One call's debrief in the History: its lines (what it was, what it paid,
// the replay) and the debrief itself, side by side, or one under the other
// when upright (then the lines are `linesH` high, as drawn last).
struct KeptCallLayout {
    Box lines, debrief;
};
KeptCallLayout keptCallLayout(const Metrics& m, Box area, float linesH);

}  // namespace ulvaro::app
