#pragma once
#include <imgui.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui/Layout.h"
#include "platform/Content.h"

namespace ulvaro {
class Scene;
class SceneObject;
}  // namespace ulvaro

namespace ulvaro::app {

class ArtLibrary;

// One widget as it was drawn, for the --dump-ui file.
struct Widget {
    std::string kind;  // "button", "text", "bar", "panel", "trace", "image", "slider", "chart", "scene"
    std::string text;
    float x = 0, y = 0, w = 0, h = 0;
    bool enabled = true;
    bool visible = true;  // wholly inside the window and its scroll region
    bool fits = true;     // the text is no wider than the widget
    std::string control;  // what a button or slider calls
    std::optional<std::int64_t> value;
    std::string object;  // the scene object it draws, if any
    // A chart: the names of its lines and how many marks it sets on its time axis.
    std::vector<std::string> series;
    int marks = 0;
    // A money line ("pay"): the whole dollars it moved, signed.
    std::optional<int> amount;
    // Further fields of the dump, their names and JSON values as written (a
    // chart's axes and rows of marks, the protocol player's call).
    std::vector<std::pair<std::string, std::string>> fields;
    // A widget that draws its text: the text's colour, and once the frame is
    // drawn (groundWidgets), what the text is drawn on.
    std::optional<ImU32> color, background;
    // The part of the window it may draw in (its window's clipping), and the
    // window it belongs to (the root of its window).
    ImVec2 clipMin{0, 0}, clipMax{0, 0};
    ImGuiID window = 0;
    // Hidden under a window drawn over it (a panel over the screen).
    bool covered = false;
};

// A control pressed this frame; invoked after drawing, between steps.
struct Click {
    std::string control;
    std::optional<std::int64_t> arg;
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

// The text in lines no wider than `width` at `size` pixels of `font`, broken between words.
std::vector<std::string> wrappedText(ImFont* font, float size, const std::string& text, float width);

// The views' windows are laid out by the program: no title, no moving, no saved layout.
constexpr ImGuiWindowFlags kFixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
// A fixed window over the cleared screen draws no background of its own, which
// spares a software renderer one pass over every pixel.
constexpr ImGuiWindowFlags kFixedClear = kFixed | ImGuiWindowFlags_NoBackground;

// Labels are drawn down to this share of their size to fit their button, never below kMinText.
constexpr float kMinTextScale = 0.72f;

// The drawing helpers every scene's view shares: widgets are recorded and
// clicks queued, so that drawing never changes the scene under it.
class Ui {
public:
    void beginFrame(const Content* content) {
        widgets.clear();
        missingNames.clear();
        kept.clear();
        shifted.clear();
        top.clear();
        content_ = content;
        object_.clear();
        dimming = 0;
    }

    // The player's text for a key of the content (the key itself when absent).
    std::string text(const std::string& key) const { return content_ ? content_->text(key) : key; }
    // The content of this frame; none before the first.
    const Content* content() const { return content_; }

    // Scene objects by their scene names; a name the scene lacks is noted, so
    // that a misspelt name fails the program tests instead of hiding a widget.
    const SceneObject* find(const Scene& scene, std::string_view name);
    bool shown(const Scene& scene, std::string_view name);
    std::string textOf(const Scene& scene, std::string_view name);

    // Widgets recorded while an `Of` lives draw that scene object.
    class Of {
    public:
        Of(Ui& ui, std::string object) : ui_(ui), outer_(std::move(ui.object_)) { ui_.object_ = std::move(object); }
        ~Of() { ui_.object_ = std::move(outer_); }
        Of(const Of&) = delete;
        Of& operator=(const Of&) = delete;

    private:
        Ui& ui_;
        std::string outer_;
    };
    Of of(std::string object) { return Of(*this, std::move(object)); }

    // A button that runs a control; `label` is shown as is (a "##" suffix only keeps it apart).
    bool button(const std::string& label, const std::string& control, std::optional<std::int64_t> arg = std::nullopt,
                bool enabled = true, ImVec2 size = {0, 0});
    // A button whose press the caller handles; `control` names what it stands for in the dump.
    bool plainButton(const std::string& label, bool enabled = true, ImVec2 size = {0, 0},
                     const std::string& control = "");
    // A heading over a group of controls.
    void section(const std::string& s);
    void label(const std::string& s, ImVec4 color = {1, 1, 1, 1}, bool wrapped = true);
    // A horizontal bar filled to `fraction`.
    void bar(const std::string& caption, float fraction, ImVec4 color, ImVec2 size);
    // `textWidth` is how wide the widget's text is drawn (0 when it has none or it wraps);
    // `color` the colour its text is drawn in (0: the style's text colour, for
    // the kinds that show their text: "text", "button", "bar", "slider").
    void record(const std::string& kind, const std::string& text, ImVec2 min, ImVec2 max, bool enabled = true,
                float textWidth = 0, ImU32 color = 0);
    // The drawn scene of a call (the ambulance, the patient, the monitor) at [min, max].
    void scene(ImVec2 min, ImVec2 max) { record("scene", "", min, max); }
    void push(const std::string& control, std::optional<std::int64_t> arg = std::nullopt) {
        clicks.push_back({control, arg});
    }
    // Draws a picture of the art: its whole image at [min, max], rasterised at
    // `raster` pixels (else at the size drawn), tinted; and records it as an
    // image widget named `text`, as far as the window shows it. Without its
    // art nothing is drawn, the widget says so ("(plain)") and false is
    // returned: the caller draws a plain shape instead.
    bool picture(ImDrawList* dl, const char* image, ImVec2 min, ImVec2 max, const std::string& text,
                 ImU32 tint = IM_COL32_WHITE, ImVec2 raster = {0, 0});

    // How big this window draws everything; set by the host each frame.
    Metrics metrics;
    // Key hints are shown on buttons only once the player has used a key;
    // the host sets it at the first key pressed.
    bool keyHints = false;
    // `label` with its key's hint ("Push [Space]") once the player uses keys, else as it is.
    std::string withKey(const std::string& label, const char* key) const {
        return keyHints ? label + " [" + key + "]" : label;
    }

    // Disables everything drawn while a panel covers the scene.
    bool covered = false;
    // Disables everything while the program's own panel (a failing progress
    // file) is up over whichever scene is drawn.
    bool blocked = false;
    ImFont* bigFont = nullptr;
    // The pictures the views draw from.
    ArtLibrary* art = nullptr;

    std::vector<Widget> widgets;
    std::vector<Click> clicks;
    std::set<std::string> missingNames;
    // Windows of this frame whose pixels are kept while they draw the same
    // (tiles under every live window), and kept windows shown moved (the shake).
    std::set<std::string> kept;
    std::map<std::string, ImVec2> shifted;
    // What the dump says of the frame beside its widgets: names and their JSON
    // values (the call's "speed", its "patient").
    std::map<std::string, std::string> top;
    // A part of the screen shown darker in this frame by `dimming` (0 to 1):
    // the call opening out of the dark. Cheaper than a dark shape over it.
    Box dimmed;
    float dimming = 0;
    // Begins a fixed tile window that is kept.
    bool beginKept(const char* name, ImGuiWindowFlags flags);

private:
    Widget& recordItem(const std::string& kind, const std::string& text, bool enabled, float textWidth,
                       ImU32 color = 0);

    const Content* content_ = nullptr;
    std::string object_;
};

// The shown part of a label: without its "##" suffix.
std::string shownText(const std::string& label);

// A text as a JSON string, quotes included; a number as JSON (null when not finite).
std::string jsonString(const std::string& s);
std::string jsonNumber(double v);

// JSON of one frame: its widgets, the scene names the view asked for in vain,
// for each scene object of the coverage table whether the rules show it
// and whether the view drew it, and the sounds.
struct ObjectState {
    std::string name;
    bool shown = false;
    bool drawn = false;
};
// `sounds` is what the game asked to hear (an object of JSON), kept as it is.
// The window's size, its UI scale and orientation come from `metrics`.
std::string widgetsJson(const std::vector<Widget>& widgets, const Metrics& metrics,
                        const std::set<std::string>& missingNames, const std::vector<ObjectState>& objects,
                        const std::string& sounds = "{}", const std::map<std::string, std::string>& top = {});

// Marks the widgets of the frame just drawn that lie under a window drawn
// after theirs (their middle inside one that paints its background).
void markCovered(std::vector<Widget>& widgets);

// Sets what each widget's text is drawn on from the drawn frame (RGBA, rows
// top down, the window's size), and the text's colour as drawn over it:
// within the part of its window it shows in.
void groundWidgets(std::vector<Widget>& widgets, const std::vector<std::uint8_t>& rgba, int width, int height);

}  // namespace ulvaro::app
