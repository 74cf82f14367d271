/*
 * Draws a caption and one row of equally wide buttons, queuing a pressed size through Ui instead
 * of writing to the store.
 */
#include "app/ui/Settings.h"

#include <imgui.h>

#include <iterator>
#include <string>

#include "app/ui/Ui.h"
#include "persistence/StoreKeys.h"
#include "platform/PreferenceStore.h"

namespace ulvaro::app {

void uiSizeSetting(Ui& ui, const PreferenceStore& store) {
    ui.label(ui.text("view.UiSize"), {0.75f, 0.78f, 0.82f, 1}, false);
    const int stored = store.getInt(keys::UiSize);
    // A stored number that isUiSize rejects is treated as 100.
    const int chosen = keys::isUiSize(stored) ? stored : 100;
    constexpr int count = static_cast<int>(std::size(keys::kUiSizes));
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    // The gaps come off before dividing: five buttons with 8 pixel gaps in 432 pixels get (432 -
    // 32) / 5 = 80 each.
    const float width = (ImGui::GetContentRegionAvail().x - (count - 1) * spacing) / count;
    for (int i = 0; i < count; ++i) {
        const int percent = keys::kUiSizes[i];
        if (i > 0) ImGui::SameLine();
        // The chosen size is marked by a word as well as by its colour.
        const bool on = percent == chosen;
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.38f, 0.66f, 1});
        ui.button((on ? "\u2713 " : "") + std::to_string(percent) + "%##uisize", "SetUiSize", percent, true,
                  {width, ui.metrics.target});
        if (on) ImGui::PopStyleColor();
    }
}

}  // namespace ulvaro::app
