#include "app/call/CallWidgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "app/call/CallLook.h"

namespace ulvaro::app::call {

namespace {

// The label in lines no wider than `width` at `fs` pixels, broken between words.
std::vector<std::string> wrapped(ImFont* font, float fs, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && font->CalcTextSizeA(fs, FLT_MAX, 0, longer.c_str()).x > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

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
    std::vector<std::string> lines = wrapped(font, fs, shown, room);
    while (fs > least && (widest(font, fs, lines) > room || static_cast<float>(lines.size()) * fs > size.y)) {
        fs = std::max(least, fs - 1);
        lines = wrapped(font, fs, shown, room);
    }
    ImGui::PushID(label.c_str());
    if (!on) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button("##b", size);
    if (!on) ImGui::EndDisabled();
    ImGui::PopID();
    const ImVec2 p0 = ImGui::GetItemRectMin(), p1 = ImGui::GetItemRectMax();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float h = static_cast<float>(lines.size()) * fs;
    const ImU32 color = ImGui::GetColorU32(on ? ImGuiCol_Text : ImGuiCol_TextDisabled);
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
    ui.record("button", shown, p0, p1, on, textWidth + 2 * style.FramePadding.x);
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
    dl->AddRectFilled(p0, p1, u32({0.12f, 0.14f, 0.18f, 1}), rounding);
    if (blink) color.w *= 0.55f + 0.45f * static_cast<float>(0.5 + 0.5 * std::sin(now * 7.0));
    if (shown > 0) dl->AddRectFilled(p0, {p0.x + size.x * shown, p1.y}, u32(color), rounding);
    // The caption on a dark plate: light on dark whatever the fill behind it.
    ImFont* font = ImGui::GetFont();
    const float fs = ImGui::GetFontSize();
    const ImVec2 t = font->CalcTextSizeA(fs, FLT_MAX, 0, caption.c_str());
    const float w = std::min(t.x, size.x - 8);
    const ImVec2 at{std::floor((p0.x + p1.x - w) * 0.5f), std::floor((p0.y + p1.y - t.y) * 0.5f)};
    dl->AddRectFilled({at.x - 4, at.y - 1}, {at.x + w + 4, at.y + t.y + 1}, u32({0.04f, 0.05f, 0.07f, 0.92f}), 4);
    dl->PushClipRect(p0, p1, true);
    dl->AddText(font, fs, at, u32(kWhite), caption.c_str());
    dl->PopClipRect();
    ui.record("bar", caption, p0, p1, true, t.x + 8);
    ui.widgets.back().value = static_cast<int>(std::lround(shown * 100.0f));
}

}  // namespace ulvaro::app::call
