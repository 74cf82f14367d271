#pragma once
#include <imgui.h>

#include "app/ui/Ui.h"

// The colours and small drawing helpers of the call screen, shared by its
// panels and controls (GameView.cpp) and its drawn scene (CallScene.cpp).
namespace ulvaro::app::call {

inline const ImVec4 kGreen{0.25f, 1.0f, 0.35f, 1}, kCyan{0.25f, 0.9f, 1.0f, 1}, kYellow{1.0f, 0.9f, 0.3f, 1};
// The red reads on the dark boards of the call (4.5:1 and more) as well as it warns.
inline const ImVec4 kRed{1.0f, 0.45f, 0.4f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1};
inline const ImVec4 kOrange{1.0f, 0.6f, 0.2f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};

inline ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
inline ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// A panel over the call dims what lies under it.
inline void dimIfCovered(const Ui& ui) {
    if (!ui.covered) return;
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(p, add(p, sz), IM_COL32(0, 0, 0, 150));
}

}  // namespace ulvaro::app::call
