#pragma once
#include "app/ui/Ui.h"
#include "flow/CallRecord.h"

namespace ulvaro::app {

// The debrief of a call: a chart of the call over game time with the
// player's actions on its time axis, and the conditions the patient had
// (named, missed or named wrong) with what the rules reward for each. Drawn
// in the current window filling `box` (window pixels): the chart takes what
// the legend and the conditions leave of its height.
void drawDebrief(Ui& ui, const CallRecord& call, Box box);
// The same from the cursor, `width` wide, down to the foot of the window.
void drawDebrief(Ui& ui, const CallRecord& call, float width);
// The lines of what the call paid, and the money before and after: where no
// result panel shows them.
void drawPayLines(Ui& ui, const CallRecord& call);

// A result panel with the debrief beside its own lines: the panel's lines go
// between the two calls, the debrief comes after them. Without a debrief
// both do nothing and the panel keeps its one column.
void beginBesideDebrief(const CallRecord* call, float panelWidth);
void endBesideDebrief(Ui& ui, const CallRecord* call);
// How wide a result panel is with its debrief beside it.
float resultPanelWidth(const CallRecord* call, float plain, float display);

}  // namespace ulvaro::app
