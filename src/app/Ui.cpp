/*
 * Draws buttons, labels and bars through ImGui and, right after each, appends its text, screen
 * rectangle and enabled state to `widgets`. A pressed control button is only queued in `clicks`,
 * not run. The rectangle comes from ImGui's last item, so it must be read before another item is
 * drawn. widgetsJson turns such a list into JSON.
 */
#include "app/Ui.h"

#include <algorithm>
#include <cstdio>

#include "platform/Helpers.h"

namespace ulvaro::app {

// The result refers to either `text` or `cut`, so both must outlive it.
const std::string& bounded(const std::string& text, std::string& cut, std::size_t maxChars) {
    // Most labels are short: no copy for them, every frame.
    if (text.size() <= maxChars) return text;
    const std::string_view kept = cutText(text, maxChars);
    // size() counts bytes, so text in multi-byte letters can exceed the limit above and still be
    // kept whole here.
    if (kept.size() == text.size()) return text;
    cut = std::string(kept) + "\u2026";
    return cut;
}

bool Ui::plainButton(const std::string& text, bool enabled, ImVec2 size) {
    std::string cut;
    const std::string& label = bounded(text, cut);
    const bool on = enabled && !covered && !blocked;
    if (!on) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button(label.c_str(), size);
    if (!on) ImGui::EndDisabled();
    // ImGui hides what follows "##", so "Save##2" is recorded as "Save"; without "##", find gives
    // npos and the whole label stays.
    const std::string shown = label.substr(0, label.find("##"));
    record("button", shown, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), on);
    return pressed && on;
}

bool Ui::button(const std::string& label, const std::string& control, std::optional<int> arg, bool enabled,
                ImVec2 size) {
    const bool pressed = plainButton(label, enabled, size);
    if (pressed) push(control, arg);
    return pressed;
}

void Ui::section(const std::string& s) {
    ImGui::Spacing();
    label(s, {0.55f, 0.75f, 1.0f, 1}, false);
    ImGui::Separator();
}

void Ui::label(const std::string& text, ImVec4 color, bool wrapped) {
    std::string cut;
    const std::string& s = bounded(text, cut);
    ImGui::PushStyleColor(ImGuiCol_Text, color);
    // The "%s" keeps a percent sign in the text from being read as a format.
    if (wrapped)
        ImGui::TextWrapped("%s", s.c_str());
    else
        ImGui::TextUnformatted(s.c_str());
    ImGui::PopStyleColor();
    record("text", s, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

void Ui::bar(const std::string& caption, float fraction, ImVec4 color, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, color);
    ImGui::ProgressBar(std::clamp(fraction, 0.0f, 1.0f), size, caption.c_str());
    ImGui::PopStyleColor();
    record("bar", caption, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

void Ui::record(const std::string& kind, const std::string& text, ImVec2 min, ImVec2 max, bool enabled) {
    // Corners become position and size: x from 10 to 110 is stored as x 10, width 100.
    widgets.push_back({kind, text, min.x, min.y, max.x - min.x, max.y - min.y, enabled});
}

namespace {

std::string jsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace

std::string widgetsJson(const std::vector<Widget>& widgets, int width, int height) {
    std::string out = "{\"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
                      ", \"widgets\": [\n";
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Widget& w = widgets[i];
        char rect[128];
        std::snprintf(rect, sizeof rect, "[%.0f, %.0f, %.0f, %.0f]", static_cast<double>(w.x),
                      static_cast<double>(w.y), static_cast<double>(w.w), static_cast<double>(w.h));
        // The last widget gets no comma, which JSON forbids there.
        out += "  {\"kind\": " + jsonString(w.kind) + ", \"text\": " + jsonString(w.text) + ", \"rect\": " + rect +
               ", \"enabled\": " + (w.enabled ? "true" : "false") + "}" + (i + 1 < widgets.size() ? ",\n" : "\n");
    }
    return out + "]}\n";
}

}  // namespace ulvaro::app
