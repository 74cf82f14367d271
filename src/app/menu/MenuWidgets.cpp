#include "app/menu/MenuWidgets.h"

#include <algorithm>
#include <cmath>

#include "platform/Helpers.h"

namespace ulvaro::app {

TouchSized::TouchSized(const Metrics& m) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float padY = std::max(st.FramePadding.y, std::ceil((m.target - ImGui::GetFontSize()) / 2));
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {st.FramePadding.x, padY});
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, std::max(st.ScrollbarSize, std::floor(m.target * 0.5f)));
    ImGui::PushStyleVar(ImGuiStyleVar_GrabMinSize, std::max(st.GrabMinSize, std::floor(m.target * 0.6f)));
    // A button under the finger or pressed keeps its white label legible.
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4{0.2f, 0.4f, 0.7f, 1});
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4{0.14f, 0.3f, 0.56f, 1});
    ImGui::PushStyleColor(ImGuiCol_SliderGrab, ImVec4{0.36f, 0.58f, 0.9f, 1});
}

TouchSized::~TouchSized() {
    ImGui::PopStyleColor(3);
    ImGui::PopStyleVar(3);
}

std::string keyed(const Ui& ui, const std::string& label, const std::string& key) {
    return ui.keyHints ? label + " [" + key + "]" : label;
}

// A no-break space keeps the tick with the word when a label goes to two lines.
std::string chosen(bool on) { return on ? "\u2713\u00a0" : ""; }

std::string fittedText(const std::string& text, float width) {
    // One pass over at most the first few hundred characters, however long
    // the text: a row of the history may hold a text of any length.
    std::string line(cutText(text, 400));
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (line.size() == text.size() && ImGui::CalcTextSize(line.c_str()).x <= width) return line;
    ImFont* font = ImGui::GetFont();
    const float room = width - ImGui::CalcTextSize("\u2026").x;
    const char* stop = line.c_str();
    if (room > 0) font->CalcTextSizeA(ImGui::GetFontSize(), room, 0, line.c_str(), line.c_str() + line.size(), &stop);
    return line.substr(0, static_cast<std::size_t>(stop - line.c_str())) + "\u2026";
}

std::string wrappedLines(const std::string& text, float width) {
    std::string out;
    for (const std::string& line : wrappedText(ImGui::GetFont(), ImGui::GetFontSize(), text, width))
        out += (out.empty() ? "" : "\n") + line;
    return out;
}

std::vector<std::string> twoLines(const std::string& text, float width) {
    // One line of it as fittedText makes one, however wide.
    const std::string line = fittedText(text, 1e9f);
    if (ImGui::CalcTextSize(line.c_str()).x <= width) return {line};
    ImFont* font = ImGui::GetFont();
    const float scale = ImGui::GetFontSize() / font->FontSize;
    const char* begin = line.c_str();
    const char* end = begin + line.size();
    const char* stop = font->CalcWordWrapPositionA(scale, begin, end, width);
    std::string first(begin, stop);
    // Inside a word: as much of it as fits beside the hyphen.
    if (stop > begin && stop < end && stop[-1] != ' ' && *stop != ' ') {
        stop = font->CalcWordWrapPositionA(scale, begin, end, width - ImGui::CalcTextSize("-").x);
        // No fewer than three letters of the word go to the next line.
        const auto letters = [](const char* from, const char* to) {
            int n = 0;
            for (; from < to && *from != ' '; ++from) n += (static_cast<unsigned char>(*from) & 0xC0) != 0x80;
            return n;
        };
        const char* word = stop;
        while (word > begin && word[-1] != ' ') --word;
        while (letters(stop, end) < 3 && letters(word, stop) > 3) {
            --stop;
            while ((static_cast<unsigned char>(*stop) & 0xC0) == 0x80) --stop;
        }
        first = std::string(begin, stop) + "-";
    }
    if (stop == begin) return {fittedText(line, width)};
    while (stop < end && *stop == ' ') ++stop;
    while (!first.empty() && first.back() == ' ') first.pop_back();
    return {first, fittedText(std::string(stop, end), width)};
}

bool fittedButton(Ui& ui, const std::string& label, const std::string& control, std::optional<int> arg, bool enabled,
                  ImVec2 size) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const std::string shown = shownText(label), id = label.substr(shown.size());
    const float room = (size.x > 0 ? size.x : ImGui::GetContentRegionAvail().x + size.x) - 2 * st.FramePadding.x;
    const auto press = [&](const std::string& text, ImVec2 at) {
        return control.empty() ? ui.plainButton(text, enabled, at) : ui.button(text, control, arg, enabled, at);
    };
    if (ImGui::CalcTextSize(shown.c_str()).x <= room) return press(label, size);
    const std::string lines = wrappedLines(shown, room);
    const float textH = ImGui::CalcTextSize(lines.c_str()).y;
    if (size.y <= 0) size.y = ImGui::GetFrameHeight();
    size.y = std::max(size.y, textH + 4);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {st.FramePadding.x, std::max(1.0f, (size.y - textH) / 2)});
    const bool pressed = press(lines + id, size);
    ImGui::PopStyleVar();
    return pressed;
}

}  // namespace ulvaro::app
