/*
 * Wraps Dear ImGui calls in helpers that draw something and at once append a Widget describing it,
 * so that a frame can be examined or written out as JSON. The description is made while the window
 * and item are still current, because position, clipping and style are read from ImGui's state at
 * that moment. Presses made through button are queued as clicks instead of acting during drawing.
 * Once the frame is finished, markCovered adds what the window order tells and groundWidgets what
 * the pixels tell, and widgetsJson then turns the list into text.
 */
#include "app/ui/Ui.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/ui/Art.h"
#include "app/ui/Contrast.h"
#include "platform/Helpers.h"
#include "platform/Scene.h"

namespace ulvaro::app {

// Fills lines greedily: a word joins the current line unless the joined text would be too wide. A
// single word wider than the limit keeps a line of its own and overruns it, and an empty text
// gives one empty line, so callers get at least one.
std::vector<std::string> wrappedText(ImFont* font, float size, const std::string& text, float width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && font->CalcTextSizeA(size, FLT_MAX, 0, longer.c_str()).x > width) {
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

// The result refers either to the text or to the cut buffer, so both must outlive its use. The
// byte length serves as a quick test, since it is never below the number of characters; only
// longer texts go through cutText.
const std::string& bounded(const std::string& text, std::string& cut, std::size_t maxChars) {
    // Most labels are short: no copy for them, every frame.
    if (text.size() <= maxChars) return text;
    const std::string_view kept = cutText(text, maxChars);
    if (kept.size() == text.size()) return text;
    cut = std::string(kept) + "\u2026";
    return cut;
}

// Without a "##", find gives npos and the whole label is kept; "80%##uisize" becomes "80%".
std::string shownText(const std::string& label) { return label.substr(0, label.find("##")); }

const SceneObject* Ui::find(const Scene& scene, std::string_view name) {
    const std::string key(name);
    const SceneObject* o = scene.find(key);
    if (!o) missingNames.insert(key);
    return o;
}

bool Ui::shown(const Scene& scene, std::string_view name) {
    const SceneObject* o = find(scene, name);
    return o && o->activeSelf();
}

std::string Ui::textOf(const Scene& scene, std::string_view name) {
    const SceneObject* o = find(scene, name);
    return o ? o->text : std::string();
}

// As with a plain Begin, the caller must call ImGui::End even when this returns false.
bool Ui::beginKept(const char* name, ImGuiWindowFlags flags) {
    kept.insert(name);
    return ImGui::Begin(name, nullptr, flags);
}

bool Ui::picture(ImDrawList* dl, const char* image, ImVec2 min, ImVec2 max, const std::string& text, ImU32 tint,
                 ImVec2 raster) {
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // A raster size that is not positive in both directions is replaced by the drawn size. Either
    // is then multiplied by the framebuffer scale: 100 units at scale 2 ask for 200 pixels.
    if (raster.x <= 0 || raster.y <= 0) raster = {max.x - min.x, max.y - min.y};
    const Picture p = art ? art->picture(image, static_cast<int>(std::lround(raster.x * scale.x)),
                                         static_cast<int>(std::lround(raster.y * scale.y)))
                          : Picture{};
    p.draw(dl, min, max, tint);
    // What the window shows of it: the inked part inside the clipping.
    const ImVec2 size{max.x - min.x, max.y - min.y};
    ImVec2 a = min, b = max;
    if (p) {
        // The picture's texture coordinates cut the recorded area down to its inked part: 0.25 to
        // 0.75 across a width of 200 gives 50 to 150.
        a = {min.x + p.uv0.x * size.x, min.y + p.uv0.y * size.y};
        b = {min.x + p.uv1.x * size.x, min.y + p.uv1.y * size.y};
    }
    const ImVec2 c0 = dl->GetClipRectMin(), c1 = dl->GetClipRectMax();
    a = {std::max(a.x, c0.x), std::max(a.y, c0.y)};
    b = {std::min(b.x, c1.x), std::min(b.y, c1.y)};
    // A picture clipped away entirely leaves no widget, yet the return value still tells whether
    // the art was there.
    if (a.x < b.x && a.y < b.y) record("image", p ? text : text + " (plain)", a, b);
    return static_cast<bool>(p);
}

// Draws one button and records exactly one widget for it, which button relies on. The width
// follows ImGui's convention: positive is taken as it is, negative leaves that much room at the
// right edge, and zero fits the text.
bool Ui::plainButton(const std::string& text, bool enabled, ImVec2 size, const std::string& control) {
    std::string cut;
    const std::string& label = bounded(text, cut);
    const bool on = enabled && !covered && !blocked;
    const std::string shown = shownText(label);
    // A label a little too long for its button is drawn smaller rather than cut.
    const float pad = 2 * ImGui::GetStyle().FramePadding.x;
    const float scale = ImGui::GetCurrentWindow()->FontWindowScale;
    float textWidth = ImGui::CalcTextSize(shown.c_str()).x + pad;
    const float width = size.x > 0 ? size.x : size.x < 0 ? ImGui::GetContentRegionAvail().x + size.x : textWidth;
    // Never below the least text size, though: such a label does not fit.
    const float least = std::min(1.0f, std::max(kMinTextScale, kMinText / ImGui::GetFontSize()));
    // Padding does not scale with the font, so it is left out of the ratio: a text 132 wide with
    // 12 of padding in a width of 100 gives 88 / 120, about 0.73.
    const float shrink = textWidth > width ? std::max(least, (width - pad) / (textWidth - pad)) : 1.0f;
    if (shrink < 1) {
        // The height is fixed before the font shrinks, or this button would come out lower than
        // its neighbours.
        if (size.y <= 0) size.y = ImGui::GetFrameHeight();
        ImGui::SetWindowFontScale(scale * shrink);
        // Measured again at the smaller scale, so that the recorded fit is that of the text as
        // drawn.
        textWidth = ImGui::CalcTextSize(shown.c_str()).x + pad;
    }
    if (!on) ImGui::BeginDisabled();
    const bool pressed = ImGui::Button(label.c_str(), size);
    // A disabled button's text is drawn faded.
    const ImU32 color = ImGui::GetColorU32(ImGuiCol_Text);
    if (!on) ImGui::EndDisabled();
    if (shrink < 1) ImGui::SetWindowFontScale(scale);
    recordItem("button", shown, on, textWidth, color).control = control;
    return pressed && on;
}

bool Ui::button(const std::string& label, const std::string& control, std::optional<std::int64_t> arg, bool enabled,
                ImVec2 size) {
    const bool pressed = plainButton(label, enabled, size, control);
    // The widget just recorded by plainButton is the last in the list; nothing may be recorded in
    // between.
    widgets.back().value = arg;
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
    if (wrapped)
        ImGui::TextWrapped("%s", s.c_str());
    else
        ImGui::TextUnformatted(s.c_str());
    ImGui::PopStyleColor();
    // A line too long for its window reaches past the clipping: not visible.
    recordItem("text", s, true, 0, ImGui::GetColorU32(color));
}

void Ui::bar(const std::string& caption, float fraction, ImVec4 color, ImVec2 size) {
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, color);
    // The dump gets the clamped fill, so a fraction of 1.2 is recorded as 100.
    const float shown = std::clamp(fraction, 0.0f, 1.0f);
    ImGui::ProgressBar(shown, size, caption.c_str());
    ImGui::PopStyleColor();
    // A bar tells its fill in percent.
    recordItem("bar", caption, true, ImGui::CalcTextSize(caption.c_str()).x).value =
        static_cast<int>(std::lround(shown * 100.0f));
}

// Takes the rectangle of the last item submitted, so it must run before another item is drawn. The
// reference returned is good until the next widget is appended, which may move the list.
Widget& Ui::recordItem(const std::string& kind, const std::string& text, bool enabled, float textWidth,
                       ImU32 color) {
    record(kind, text, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), enabled, textWidth, color);
    return widgets.back();
}

void Ui::record(const std::string& kind, const std::string& text, ImVec2 min, ImVec2 max, bool enabled,
                float textWidth, ImU32 color) {
    Widget w;
    w.kind = kind;
    w.text = text;
    w.x = min.x;
    w.y = min.y;
    w.w = max.x - min.x;
    w.h = max.y - min.y;
    w.enabled = enabled;
    // A widget is visible when the window shows all of it: inside the display,
    // and for what sits in a window, inside that window's clipping too.
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Half a pixel of tolerance keeps rounding in the layout from marking a widget as cut off or
    // too narrow.
    constexpr float slack = 0.5f;
    w.visible = min.x >= -slack && min.y >= -slack && max.x <= display.x + slack && max.y <= display.y + slack;
    w.clipMin = {0, 0};
    w.clipMax = display;
    // A panel's rectangle is the window itself, so it is held against the display alone and not
    // against its own inner clipping.
    if (kind != "panel") {
        const ImDrawList* dl = ImGui::GetWindowDrawList();
        const ImVec2 c0 = dl->GetClipRectMin(), c1 = dl->GetClipRectMax();
        w.visible = w.visible && min.x >= c0.x - slack && min.y >= c0.y - slack && max.x <= c1.x + slack &&
                    max.y <= c1.y + slack;
        w.clipMin = c0;
        w.clipMax = c1;
    }
    // The root window's id is kept because markCovered compares root windows only; a widget in a
    // child region is filed under the window around it.
    if (const ImGuiWindow* window = ImGui::GetCurrentWindowRead()) w.window = window->RootWindow->ID;
    w.fits = textWidth <= w.w + slack;
    w.object = object_;
    const bool showsText =
        kind == "text" || kind == "button" || kind == "bar" || kind == "slider";
    // An explicit colour wins. Otherwise the kinds that show text take the current style's colour,
    // and the rest stay without one, which makes groundWidgets pass over them.
    if (color != 0)
        w.color = color;
    else if (showsText && !text.empty())
        w.color = ImGui::GetColorU32(ImGuiCol_Text);
    widgets.push_back(std::move(w));
}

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

std::string jsonNumber(double v) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

namespace {

const char* boolean(bool b) { return b ? "true" : "false"; }

// Alpha is dropped. The buffer holds exactly "#", six digits and the terminator.
std::string hex(ImU32 c) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", (c >> IM_COL32_R_SHIFT) & 0xFF, (c >> IM_COL32_G_SHIFT) & 0xFF,
                  (c >> IM_COL32_B_SHIFT) & 0xFF);
    return buf;
}

}  // namespace

// Needs the context of the frame just drawn, as it reads ImGui's own window list, and does nothing
// without one.
void markCovered(std::vector<Widget>& widgets) {
    const ImGuiContext* g = ImGui::GetCurrentContext();
    if (!g) return;
    // Root windows in the order they were drawn, back to front.
    std::vector<const ImGuiWindow*> order;
    for (const ImGuiWindow* w : g->Windows)
        if (w->Active && !w->Hidden && w->RootWindow == w) order.push_back(w);
    for (Widget& w : widgets) {
        const auto own = std::find_if(order.begin(), order.end(), [&](const ImGuiWindow* o) { return o->ID == w.window; });
        // A widget whose window is not among those drawn keeps its flag as it was.
        if (own == order.end()) continue;
        const ImVec2 mid{w.x + w.w / 2, w.y + w.h / 2};
        // Only windows later in the order can hide it. The middle point decides: a widget from 0
        // to 100 counts as covered by a window starting at 40 but not by one starting at 60.
        w.covered = std::any_of(own + 1, order.end(), [&](const ImGuiWindow* o) {
            return !(o->Flags & ImGuiWindowFlags_NoBackground) && mid.x >= o->Pos.x && mid.y >= o->Pos.y &&
                   mid.x < o->Pos.x + o->Size.x && mid.y < o->Pos.y + o->Size.y;
        });
    }
}

// Replaces each text colour with its blend over the ground found, so a second run on the same list
// would blend an already blended colour.
void groundWidgets(std::vector<Widget>& widgets, const std::vector<std::uint8_t>& rgba, int width, int height) {
    for (Widget& w : widgets) {
        if (!w.color) continue;
        // What of it its window shows: a line scrolled half out is read where it shows.
        const float x0 = std::max(w.x, w.clipMin.x), y0 = std::max(w.y, w.clipMin.y);
        const float x1 = std::min(w.x + w.w, w.clipMax.x), y1 = std::min(w.y + w.h, w.clipMax.y);
        if (x1 <= x0 || y1 <= y0) continue;
        // Rounding outwards takes in pixels touched only in part: 10.4 to 20.2 reads from 10 to
        // 21.
        const ImU32 ground = commonColor(rgba, width, height, static_cast<int>(std::floor(x0)),
                                         static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
                                         static_cast<int>(std::ceil(y1)), *w.color | IM_COL32_A_MASK);
        if (ground == 0) continue;  // nothing of it is in the window
        w.background = ground;
        w.color = blend(*w.color, ground);
    }
}

// Names and texts are quoted and escaped here, but the values in top and in a widget's fields,
// like sounds, go in as they are and must already be valid JSON. Optional members are written only
// when set, so a reader must accept their absence.
std::string widgetsJson(const std::vector<Widget>& widgets, const Metrics& metrics,
                        const std::set<std::string>& missingNames, const std::vector<ObjectState>& objects,
                        const std::string& sounds, const std::map<std::string, std::string>& top) {
    char head[160];
    std::snprintf(head, sizeof head, "{\"width\": %.0f, \"height\": %.0f, \"scale\": %.3f, \"orientation\": \"%s\"",
                  static_cast<double>(metrics.width), static_cast<double>(metrics.height),
                  static_cast<double>(metrics.scale), metrics.portrait ? "portrait" : "landscape");
    std::string out = head;
    for (const auto& [name, value] : top) out += ", " + jsonString(name) + ": " + value;
    out += ",\n\"widgets\": [\n";
    for (std::size_t i = 0; i < widgets.size(); ++i) {
        const Widget& w = widgets[i];
        char rect[128];
        std::snprintf(rect, sizeof rect, "[%.0f, %.0f, %.0f, %.0f]", static_cast<double>(w.x),
                      static_cast<double>(w.y), static_cast<double>(w.w), static_cast<double>(w.h));
        out += "  {\"kind\": " + jsonString(w.kind) + ", \"text\": " + jsonString(w.text) + ", \"rect\": " + rect +
               ", \"enabled\": " + boolean(w.enabled) + ", \"visible\": " + boolean(w.visible) +
               ", \"fits\": " + boolean(w.fits);
        if (!w.control.empty()) out += ", \"control\": " + jsonString(w.control);
        if (w.value) out += ", \"value\": " + std::to_string(*w.value);
        if (!w.object.empty()) out += ", \"object\": " + jsonString(w.object);
        if (w.color) out += ", \"color\": " + jsonString(hex(*w.color));
        if (w.background) out += ", \"background\": " + jsonString(hex(*w.background));
        if (w.covered) out += ", \"covered\": true";
        if (w.amount) out += ", \"amount\": " + std::to_string(*w.amount);
        for (const auto& [name, value] : w.fields) out += ", " + jsonString(name) + ": " + value;
        if (w.kind == "chart") {
            out += ", \"series\": [";
            for (std::size_t k = 0; k < w.series.size(); ++k) out += (k ? ", " : "") + jsonString(w.series[k]);
            out += "], \"marks\": " + std::to_string(w.marks);
        }
        // The separator is left off after the last entry, since JSON allows no trailing comma.
        out += std::string("}") + (i + 1 < widgets.size() ? ",\n" : "\n");
    }
    out += "],\n\"missing_names\": [";
    bool first = true;
    for (const std::string& n : missingNames) {
        out += (first ? "" : ", ") + jsonString(n);
        first = false;
    }
    out += "],\n\"objects\": [\n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const ObjectState& o = objects[i];
        out += "  {\"name\": " + jsonString(o.name) + ", \"shown\": " + boolean(o.shown) +
               ", \"drawn\": " + boolean(o.drawn) + "}" + (i + 1 < objects.size() ? ",\n" : "\n");
    }
    return out + "],\n\"sounds\": " + sounds + "}\n";
}

}  // namespace ulvaro::app
