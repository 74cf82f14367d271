#pragma once
#include "app/ui/Ui.h"
#include "flow/CallRecord.h"

namespace ulvaro {
struct Debrief;
}

namespace ulvaro::app {

// The debrief of a call: a chart of the call over game time with the
// player's actions in rows under its time axis, and the conditions the
// patient had (named, missed or named wrong) with what the rules reward for
// each; with its debrief `d` the chart also shades the alarms and has the
// protocol player's actions under the player's, and the protocol player's
// call is told under the chart: how it ended, where the two first differ (a
// widget of kind "protocol"). Drawn in the current window filling `box`
// (window pixels): the chart takes what the rest leaves of its height. The
// verdict of `d` goes beside it (drawVerdict).
void drawDebrief(Ui& ui, const CallRecord& call, Box box, const Debrief* d = nullptr);
// The same from the cursor, `width` wide, growing downwards; a call the
// history kept is shown with its debrief and its verdict under the chart.
void drawDebrief(Ui& ui, const CallRecord& call, float width);
// What harmed the patient and the critical actions ticked or missed with
// their times; from the cursor, as wide as the window's room.
void drawVerdict(Ui& ui, const Debrief& d);
// The lines of what the call paid, and the money before and after: where no
// result panel shows them.
void drawPayLines(Ui& ui, const CallRecord& call);
// One line of what a call paid, as every result panel shows it (live, after
// a death, in History): a widget of kind "pay" with its amount.
void drawPayLine(Ui& ui, const PayLine& line);

// A result panel with the debrief beside its own lines: the panel's lines go
// between the two calls, the debrief comes after them. Without a debrief
// both do nothing and the panel keeps its one column.
void beginBesideDebrief(const CallRecord* call, float panelWidth);
void endBesideDebrief(Ui& ui, const CallRecord* call);
// How wide a result panel is with its debrief beside it.
float resultPanelWidth(const CallRecord* call, float plain, float display);

}  // namespace ulvaro::app
