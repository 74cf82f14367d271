#pragma once
#include <imgui.h>

#include <optional>
#include <string>

#include "app/ui/Ui.h"

// The call's own controls for a finger: buttons whose label wraps onto a
// second line rather than shrink below the least text size, and bars whose
// caption stays legible on any fill.
namespace ulvaro::app::call {

// A button of `size` at the cursor; recorded with `control` and `arg`. True when pressed and enabled.
bool wrapButton(Ui& ui, const std::string& label, const std::string& control, std::optional<int> arg,
                bool enabled, ImVec2 size);
// The same, and the press runs the control.
bool toolButton(Ui& ui, const std::string& label, const std::string& control, std::optional<int> arg, bool enabled,
                ImVec2 size);
// A bar of `size` at the cursor filled to `fraction`, its caption dark or
// light over the fill as reads best on it and light over the rest; `blink`
// makes the fill pulse (a state that asks for the player).
void stateBar(Ui& ui, const std::string& caption, float fraction, ImVec4 color, ImVec2 size, bool blink = false,
              double now = 0);

}  // namespace ulvaro::app::call
