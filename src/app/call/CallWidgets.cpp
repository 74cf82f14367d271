#include "app/call/CallWidgets.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "app/call/CallLook.h"
#include "app/ui/Contrast.h"

namespace ulvaro::app::call {

namespace {

float widest(ImFont* font, float fs, const std::vector<std::string>& lines) {
    float w = 0;
    for (const std::string& l : lines) w = std::max(w, font->CalcTextSizeA(fs, FLT_MAX, 0, l.c_str()).x);
    return w;
}

}  // namespace

bool wrapButton(Ui& ui, const std::string& text, const std::string& control, std::optional<int> arg, bool enabled,
                ImVec2 size) {
    std::string cut;
    const std::string& label = bounded(text, cut);
    const std::string shown = shownText(label);
    const bool on = enabled && !ui.covered && !ui.blocked;
    const ImGuiStyle& style = ImGui::GetStyle();
    const float room = std::max(1.0f, size.x - 2 * style.FramePadding.x);
    // Two lines where one is too long; smaller type only as far as the least text size allows.
    ImFont* font = ImGui::GetFont();
    float fs = ImGui::GetFontSize();
    const float least = std::min(fs, std::max(kMinText, fs * kMinTextScale));
    std::vector<std::string> lines = wrappedText(font, fs, shown, room);
    while (fs > least && (widest(font, fs, lines) > room || static_cast<float>(lines.size()) * fs > size.y)) {
        fs = std::max(least, fs - 1);
        lines = wrappedText(font, fs, shown, room);
    }
    // A control out of reach is drawn flat and opaque with a lighter grey
    // label: still legible over the scene, plainly not pressable.
    ImGui::PushID(label.c_str());
    if (!on) {
        ImGui::PushItemFlag(ImGuiItemFlags_Disabled, true);
        for (ImGuiCol c : {ImGuiCol_Button, ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive})
            ImGui::PushStyleColor(c, ImVec4{0.15f, 0.17f, 0.21f, 1});
    } else {
        // Hovered and pressed, a button lights up only as far as its white label still reads on it.
        const ImVec4 base = ImGui::GetStyleColorVec4(ImGuiCol_Button);
        const ImU32 under = u32({0.06f, 0.07f, 0.09f, 1});
        // Opaque, so that it reads the same over the scene as over the drawer.
        auto lit = [&](float more) {
            ImVec4 c = ImGui::ColorConvertU32ToFloat4(blend(u32({base.x, base.y, base.z, std::min(1.0f, base.w + more)}), under));
            while (contrast(IM_COL32_WHITE, u32(c)) < kMinContrast + 0.1f) c = {c.x * 0.92f, c.y * 0.92f, c.z * 0.92f, 1};
            return c;
        };
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, lit(0.3f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, lit(0.5f));
        ImGui::PushStyleColor(ImGuiCol_Button, lit(0));
    }
    const bool pressed = ImGui::Button("##b", size);
    ImGui::PopStyleColor(3);
    if (!on) ImGui::PopItemFlag();
    ImGui::PopID();
    const ImVec2 p0 = ImGui::GetItemRectMin(), p1 = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float h = static_cast<float>(lines.size()) * fs;
    const ImU32 color = on ? ImGui::GetColorU32(ImGuiCol_Text) : u32({0.62f, 0.64f, 0.68f, 1});
    float y = (p0.y + p1.y - h) * 0.5f;
    float textWidth = 0;
    dl->PushClipRect(p0, p1, true);
    for (const std::string& l : lines) {
        const float w = font->CalcTextSizeA(fs, FLT_MAX, 0, l.c_str()).x;
        textWidth = std::max(textWidth, w);
        dl->AddText(font, fs, {std::floor((p0.x + p1.x - w) * 0.5f), std::floor(y)}, color, l.c_str());
        y += fs;
    }
    dl->PopClipRect();
    ui.record("button", shown, p0, p1, on, textWidth + 2 * style.FramePadding.x, color);
    ui.widgets.back().control = control;
    ui.widgets.back().value = arg;
    // Lines that still overflow the button's height do not fit it.
    if (h > p1.y - p0.y + 0.5f) ui.widgets.back().fits = false;
    return pressed && on;
}

bool toolButton(Ui& ui, const std::string& label, const std::string& control, std::optional<int> arg, bool enabled,
                ImVec2 size) {
    const bool pressed = wrapButton(ui, label, control, arg, enabled, size);
    if (pressed) ui.push(control, arg);
    return pressed;
}

void stateBar(Ui& ui, const std::string& caption, float fraction, ImVec4 color, ImVec2 size, bool blink, double now) {
    const ImVec2 p0 = ImGui::GetCursorScreenPos(), p1{p0.x + size.x, p0.y + size.y};
    ImGui::Dummy(size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float shown = std::clamp(fraction, 0.0f, 1.0f);
    const float rounding = ImGui::GetStyle().FrameRounding;
    const ImU32 track = u32({0.12f, 0.14f, 0.18f, 1});
    dl->AddRectFilled(p0, p1, track, rounding);
    // A state that asks for the player pulses between its colour and a darker one.
    if (blink) {
        const float k = 0.7f + 0.3f * static_cast<float>(0.5 + 0.5 * std::sin(now * 7.0));
        color = {color.x * k, color.y * k, color.z * k, 1};
    }
    const ImU32 fill = u32({color.x, color.y, color.z, 1});
    const float split = p0.x + size.x * shown;
    if (shown > 0) dl->AddRectFilled(p0, {split, p1.y}, fill, rounding);
    // The caption in two inks: over the fill the one that reads on it, over the track white.
    const ImU32 black = IM_COL32(0, 0, 0, 255), white = IM_COL32_WHITE;
    // Under a panel the call is dimmed: the ink is chosen for the fill as it is seen.
    const ImU32 seen = ui.covered ? blend(IM_COL32(0, 0, 0, 150), fill) : fill;
    const ImU32 onFill = contrast(black, seen) >= contrast(white, seen) ? black : white;
    // As a button's label: smaller down to the least text size, then on two lines.
    ImFont* font = ImGui::GetFont();
    float fs = ImGui::GetFontSize();
    const float room = std::max(1.0f, size.x - 8);
    const float least = std::min(fs, std::max(kMinText, fs * kMinTextScale));
    std::vector<std::string> lines = wrappedText(font, fs, caption, room);
    while (fs > least && (widest(font, fs, lines) > room || static_cast<float>(lines.size()) * fs > size.y)) {
        fs = std::max(least, fs - 1);
        lines = wrappedText(font, fs, caption, room);
    }
    float y = std::floor((p0.y + p1.y - static_cast<float>(lines.size()) * fs) * 0.5f);
    for (const std::string& line : lines) {
        const float w = font->CalcTextSizeA(fs, FLT_MAX, 0, line.c_str()).x;
        const ImVec2 at{std::floor((p0.x + p1.x - w) * 0.5f), y};
        dl->PushClipRect(p0, {split, p1.y}, true);
        dl->AddText(font, fs, at, onFill, line.c_str());
        dl->PopClipRect();
        dl->PushClipRect({split, p0.y}, p1, true);
        dl->AddText(font, fs, at, white, line.c_str());
        dl->PopClipRect();
        y += fs;
    }
    ui.record("bar", caption, p0, p1, true, widest(font, fs, lines) + 8, shown >= 0.5f ? onFill : white);
    ui.widgets.back().value = static_cast<int>(std::lround(shown * 100.0f));
}

}  // namespace ulvaro::app::call
