/*
 * Holds the first reported store failure and turns it into one of two displays on every later
 * frame. Until the player answers, draw puts up a veil and a panel with two buttons; after playing
 * on is chosen, by button or by key, it draws a strip without input instead. The choice to quit is
 * held too, so draw keeps returning true from then on. Before a failure is reported, draw returns
 * at once and key has no effect.
 */
#include "app/ui/StoreFailurePanel.h"

#include <algorithm>
#include <cmath>


namespace ulvaro::app {

namespace {

const ImVec4 kRed{1.0f, 0.35f, 0.3f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.7f, 0.72f, 0.76f, 1};

// Replaces each occurrence of the mark. The search resumes behind the inserted value, so a path
// that itself contains "{file}" is not expanded again. The mark must not be empty, or the search
// would keep matching.
std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// None shares the text of Other, so the panel has a reason to show even when the kind of fault was
// not told. Without a default label, compiler warnings can point out an enumerator added later.
const char* faultKey(StoreFault fault) {
    switch (fault) {
        case StoreFault::Full: return "store.Fault.Full";
        case StoreFault::ReadOnly: return "store.Fault.ReadOnly";
        case StoreFault::Locked: return "store.Fault.Locked";
        case StoreFault::Disk: return "store.Fault.Disk";
        case StoreFault::None:
        case StoreFault::Other: break;
    }
    return "store.Fault.Other";
}

ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

}  // namespace

void StoreFailurePanel::report(std::string file, std::string details, StoreFault fault) {
    if (failed_) return;  // the first failure is the one that stopped the store
    failed_ = true;
    file_ = std::move(file);
    details_ = std::move(details);
    fault_ = fault;
}

void StoreFailurePanel::key(Key key) {
    if (open() && (key == Key::Escape || key == Key::Enter)) dismissed_ = true;
}

bool StoreFailurePanel::draw(Ui& ui, const Scene* scene) {
    if (!failed_) return false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const std::string reason = ui.text(faultKey(fault_));
    // Only a call has a result that can go unpaid.
    const bool unpaid = scene && scene->find("NotPaid") && ui.shown(*scene, "NotPaid");
    // plainButton disables itself while blocked is set, so the flag is lifted for this panel's own
    // buttons and put back at the end. An early return added in between would leave the scene's
    // controls enabled.
    const bool blocked = ui.blocked;
    ui.blocked = false;

    if (!dismissed_) {
        // A veil over the whole window takes the clicks meant for the scene under it.
        ImGui::SetNextWindowPos({0, 0});
        ImGui::SetNextWindowSize(display);
        // The order matters: the veil is focused first and the panel after it, which leaves the
        // panel in front.
        ImGui::SetNextWindowFocus();
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0, 0, 0, 0.6f});
        // With NoBringToFrontOnFocus left in, focusing would not raise the veil above the scene's
        // windows.
        ImGui::Begin("##StoreFailureVeil", nullptr, kFixed & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
        ImGui::End();
        ImGui::PopStyleColor();

        // As wide as its text wants, within the window; taller than the window, it scrolls.
        const Metrics& m = ui.metrics;
        // With a 16 pixel font the text wants 608 pixels; a display 400 wide with a gap of 8
        // allows 384, and the smaller wins.
        const float width = std::min(std::floor(38 * ImGui::GetFontSize()), display.x - 2 * m.gap);
        ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        // Equal least and greatest widths pin the width, while the automatic resize still lets the
        // height follow the text.
        ImGui::SetNextWindowSizeConstraints({width, 0}, {width, display.y - 2 * m.gap});
        ImGui::SetNextWindowFocus();
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.16f, 0.05f, 0.05f, 1});
        ImGui::Begin("##StoreFailure", nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize);
        ui.record("panel", "StoreFailure", ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
        if (ui.bigFont) ImGui::PushFont(ui.bigFont);
        ui.label(ui.text("store.FailedTitle"), kRed);
        if (ui.bigFont) ImGui::PopFont();
        ImGui::Separator();
        ui.label(filled(ui.text("store.Reason"), "{reason}", reason), kWhite);
        ui.label(filled(ui.text("store.File"), "{file}", shortened(file_, 200)), kWhite);
        if (unpaid) {
            // The tag lives to the end of this block, so the label below is recorded as drawing
            // the NotPaid object.
            auto tag = ui.of("NotPaid");
            ui.label(ui.text("store.NotPaid"), kRed);
        }
        ui.label(ui.text("store.FailedText"), kGrey);
        ui.label(filled(ui.text("store.Details"), "{details}", shortened(details_, 200)), kGrey);
        ImGui::Separator();
        // Two buttons a finger presses.
        const float half = std::floor((ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2);
        const float tall = std::max(ImGui::GetFrameHeight(), m.target);
        // The panel is still finished in this frame; the strip takes its place at the next draw.
        if (ui.plainButton(ui.text("store.PlayOn"), true, {half, tall})) dismissed_ = true;
        ImGui::SameLine();
        if (ui.plainButton(ui.text("store.Quit"), true, {half, tall})) quit_ = true;
        ImGui::End();
        ImGui::PopStyleColor();
    } else {
        // The strip stays: a game that is not being saved says so.
        ImGui::SetNextWindowPos({display.x * 0.5f, display.y - ui.metrics.gap}, ImGuiCond_Always, {0.5f, 1.0f});
        ImGui::SetNextWindowSizeConstraints({0, 0}, {display.x - 2 * ui.metrics.gap, display.y / 3});
        ImGui::SetNextWindowBgAlpha(0.85f);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.35f, 0.05f, 0.05f, 1});
        // NoInputs lets clicks pass through the strip to the scene, which is playable again.
        ImGui::Begin("##StoreNotSaving", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
        // A narrow window breaks the strip's lines rather than cut them.
        ImGui::PushTextWrapPos(display.x - 4 * ui.metrics.gap);
        ui.label(filled(ui.text("store.NotSaving"), "{reason}", reason), kWhite);
        if (unpaid) {
            auto tag = ui.of("NotPaid");
            ui.label(ui.text("store.NotPaid"), kWhite);
        }
        ImGui::PopTextWrapPos();
        ImGui::End();
        ImGui::PopStyleColor();
    }
    ui.blocked = blocked;
    return quit_;
}

}  // namespace ulvaro::app
