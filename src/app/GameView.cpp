/*
 * Draws a running call with Dear ImGui and turns clicks, keys and the wheel into named controls.
 * The scene's objects are looked up by name through Ui, and what the player asks for goes out as a
 * control name instead of being carried out here. Each frame draw() first takes in the body's
 * triggers and the shock count, then draws the top bar, monitor, patient, card and controls, and
 * the panels last so that they lie on top. Beside the pixels, widgets are recorded under the name
 * of the object they stand for. While a panel covers the call, `ui.covered` dims the windows
 * beneath, and key() and wheel() hold back by asking covering() themselves.
 */
#include "app/GameView.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/DebriefView.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Blood.h"
#include "persistence/StoreKeys.h"
#include "platform/Scheduler.h"
#include "treatment/Actions.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.25f, 1.0f, 0.35f, 1}, kCyan{0.25f, 0.9f, 1.0f, 1}, kYellow{1.0f, 0.9f, 0.3f, 1};
const ImVec4 kRed{1.0f, 0.3f, 0.25f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1};
const ImVec4 kOrange{1.0f, 0.6f, 0.2f, 1}, kCaption{0.55f, 0.75f, 1.0f, 1};

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// The sweep of both traces, in the monitor's own units.
constexpr float kSweepLeft = -46.3f, kSweepRight = 15.4f;
// The heights the two plotted windows are set off from in drawMonitor: the ECG shows 10 below to
// 16 above its base, 388.8 to 414.8, and the pulse wave 6 either way, 376 to 388.
constexpr float kEcgBase = 398.8f, kPulseBase = 382.0f;
// The blank gap kept ahead of the moving head, in the same units as the sweep: 2.5 of its 61.7,
// about 4% of the trace's width.
constexpr float kWipe = 2.5f;

// The names here and in the tables below are lookup keys, passed as they are spelt to find
// objects, texts and controls. A spelling can change only together with the scene and the texts
// that use it.
const char* const kReasons[] = {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                                "PoteryaSoznaniya", "FeelBad"};

// A drug's trigger object and the object that shows it was bought (none: always carried).
struct Carried {
    // Sent as the control "show " plus this name when the button is pressed.
    const char* trigger;
    // While this object is hidden the button is left out; null lists the button in every call.
    const char* shownBy;
};
// A bought drug takes its label from `shownBy` without its first eight letters, not from
// `trigger`: KuplennoEufulim is labelled by drug.Eufulim, yet its button sends "show Eufilin". A
// name added here must keep that eight-letter beginning. A drug that is always carried uses its
// trigger for both.
const Carried kDrugs[] = {
    {"Adrenalin", nullptr},        {"atropin", nullptr},
    {"Amiodaron", nullptr},        {"Ketorol", nullptr},
    {"Magnia", "KuplennoMagnia"},  {"Litich", "KuplennoLitich"},
    {"Insulin", "KuplennoInsulin"}, {"Morphine", "KuplennoMorpine"},
    {"Eufilin", "KuplennoEufulim"}, {"Etanzilat", "KuplennoEtamzilat"},
    {"Nitro", "KuplennoNitro"},    {"Glukoza", "KuplennoGlukoza"},
    {"Streptokinaza", "KuplennoStreptokinaza"}, {"Geparin", "KuplennoGeparin"},
    {"ActivUgol", "KuplennoActivUgol"}, {"Emoxypin", "KuplennoEmoxypin"},
    {"Dopamin", "KuplennoDopamin"}, {"Acizol", "KuplennoAcizol"},
};
// Unlike the drugs, a procedure is labelled by "view." plus its trigger, so `shownBy` needs no set
// beginning here.
const Carried kProcedures[] = {
    {"VenoznDostup", nullptr},           {"OchistkaDih", nullptr},
    {"Konikotomiya", "Actionkonikotomiya"}, {"PunkziaPlevr", "ActionPlevral"},
    {"PunkziyaPericarda", "ActionPericard"}, {"Cryo", "ActionCryo"},
    {"Promivanie", "ActionProm"},
};
// Each investigation button is its own control: the bar runs and the examination is made.
const char* const kResearch[] = {"ResearchTemperature", "ResearchGlukoze", "ResearchLungs",
                                 "ResearchHeart",       "ResearchCO",      "ResearchInsult"};
// The card lists the findings in this order, each while its object is shown and in that object's
// own text.
const char* const kFindings[] = {"Gipoglick", "Giperglick", "NormGlick", "AuskulNorm", "AuskulBad", "AuskulHeartNorm",
                                 "AuskulHeartBad", "COBad", "CONorm", "ONMKBad", "ONMKNorm"};
// Consciousness and pain, from the worst.
const char* const kConsciousness[] = {"BezSoznaniya", "OchenSilnaya", "Silnaya", "Srednya", "Slabaya", "Net"};

// The diagnosis numbers 1 to 22 and their condition flags.
const char* const kConditions[22] = {
    "VentricalFibrillationbool", "Bleedingbool",   "FibrilationPredserdiybool", "Infarctbool",
    "Cherepnobool",              "Asfiksiyabool",  "Stenocardiyabool",          "ONMKbool",
    "Septicalbool",              "PneumoToraksbool", "Lihoradkabool",           "GipoGlickbool",
    "GiperGlickbool",            "HeartTamponadebool", "GiperCrizbool",         "HOBLbool",
    "InnerBleedingbool",         "COpoisoningbool", "Poisoningbool",            "TELAbool",
    "LungsOtekbool",             "Obmorokbool",
};

// The condition markers s1 to s22, in the order the conditions are catalogued.
const char* const kMarkers[22] = {
    "VentricalFibrillationbool", "Bleedingbool",     "TELAbool",           "HOBLbool",      "ONMKbool",
    "Infarctbool",               "InnerBleedingbool", "GipoGlickbool",     "GiperGlickbool", "Septicalbool",
    "Cherepnobool",              "HeartTamponadebool", "LungsOtekbool",     "Asfiksiyabool", "COpoisoningbool",
    "PneumoToraksbool",          "Obmorokbool",      "FibrilationPredserdiybool", "Stenocardiyabool",
    "Lihoradkabool",             "Poisoningbool",    "GiperCrizbool",
};

// The marker of a diagnosis number.
std::string markerOf(int number) {
    // The two tables hold the same 22 flags in different orders, so a diagnosis number has to be
    // matched to its marker by name. Number 4 is Infarctbool, which stands at index 5 of kMarkers,
    // so the answer is "s6". The number must lie in 1 to 22, since it indexes kConditions
    // directly.
    for (int m = 0; m < 22; ++m)
        if (std::string(kMarkers[m]) == kConditions[number - 1]) return "s" + std::to_string(m + 1);
    // Not reached while both tables hold the same names.
    return "";
}

// Each name serves three times: as the object that shows the panel, as "view." plus the name for
// its text, and with "Title" added for its heading.
const char* const kTutorials[] = {"Welcome", "AmiodaronTutorial", "HomeTutorial"};

// A panel over the call dims what lies under it.
void dimIfCovered(const Ui& ui) {
    // Call this last in a window, just before End: a draw list paints in order, so the veil must
    // follow the content it darkens. At alpha 150 of 255 about 40% of the picture still comes
    // through.
    if (!ui.covered) return;
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(p, add(p, sz), IM_COL32(0, 0, 0, 150));
}

// A small caption over a group of controls.
void caption(Ui& ui, const std::string& s, float type) {
    // The scale goes back to `type` and not to 1, because the caller sets the rest of its window
    // at that scale. With `type` at 0.9 the caption is drawn at 0.738.
    ImGui::SetWindowFontScale(0.82f * type);
    ui.label(s, kCaption, false);
    ImGui::SetWindowFontScale(type);
}

// The heading of a panel over the call.
void title(Ui& ui, const std::string& s, ImVec4 color) {
    // The big font is optional; without it the heading keeps the current font. Where it is used,
    // both the scale and the font are put back before the separator, so what follows is set in the
    // ordinary size.
    if (ui.bigFont) {
        ImGui::PushFont(ui.bigFont);
        ImGui::SetWindowFontScale(0.7f);
    }
    ui.label(s, color);
    if (ui.bigFont) {
        ImGui::SetWindowFontScale(1.0f);
        ImGui::PopFont();
    }
    ImGui::Separator();
}

// Lays buttons out in rows of `columns` equal cells.
class Grid {
public:
    // The cell width comes from the room left at the cursor, so a Grid has to be made inside the
    // window it fills, after any change to the item spacing. With 600 px, 3 columns and a spacing
    // of 6, a cell is (600 - 12) / 3 = 196 px wide.
    Grid(int columns, float height) : columns_(columns), height_(height) {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        width_ = (ImGui::GetContentRegionAvail().x - spacing * static_cast<float>(columns - 1)) /
                 static_cast<float>(columns);
    }
    // The size of the next cell (`span` cells wide), after placing it on its row.
    ImVec2 cell(int span = 1) {
        // The next cell joins the current row only if that row has begun and the span still fits.
        // Otherwise SameLine is left out, and ImGui's cursor already stands at the start of a new
        // row.
        if (n_ % columns_ != 0 && n_ % columns_ + span <= columns_) ImGui::SameLine();
        // The cells left over in a row are counted as used, so that the remainder by `columns_`
        // stays the true column. With 3 columns and 2 cells used, a span of 2 moves the count to 3
        // and then to 5, two cells into the second row.
        if (n_ % columns_ + span > columns_) n_ += columns_ - n_ % columns_;
        n_ += span;
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // A wide cell also takes in the gaps it bridges, which keeps its right edge in line with
        // the rows above: two cells of 196 with a spacing of 6 make 398.
        return {width_ * static_cast<float>(span) + spacing * static_cast<float>(span - 1), height_};
    }

private:
    int columns_;
    float height_;
    float width_ = 0;
    // Cells given out so far, with those skipped at the ends of rows.
    int n_ = 0;
};

}  // namespace

// Needed whenever the scene changes. `rises_` is keyed by the objects' addresses, which mean
// nothing in another scene. The times of -10 lie well outside the 0.25 s and 0.35 s in which a
// press or a shock is drawn. With `shocks_` empty, the next draw() takes the shock count as its
// starting point instead of as a new shock.
void GameView::reset() {
    rises_.clear();
    compressedAt_ = -10;
    ready_ = false;
    shockedAt_ = -10;
    shocks_.reset();
    music_ = -1;  // the menu may have changed the track
}

bool GameView::covering(GameScene& scene, Ui& ui) const {
    // These are the panels drawPanels can put over the call. A panel added there belongs here too,
    // or the call beneath it would stay bright and keep answering keys and the wheel.
    for (const char* p : {"Welcome", "AmiodaronTutorial", "HomeTutorial", "BrainDeath", "BrainDeathDeath",
                          "DiagnosPanel", "FinalPanel", "NeVseSostoytaniya", "SettingsPanel", "LeavePanel"})
        if (ui.shown(scene, p)) return true;
    return false;
}

int GameView::zoomPercent(GameScene& scene, Ui& ui) const {
    const SceneObject* slider = ui.find(scene, "ScaleUI");
    // The object holds a fraction and the view works in whole percent. Rounding keeps a fraction
    // just under its mark from losing one: 0.2999 gives 30, where cutting off would give 29. With
    // no slider in the scene the zoom reads 0.
    return slider ? static_cast<int>(std::lround(slider->sliderValue * 100.0f)) : 0;
}

void GameView::draw(GameScene& scene, Ui& ui, double realSeconds) {
    // Presses, jolts and flashes are timed by this real clock and not by game time, so they last
    // as long at x5 as at x1 and the flashing goes on in a paused call.
    now_ = realSeconds;
    // The triggers are read here, before drawPatient uses the two values they set. The cast is
    // needed because find() gives a const object and the list has to be emptied.
    if (SceneObject* telo = const_cast<SceneObject*>(ui.find(scene, "TeloAnimation"))) {
        for (const std::string& t : telo->triggers) {
            if (t == "Start") compressedAt_ = now_;
            if (t == "Wait") ready_ = true;
        }
        // Emptying the list makes each trigger count once. Left in place, a single "Start" would
        // renew `compressedAt_` every frame and the pressing hand would never lift.
        telo->triggers.clear();
    }
    // A shock jolts the body; the charge is spent with it.
    if (const SceneObject* shock = ui.find(scene, "ButtonDisable")) {
        // A shock is a rise count above the one seen in the last frame. Right after reset() there
        // is no earlier count to compare with, so shocks already counted by the object do not jolt
        // the body.
        if (shocks_ && shock->rises() > *shocks_) {
            shockedAt_ = now_;
            ready_ = false;
        }
        shocks_ = shock->rises();
    }
    // Without the pads there is no charged pose. This comes after the triggers are read, so it
    // also overrules a "Wait" taken in the same frame.
    if (!ui.shown(scene, "Electrode")) ready_ = false;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The camera shakes with the ambulance when the player allows it.
    ImVec2 shake{0, 0};
    // The picture shakes only with the player's setting on, a shake present and the game clock
    // running; in a paused call it stands still.
    if (scene.services().store.getInt(keys::Shake) != 0 && !scene.cameraShake.shakes().empty() &&
        scene.services().scheduler.speed() > 0) {
        // Of several shakes the last in the list is used alone; they are not added up.
        const auto& s = *scene.cameraShake.shakes().back();
        const double t = scene.services().scheduler.now() - s.startedAt;
        // The strength grows evenly over the fade-in, measured in game time: 0.5 s into a fade of
        // 2 s it is a quarter. A fade-in of zero starts at full strength, which also avoids
        // dividing by it.
        const float k = s.fadeIn > 0 ? std::min(1.0f, static_cast<float>(t) / s.fadeIn) : 1.0f;
        const float amp = s.magnitude * 6.0f * k;
        // Roughness sets the pace in real time: 0 gives 8 radians a second, and 1 gives 38, about
        // six swings a second.
        const auto w = static_cast<float>(now_ * (8.0 + 30.0 * static_cast<double>(s.roughness)));
        // The second axis runs 1.7 times as fast and starts a radian ahead, so the picture wanders
        // instead of sliding to and fro along one line. A magnitude of 1 moves it at most 6 px on
        // each axis.
        shake = {amp * std::sin(w), amp * std::sin(1.7f * w + 1.0f)};
    }

    // The layout follows the window: a bar on top, the monitor and the patient
    // on the left, the controls on the right.
    const float top = std::floor(std::clamp(display.y * 0.065f, 40.0f, 52.0f));
    // Whole pixels keep the windows edge to edge. A display of 1280 by 720 gives a bar of 46, a
    // left side of 563, a monitor and a lower part of 337 each, and a patient window 202 wide; the
    // card takes the other 361.
    const float left = std::floor(display.x * 0.44f);
    const float monitorH = std::floor((display.y - top) * 0.5f);
    const float rest = display.y - top - monitorH;
    const float body = std::floor(left * 0.36f);
    // This has to be set before the windows below are drawn, as they read it to dim themselves and
    // to lock the zoom slider. It is cleared again before drawPanels, whose own buttons must work.
    ui.covered = covering(scene, ui);
    drawTopBar(scene, ui, {{0, 0}, {display.x, top}});
    // Only the monitor and the patient get the shake added to their place; the bar, the card and
    // the controls stay where they are under the pointer.
    drawMonitor(scene, ui, {add({0, top}, shake), {left, monitorH}});
    drawPatient(scene, ui, {add({0, top + monitorH}, shake), {body, rest}});
    drawCard(scene, ui, {{body, top + monitorH}, {left - body, rest}});
    drawControls(scene, ui, {{left, top}, {display.x - left, display.y - top}});
    ui.covered = false;
    drawPanels(scene, ui, display);
}

void GameView::drawTopBar(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.13f, 0.18f, 1});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {8, 6});
    ImGui::Begin("##calltop", nullptr, kFixed);
    // The window's padding of 6 px above and below is taken off: a bar of 46 leaves buttons 34
    // high.
    const float h = box.size.y - 12;
    const float speed = scene.services().scheduler.speed();
    const bool death = scene.services().store.getInt(keys::Mode) == 1;

    // The call clock: the way to hospital, or how long the patient has lived.
    ImGui::AlignTextToFramePadding();
    {
        if (ui.shown(scene, "TimePanel")) {
            // `tag` is never read; what counts is how long it lives. Widgets recorded while it is
            // in scope are put down to the named object, which is why so many calls in these
            // methods sit in braces of their own.
            auto tag = ui.of("TimePanel");
            ui.record("panel", "clock", ImGui::GetCursorScreenPos(),
                      add(ImGui::GetCursorScreenPos(), {box.size.x * 0.18f, h}));
            // With the panel shown but the timer hidden, the caption stands without digits. The
            // tag then names no object, so the label does not count as a drawing of Timeer.
            const bool ticking = ui.shown(scene, "Timeer");
            auto clock = ui.of(ticking ? "Timeer" : "");
            ui.label(ui.text(death ? "view.Elapsed" : "view.Transport") + " " + (ticking ? ui.textOf(scene, "Timeer") : ""),
                     kYellow, false);
        } else {
            ui.label(ui.text(death ? "view.DeathCall" : "view.Call"), kGrey, false);
        }
    }
    // A fixed share of the bar, not the end of the clock's text, so the speed buttons do not shift
    // as the digits change.
    ImGui::SameLine(std::floor(box.size.x * 0.19f));
    // Buttons as wide as their labels, with room to spare.
    auto wide = [](const std::string& label) {
        // The text decides the width, with a floor of 56 px: a label 80 px wide gets a button of
        // 104.
        return std::max(56.0f, ImGui::CalcTextSize(shownText(label).c_str()).x + 24);
    };
    // The green colour is pushed and popped under the same unchanged flag, so the style stack
    // stays even. The closing SameLine keeps the next button on this row.
    auto speedButton = [&](const std::string& label, const char* control, bool active) {
        if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.55f, 0.3f, 1});
        ui.button(label, control, std::nullopt, true, {wide(label), h});
        if (active) ImGui::PopStyleColor();
        ImGui::SameLine();
    };
    speedButton(ui.text("view.Pause") + " [P]", "Pause", speed == 0);
    speedButton("x1 [1]", "unPause", speed == 1);
    {
        auto tag = ui.of(ui.shown(scene, "SpeedObject15") ? "SpeedObject15" : "");
        speedButton("x2 [2]", "Speed2X", speed == 2);
    }
    {
        // The toggle goes up to x5 from normal speed and back to x1 from a fast one.
        const bool fast = ui.shown(scene, "SpeedObject") || ui.shown(scene, "SpeedObject15");
        auto tag = ui.of(ui.shown(scene, "SpeedObject") ? "SpeedObject" : "");
        speedButton(ui.text(fast ? "view.SpeedDown" : "view.SpeedUp") + " [5]##toggle", "Speed", speed == 5);
    }
    // Settings and the way out, on the right.
    const std::string settings = ui.text("view.Settings") + "##open";
    const std::string leave = ui.text("view.Leave") + " [Esc]";
    // The pair is set flush right by taking its whole width off the bar, with the gap between the
    // two and the 8 px of padding. Widths of 120 and 110 with a gap of 8 put the first at 1034 in
    // a bar of 1280.
    ImGui::SameLine(box.size.x - wide(settings) - wide(leave) - ImGui::GetStyle().ItemSpacing.x - 8);
    if (ui.plainButton(settings, true, {wide(settings), h}, "show SettingsPanel")) ui.push("show SettingsPanel");
    ImGui::SameLine();
    if (ui.plainButton(leave, true, {wide(leave), h}, "show LeavePanel")) {
        // The pause is sent ahead of the question, so the call is to stand still while the player
        // decides. The Esc branch in key() sends the same two controls in the same order; keep the
        // two alike.
        ui.push("Pause");
        ui.push("show LeavePanel");
    }
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}

void GameView::drawMonitor(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::Begin("##monitor", nullptr, kFixedClear);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = add(box.pos, {6, 6});
    const ImVec2 p1 = add(box.pos, {box.size.x - 6, box.size.y - 6});
    dl->AddRectFilled(p0, p1, u32({0, 0, 0, 1}), 10);
    dl->AddRect(p0, p1, u32({0.3f, 0.32f, 0.35f, 1}), 10, 0, 3);
    ui.record("panel", "monitor", p0, p1);

    ImFont* font = ImGui::GetFont();
    const float fs = ImGui::GetFontSize();
    const float w = p1.x - p0.x, h = p1.y - p0.y;
    // The traces take the left 66% of the monitor's width and the readouts start at 68%.
    // Downwards, the ECG ends at 44% of the height, the pulse wave fills 48% to 74%, and the
    // gauges begin at 78%; moving one of these limits means checking its neighbours.
    const float traceX0 = p0.x + 10, traceX1 = p0.x + w * 0.66f;
    const float ecgY0 = p0.y + 10, ecgY1 = p0.y + h * 0.44f;
    const float spoY0 = p0.y + h * 0.48f, spoY1 = p0.y + h * 0.74f;
    for (float gx = traceX0; gx <= traceX1; gx += 24) dl->AddLine({gx, ecgY0}, {gx, spoY1}, u32({0, 0.16f, 0.05f, 1}));
    for (float gy = ecgY0; gy <= spoY1; gy += 24) dl->AddLine({traceX0, gy}, {traceX1, gy}, u32({0, 0.16f, 0.05f, 1}));

    // Draws one trace from the trail its head object has left, in the window from `lo` to `hi`.
    // The caption appears even while the head is off, but then the lambda returns early and no
    // trace is recorded.
    auto trace = [&](const char* name, float lo, float hi, float y0, float y1, ImVec4 color, const char* label) {
        dl->AddText({traceX0 + 4, y0}, u32(color), ui.text(label).c_str());
        const SceneObject* head = ui.find(scene, name);
        if (!head || !head->activeSelf()) return;
        // Turns a point of the scene into a point of the screen. Sideways -46.3 falls on the left
        // edge and 15.4 on the right; upwards the sign turns, since screen y grows downwards. The
        // height is clamped, so a spike beyond the window is flattened at its edge. The ECG base
        // of 398.8 lies 10 of 26 units up, at 38% of the height.
        auto at = [&](Vec3 v) {
            const float fx = (v.x - kSweepLeft) / (kSweepRight - kSweepLeft);
            const float fy = std::clamp((v.y - lo) / (hi - lo), 0.0f, 1.0f);
            return ImVec2{traceX0 + fx * (traceX1 - traceX0), y1 - fy * (y1 - y0)};
        };
        const auto& pts = head->trail.points;
        const float thick = 1.6f * head->trail.widthMultiplier;
        // Since the last wrap the head draws the new sweep; of the older sweep only
        // what lies ahead of the head is left, wiped just in front of it as on a real monitor.
        const float headX = head->position().x;
        // The index of the first point of the newest sweep, or 0 if the trail never jumped back.
        // The loop runs to the end, so the last jump wins: x values of 10, 14, -46 and -44 give 2.
        std::size_t wrap = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (pts[i].pos.x < pts[i - 1].pos.x) wrap = i;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            // The segment across a jump would be a streak over the whole width, from the end of
            // one sweep to the start of the next, so it is left out.
            if (i == wrap || pts[i].pos.x < pts[i - 1].pos.x) continue;
            // An older segment stays only if it begins beyond the head and the gap: with the head
            // at -20, those starting left of -17.5 are gone.
            if (i < wrap && pts[i - 1].pos.x < headX + kWipe) continue;
            dl->AddLine(at(pts[i - 1].pos), at(pts[i].pos), u32(color), thick);
        }
        if (head->trail.emitting) dl->AddCircleFilled(at(head->position()), 2.5f, u32(color));
        auto tag = ui.of(name);
        ui.record("trace", name, {traceX0, y0}, {traceX1, y1});
    };
    trace("ECGtrail", kEcgBase - 10, kEcgBase + 16, ecgY0, ecgY1, kGreen, "view.ECG");
    trace("SpO2trail", kPulseBase - 6, kPulseBase + 6, spoY0, spoY1, kCyan, "view.Pleth");
    // Faster than normal the traces are off: the monitor says so, lest a
    // rhythm change pass unseen.
    if (!ui.shown(scene, "ECGtrail") || !ui.shown(scene, "SpO2trail")) {
        // One trace being off is enough for the notice. It is centred on the strip between the two
        // windows.
        const std::string notice = ui.text("view.TracesOff");
        const ImVec2 at{traceX0 + 8, (ecgY1 + spoY0) * 0.5f - fs * 0.5f};
        // Measured with the same wrap width that AddText gets below, so the backing grows with a
        // notice that runs over several lines.
        const ImVec2 size = ImGui::CalcTextSize(notice.c_str(), nullptr, false, traceX1 - traceX0 - 16);
        dl->AddRectFilled(add(at, {-6, -4}), add(at, {size.x + 6, size.y + 4}), u32({0.35f, 0.25f, 0.0f, 1}), 4);
        dl->AddText(font, fs, at, u32(kYellow), notice.c_str(), nullptr, traceX1 - traceX0 - 16);
        ui.record("text", notice, add(at, {-6, -4}), add(at, {size.x + 6, size.y + 4}));
    }

    // A paused call says so where the player looks.
    if (scene.services().scheduler.speed() == 0 && !ui.covered) {
        const std::string paused = ui.text("view.Paused");
        const ImVec2 size = ImGui::CalcTextSize(paused.c_str());
        const ImVec2 at{(traceX0 + traceX1 - size.x) * 0.5f, ecgY0 + 6};
        dl->AddRectFilled(add(at, {-8, -4}), add(at, {size.x + 8, size.y + 4}), u32({0.45f, 0.25f, 0.0f, 0.9f}), 4);
        dl->AddText(at, u32(kWhite), paused.c_str());
        ui.record("text", paused, add(at, {-8, -4}), add(at, {size.x + 8, size.y + 4}));
    }

    // Readouts on the right, alarms flash behind their value.
    const bool flashOn = std::fmod(now_, 0.8) < 0.45;
    // Without the big font the values are set in the ordinary one, aimed at 2.2 times its size.
    ImFont* bigFont = ui.bigFont ? ui.bigFont : font;
    const float rx = p0.x + w * 0.68f, rw = w * 0.31f;
    // Four equal boxes stand one above the other, and `y` moves down by one box after each
    // readout.
    const float box4 = (h - 12) / 4.0f;
    // The value may be no taller than what the box leaves under its caption. A monitor 325 px high
    // gives boxes of 78.25, so with a caption of 16 px the value stops at 56.25.
    const float big = std::min(ui.bigFont ? ui.bigFont->FontSize : fs * 2.2f, box4 - fs - 6);
    auto readout = [&](float y, const char* label, const std::string& value, ImVec4 color, const char* alarm,
                       const char* object) {
        const ImVec2 b0{rx, y}, b1{rx + rw, y + box4 - 4};
        // The alarm is recorded for as long as its object is shown, although the red is painted
        // only for 0.45 s of every 0.8 s; whoever reads the widgets does not depend on the flash.
        // The red goes in first so that caption and value lie over it.
        if (alarm && ui.shown(scene, alarm)) {
            auto tag = ui.of(alarm);
            if (flashOn) dl->AddRectFilled(b0, b1, u32({0.75f, 0.05f, 0.05f, 1}), 6);
            ui.record("alarm", alarm, b0, b1);
        }
        dl->AddText({rx + 6, y + 2}, u32(color), ui.text(label).c_str());
        // A long value (a high pressure with its mean) shrinks to stay in its box.
        const float wide = bigFont->CalcTextSizeA(big, FLT_MAX, 0, value.c_str()).x;
        // Shrinks in proportion to the overrun: in a column of 150 px, 138 are usable, and a value
        // 184 wide is set at three quarters of its size.
        const float fit = wide > rw - 12 ? big * (rw - 12) / wide : big;
        dl->AddText(bigFont, fit, {rx + 6, y + 2 + fs}, u32(color), value.c_str());
        auto tag = ui.of(object);
        ui.record("text", ui.text(label) + " " + value, b0, b1);
    };
    float y = p0.y + 6;
    readout(y, "view.HR", ui.textOf(scene, "HRValue"), kGreen, "Alarm1", "HRValue");
    // The same object drives the pulse tone: sounds() plays it when the object's rise count goes
    // up.
    if (ui.shown(scene, "HRObject")) {
        // The beat indicator: a heart that lights on each detected beat.
        const ImVec2 c{rx + rw - 22, y + 20};
        dl->AddCircleFilled({c.x - 6, c.y}, 7, u32(kGreen));
        dl->AddCircleFilled({c.x + 6, c.y}, 7, u32(kGreen));
        dl->AddTriangleFilled({c.x - 13, c.y + 2}, {c.x + 13, c.y + 2}, {c.x, c.y + 17}, u32(kGreen));
        auto tag = ui.of("HRObject");
        ui.record("image", "beat", {c.x - 13, c.y - 7}, {c.x + 13, c.y + 17});
    }
    y += box4;
    readout(y, "view.SpO2", ui.textOf(scene, "SpO2Value"), kCyan, "Alarm2", "SpO2Value");
    {
        // The two alarm limits stand one under the other at the right edge of the readout, the
        // upper limit on top.
        const float wx = rx + rw - 34, wy = y + 4 + fs;
        auto tag = ui.of("SpO2Max");
        dl->AddText({wx, wy}, u32(kCyan), ui.textOf(scene, "SpO2Max").c_str());
        ui.record("text", ui.textOf(scene, "SpO2Max"), {wx, wy}, {rx + rw, wy + fs});
        auto low = ui.of("SpO2Min");
        dl->AddText({wx, wy + fs}, u32(kCyan), ui.textOf(scene, "SpO2Min").c_str());
        ui.record("text", ui.textOf(scene, "SpO2Min"), {wx, wy + fs}, {rx + rw, wy + 2 * fs});
    }
    y += box4;
    {
        // Nothing is painted here: the mean appears in brackets in the readout below. That readout
        // is tagged ADs, so ADmean is recorded on its own.
        auto mean = ui.of("ADmean");
        ui.record("text", ui.textOf(scene, "ADmean"), {rx, y}, {rx + rw, y + box4 - 4});
    }
    readout(y, "view.NIBP", ui.textOf(scene, "ADs") + " (" + ui.textOf(scene, "ADmean") + ")", kWhite, "Alarm3", "ADs");
    y += box4;
    readout(y, "view.RR", ui.textOf(scene, "RRObject"), kYellow, nullptr, "RRObject");

    // Volumes and the brain gauge along the foot of the monitor.
    const float gy = p0.y + h * 0.78f, gh = std::max(8.0f, h * 0.05f);
    auto gauge = [&](float x0, float x1, float yy, const char* label, float fraction, ImVec4 color,
                     const char* object) {
        dl->AddText({x0, yy - 1}, u32(kGrey), ui.text(label).c_str());
        // The caption gets 90 px, or 40% of the gauge where that is less: a gauge 150 px wide
        // starts its bar at 60.
        const float bx = x0 + std::min(90.0f, (x1 - x0) * 0.4f);
        dl->AddRect({bx, yy}, {x1, yy + gh}, u32(kGrey));
        // The fill is clamped to the frame and keeps 1 px inside it, so a fraction below 0 draws
        // an empty bar and one above 1 a full one.
        dl->AddRectFilled({bx + 1, yy + 1}, {bx + 1 + (x1 - bx - 2) * std::clamp(fraction, 0.0f, 1.0f), yy + gh - 1},
                          u32(color));
        auto tag = ui.of(object);
        ui.record("bar", ui.text(label), {x0, yy}, {x1, yy + gh});
        // Sets the percentage on the widget just recorded, so it must directly follow record():
        // anything recorded in between would get the number instead.
        ui.widgets.back().value = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    };
    // An object missing from the scene gives an empty gauge.
    auto scaleY = [&](const char* name) {
        const SceneObject* o = ui.find(scene, name);
        return o ? o->localScale.y : 0.0f;
    };
    const float mid = traceX0 + (traceX1 - traceX0) * 0.5f;
    gauge(traceX0, mid - 8, gy, "view.BloodVolume", scaleY("BloodActive"), kRed, "BloodActive");
    // A full depot stands at 2 on its bar's scale.
    gauge(mid + 8, traceX1, gy, "view.DepoBlood", scaleY("DepoBlood") / 2.0f, kOrange, "DepoBlood");
    float brain = 0;
    // The brain's state is read from how far its marker has moved: x = -112.06 is 0, 53.42 is 1,
    // and -29.32 is one half. With no marker it stays 0.
    if (const SceneObject* m = ui.find(scene, "BrainMarker")) brain = (m->position().x + 112.06f) / 165.48f;
    // Green above 0.5, yellow above 0.2, red from there down; exactly 0.5 is already yellow. The
    // gauge stands 1.8 bar heights below the two volumes and spans the width of both.
    gauge(traceX0, traceX1, gy + gh * 1.8f, "view.Brain", brain, brain > 0.5f ? kGreen : brain > 0.2f ? kYellow : kRed,
          "BrainMarker");
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawPatient(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::Begin("##patient", nullptr, kFixedClear);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 o = add(box.pos, {6, 4});
    const float fw = box.size.x - 12;
    const float sliderH = ImGui::GetFrameHeight();
    // The picture gets what the zoom slider and the margins leave of the window's height.
    const float fh = box.size.y - 14 - sliderH;
    // Kept for wheel(), which zooms only while the pointer is over this picture as it was last
    // drawn.
    patientMin_ = o;
    patientMax_ = add(o, {fw, fh});

    // The inside of the ambulance, the stretcher seen from above; the
    // beacon's light falls in through the window while it flashes.
    dl->AddRectFilled(o, add(o, {fw, fh}), u32({0.17f, 0.19f, 0.22f, 1}), 8);
    if (ui.shown(scene, "Migal")) {
        // The corners go clockwise from the top left: both upper ones are tinted and both lower
        // ones clear, so the light fades out a quarter of the way down.
        dl->AddRectFilledMultiColor(o, add(o, {fw, fh * 0.25f}), u32({0.2f, 0.35f, 1.0f, 0.55f}),
                                    u32({0.2f, 0.35f, 1.0f, 0.55f}), u32({0.2f, 0.35f, 1.0f, 0}),
                                    u32({0.2f, 0.35f, 1.0f, 0}));
        auto tag = ui.of("Migal");
        ui.record("image", "beacon", o, add(o, {fw, fh * 0.25f}));
    }
    // The camera comes closer as the zoom grows: the patient is drawn larger.
    float zoom = 0;
    // The camera's own place decides, not the slider: z = -20 is no zoom, -13.8 is full, and -16.9
    // is half, which makes `k` 1.35.
    if (const SceneObject* camera = ui.find(scene, "MainCamera")) zoom = std::clamp((camera->position().z + 20.0f) / 6.2f, 0.0f, 1.0f);
    const float k = 1.0f + 0.7f * zoom;
    {
        auto tag = ui.of("MainCamera");
        ui.record("image", "patient view " + std::to_string(static_cast<int>(std::lround(zoom * 100))) + "%", o,
                  add(o, {fw, fh}));
    }
    // The enlarged body can reach past the picture, and the clip keeps it off the neighbouring
    // windows. It is popped before the slider, which lies below the picture and would otherwise be
    // cut away.
    dl->PushClipRect(o, add(o, {fw, fh}), true);
    const SceneObject* telo = ui.find(scene, "Telo");
    // Bloodied is told by the material the body wears, compared with the blood material of the
    // call's conditions.
    const bool bloodied = telo && telo->material == scene.central.sostoyaniya->Blood;
    // A compression is drawn for a quarter of a second after its trigger; a new one within that
    // time simply extends it.
    const bool pressing = now_ - compressedAt_ < 0.25;
    const bool jolted = now_ - shockedAt_ < 0.35;
    // Skin follows the blood's oxygen: pink, pale, then blue.
    const float sat = scene.central.blood ? std::clamp((scene.central.blood->Sp02Real - 60.0f) / 35.0f, 0.0f, 1.0f) : 1;
    // A saturation of 95 or more gives the full pink of 0.93, 0.76, 0.62, and 60 or less the
    // bluish 0.62, 0.62, 0.72. At 77.5, halfway, the skin is 0.775, 0.69, 0.67. A scene without
    // blood counts as fully saturated.
    const ImU32 skin = u32({0.62f + 0.31f * sat, 0.62f + 0.14f * sat, 0.72f - 0.1f * sat, 1});
    const ImU32 shirt = u32(bloodied ? ImVec4{0.62f, 0.1f, 0.1f, 1} : ImVec4{0.3f, 0.45f, 0.7f, 1});
    const ImU32 trousers = u32({0.22f, 0.25f, 0.35f, 1});
    // The body is measured in `u`, so the zoom enlarges all its parts together. The tighter side
    // decides: a picture of 190 by 300 allows 41.3 by width and 32.6 by height, so `u` is 32.6, or
    // 55.4 at full zoom.
    const float u = std::min(fw / 4.6f, fh / 9.2f) * k;
    // A shock shifts the centre line to and fro by up to a quarter of a unit, about three swings
    // in its 0.35 s. The body, its dressings and the stretcher are all placed from `cx`, so they
    // move as one.
    const float cx = o.x + fw * 0.5f + (jolted ? u * 0.25f * std::sin(static_cast<float>(now_) * 60.0f) : 0.0f);
    const float top = o.y + fh * 0.5f - 4.4f * u;
    // The stretcher.
    dl->AddRectFilled({cx - 2.0f * u, top - 0.4f * u}, {cx + 2.0f * u, top + 9.0f * u}, u32({0.8f, 0.82f, 0.85f, 1}), 6);
    // Seen from above, a press shows as a narrower chest: 0.18 of a unit is taken off each side.
    const float chestDip = pressing ? u * 0.18f : 0.0f;
    // Charged: the arms lie out from the body, clear of the shock.
    const float armOut = ready_ ? u * 0.5f : 0.0f;
    dl->AddCircleFilled({cx, top + 0.8f * u}, u * 0.7f, skin);
    dl->AddRectFilled({cx - 0.9f * u + chestDip, top + 1.6f * u}, {cx + 0.9f * u - chestDip, top + 4.6f * u}, shirt,
                      u * 0.3f);
    dl->AddRectFilled({cx - 1.25f * u - armOut, top + 1.8f * u}, {cx - 0.9f * u - armOut, top + 4.3f * u}, skin, 4);
    dl->AddRectFilled({cx + 0.9f * u + armOut, top + 1.8f * u}, {cx + 1.25f * u + armOut, top + 4.3f * u}, skin, 4);
    dl->AddRectFilled({cx - 0.75f * u, top + 4.6f * u}, {cx - 0.08f * u, top + 8.2f * u}, trousers, 4);
    dl->AddRectFilled({cx + 0.08f * u, top + 4.6f * u}, {cx + 0.75f * u, top + 8.2f * u}, trousers, 4);
    {
        auto tag = ui.of("Telo");
        // Zoomed in, the body reaches past the view: the part in sight is what is drawn.
        ui.record("image", std::string("body") + (bloodied ? " bloodied" : "") + (pressing ? " compressed" : "") +
                               (ready_ ? " ready" : "") + (jolted ? " shocked" : ""),
                  {std::max(o.x, cx - 2.0f * u), std::max(o.y, top - 0.4f * u)},
                  {std::min(o.x + fw, cx + 2.0f * u), std::min(o.y + fh, top + 9.0f * u)});
    }
    if (bloodied) {
        dl->AddCircleFilled({cx - 0.3f * u, top + 2.8f * u}, u * 0.35f, u32({0.45f, 0.02f, 0.02f, 1}));
        dl->AddCircleFilled({cx + 0.4f * u, top + 6.0f * u}, u * 0.3f, u32({0.5f, 0.03f, 0.03f, 1}));
    }
    if (ui.shown(scene, "AntiBleed")) {
        const ImVec2 b0{cx - 0.95f * u, top + 3.3f * u}, b1{cx + 0.95f * u, top + 3.8f * u};
        dl->AddRectFilled(b0, b1, u32({1, 1, 1, 1}), 2);
        auto tag = ui.of("AntiBleed");
        ui.record("image", "bandage", b0, b1);
    }
    if (ui.shown(scene, "Electrode")) {
        for (ImVec2 e : {ImVec2{cx - 0.45f * u, top + 2.2f * u}, ImVec2{cx + 0.45f * u, top + 3.7f * u}}) {
            dl->AddRectFilled({e.x - u * 0.22f, e.y - u * 0.3f}, {e.x + u * 0.22f, e.y + u * 0.3f},
                              u32({0.85f, 0.85f, 0.8f, 1}), 3);
            dl->AddLine(e, {o.x + fw - 4, e.y + u}, u32({0.1f, 0.1f, 0.1f, 1}), 2);
        }
        auto tag = ui.of("Electrode");
        ui.record("image", "pads", {cx - 0.7f * u, top + 1.9f * u}, {cx + 0.7f * u, top + 4.0f * u});
    }
    // The warning frame blinks, on for half of every 0.6 s, for as long as the charge is ready.
    if (ready_ && std::fmod(now_, 0.6) < 0.3)
        dl->AddRect({cx - 1.9f * u, top - 0.3f * u}, {cx + 1.9f * u, top + 8.9f * u}, u32(kYellow), 8, 0, 2);
    if (pressing) {
        const ImVec2 hand{cx, top + 3.0f * u};
        dl->AddCircleFilled(hand, u * 0.35f, u32({0.75f, 0.6f, 0.5f, 1}));
        dl->AddLine({hand.x + u * 2, hand.y}, hand, u32({0.75f, 0.6f, 0.5f, 1}), u * 0.3f);
    }
    // The drip bag on its hook; the stream runs once a packet is hung.
    {
        // The bag is placed by the picture's own size and not by `u`, so it keeps its place and
        // size while the body grows with the zoom.
        const ImVec2 b0{o.x + 8, o.y + 10}, b1{o.x + 8 + fw * 0.16f, o.y + 10 + fh * 0.2f};
        const SceneObject* bag = ui.find(scene, "BloodAmount");
        // The bag's texture offset runs from -0.12 (full) to 0.65 (empty).
        const float full = bag ? std::clamp((0.65f - bag->textureOffsetY) / 0.77f, 0.0f, 1.0f) : 1.0f;
        dl->AddRect(b0, b1, u32(kGrey), 4);
        // Filled from the bottom up, so the level sinks as the bag empties: a texture offset of
        // 0.265 leaves 0.385 of 0.77, half a bag. With no bag object it is drawn full.
        dl->AddRectFilled({b0.x + 1, b1.y - (b1.y - b0.y - 2) * full - 1}, {b1.x - 1, b1.y - 1},
                          u32({0.6f, 0.05f, 0.08f, 1}), 3);
        auto tag = ui.of("BloodAmount");
        ui.record("image", "blood bag", b0, b1);
        if (ui.shown(scene, "Struya")) {
            const ImVec2 s0{(b0.x + b1.x) * 0.5f, b1.y}, s1{cx - 1.2f * u, top + 2.5f * u};
            dl->AddLine(s0, s1, u32({0.7f, 0.1f, 0.1f, 1}), 2);
            auto drip = ui.of("Struya");
            // The corners are sorted because the zoomed body can bring the arm to the left of the
            // hook, and a recorded box needs its smaller corner first.
            ui.record("image", "drip", {std::min(s0.x, s1.x), s0.y}, {std::max(s0.x, s1.x), std::max(s0.y, s1.y)});
        }
    }
    dl->PopClipRect();

    // The zoom of the camera onto the patient.
    ImGui::SetCursorScreenPos({o.x, o.y + fh + 6});
    ImGui::SetNextItemWidth(fw);
    // The slider works on a copy read afresh from the scene each frame. A change goes out as the
    // ScaleUI control, so the handle stays at the new place only once the scene has taken it.
    int percent = zoomPercent(scene, ui);
    const bool open = !ui.covered;
    if (!open) ImGui::BeginDisabled();
    if (ImGui::SliderInt("##zoom", &percent, 0, 100, (ui.text("view.Zoom") + " %d%%").c_str()) && open)
        ui.push("ScaleUI", percent);
    if (!open) ImGui::EndDisabled();
    {
        auto tag = ui.of("ScaleUI");
        ui.record("slider", ui.text("view.Zoom"), ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), open);
        // These two lines fill in the widget that record() has just added, so nothing may be
        // recorded before them.
        ui.widgets.back().control = "ScaleUI";
        ui.widgets.back().value = percent;
    }
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawCard(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::Begin("##card", nullptr, kFixedClear | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    // The card is made in three passes: the lines are gathered, their height is worked out to
    // choose a type size, and only then are they drawn.
    const float width = ImGui::GetContentRegionAvail().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;

    // The card, line by line: what it says, in which colour, for which object.
    struct Line {
        std::string text;
        ImVec4 color;
        // Empty for a line that stands for no object; among the findings that also marks the
        // heading.
        std::string object;
        bool rule = false;  // a rule above the line
    };
    std::vector<Line> head, body;
    for (const char* r : kReasons)
        if (ui.shown(scene, r)) head.push_back({ui.text("view.CallReason") + ": " + ui.textOf(scene, r), kYellow, r});
    // Before the first course a career call is a routine patient with no reason given.
    PreferenceStore& store = scene.services().store;
    if (store.getInt(keys::Mode) == 0 && store.getInt(keys::Course) < 0 && store.hasKey(keys::Career))
        head.push_back({ui.text("view.Routine"), kOrange, ""});
    const bool identity = ui.shown(scene, "PacientPanel");
    std::vector<Line> who;  // beside the portrait
    int avatar = 0;
    if (identity) {
        // If several pictures are shown the last one counts. With none `avatar` stays 0 and no
        // portrait is drawn, though its square is still left free.
        for (int i = 1; i <= 14; ++i) {
            const std::string n = std::to_string(i);
            if (ui.shown(scene, "Avatar" + n)) avatar = i;
            if (ui.shown(scene, "Name" + n)) who.push_back({ui.textOf(scene, "Name" + n), kWhite, "Name" + n});
        }
        std::string age = ui.text("view.Age") + ": " + ui.textOf(scene, "Age");
        // The object name "Age" is also what the drawing below looks for to put the gender on the
        // same line.
        who.push_back({age, kGrey, "Age"});
        for (int i = 1; i <= 14; ++i) {
            const std::string n = "About" + std::to_string(i);
            if (ui.shown(scene, n)) who.push_back({ui.textOf(scene, n), kGrey, n});
        }
    }
    // Consciousness and pain, as the patient shows them.
    for (const char* c : kConsciousness)
        if (ui.shown(scene, c))
            body.push_back({ui.text(c), std::string(c) == "BezSoznaniya" ? kRed : std::string(c) == "Net" ? kGreen : kOrange, c});
    if (ui.shown(scene, "Symptoms")) {
        std::string line = ui.textOf(scene, "Symptoms");
        // A patient with nothing to tell says so rather than leave the heading bare.
        if (line == ui.text("Symptoms")) line += " " + ui.text("view.NoComplaints");
        body.push_back({line, kWhite, "Symptoms", true});
    }
    int marks = 0;
    for (int i = 1; i <= 22; ++i) marks += ui.shown(scene, "s" + std::to_string(i)) ? 1 : 0;
    // The investigation runs under its bar; its findings are read off after.
    const SceneObject* green = ui.find(scene, "ProgressBargreen");
    const bool examining = scene.central.mainGame->Timer;
    // `bar` can be true only with `green` present, and the bar further down reads `green` without
    // another test on the strength of it.
    const bool bar = examining && green && green->activeSelf();
    std::vector<Line> findings;
    // Results of an earlier examination stay hidden while a new one runs.
    const bool results = ui.shown(scene, "ResearchResults") && !examining;
    if (results) {
        findings.push_back({ui.text("view.ResearchResults"), kCaption, "", true});
        const std::string temperature = ui.textOf(scene, "Temp");
        if (!temperature.empty()) findings.push_back({ui.text("view.Temperature") + ": " + temperature, kCyan, "Temp"});
        for (const char* f : kFindings)
            if (ui.shown(scene, f)) findings.push_back({ui.textOf(scene, f), kCyan, f});
    }

    // A long case is set smaller rather than cut off at the foot of the card.
    ImFont* font = ImGui::GetFont();
    const float base = font->FontSize;
    // Adds up the card's height at a given scale without drawing anything. It has to mirror the
    // drawing below: a row, gap or rule added there needs its share here, or the chosen size will
    // no longer fit.
    auto height = [&](float scale) {
        const float line = base * scale;
        auto lines = [&](const std::vector<Line>& ls, float w) {
            float h = 0;
            for (const Line& l : ls) h += font->CalcTextSizeA(line, FLT_MAX, w, l.text.c_str()).y + spacing + (l.rule ? spacing : 0);
            return h;
        };
        // The portrait is a square three text lines high, so it shrinks along with the type.
        const float side = std::floor(3.0f * (line + spacing));
        float h = lines(head, width) + lines(body, width) + lines(findings, width);
        // Portrait and personal lines stand side by side, so the taller of the two counts, not
        // their sum.
        if (identity) h += std::max(side, lines(who, width - side - 8)) + spacing;
        if (marks) h += line + 2 * spacing;
        if (bar) h += line + 2 * ImGui::GetStyle().FramePadding.y + spacing;
        return h;
    };
    const float room = box.size.y - 2 * ImGui::GetStyle().WindowPadding.y;
    // Goes down in steps of 0.04 until the card fits, and stops at the first value not above 0.62:
    // after 0.64 comes 0.60, the smallest type used. The window does not scroll, so the size is
    // all that can give way.
    float scale = 1.0f;
    while (scale > 0.62f && height(scale) > room) scale -= 0.04f;
    ImGui::SetWindowFontScale(scale);

    // The tag lives until the lambda returns, so each line is put down to its own object alone.
    auto draw = [&](const Line& l) {
        if (l.rule) ImGui::Separator();
        auto tag = ui.of(l.object);
        ui.label(l.text, l.color);
    };
    for (const Line& l : head) draw(l);
    if (identity) {
        auto panel = ui.of("PacientPanel");
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float side = std::floor(3.0f * ImGui::GetTextLineHeightWithSpacing());
        ui.record("panel", "patient", at, {at.x + width, at.y + side});
        if (avatar) {
            // A portrait of the patient: its face, hair and build differ by picture.
            ImDrawList* dl = ImGui::GetWindowDrawList();
            // Pictures 1 to 7 are men and 8 to 14 women, and both halves share the seven skins and
            // hair colours: picture 10 is a woman with index 2.
            const bool woman = avatar > 7;
            const int k = (avatar - 1) % 7;
            const ImVec4 skins[] = {{0.96f, 0.8f, 0.68f, 1}, {0.87f, 0.68f, 0.52f, 1}, {0.93f, 0.76f, 0.62f, 1},
                                    {0.75f, 0.56f, 0.42f, 1}, {0.98f, 0.84f, 0.74f, 1}, {0.82f, 0.62f, 0.48f, 1},
                                    {0.9f, 0.72f, 0.58f, 1}};
            const ImVec4 hairs[] = {{0.2f, 0.14f, 0.1f, 1}, {0.55f, 0.38f, 0.2f, 1}, {0.1f, 0.1f, 0.1f, 1},
                                    {0.75f, 0.75f, 0.72f, 1}, {0.82f, 0.66f, 0.35f, 1}, {0.4f, 0.25f, 0.15f, 1},
                                    {0.6f, 0.2f, 0.1f, 1}};
            const ImVec2 c{at.x + side * 0.5f, at.y + side * 0.52f};
            const float r = side * 0.36f;
            dl->AddRectFilled(at, {at.x + side, at.y + side}, u32({0.25f, 0.3f, 0.38f, 1}), 6);
            if (woman)
                dl->AddRectFilled({c.x - r * 1.1f, c.y - r * 0.6f}, {c.x + r * 1.1f, c.y + r * 1.2f}, u32(hairs[k]),
                                  r * 0.5f);
            dl->AddRectFilled({c.x - r * 1.2f, c.y + r * 1.0f}, {c.x + r * 1.2f, at.y + side},
                              u32({0.35f, 0.45f, 0.6f, 1}), r * 0.4f);
            // Painted from back to front. The hair goes over the top of the face, and a smaller
            // circle of skin then covers its lower part, leaving a cap of hair; the eyes and the
            // mouth must come after that.
            dl->AddCircleFilled(c, r, u32(skins[k]));
            dl->AddCircleFilled({c.x, c.y - r * 0.55f}, r * 0.75f, u32(hairs[k]), 0);
            dl->AddCircleFilled({c.x, c.y + r * 0.12f}, r * 0.82f, u32(skins[k]));
            dl->AddCircleFilled({c.x - r * 0.35f, c.y + r * 0.05f}, r * 0.1f, u32({0.1f, 0.1f, 0.12f, 1}));
            dl->AddCircleFilled({c.x + r * 0.35f, c.y + r * 0.05f}, r * 0.1f, u32({0.1f, 0.1f, 0.12f, 1}));
            dl->AddLine({c.x - r * 0.3f, c.y + r * 0.5f}, {c.x + r * 0.3f, c.y + r * 0.5f}, u32({0.6f, 0.3f, 0.3f, 1}), 2);
            // Gives pictures 2 and 5 a ring round one eye.
            if (!woman && k % 3 == 1)
                dl->AddCircle({c.x - r * 0.35f, c.y + r * 0.05f}, r * 0.22f, u32({0.15f, 0.15f, 0.15f, 1}), 0, 1.5f);
            auto tag = ui.of("Avatar" + std::to_string(avatar));
            ui.record("image", "portrait", at, {at.x + side, at.y + side});
        }
        ImGui::SetCursorScreenPos({at.x + side + 8, at.y});
        ImGui::BeginGroup();
        // ImGui takes the wrap position relative to the window, while `at` is a place on the
        // screen, so the window's left edge is subtracted.
        ImGui::PushTextWrapPos(at.x + width - ImGui::GetWindowPos().x);
        for (const Line& l : who) {
            draw(l);
            // The gender follows the age on its line.
            if (l.object == "Age")
                for (const char* g : {"GenderM", "GenderF"}) {
                    if (!ui.shown(scene, g)) continue;
                    ImGui::SameLine();
                    auto tag = ui.of(g);
                    ui.label(ui.textOf(scene, g), kGrey, false);
                }
        }
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        // The next line starts below whichever ends lower, the portrait or the text beside it;
        // otherwise a patient with few lines would have the following text run into the picture.
        ImGui::SetCursorScreenPos({at.x, std::max(ImGui::GetCursorScreenPos().y, at.y + side + spacing)});
    }
    for (const Line& l : body) draw(l);
    // One mark per condition still to name; what they are is for the diagnosis.
    if (marks) {
        ImGui::AlignTextToFramePadding();
        ui.label(ui.text("view.ToName") + ":", kGrey, false);
        const float side = ImGui::GetTextLineHeight();
        for (int i = 1; i <= 22; ++i) {
            const std::string m = "s" + std::to_string(i);
            if (!ui.shown(scene, m)) continue;
            ImGui::SameLine();
            const ImVec2 p = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddRect(p, {p.x + side, p.y + side}, u32(kOrange), 3, 0, 2);
            ImGui::GetWindowDrawList()->AddText({p.x + side * 0.3f, p.y}, u32(kOrange), "?");
            // Draw list calls do not move ImGui's cursor. This empty item takes up the mark's
            // place, so the next mark goes beside it and not over it.
            ImGui::Dummy({side, side});
            auto tag = ui.of(m);
            ui.record("image", "condition mark", p, {p.x + side, p.y + side});
        }
    }
    if (bar) {
        auto tag = ui.of("ProgressBargreen");
        ui.bar(ui.text("view.Examining"), green->fillAmount, kCyan, {width, 0});
    }
    if (results) {
        auto panel = ui.of("ResearchResults");
        for (const Line& l : findings) {
            // The heading has no object and brings its own separator, since it does not go through
            // `draw`.
            if (l.object.empty()) {
                ImGui::Separator();
                ui.label(l.text, l.color, false);
            } else {
                draw(l);
            }
        }
    }
    ImGui::SetWindowFontScale(1.0f);
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawControls(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::Begin("##controls", nullptr, kFixedClear | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {6, 4});
    // A narrower window sets the many controls in a smaller type.
    const float type = std::clamp(box.size.x / 700.0f, 0.85f, 1.0f);
    // A column of 700 px or more is set at full size, one of 630 at 0.9, and from 595 down the
    // type stays at 0.85.
    ImGui::SetWindowFontScale(type);
    // Rows stay between 24 and 32 px: a column 600 px high gives 28.
    const float rowH = std::floor(std::clamp(box.size.y * 0.048f, 24.0f, 32.0f));
    const Actions& a = *scene.central.actions;

    if (ui.shown(scene, "Decision")) {
        auto tag = ui.of("Decision");
        Grid g(2, rowH + 4);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.45f, 0.3f, 1});
        ui.button(ui.text("view.ChooseHome"), "ChooseHome", std::nullopt, true, g.cell());
        ImGui::PopStyleColor();
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.5f, 0.22f, 0.2f, 1});
        ui.button(ui.text("view.ChooseHospital"), "ChooseHospital", std::nullopt, true, g.cell());
        ImGui::PopStyleColor();
    }

    // Hands, bag and ventilator, by the level of the kit.
    int ivl = 0;
    // The highest level shown wins, and it keeps the buttons of the levels below: level 2 offers
    // Breath and OxyBreath but not AutoBreath.
    for (int i = 1; i <= 3; ++i)
        if (ui.shown(scene, "IVL" + std::to_string(i))) ivl = i;
    {
        std::string heading = ui.text("view.Resuscitation");
        auto tag = ui.of(ivl ? "IVL" + std::to_string(ivl) : "");
        caption(ui, heading + (ivl ? "  ·  " + ui.text("view.IVL" + std::to_string(ivl)) : ""), type);
    }
    {
        Grid g(3, rowH);
        ui.button(ui.text("view.Push") + " [Space]", "Push", std::nullopt, true, g.cell());
        ui.button(ui.text("view.Thump") + " [T]", "show Compression", std::nullopt, true, g.cell());
        {
            auto tag = ui.of("VInoslBar");
            // The stamina is the width scale of the bar object, and is drawn empty if there is
            // none.
            ui.bar(ui.text("view.Stamina"), a.VInoslBar ? a.VInoslBar->localScale.x : 0, kGreen, g.cell());
        }
        if (ivl >= 1) ui.button(ui.text("view.Breath") + " [B]", "Breath", std::nullopt, true, g.cell());
        if (ivl >= 2) ui.button(ui.text("view.OxyBreath"), "OxyBreath", std::nullopt, true, g.cell());
        // The button stays in its place but is locked while `Oxy` is set.
        if (ivl >= 3) ui.button(ui.text("view.AutoBreath"), "AutoBreath", std::nullopt, !a.Oxy, g.cell());
    }

    // The defibrillator of the kit, and the blood bags.
    int defib = 0;
    for (int i = 1; i <= 3; ++i)
        if (ui.shown(scene, "Defib" + std::to_string(i))) defib = i;
    {
        auto tag = ui.of(defib ? "Defib" + std::to_string(defib) : "");
        // Without a defibrillator only the blood bag is left in this group, so the heading speaks
        // of the infusion instead.
        caption(ui, defib ? ui.text("view.Defib" + std::to_string(defib)) : ui.text("view.Infusion"), type);
    }
    {
        Grid g(3, rowH);
        if (defib) {
            // Charging again restarts the charge, from the button as from the key.
            ui.button(ui.text("view.Charge") + " [C]", "Charge", std::nullopt, true, g.cell());
            // ButtonDisable lies over the release button: while it is shown the shock is locked,
            // and once it is gone the button turns red and can be pressed. The R key in key()
            // follows the same rule.
            const bool covered = ui.shown(scene, "ButtonDisable");
            {
                auto tag = ui.of(covered ? "ButtonDisable" : "ReleasePanel");
                if (!covered) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.75f, 0.15f, 0.1f, 1});
                ui.button(ui.textOf(scene, "ReleasePanel") + " [R]##shock", "Release", std::nullopt, !covered, g.cell());
                if (!covered) ImGui::PopStyleColor();
            }
            const bool charging = a.charging();
            // One cell serves two states. During a charge it shows the time run as a share of the
            // whole, so 1.5 s of 3 is half, and a charge time of zero reads as empty instead of
            // being divided by. Otherwise it is simply full or empty, by whether the shock is
            // unlocked.
            if (charging || ui.shown(scene, "ChargePercent")) {
                auto tag = ui.of("ChargePercent");
                ui.bar(ui.text("view.ChargeLevel") + " " + ui.textOf(scene, "ChargePercent"),
                       a.ChargeTime > 0 ? a.ChargeTimeTemp / a.ChargeTime : 0, kYellow, g.cell());
            } else {
                ui.bar(ui.text(covered ? "view.Discharged" : "view.Charged"), covered ? 0.0f : 1.0f, kYellow, g.cell());
            }
        }
        {
            auto tag = ui.of("BloodProgressBar");
            const SceneObject* bag = ui.find(scene, "BloodProgressBar");
            ui.bar(ui.text("view.Bag"), bag ? bag->localScale.y : 0, kRed, g.cell());
        }
        {
            const ImVec2 size = g.cell();
            // The two labels are grouped so that they count as one item and their joint width can
            // be measured below.
            ImGui::BeginGroup();
            ImGui::AlignTextToFramePadding();
            {
                auto tag = ui.of("BloodPercent");
                ui.label(ui.textOf(scene, "BloodPercent"), kWhite, false);
            }
            ImGui::SameLine();
            {
                auto tag = ui.of("PacketAmountBlood");
                ui.label(ui.text("view.Packets") + " " + ui.textOf(scene, "PacketAmountBlood"), kGrey, false);
            }
            ImGui::EndGroup();
            ImGui::SameLine(0, 0);
            // Fills the cell up to its full width, so the next one lines up with the column: in a
            // cell of 196 px, labels of 150 need another 46.
            ImGui::Dummy({std::max(0.0f, size.x - ImGui::GetItemRectSize().x), 1});
        }
        if (ui.shown(scene, "StartInfusionButton")) {
            auto tag = ui.of("StartInfusionButton");
            ui.button(ui.textOf(scene, "StartInfusionButton") + "##infusion", "StartInfuison", std::nullopt, true,
                      g.cell());
        }
    }

    caption(ui, ui.text("view.Procedures"), type);
    {
        Grid g(3, rowH);
        for (int i = 1; i <= 3; ++i) {
            const std::string bleed = "Bleed" + std::to_string(i);
            if (!ui.shown(scene, bleed)) continue;
            auto tag = ui.of(bleed);
            ui.button(ui.text("view.StopBleeding"), "show StopBleeding", std::nullopt, true, g.cell());
        }
        for (const Carried& p : kProcedures) {
            if (p.shownBy && !ui.shown(scene, p.shownBy)) continue;
            auto tag = ui.of(p.shownBy ? p.shownBy : "");
            ui.button(ui.text(std::string("view.") + p.trigger), std::string("show ") + p.trigger, std::nullopt, true,
                      g.cell());
        }
    }

    caption(ui, ui.text("view.Drugs"), type);
    {
        Grid g(4, rowH);
        // Drugs are listed with or without access to a vein; the flag decides only what a press
        // sends.
        const bool access = scene.central.mainGame->VenoznDostup;
        for (const Carried& d : kDrugs) {
            if (d.shownBy && !ui.shown(scene, d.shownBy)) continue;
            auto tag = ui.of(d.shownBy ? d.shownBy : "");
            // A drug goes into a vein: without access the notice shows instead.
            const std::string name = d.shownBy ? std::string(d.shownBy).substr(8) : std::string(d.trigger);
            const std::string control = std::string("show ") + d.trigger;
            if (ui.plainButton(ui.text("drug." + name) + "##drug", true, g.cell(), control)) {
                // The notice's control goes out on every press, with access as well; the drug's
                // own control follows only with access. Two controls from one press are why
                // plainButton is used here.
                ui.push("NeedVenoznDostup");
                if (access) ui.push(control);
            }
        }
    }
    if (ui.shown(scene, "VenoznBlock")) {
        auto tag = ui.of("VenoznBlock");
        ui.label(ui.text("view.VenoznBlock"), kOrange);
    }

    caption(ui, ui.text("view.Investigations"), type);
    {
        Grid g(3, rowH);
        for (const char* r : kResearch) {
            if (!ui.shown(scene, r)) continue;
            auto tag = ui.of(r);
            // The examination's object gives the text, and its name is also the control.
            ui.button(ui.textOf(scene, r), r, std::nullopt, true, g.cell());
        }
    }
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopStyleVar();
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawSettings(GameScene& scene, Ui& ui) {
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    // Each switch shows the state its objects stand for, and turns it over.
    auto onOff = [&](const char* label, const char* onObject, const char* offObject, const char* control) {
        // The names run the other way round: the object called MusicOff being shown means that
        // music is on. The control carries the state to change to, 0 when on and 1 when off.
        const bool on = ui.shown(scene, onObject);
        auto tag = ui.of(on ? onObject : offObject);
        ui.button(ui.text(label) + ": " + ui.text(on ? "view.On" : "view.Off") + "##" + control, control, on ? 0 : 1,
                  true, {half, 0});
    };
    onOff("view.Music", "MusicOff", "MusicOn", "SetMusic");
    ImGui::SameLine();
    onOff("view.Sound", "SoundOff", "SoundOn", "SetSound");
    onOff("view.PulseSound", "PulseOff", "PulseOn", "SetPulse");
    ImGui::SameLine();
    // The shake has no pair of objects to read, so its state comes straight from the store.
    const bool shakeOn = scene.services().store.getInt(keys::Shake) != 0;
    ui.button(ui.text("view.Shake") + ": " + ui.text(shakeOn ? "view.On" : "view.Off") + "##shake", "SetShake",
              shakeOn ? 0 : 1, true, {half, 0});
    ui.button(ui.text("view.ECGsmall"), "ECGsmall", std::nullopt, true, {half, 0});
    ImGui::SameLine();
    ui.button(ui.text("view.ECGbig"), "ECGbig", std::nullopt, true, {half, 0});
    ui.label(ui.text("view.LanguageOnTitle"), kGrey);
}

void GameView::drawHad(GameScene& scene, Ui& ui) {
    // What the patient had, now that the call is over.
    bool any = false;
    // The markers s1 to s22 follow kMarkers and not the diagnosis numbers, so the text has to be
    // looked up there: s3 is condition.TELAbool, while diagnosis 3 is FibrilationPredserdiybool.
    for (int i = 1; i <= 22; ++i) {
        const std::string s = "s" + std::to_string(i);
        if (!ui.shown(scene, s)) continue;
        auto tag = ui.of(s);
        ui.label("  • " + ui.text(std::string("condition.") + kMarkers[i - 1]), kWhite);
        any = true;
    }
    if (!any) ui.label("  " + ui.text("view.NothingHad"), kWhite);
}

void GameView::drawResult(GameScene& scene, Ui& ui) {
    // A line of the account appears only while its object is shown, with the object's own text,
    // the amount, after the label if there is one.
    auto line = [&](const char* object, const char* label, ImVec4 color) {
        if (!ui.shown(scene, object)) return;
        auto tag = ui.of(object);
        const std::string pay = ui.textOf(scene, object);
        ui.label(ui.text(label) + (pay.empty() ? "" : "   " + pay), color);
    };
    if (ui.shown(scene, "HomeBad")) {
        auto tag = ui.of("HomeBad");
        title(ui, ui.text("view.HomeBad"), kRed);
    }
    if (ui.shown(scene, "HomeGood")) {
        {
            auto tag = ui.of("HomeGood");
            title(ui, ui.text("view.HomeGood"), kGreen);
        }
        line("Stavka", "view.Stavka", kWhite);
        line("DiagnosYes", "view.DiagnosYes", kGreen);
        line("DiagnosNo", "view.DiagnosNo", kRed);
        line("Difficult", "view.Difficult", kWhite);
        line("HelpYes", "view.HelpYes", kGreen);
        line("HelpNo", "view.HelpNo", kRed);
    }
    if (ui.shown(scene, "Hospital")) {
        {
            auto tag = ui.of("Hospital");
            title(ui, ui.text("view.Hospital"), kGreen);
        }
        // The objects ending in H are the hospital's own copies of those above and share their
        // labels.
        line("StavkaH", "view.Stavka", kWhite);
        line("DiagnosYesH", "view.DiagnosYes", kGreen);
        line("DiagnosNoH", "view.DiagnosNo", kRed);
        line("DifficultH", "view.Difficult", kWhite);
        line("HeartYes", "view.HeartYes", kGreen);
        line("HeartNo", "view.HeartNo", kRed);
        line("BrainYes", "view.BrainYes", kGreen);
        line("BrainNo", "view.BrainNo", kRed);
    }
}

void GameView::drawPanels(GameScene& scene, Ui& ui, ImVec2 display) {
    // Opens a centred window that grows to its content, since a height of 0 leaves the size to
    // ImGui. Each caller must close it with End. The tag in here ends with the lambda, so callers
    // set their own for what they draw.
    auto panel = [&](const char* name, float width) {
        ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowSize({std::min(width, display.x - 20), 0});
        // Each open panel asks for the focus as it is drawn, which brings it to the front; of
        // several, the one drawn last ends on top. The order of the blocks below is therefore
        // their order on the screen.
        ImGui::SetNextWindowFocus();
        ImGui::Begin((std::string("##") + name).c_str(), nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize);
        auto tag = ui.of(name);
        ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
    };
    const float full = 560;
    // Once the final panel is up, the diagnosis and its notice are no longer drawn, even if their
    // objects are still shown.
    const bool final = ui.shown(scene, "FinalPanel");
    // The result panels carry the call's debrief beside their own lines.
    const float result = resultPanelWidth(debrief, full, display.x);

    if (ui.shown(scene, "BrainDeathDeath")) {
        panel("BrainDeathDeath", result);
        // Opens the part beside the debrief; endBesideDebrief has to close it before End, as the
        // other result panels do as well.
        beginBesideDebrief(debrief, result);
        auto tag = ui.of("BrainDeathDeath");
        title(ui, ui.text("view.BrainDeathDeath"), kRed);
        ui.label(ui.text("view.SurvivedFor") + " " + ui.textOf(scene, "Timeer2"), kWhite);
        ui.label(ui.text("view.DeathRecordHint"), kGrey);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, 0});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    if (ui.shown(scene, "BrainDeath")) {
        panel("BrainDeath", result);
        beginBesideDebrief(debrief, result);
        auto tag = ui.of("BrainDeath");
        title(ui, ui.text("view.BrainDeath"), kRed);
        ui.label(ui.text("view.BrainDeathText"), kGrey);
        ui.label(ui.text("view.PatientHad") + ":", kGrey, false);
        drawHad(scene, ui);
        // This button sends FinalResult, whereas the one on the BrainDeathDeath panel, with the
        // same label, sends ToMenu.
        ui.button(ui.text("view.ToMenu"), "FinalResult", std::nullopt, true, {-1, 0});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    if (ui.shown(scene, "DiagnosPanel") && !final) {
        // Under the notice of a wrong diagnosis the panel stays, out of reach.
        const bool wrong = ui.shown(scene, "NeVseSostoytaniya");
        // Set for this panel alone and cleared after its End, so that the notice drawn next can be
        // used.
        ui.covered = wrong;
        const float width = std::min(820.0f, display.x - 20);
        panel("DiagnosPanel", width);
        auto tag = ui.of("DiagnosPanel");
        title(ui, ui.text("view.Diagnosis"), kWhite);
        ui.label(ui.text("view.DiagnosisHint"), kGrey);
        if (ui.shown(scene, "RedPanel")) {
            auto red = ui.of("RedPanel");
            ui.label(ui.text("view.RedPanel"), kRed);
        }
        // Two columns share what padding and spacing leave: a panel of 820 with 8 px for each
        // gives buttons of 398.
        const float w = (width - 2 * ImGui::GetStyle().WindowPadding.x - ImGui::GetStyle().ItemSpacing.x) / 2;
        for (int i = 1; i <= 22; ++i) {
            // Even numbers stand to the right of the odd one before them, which makes eleven rows.
            if (i % 2 == 0) ImGui::SameLine();
            // A condition the patient had whose flag is down has been named: it
            // stays chosen, since a second pick would count as wrong.
            const bool* flag = scene.central.results->ConditionFlag(i);
            // A lowered flag is not enough, since a condition the patient never had is down as
            // well; its marker being shown tells the two apart. markerOf is needed because `i` is
            // a diagnosis number.
            const bool named = flag && !*flag && ui.shown(scene, markerOf(i));
            if (named) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.45f, 0.3f, 1});
            const std::string label = (named ? "✓ " : "") + ui.text(std::string("condition.") + kConditions[i - 1]) +
                                      "##c" + std::to_string(i);
            ui.button(label, "ChooseState", i, !named, {w, 0});
            if (named) ImGui::PopStyleColor();
        }
        ImGui::Separator();
        ui.button(ui.text("view.DiagnosisDone"), "Diagnos", std::nullopt, true, {-1, 0});
        ImGui::End();
        ui.covered = false;
    }
    if (ui.shown(scene, "NeVseSostoytaniya") && !final) {
        panel("NeVseSostoytaniya", full);
        auto tag = ui.of("NeVseSostoytaniya");
        title(ui, ui.text("view.NeVseSostoytaniya"), kOrange);
        if (ui.shown(scene, "NeVseSostoytaniyaTExt")) {
            auto text = ui.of("NeVseSostoytaniyaTExt");
            ui.label(ui.text("view.NeVseSostoytaniyaTExt"), kGrey);
        }
        // Closing is offered only while its object is shown; the way to the final result is there
        // in either case.
        if (ui.shown(scene, "NeVseSostoytaniyaClose")) {
            auto close = ui.of("NeVseSostoytaniyaClose");
            // Close sends Diagnos, the same control as the button that ends the diagnosis.
            ui.button(ui.text("view.Close"), "Diagnos", std::nullopt, true, {-1, 0});
        }
        ui.button(ui.text("view.FinalResult"), "ToFinalResult", std::nullopt, true, {-1, 0});
        ImGui::End();
    }
    if (final) {
        panel("FinalPanel", result);
        beginBesideDebrief(debrief, result);
        auto tag = ui.of("FinalPanel");
        drawResult(scene, ui);
        ImGui::Separator();
        ui.label(ui.text("view.PatientHad") + ":", kGrey, false);
        drawHad(scene, ui);
        ImGui::Separator();
        // Read from the store at each frame, so the sum follows any pay booked while the panel is
        // open.
        ui.label(ui.text("view.Money") + ": " + std::to_string(scene.services().store.getInt(keys::Money)) + "$",
                 kYellow);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, 0});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    for (const char* t : kTutorials) {
        if (!ui.shown(scene, t)) continue;
        panel(t, 600);
        auto tag = ui.of(t);
        title(ui, ui.text(std::string("view.") + t + "Title"), kCyan);
        ui.label(ui.text(std::string("view.") + t), kWhite);
        // The welcome leads on to the amiodarone lesson; the others resume the call.
        const std::string next = std::string(t) == "Welcome" ? "AmiodarTutorial" : "unPause";
        // A press sends two controls, first closing this panel and then starting what comes next.
        // The one after the welcome is AmiodarTutorial, a control spelt differently from the panel
        // AmiodaronTutorial.
        if (ui.plainButton(ui.text("view.Continue") + "##" + t, true, {-1, 0}, std::string("close ") + t)) {
            ui.push(std::string("close ") + t);
            ui.push(next);
        }
        ImGui::End();
    }
    if (ui.shown(scene, "LeavePanel")) {
        panel("LeavePanel", full);
        auto tag = ui.of("LeavePanel");
        title(ui, ui.text("view.LeaveTitle"), kOrange);
        ui.label(ui.text(scene.services().store.getInt(keys::Mode) == 1 ? "view.LeaveDeathText" : "view.LeaveText"),
                 kWhite);
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.6f, 0.18f, 0.14f, 1});
        ui.button(ui.text("view.LeaveYes"), "ToMenu", std::nullopt, true, {half, 0});
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ui.button(ui.text("view.Stay") + " [Esc]", "close LeavePanel", std::nullopt, true, {half, 0});
        ImGui::End();
    }
    // Drawn after the leave panel and so on top of it; key() accordingly closes the settings first
    // when both are open.
    if (ui.shown(scene, "SettingsPanel")) {
        panel("SettingsPanel", 520);
        auto tag = ui.of("SettingsPanel");
        title(ui, ui.text("view.Settings"), kWhite);
        drawSettings(scene, ui);
        ImGui::Separator();
        ui.button(ui.text("view.CloseSettings") + " [Esc]", "close SettingsPanel", std::nullopt, true, {-1, 0});
        ImGui::End();
    }
}

void GameView::key(GameScene& scene, Ui& ui, int keycode) {
    if (keycode == SDLK_ESCAPE) {
        // Esc closes what is open, or asks whether to leave the call.
        if (ui.shown(scene, "SettingsPanel"))
            ui.push("close SettingsPanel");
        else if (ui.shown(scene, "LeavePanel"))
            ui.push("close LeavePanel");
        else if (!covering(scene, ui)) {
            // Reached only with no panel over the call: under a tutorial or a result, Esc does
            // nothing.
            ui.push("Pause");
            ui.push("show LeavePanel");
        }
        return;
    }
    // Under a panel the speed keys are dead too, not only those that treat the patient.
    if (covering(scene, ui)) return;
    const float speed = scene.services().scheduler.speed();
    // Keys go past the buttons, so they repeat the conditions under which the buttons are offered:
    // a defibrillator of some level here, a ventilator for B.
    auto defib = [&] { return ui.shown(scene, "Defib1") || ui.shown(scene, "Defib2") || ui.shown(scene, "Defib3"); };
    switch (keycode) {
        case SDLK_SPACE: ui.push("Push"); break;
        case SDLK_t: ui.push("show Compression"); break;
        case SDLK_c:
            if (defib()) ui.push("Charge");
            break;
        case SDLK_r:
            if (defib() && !ui.shown(scene, "ButtonDisable")) ui.push("Release");
            break;
        case SDLK_b:
            if (ui.shown(scene, "IVL1") || ui.shown(scene, "IVL2") || ui.shown(scene, "IVL3")) ui.push("Breath");
            break;
        // P on a paused call sends unPause, like the 1 key; it does not bring back a faster speed
        // chosen before.
        case SDLK_p: ui.push(speed == 0 ? "unPause" : "Pause"); break;
        case SDLK_1: ui.push("unPause"); break;
        case SDLK_2: ui.push("Speed2X"); break;
        case SDLK_5: ui.push("Speed"); break;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        // The zoom goes in tens and stops at the ends, so 95 becomes 100.
        case SDLK_KP_PLUS: ui.push("ScaleUI", std::min(100, zoomPercent(scene, ui) + 10)); break;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: ui.push("ScaleUI", std::max(0, zoomPercent(scene, ui) - 10)); break;
        default: break;
    }
}

void GameView::wheel(GameScene& scene, Ui& ui, float steps) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    // The bounds are those drawPatient saved, so the wheel zooms only over the picture and not
    // over the slider below it.
    if (covering(scene, ui) || m.x < patientMin_.x || m.y < patientMin_.y || m.x > patientMax_.x || m.y > patientMax_.y)
        return;
    // A touchpad can send parts of a step: half a step is 5 percent, one too small to round to a
    // whole percent changes nothing.
    ui.push("ScaleUI", std::clamp(zoomPercent(scene, ui) + static_cast<int>(std::lround(steps * 10)), 0, 100));
}

void GameView::sounds(GameScene& scene, Ui& ui, Audio& audio) {
    // Tells whether an object has come up since the last call, by its rise count. The first sight
    // of an object only notes the count, so nothing sounds for what happened before. Several rises
    // between two calls give one sound, and a missing object none.
    auto rose = [&](const char* name) {
        const SceneObject* o = ui.find(scene, name);
        if (!o) return false;
        auto [it, fresh] = rises_.try_emplace(o, o->rises());
        const bool up = !fresh && o->rises() > it->second;
        it->second = o->rises();
        return up;
    };
    auto on = [&](const std::string& name) { return ui.shown(scene, name); };
    const bool effects = on("Sound");
    const bool pulse = on("Pulse") && on("PulseSoundBlock");
    // `rose` stands first in each of these tests on purpose: it must run, and note the new count,
    // even with the sound off. The other way round, a beat or an alarm from the muted time would
    // sound as soon as the sound came back.
    if (rose("HRObject") && pulse) audio.play(Audio::Cue::Pulse);
    if (rose("Alarm1") && effects) audio.play(Audio::Cue::Alarm1);
    if (rose("Alarm2") && effects) audio.play(Audio::Cue::Alarm2);
    if (rose("Alarm3") && effects) audio.play(Audio::Cue::Alarm3);
    if (rose("PumpSound") && effects) audio.play(Audio::Cue::Compression);
    if (rose("ChargeSound") && effects) audio.play(Audio::Cue::ChargeDone);
    // This keeps its own count in `rises_`, apart from `shocks_` in draw(), so the two can be
    // called in either order.
    if (rose("ButtonDisable") && effects) audio.play(Audio::Cue::Shock);
    if (rose("PainSound") && effects) audio.play(Audio::Cue::Moan);
    int track = 0;
    // With the music off the track stays 0, which stops it; if several variants are shown the
    // highest number wins.
    if (on("Music"))
        for (int i = 1; i <= 3; ++i)
            if (on("MusicVar" + std::to_string(i))) track = i;
    // The track is passed on only when it changes. After reset() the stored -1 matches no track,
    // so the next call sets it in any case.
    if (track != music_) {
        audio.setMusic(track);
        music_ = track;
    }
}

}  // namespace ulvaro::app
