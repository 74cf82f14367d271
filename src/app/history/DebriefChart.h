#pragma once
#include <optional>
#include <vector>

#include "app/ui/Ui.h"
#include "flow/CallRecord.h"

namespace ulvaro {
struct Debrief;
}

namespace ulvaro::app {

// One y-axis of the debrief's chart: the lines that share its unit, drawn
// on a lane of their own from `min` to `max`.
struct ChartAxis {
    std::vector<int> series;  // indices of kSeriesNames
    const char* unit = "";    // content key of the unit
    float min = 0, max = 100;
};
// The axes of a call's chart, one for each unit (per minute, percent, mmHg,
// the blood volume's own units): each from 0 to a round number at or above
// its usual top and every value the call showed.
std::vector<ChartAxis> chartAxes(const CallRecord& call);

// The rows of actions under the chart's time axis, one for each kind; the
// breaths apart from the other procedures, so that they do not hide them.
enum class MarkRow { Drug, Procedure, Breath, Compressions, Shock, Investigation, Decision, Death };
MarkRow markRow(const CallMark& m);
// Its name in the dump and, after "debrief.mark.", in the content.
const char* markRowName(MarkRow row);

// The marks as the chart draws them: the same control pressed again and
// again (within a second of the last time) one lasting mark, from the first
// press to the last; compressions already are.
std::vector<CallMark> pressRuns(const std::vector<CallMark>& marks);

// The least height of the chart of `call` (with the protocol player's row
// when `d` is given), at the current font: every lane tall enough for its
// labels, or when `tight` for its top value alone.
float chartLeast(const CallRecord& call, const Debrief* d, bool tight = false);

// The chart of a call, `width` x `height` from the cursor: a lane for each
// axis with the alarms' periods shaded, the time axis under them and the
// rows of actions under it (the protocol player's row under the player's
// when `d` is given, and where they first differ), and the value of every
// line at the moment under the pointer, or at the one a click, tap or drag
// placed. Records a widget of kind "chart".
void drawChart(Ui& ui, const CallRecord& call, const Debrief* d, float width, float height);

// The colour of each line of the chart, for its legend.
ImVec4 seriesColor(int series);
// The unit of each line (a content key).
const char* seriesUnit(int series);
// The shade of an alarm's period.
inline const ImVec4 kAlarmShade{1.0f, 0.3f, 0.25f, 0.22f};

}  // namespace ulvaro::app
