#pragma once
#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Content.h"

namespace ulvaro::app {

// One widget as it was drawn, for the --dump-ui file.
struct Widget {
    std::string kind;  // "button", "text", "bar", "panel", "trace"
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;
    bool enabled = true;
};

// A control pressed this frame; invoked after drawing, between steps.
struct Click {
    std::string control;
    std::optional<int> arg;
};

// No label or button shows more than this many characters (content texts
// are far shorter), so that no one label overruns what the renderer can draw.
constexpr std::size_t kMaxLabelChars = 1000;
// A label drawn from stored or loaded text (a death-mode record, a name, a
// path) shows at most this many: a file can hold a text of any length.
constexpr std::size_t kMaxStoredChars = 60;
// The text, or when it is longer than `maxChars` characters its start with
// "…" (kept in `cut`).
const std::string& bounded(const std::string& text, std::string& cut, std::size_t maxChars = kMaxLabelChars);
// The same, as a copy.
inline std::string shortened(const std::string& text, std::size_t maxChars = kMaxStoredChars) {
    std::string cut;
    return bounded(text, cut, maxChars);
}

// The views' windows are laid out by the program: no title, no moving, no saved layout.
constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
// A fixed window over the cleared screen draws no background of its own, which
// spares a software renderer one pass over every pixel.
constexpr ImGuiWindowFlags kFixedClear = kFixed | ImGuiWindowFlags_NoBackground;

// The drawing helpers every scene's view shares: widgets are recorded and
// clicks queued, so that drawing never changes the scene under it.
class Ui {
public:
    void beginFrame(const Content* content) {
        widgets.clear();
        content_ = content;
    }

    // The player's text for a key of the content (the key itself when absent).
    std::string text(const std::string& key) const { return content_ ? content_->text(key) : key; }

    // A button that runs a control; `label` is shown as is.
    bool button(const std::string& label, const std::string& control, std::optional<int> arg = std::nullopt,
                bool enabled = true, ImVec2 size = {0, 0});
    // A button whose press the caller handles.
    bool plainButton(const std::string& label, bool enabled = true, ImVec2 size = {0, 0});
    // A heading over a group of controls.
    void section(const std::string& s);
    void label(const std::string& s, ImVec4 color = {1, 1, 1, 1}, bool wrapped = true);
    // A horizontal bar filled to `fraction`.
    void bar(const std::string& caption, float fraction, ImVec4 color, ImVec2 size);
    void record(const std::string& kind, const std::string& text, ImVec2 min, ImVec2 max, bool enabled = true);
    void push(const std::string& control, std::optional<int> arg = std::nullopt) { clicks.push_back({control, arg}); }

    // Disables everything drawn while a panel covers the scene.
    bool covered = false;
    // Disables everything while the program's own panel (a failing progress
    // file) is up over whichever scene is drawn.
    bool blocked = false;
    ImFont* bigFont = nullptr;

    std::vector<Widget> widgets;
    std::vector<Click> clicks;

private:
    const Content* content_ = nullptr;
};

// JSON of the widgets of one frame.
std::string widgetsJson(const std::vector<Widget>& widgets, int width, int height);

}  // namespace ulvaro::app
