#pragma once

namespace ulvaro {
class PreferenceStore;
}

namespace ulvaro::app {

class Ui;

// The player's size of text and controls: a caption and one button a size
// ("80%" to "150%"), the chosen one marked; a press runs "SetUiSize". Both
// settings panels (the title's and the call's) draw it the same.
void uiSizeSetting(Ui& ui, const PreferenceStore& store);

}  // namespace ulvaro::app
