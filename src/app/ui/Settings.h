#pragma once
#include <string>

namespace ulvaro {
class PreferenceStore;
}

namespace ulvaro::app {

class Ui;

// The player's size of text and controls: a caption and one button a size
// ("80%" to "150%"), the chosen one marked; a press runs "SetUiSize". Both
// settings panels (the title's and the call's) draw it the same.
void uiSizeSetting(Ui& ui, const PreferenceStore& store);

// The switch "slow to x1 when an alarm starts" (off until the player turns it
// on), as wide as `width`; a press runs "SetAlarmSlow". Both settings panels draw it.
void alarmSlowSetting(Ui& ui, const PreferenceStore& store, float width);

// The monitor's trace lines as the player has them: "thick" or "thin". Until
// one is chosen the monitor draws its plain line, the thin one to the eye.
std::string traceLines(const PreferenceStore& store);

}  // namespace ulvaro::app
