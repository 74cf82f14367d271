// The drawn scene of a call: the inside of the ambulance, the monitor on its
// wall, the patient on the stretcher with the kit around it. The still parts
// are drawn in kept windows; what moves (traces, the breathing chest, the
// hands, the drip) in live windows over them.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/ui/Art.h"
#include "app/call/CallLook.h"
#include "app/call/CallWidgets.h"
#include "app/call/GameView.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Lungs.h"
#include "platform/Scheduler.h"
#include "treatment/Actions.h"

namespace ulvaro::app {

namespace {

using namespace call;

// A kept window of the scene at `pos` of `size`, with no padding and no border, so
// that what it draws reaches its edges unclipped.
void beginEdgeToEdge(Ui& ui, const char* name, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ui.beginKept(name, kFixedClear | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ImGui::PopStyleVar(2);
}

// The sweep of both traces, in the monitor's own units.
constexpr float kSweepLeft = -46.3f, kSweepRight = 15.4f;
constexpr float kEcgBase = 398.8f, kPulseBase = 382.0f;
constexpr float kWipe = 2.5f;

// Places on the pictures, in their own units (see the comments of the SVG files).
constexpr float kMonitorW = 600, kMonitorH = 340;                // monitor.svg
const ImVec2 kScreen0{20, 18}, kScreen1{580, 298};           // its screen
const ImVec2 kStrip0{100, 302}, kStrip1{322, 336};           // the free part of its foot
constexpr float kFrameW = 240, kFrameH = 520;                    // stretcher.svg, the patient's frame
const ImVec2 kChest{120, 180};                               // the chest rises about this point
const ImVec2 kCannula{59, 262};                              // the venous line goes in here
const ImVec2 kPad1{99, 122}, kPad2{166, 192};                // where the pads' cables join
constexpr float kDefibW = 160, kDefibH = 120;                    // defib-N.svg
const ImVec2 kDefibScreen0{14, 24}, kDefibScreen1{96, 74};   // their screen
constexpr float kBagW = 60, kBagH = 120;                         // drip-bag.svg
const ImVec2 kBagInside0{10, 24}, kBagInside1{50, 86}, kBagPort{30, 118};
constexpr float kVentW = 150, kVentH = 64;                       // bvm.svg, bvm-oxygen.svg, ventilator.svg
// The camera comes this much closer at full zoom.
constexpr float kZoomMax = 1.7f;

ImVec2 lerp(ImVec2 a, ImVec2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// A point given in an image's units inside the place [min, max] the whole image takes.
ImVec2 within(ImVec2 min, ImVec2 max, ImVec2 unit, float w, float h) {
    return {min.x + (max.x - min.x) * unit.x / w, min.y + (max.y - min.y) * unit.y / h};
}

// A trigger object and the tool shown where it acts.
struct Acting {
    const char* trigger;
    const char* image;
    const char* place;
    ImVec2 at;  // in the stretcher's frame: where the tool's tip goes
    ToolGroup group = ToolGroup::Drugs;  // the drawer's group that holds it
};
const Acting kActing[] = {
    {"Adrenalin", "syringe", "the arm", kCannula},      {"atropin", "syringe", "the arm", kCannula},
    {"Amiodaron", "syringe", "the arm", kCannula},      {"Ketorol", "syringe", "the arm", kCannula},
    {"Magnia", "syringe", "the arm", kCannula},         {"Litich", "syringe", "the arm", kCannula},
    {"Insulin", "syringe", "the arm", kCannula},        {"Morphine", "syringe", "the arm", kCannula},
    {"Eufilin", "syringe", "the arm", kCannula},        {"Etanzilat", "syringe", "the arm", kCannula},
    {"Nitro", "syringe", "the arm", kCannula},          {"Glukoza", "syringe", "the arm", kCannula},
    {"Streptokinaza", "syringe", "the arm", kCannula},  {"Geparin", "syringe", "the arm", kCannula},
    {"ActivUgol", "tube", "the mouth", {120, 88}},       {"Emoxypin", "syringe", "the arm", kCannula},
    {"Dopamin", "syringe", "the arm", kCannula},        {"Acizol", "syringe", "the arm", kCannula},
    {"VenoznDostup", "syringe", "the arm", kCannula, ToolGroup::Circulation},
    {"Compression", "fist", "the chest", {120, 176}, ToolGroup::Resuscitation},
    {"Cryo", "ice-pack", "the belly", {120, 250}, ToolGroup::Circulation},
    {"Konikotomiya", "tube", "the throat", {120, 108}, ToolGroup::Airway},
    {"OchistkaDih", "tube", "the mouth", {120, 88}, ToolGroup::Airway},
    {"Promivanie", "tube", "the mouth", {120, 88}, ToolGroup::Circulation},
    {"PunkziaPlevr", "syringe", "the side of the chest", {160, 200}, ToolGroup::Airway},
    {"PunkziyaPericarda", "syringe", "below the breastbone", {120, 236}, ToolGroup::Circulation},
};
constexpr double kMarkSeconds = 1.5;

// The readouts, traces and gauges on a screen: beside each other on the
// wall, one above the other close up.
struct Screen {
    float traceX0, traceX1, ecgY0, ecgY1, spoY0, spoY1;
    ImVec2 readout[4];
    int readouts;  // 4, or on a small monitor the heart rate and the saturation alone
    float readoutW, readoutH;
    float gaugeY, gaugeH;
};

// `text` is the height of a line: a readout never gets less, however small
// the monitor; a wall monitor too small for four keeps two, and the close-up
// shows them all.
Screen layOut(ImVec2 p0, ImVec2 p1, float text) {
    const float w = p1.x - p0.x, h = p1.y - p0.y;
    Screen s{};
    s.traceX0 = p0.x + 10;
    s.readouts = 4;
    if (h < w * 0.8f) {
        if ((h - 12) / 4.0f - 4 < text + 4) s.readouts = 2;
        const float share = s.readouts == 4 ? 0.31f : 0.4f;
        s.traceX1 = p0.x + w * (0.97f - share);
        s.ecgY0 = p0.y + 10;
        s.ecgY1 = p0.y + h * 0.44f;
        s.spoY0 = p0.y + h * 0.48f;
        s.spoY1 = p0.y + h * 0.74f;
        const float box = (h - 12) / static_cast<float>(s.readouts);
        for (int i = 0; i < s.readouts; ++i)
            s.readout[i] = {p0.x + w * (0.99f - share), p0.y + 6 + box * static_cast<float>(i)};
        s.readoutW = w * share;
        s.readoutH = box - 4;
        s.gaugeY = p0.y + h * 0.78f;
        s.gaugeH = std::max(8.0f, h * 0.05f);
    } else {
        s.traceX1 = p1.x - 10;
        s.ecgY0 = p0.y + 10;
        s.ecgY1 = p0.y + h * 0.34f;
        s.spoY0 = p0.y + h * 0.37f;
        s.spoY1 = p0.y + h * 0.55f;
        s.readoutW = (w - 28) / 2;
        s.readoutH = (h * 0.28f - 8) / 2;
        const float y0 = p0.y + h * 0.58f;
        for (int i = 0; i < 4; ++i)
            s.readout[i] = {p0.x + 10 + static_cast<float>(i % 2) * (s.readoutW + 8),
                            y0 + static_cast<float>(i / 2) * (s.readoutH + 8)};
        s.gaugeY = p0.y + h * 0.88f;
        s.gaugeH = std::max(8.0f, h * 0.035f);
    }
    return s;
}

}  // namespace

void GameView::drawInterior(GameScene& scene, Ui& ui, ImDrawList* dl) {
    const int car = std::clamp(scene.services().store.getInt(keys::Car), 1, 3);
    const std::string level = std::to_string(car);
    if (!ui.picture(dl, ("interior-" + level).c_str(), sceneMin_, sceneMax_, "ambulance " + level))
        dl->AddRectFilled(sceneMin_, sceneMax_, u32({0.17f, 0.19f, 0.22f, 1}));
}

void GameView::drawMonitor(GameScene& scene, Ui& ui, Box box, bool closeUp) {
    // The still monitor: the wall, the device and the grid of its screen.
    // The device, a button, reaches the window's edges.
    beginEdgeToEdge(ui, "##monitor", box.pos, box.size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    drawInterior(scene, ui, dl);
    ImVec2 d0, d1, p0, p1;
    const ImVec2 inner0 = add(box.pos, {4, 4}), inner1 = add(box.pos, {box.size.x - 4, box.size.y - 4});
    bool device = false;
    const float row = std::ceil(ui.metrics.target);
    if (!closeUp && ui.art && ui.art->usable("monitor")) {
        // On the wall, at the top of its place.
        fitInto(inner0, inner1, kMonitorW / kMonitorH, d0, d1);
        const float lift = d0.y - inner0.y;
        d0.y -= lift;
        d1.y -= lift;
        device = ui.picture(dl, "monitor", d0, d1, "monitor");
        p0 = within(d0, d1, kScreen0, kMonitorW, kMonitorH);
        p1 = within(d0, d1, kScreen1, kMonitorW, kMonitorH);
    }
    if (!device) {
        // Close up, only the screen in its frame, with the way back at its foot.
        d0 = inner0;
        d1 = inner1;
        dl->AddRectFilled(d0, d1, u32({0.2f, 0.23f, 0.27f, 1}), 12);
        dl->AddRect(d0, d1, u32({0.35f, 0.39f, 0.44f, 1}), 12, 0, 2);
        p0 = add(d0, {10, 10});
        p1 = add(d1, {-10, closeUp ? -(row + 16) : -10.0f});
        dl->AddRectFilled(p0, p1, u32({0, 0, 0, 1}), 6);
    }
    ui.record("panel", "monitor", p0, p1);
    const Screen s = layOut(p0, p1, ImGui::GetFontSize());
    for (float gx = s.traceX0; gx <= s.traceX1; gx += 24)
        dl->AddLine({gx, s.ecgY0}, {gx, s.spoY1}, u32({0, 0.16f, 0.05f, 1}));
    for (float gy = s.ecgY0; gy <= s.spoY1; gy += 24)
        dl->AddLine({s.traceX0, gy}, {s.traceX1, gy}, u32({0, 0.16f, 0.05f, 1}));
    monitorMin_ = d0;
    monitorMax_ = d1;

    if (closeUp) {
        // The way back to the patient, along the foot of the screen.
        auto tag = ui.of("MonitorView");
        ImGui::SetCursorScreenPos({d0.x + 10, d1.y - row - 6});
        const std::string label = ui.withKey(ui.text("view.MonitorBack"), "M") + "##monitorview";
        toolButton(ui, label, "close MonitorView", std::nullopt, true, {std::min(d1.x - d0.x - 20, 14 * row), row});
    } else {
        // A tap on the monitor brings it close: the whole device is the button.
        ImGui::SetCursorScreenPos(d0);
        const bool on = !ui.covered && !ui.blocked;
        if (ImGui::InvisibleButton("##monitorview", {d1.x - d0.x, d1.y - d0.y}) && on) ui.push("show MonitorView");
        ui.record("button", ui.text("view.MonitorZoom"), d0, d1, on);
        ui.widgets.back().control = "show MonitorView";
        // Its foot says so where there is room for a line.
        const ImVec2 b0 = within(d0, d1, kStrip0, kMonitorW, kMonitorH), b1 = within(d0, d1, kStrip1, kMonitorW, kMonitorH);
        const std::string tip = ui.text("view.MonitorTap");
        const ImVec2 size = ImGui::CalcTextSize(tip.c_str());
        if (size.y <= b1.y - b0.y + 2 && size.x <= b1.x - b0.x) {
            const ImVec2 at{b0.x + (b1.x - b0.x - size.x) * 0.5f, (b0.y + b1.y - size.y) * 0.5f};
            dl->AddRectFilled(add(at, {-4, -1}), add(at, {size.x + 4, size.y + 1}), u32({0.05f, 0.06f, 0.08f, 0.9f}), 4);
            dl->AddText(at, u32(kWhite), tip.c_str());
            ui.record("text", tip, add(at, {-4, -1}), add(at, {size.x + 4, size.y + 1}), true, 0, u32(kWhite));
        }
    }

    // What moves on the screen is drawn live over the kept monitor, moved with the shake as it is.
    ImDrawList* live = ImGui::GetBackgroundDrawList();
    live->PushClipRect(add(box.pos, shake_), liveEnd(add(box.pos, shake_), add(add(box.pos, box.size), shake_)), true);
    drawScreen(scene, ui, live, add(p0, shake_), add(p1, shake_));
    dimLive(ui, live, box);
    live->PopClipRect();
    ImGui::End();
}

void GameView::drawScreen(GameScene& scene, Ui& ui, ImDrawList* dl, ImVec2 p0, ImVec2 p1) {
    ImFont* font = ImGui::GetFont();
    const float fs = ImGui::GetFontSize();
    const Screen s = layOut(p0, p1, fs);
    const float traceX0 = s.traceX0, traceX1 = s.traceX1;
    // Nothing leaves the screen, however small the monitor is drawn.
    dl->PushClipRect(p0, p1, true);

    auto trace = [&](const char* name, float lo, float hi, float y0, float y1, ImVec4 color, const char* label) {
        // The trace's name where it leaves the trace room.
        const std::string title = ui.text(label);
        if (ImGui::CalcTextSize(title.c_str()).x < (traceX1 - traceX0) * 0.4f)
            dl->AddText({traceX0 + 4, y0}, u32(color), title.c_str());
        const SceneObject* head = ui.find(scene, name);
        if (!head || !head->activeSelf()) return;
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
        std::size_t wrap = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (pts[i].pos.x < pts[i - 1].pos.x) wrap = i;
        for (std::size_t i = 1; i < pts.size(); ++i) {
            if (i == wrap || pts[i].pos.x < pts[i - 1].pos.x) continue;
            if (i < wrap && pts[i - 1].pos.x < headX + kWipe) continue;
            dl->AddLine(at(pts[i - 1].pos), at(pts[i].pos), u32(color), thick);
        }
        if (head->trail.emitting) dl->AddCircleFilled(at(head->position()), 2.5f, u32(color));
        auto tag = ui.of(name);
        ui.record("trace", name, {traceX0, y0}, {traceX1, y1});
        // A trace tells its line width, in tenths.
        ui.widgets.back().value = static_cast<int>(std::lround(head->trail.widthMultiplier * 10.0f));
    };
    trace("ECGtrail", kEcgBase - 10, kEcgBase + 16, s.ecgY0, s.ecgY1, kGreen, "view.ECG");
    trace("SpO2trail", kPulseBase - 6, kPulseBase + 6, s.spoY0, s.spoY1, kCyan, "view.Pleth");
    // Faster than normal the traces are off: the monitor says so, lest a
    // rhythm change pass unseen.
    if (!ui.shown(scene, "ECGtrail") || !ui.shown(scene, "SpO2trail")) {
        // A small screen tells it in short.
        const float wrap = traceX1 - traceX0 - 16;
        std::string notice = ui.text("view.TracesOff");
        if (ImGui::CalcTextSize(notice.c_str(), nullptr, false, wrap).y > (p1.y - p0.y) * 0.5f)
            notice = ui.text("view.TracesOffShort");
        const ImVec2 size = ImGui::CalcTextSize(notice.c_str(), nullptr, false, wrap);
        const ImVec2 at{traceX0 + 8, std::max(p0.y + 4, (s.ecgY1 + s.spoY0) * 0.5f - size.y * 0.5f)};
        dl->AddRectFilled(add(at, {-6, -4}), add(at, {size.x + 6, size.y + 4}), u32({0.35f, 0.25f, 0.0f, 1}), 4);
        dl->AddText(font, fs, at, u32(kYellow), notice.c_str(), nullptr, wrap);
        ui.record("text", notice, add(at, {-6, -4}), add(at, {size.x + 6, size.y + 4}), true, 0, u32(kYellow));
    }

    // A paused call says so where the player looks.
    if (scene.services().scheduler.speed() == 0 && !ui.covered) {
        std::string paused = ui.text(ui.keyHints ? "view.PausedKeys" : "view.Paused");
        // A small screen says only that it is paused.
        if (ImGui::CalcTextSize(paused.c_str()).x > traceX1 - traceX0 - 16) paused = ui.text("view.Pause");
        const ImVec2 size = ImGui::CalcTextSize(paused.c_str());
        const ImVec2 at{std::max(p0.x + 8, (traceX0 + traceX1 - size.x) * 0.5f), s.ecgY0 + 6};
        dl->AddRectFilled(add(at, {-8, -4}), add(at, {size.x + 8, size.y + 4}), u32({0.45f, 0.25f, 0.0f, 0.9f}), 4);
        dl->AddText(at, u32(kWhite), paused.c_str());
        ui.record("text", paused, add(at, {-8, -4}), add(at, {size.x + 8, size.y + 4}), true, 0, u32(kWhite));
    }

    // The readouts, alarms flashing behind their value.
    const bool flashOn = std::fmod(now_, 0.8) < 0.45;
    ImFont* bigFont = ui.bigFont ? ui.bigFont : font;
    const float rw = s.readoutW, rh = s.readoutH;
    const float big = std::min((ui.bigFont ? ui.bigFont->FontSize : fs * 2.2f) * 1.6f, rh - fs - 2);
    auto readout = [&](int i, const char* label, const std::string& value, ImVec4 color, const char* alarm,
                       const char* object) {
        const ImVec2 b0 = s.readout[i], b1{b0.x + rw, b0.y + rh};
        // A small monitor on the wall keeps each readout in its box; close up they all have room.
        dl->PushClipRect(b0, b1, true);
        const bool alarmed = alarm && ui.shown(scene, alarm);
        if (alarmed) {
            // An alarm flashes red behind its value and shows a warning sign beside it, flash or not.
            auto tag = ui.of(alarm);
            if (flashOn) dl->AddRectFilled(b0, b1, u32({0.75f, 0.05f, 0.05f, 1}), 6);
            const float side = std::min(fs * 1.2f, rh * 0.5f);
            const ImVec2 t0{b1.x - side - 4, b1.y - side - 4};
            dl->AddTriangleFilled({t0.x + side * 0.5f, t0.y}, {t0.x + side, t0.y + side}, {t0.x, t0.y + side}, u32(kYellow));
            dl->AddText(font, side * 0.8f, {t0.x + side * 0.5f - side * 0.12f, t0.y + side * 0.18f}, IM_COL32(0, 0, 0, 255), "!");
            ui.record("alarm", alarm, b0, b1);
        }
        // On the red flash the value turns white, which reads on red as its colour does not.
        const ImU32 ink = u32(alarmed && flashOn ? kWhite : color);
        const std::string name = ui.text(label);
        if (rh < 2 * fs + 4) {
            // A small screen: the value on the line of its name, as large as the
            // line; where both do not fit, the value alone (close up tells all).
            const float nameW = ImGui::CalcTextSize(name.c_str()).x;
            const float valueW = bigFont->CalcTextSizeA(fs, FLT_MAX, 0, value.c_str()).x;
            // The heart rate leaves the beat its corner.
            const float beat = i == 0 && ui.shown(scene, "HRObject") ? 30 * std::min(fs / 17.0f, rh / 26.0f) : 0;
            const bool named = nameW + valueW + 16 + beat <= rw;
            const float y = std::max(b0.y + 2, b0.y + (rh - fs) * 0.5f);
            if (named) dl->AddText({b0.x + 6, y}, ink, name.c_str());
            dl->AddText(bigFont, fs, {named ? b0.x + 10 + nameW : b0.x + 6, y}, ink, value.c_str());
        } else {
            dl->AddText({b0.x + 6, b0.y + 2}, ink, name.c_str());
            // A long value (a high pressure with its mean) shrinks to stay in its box.
            const float wide = bigFont->CalcTextSizeA(big, FLT_MAX, 0, value.c_str()).x;
            const float fit = wide > rw - 12 ? big * (rw - 12) / wide : big;
            dl->AddText(bigFont, fit, {b0.x + 6, b0.y + 2 + fs}, ink, value.c_str());
        }
        dl->PopClipRect();
        auto tag = ui.of(object);
        ui.record("text", ui.text(label) + " " + value, b0, b1, true, 0, ink);
    };
    readout(0, "view.HR", ui.textOf(scene, "HRValue"), kGreen, "Alarm1", "HRValue");
    if (ui.shown(scene, "HRObject")) {
        // The beat indicator: a heart that lights on each detected beat, in the corner of its readout.
        const float u = std::min(fs / 17.0f, rh / 26.0f);
        const ImVec2 c{s.readout[0].x + rw - 16 * u, s.readout[0].y + 9 * u};
        dl->AddCircleFilled({c.x - 6 * u, c.y}, 7 * u, u32(kGreen));
        dl->AddCircleFilled({c.x + 6 * u, c.y}, 7 * u, u32(kGreen));
        dl->AddTriangleFilled({c.x - 13 * u, c.y + 2 * u}, {c.x + 13 * u, c.y + 2 * u}, {c.x, c.y + 17 * u}, u32(kGreen));
        auto tag = ui.of("HRObject");
        ui.record("image", "beat", {c.x - 13 * u, c.y - 7 * u}, {c.x + 13 * u, c.y + 17 * u});
    }
    readout(1, "view.SpO2", ui.textOf(scene, "SpO2Value"), kCyan, "Alarm2", "SpO2Value");
    if (s.readouts == 4) {
        // The alarm limits of the saturation beside its value.
        const float wx = s.readout[1].x + rw - 2 * fs, wy = s.readout[1].y + 4 + fs;
        {
            dl->PushClipRect(s.readout[1], {s.readout[1].x + rw, s.readout[1].y + rh}, true);
            auto tag = ui.of("SpO2Max");
            dl->AddText({wx, wy}, u32(kCyan), ui.textOf(scene, "SpO2Max").c_str());
            ui.record("text", ui.textOf(scene, "SpO2Max"), {wx, wy}, {s.readout[1].x + rw, wy + fs}, true, 0, u32(kCyan));
            auto low = ui.of("SpO2Min");
            dl->AddText({wx, wy + fs}, u32(kCyan), ui.textOf(scene, "SpO2Min").c_str());
            ui.record("text", ui.textOf(scene, "SpO2Min"), {wx, wy + fs}, {s.readout[1].x + rw, wy + 2 * fs}, true, 0,
                      u32(kCyan));
            dl->PopClipRect();
        }
        {
            auto mean = ui.of("ADmean");
            ui.record("text", ui.textOf(scene, "ADmean"), s.readout[2], {s.readout[2].x + rw, s.readout[2].y + rh}, true,
                      0, u32(kWhite));
        }
        readout(2, "view.NIBP", ui.textOf(scene, "ADs") + " (" + ui.textOf(scene, "ADmean") + ")", kWhite, "Alarm3", "ADs");
        readout(3, "view.RR", ui.textOf(scene, "RRObject"), kYellow, nullptr, "RRObject");
    }

    // Volumes and the brain gauge along the foot of the screen.
    const float gy = s.gaugeY, gh = s.gaugeH;
    auto gauge = [&](float x0, float x1, float yy, const char* label, float fraction, ImVec4 color,
                     const char* object) {
        // The bar starts after its label, which it never covers.
        const std::string text = ui.text(label);
        // On a small screen the bar goes without its name (close up has room for both).
        const float tw = ImGui::CalcTextSize(text.c_str()).x;
        const bool named = tw + 6 + std::max(20.0f, (x1 - x0) * 0.3f) <= x1 - x0;
        if (named) {
            const ImVec2 at{x0, yy + (gh - fs) * 0.5f};
            dl->AddText(at, u32(kGrey), text.c_str());
            ui.record("text", text, at, {at.x + tw, at.y + fs}, true, 0, u32(kGrey));
        }
        const float bx = named ? x0 + tw + 6 : x0;
        dl->AddRect({bx, yy}, {x1, yy + gh}, u32(kGrey));
        dl->AddRectFilled({bx + 1, yy + 1}, {bx + 1 + (x1 - bx - 2) * std::clamp(fraction, 0.0f, 1.0f), yy + gh - 1},
                          u32(color));
        auto tag = ui.of(object);
        ui.record("bar", "", {bx, yy}, {x1, yy + gh});
        ui.widgets.back().value = static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * 100.0f));
    };
    auto scaleY = [&](const char* name) {
        const SceneObject* o = ui.find(scene, name);
        return o ? o->localScale.y : 0.0f;
    };
    const float mid = traceX0 + (traceX1 - traceX0) * 0.5f;
    gauge(traceX0, mid - 8, gy, "view.BloodVolume", scaleY("BloodActive"), kRed, "BloodActive");
    // A full depot stands at 2 on its bar's scale.
    gauge(mid + 8, traceX1, gy, "view.DepoBlood", scaleY("DepoBlood") / 2.0f, kOrange, "DepoBlood");
    float brain = 0;
    if (const SceneObject* m = ui.find(scene, "BrainMarker")) brain = (m->position().x + 112.06f) / 165.48f;
    gauge(traceX0, traceX1, gy + std::max(gh * 1.8f, fs + 2), "view.Brain", brain, brain > 0.5f ? kGreen : brain > 0.2f ? kYellow : kRed,
          "BrainMarker");
    dl->PopClipRect();
}

GameView::Look GameView::look(GameScene& scene, Ui& ui) {
    Look l;
    const CentralObject& c = scene.central;
    // The skin follows the blood: grey without a circulation, blue without
    // oxygen, pale in shock. Each colour holds a little past its edge.
    const bool dead = c.brain && c.brain->BrainDeath;
    const float sat = c.blood ? c.blood->Sp02Real : 95.0f, map = c.blood ? c.blood->ArtPressureAverage : 90.0f;
    const float volume = c.blood ? c.blood->BloodVolumeActive : 50.0f;
    auto below = [&](float v, float edge, float margin, const char* state) {
        return v < (std::string(skin_) == state ? edge + margin : edge);
    };
    if (dead || below(map, 20, 6, "grey"))
        skin_ = "grey";
    else if (below(sat, 85, 3, "cyanotic"))
        skin_ = "cyanotic";
    else if (below(map, 60, 4, "pale") || below(volume, 42, 2, "pale"))
        skin_ = "pale";
    else
        skin_ = "pink";
    l.skin = skin_;

    // The eyes show the consciousness panel: closed, in pain, open.
    const struct {
        const char* panel;
        const char* eyes;
    } panels[] = {{"BezSoznaniya", "closed"}, {"OchenSilnaya", "grimace"}, {"Silnaya", "grimace"},
                  {"Srednya", "pain"},        {"Slabaya", "pain"},         {"Net", "open"}};
    for (const auto& p : panels)
        if (ui.shown(scene, p.panel)) {
            l.eyes = p.eyes;
            l.eyesObject = p.panel;
            break;
        }
    if (dead) l.eyes = "closed";

    // The chest rises with each breath the monitor times (not through a
    // blocked airway), and with the ventilator's own rhythm.
    const double t = scene.services().scheduler.now();
    auto rise = [](double phase) {
        if (phase < 0 || phase >= 1.6) return 0.0f;
        constexpr double quarter = 1.5707963;
        return static_cast<float>(phase < 0.6 ? std::sin(phase / 0.6 * quarter) : std::cos((phase - 0.6) * quarter));
    };
    const bool blocked = c.lungs && (c.lungs->Asfiksiya || c.lungs->AsfiksiyaAnaf);
    if (!blocked && !dead) {
        if (c.interface) l.breath = rise(t - static_cast<double>(c.interface->lastBreath()));
        if (c.actions && c.actions->Oxy) l.breath = std::max(l.breath, rise(std::fmod(t, 5.0)));
    }
    const SceneObject* telo = ui.find(scene, "Telo");
    l.bloodied = telo && c.sostoyaniya && telo->material == c.sostoyaniya->Blood;
    l.pressing = now_ - compressedAt_ < 0.25;
    // Between compressions the rescuer's hands stay on the chest a while.
    l.hands = now_ - compressedAt_ < 1.5;
    l.ready = ready_;
    l.jolted = now_ - shockedAt_ < 0.35;
    return l;
}

void GameView::noticeMarks(GameScene& scene, Ui& ui) {
    for (const Acting& a : kActing) {
        const SceneObject* o = ui.find(scene, a.trigger);
        if (!o) continue;
        auto [it, fresh] = acted_.try_emplace(o, o->rises());
        if (!fresh && o->rises() > it->second) {
            std::erase_if(marks_, [&](const Mark& m) { return m.image == a.image && m.place == a.place; });
            marks_.push_back({a.image, a.place, a.at, now_});
            group_ = a.group;
        }
        it->second = o->rises();
    }
    std::erase_if(marks_, [&](const Mark& m) { return now_ - m.since > kMarkSeconds; });
}

void GameView::drawPatient(GameScene& scene, Ui& ui, Box box, Box zoomBox) {
    // One window over the patient and the zoom under it.
    const Box whole{box.pos, {box.size.x, zoomBox.pos.y + zoomBox.size.y - box.pos.y}};
    // The zoom's buttons reach the window's edges.
    beginEdgeToEdge(ui, "##patient", whole.pos, whole.size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    drawInterior(scene, ui, dl);
    const ImVec2 o = add(box.pos, {6, 4});
    const float fw = box.size.x - 12;
    const float fh = box.size.y - 8;
    patientMin_ = o;
    patientMax_ = add(o, {fw, fh});

    // The camera comes closer as the zoom grows, towards the chest.
    float zoom = 0;
    if (const SceneObject* camera = ui.find(scene, "MainCamera"))
        zoom = std::clamp((camera->position().z + 20.0f) / 6.2f, 0.0f, 1.0f);
    {
        auto tag = ui.of("MainCamera");
        ui.record("image", "patient view " + std::to_string(static_cast<int>(std::lround(zoom * 100))) + "%", o,
                  add(o, {fw, fh}));
    }
    // The stretcher on the left of the view, the kit in a column beside it.
    float h0 = fh * 0.96f, w0 = h0 * kFrameW / kFrameH;
    if (w0 > fw * 0.56f) {
        w0 = fw * 0.56f;
        h0 = w0 * kFrameH / kFrameW;
    }
    const ImVec2 f0{o.x + fw * 0.04f, o.y + (fh - h0) * 0.5f};
    const ImVec2 focus0 = within(f0, {f0.x + w0, f0.y + h0}, kChest, kFrameW, kFrameH);
    const ImVec2 focus = lerp(focus0, {o.x + fw * 0.5f, o.y + fh * 0.5f}, zoom);
    const float k = 1.0f + (kZoomMax - 1.0f) * zoom;
    auto camera = [&](ImVec2 p) { return ImVec2{focus.x + (p.x - focus0.x) * k, focus.y + (p.y - focus0.y) * k}; };
    frameMin_ = camera(f0);
    frameMax_ = camera({f0.x + w0, f0.y + h0});
    frameRaster_ = {w0 * kZoomMax, h0 * kZoomMax};
    // The kit stands in a column beside the stretcher, in front, where the
    // camera keeps it in sight: the drip bag hanging at the top, the
    // ventilation in the middle, the defibrillator at the foot.
    const float cx0 = f0.x + w0 + 8, cw = std::max(0.0f, o.x + fw - 2 - cx0);
    kit_ = cw > 20;
    const float bw = std::min(cw * 0.5f, fh * 0.16f);
    bagMin_ = {cx0 + (cw - bw) * 0.5f, o.y + 2};
    bagMax_ = {bagMin_.x + bw, bagMin_.y + bw * kBagH / kBagW};
    ventMin_ = {cx0, o.y + fh * 0.36f};
    ventMax_ = {cx0 + cw, ventMin_.y + cw * kVentH / kVentW};
    defibMax_ = {cx0 + cw, o.y + fh - 2};
    defibMin_ = {cx0, defibMax_.y - cw * kDefibH / kDefibW};
    // Closer, the kit grows with the patient and stays in front at the edges
    // of the view: the drip bag hanging from the top, the ventilation and the
    // defibrillator against the wall. It is rasterised once at the nearest zoom.
    auto grow = [k](ImVec2& a, ImVec2& b, ImVec2 at) {
        const ImVec2 anchor{a.x + (b.x - a.x) * at.x, a.y + (b.y - a.y) * at.y};
        a = {anchor.x + (a.x - anchor.x) * k, anchor.y + (a.y - anchor.y) * k};
        b = {anchor.x + (b.x - anchor.x) * k, anchor.y + (b.y - anchor.y) * k};
    };
    grow(bagMin_, bagMax_, {0.5f, 0});
    grow(ventMin_, ventMax_, {1, 0.5f});
    grow(defibMin_, defibMax_, {1, 1});
    kitRaster_ = kZoomMax / k;

    const Look l = look(scene, ui);
    dl->PushClipRect(o, add(o, {fw, fh}), true);
    // The stretcher, and the patient in layers on it; a shock jolts the body.
    ui.picture(dl, "stretcher", frameMin_, frameMax_, "stretcher", IM_COL32_WHITE, frameRaster_);
    const float jolt = l.jolted ? (frameMax_.x - frameMin_.x) * 0.05f * std::sin(static_cast<float>(now_) * 60.0f) : 0;
    const ImVec2 b0 = add(frameMin_, {jolt, 0}), b1 = add(frameMax_, {jolt, 0});
    auto layer = [&](const char* image, const std::string& text, ImU32 tint = IM_COL32_WHITE) {
        return ui.picture(dl, image, b0, b1, text, tint, frameRaster_);
    };
    // The colours the skin and the lips are tinted with, by the look of the skin.
    const struct {
        const char* skin;
        ImVec4 tint, lips;
    } tints[] = {{"pink", {0.97f, 0.8f, 0.68f, 1}, {0.8f, 0.4f, 0.42f, 1}},
                 {"pale", {0.97f, 0.93f, 0.88f, 1}, {0.88f, 0.68f, 0.66f, 1}},
                 {"cyanotic", {0.7f, 0.76f, 0.92f, 1}, {0.42f, 0.38f, 0.75f, 1}},
                 {"grey", {0.66f, 0.67f, 0.68f, 1}, {0.52f, 0.52f, 0.56f, 1}}};
    ImU32 skinTint = IM_COL32_WHITE, lipTint = IM_COL32_WHITE;
    for (const auto& t : tints)
        if (std::string(t.skin) == l.skin) {
            skinTint = u32(t.tint);
            lipTint = u32(t.lips);
        }
    bool drawn;
    {
        auto tag = ui.of("Telo");
        drawn = layer("patient-skin", std::string("skin ") + l.skin, skinTint);
        drawn = layer(patient_.clothes.c_str(), std::string(patient_.female ? "woman's body" : "body") + (l.bloodied ? " bloodied" : "") +
                                             (l.pressing ? " compressed" : "") + (l.ready ? " ready" : "") +
                                             (l.jolted ? " shocked" : "")) &&
                drawn;
        if (l.bloodied) layer("patient-bloodied", "wounds");
    }
    // Who the patient is: their hair in its colour, the lines of age.
    if (drawn) {
        const unsigned c = patient_.hairRgb;
        layer(patient_.hair.c_str(), "hair " + std::string(patient_.female ? "woman " : "man ") + patient_.group,
              IM_COL32(c >> 16 & 0xff, c >> 8 & 0xff, c & 0xff, 0xff));
        if (patient_.lined) layer("patient-lines", "lines of age", skinTint);
    }
    if (!drawn) {
        // The plain body: a head, a shirt, arms and legs.
        const float u = (b1.x - b0.x) / kFrameW;
        auto at = [&](float x, float y) { return ImVec2{b0.x + x * u, b0.y + y * u}; };
        dl->AddCircleFilled(at(120, 66), 32 * u, skinTint);
        const ImVec4 shirt = l.bloodied ? ImVec4{0.62f, 0.1f, 0.1f, 1} : ImVec4{0.3f, 0.45f, 0.7f, 1};
        dl->AddRectFilled(at(70, 118), at(170, 266), u32(shirt), 12 * u);
        dl->AddRectFilled(at(46, 130), at(70, 320), skinTint, 8 * u);
        dl->AddRectFilled(at(170, 130), at(194, 320), skinTint, 8 * u);
        dl->AddRectFilled(at(80, 266), at(160, 480), u32({0.22f, 0.25f, 0.35f, 1}), 8 * u);
    }
    if (ui.shown(scene, "AntiBleed")) {
        auto tag = ui.of("AntiBleed");
        if (!layer("patient-bandage", "bandage"))
            dl->AddRectFilled(within(b0, b1, {46, 226}, kFrameW, kFrameH), within(b0, b1, {74, 272}, kFrameW, kFrameH),
                              IM_COL32_WHITE, 3);
    }
    if (scene.central.mainGame->VenoznDostup) layer("patient-cannula", "cannula");
    {
        auto tag = ui.of(l.eyesObject);
        layer((std::string("patient-eyes-") + l.eyes).c_str(), std::string("eyes ") + l.eyes);
    }
    layer("patient-lips", std::string("lips ") + l.skin, lipTint);
    // The defibrillator of the kit.
    int defib = 0;
    for (int i = 1; i <= 3; ++i)
        if (ui.shown(scene, "Defib" + std::to_string(i))) defib = i;
    defibShown_ = defib != 0 && kit_;
    if (defibShown_) {
        const std::string n = std::to_string(defib);
        auto tag = ui.of("Defib" + n);
        if (!ui.picture(dl, ("defib-" + n).c_str(), defibMin_, defibMax_, "defibrillator " + n, IM_COL32_WHITE,
                        kitRasterOf(defibMin_, defibMax_))) {
            dl->AddRectFilled(defibMin_, defibMax_, u32({0.55f, 0.55f, 0.5f, 1}), 6);
            dl->AddRectFilled(within(defibMin_, defibMax_, kDefibScreen0, kDefibW, kDefibH),
                              within(defibMin_, defibMax_, kDefibScreen1, kDefibW, kDefibH), u32({0, 0, 0, 1}), 3);
        }
    }

    dl->PopClipRect();

    // The zoom of the camera onto the patient: closer, back, and how near it is.
    {
        const int percent = zoomPercent(scene, ui);
        const float row = zoomBox.size.y, w = std::min(row * 1.5f, zoomBox.size.x / 4);
        const ImVec2 z0 = zoomBox.pos, z1 = add(zoomBox.pos, zoomBox.size);
        auto tag = ui.of("ScaleUI");
        ImGui::SetCursorScreenPos(z0);
        toolButton(ui, "-##zoomout", "ScaleUI", std::max(0, percent - 25), percent > 0, {w, row});
        ImGui::SetCursorScreenPos({z1.x - w, z0.y});
        toolButton(ui, "+##zoomin", "ScaleUI", std::min(100, percent + 25), percent < 100, {w, row});
        const std::string text = ui.text("view.Zoom") + " " + std::to_string(percent) + "%";
        const ImVec2 size = ImGui::CalcTextSize(text.c_str());
        const ImVec2 at{std::floor((z0.x + z1.x - size.x) * 0.5f), std::floor((z0.y + z1.y - size.y) * 0.5f)};
        // Its percent on a dark plate between the buttons, where there is room for it.
        const bool room = size.x <= z1.x - z0.x - 2 * w - 8;
        if (room) {
            dl->AddRectFilled(add(at, {-6, -2}), add(at, {size.x + 6, size.y + 2}), u32({0.05f, 0.06f, 0.08f, 0.92f}), 4);
            dl->AddText(at, u32(kWhite), text.c_str());
            ui.record("text", text, add(at, {-6, -2}), add(at, {size.x + 6, size.y + 2}), true, 0, u32(kWhite));
            ui.widgets.back().value = percent;
        }
    }
    drawLivePatient(scene, ui, box, l);
    ImGui::End();
}

void GameView::drawLivePatient(GameScene& scene, Ui& ui, Box box, const Look& l) {
    // Drawn live over the kept patient, moved with the shake as it is.
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    const ImVec2 o = add(patientMin_, shake_), o1 = add(patientMax_, shake_);
    dl->PushClipRect(o, liveEnd(o, o1), true);
    auto shaken = [&](ImVec2 p) { return add(p, shake_); };
    const ImVec2 f0 = shaken(frameMin_), f1 = shaken(frameMax_);
    const float fw = f1.x - f0.x;
    const float jolt = l.jolted ? fw * 0.05f * std::sin(static_cast<float>(now_) * 60.0f) : 0;

    // The chest: wider as it fills, flatter under the hands.
    const float press = l.pressing ? 1.0f : 0.0f;
    const float sx = 1.0f + 0.05f * l.breath - 0.05f * press, sy = 1.0f + 0.015f * l.breath - 0.03f * press;
    const ImVec2 c = add(within(f0, f1, kChest, kFrameW, kFrameH), {jolt, 0});
    const ImVec2 c0{c.x + (f0.x + jolt - c.x) * sx, c.y + (f0.y - c.y) * sy};
    const ImVec2 c1{c.x + (f1.x + jolt - c.x) * sx, c.y + (f1.y - c.y) * sy};
    ui.picture(dl, patient_.chest.c_str(), c0, c1, l.breath > 0.05f ? "chest rising" : "chest", IM_COL32_WHITE, frameRaster_);

    // The pads go on the chest once the charge is complete, their cables to the defibrillator.
    if (ui.shown(scene, "Electrode")) {
        auto tag = ui.of("Electrode");
        if (!ui.picture(dl, "patient-pads", c0, c1, "pads on the chest", IM_COL32_WHITE, frameRaster_))
            for (ImVec2 p : {kPad1, kPad2})
                dl->AddRectFilled(add(within(c0, c1, p, kFrameW, kFrameH), {-8, 0}),
                                  add(within(c0, c1, p, kFrameW, kFrameH), {8, 20}), u32({0.9f, 0.9f, 0.85f, 1}), 3);
        if (defibShown_) {
            const bool flash = l.ready && std::fmod(now_, 0.6) < 0.3;
            const ImU32 cable = u32(flash ? kYellow : ImVec4{0.1f, 0.1f, 0.12f, 1});
            const ImVec2 from{defibMin_.x + shake_.x, (defibMin_.y + defibMax_.y) * 0.5f + shake_.y};
            for (ImVec2 p : {kPad1, kPad2}) {
                const ImVec2 to = within(c0, c1, p, kFrameW, kFrameH);
                dl->AddBezierCubic(from, {from.x - fw * 0.2f, from.y}, {to.x + fw * 0.1f, to.y - fw * 0.1f}, to, cable,
                                   2.5f);
            }
        }
    }
    if (l.ready && std::fmod(now_, 0.6) < 0.3) dl->AddRect(f0, f1, u32(kYellow), 8, 0, 2);
    // The rescuer's hands on the chest while a compression lasts.
    if (l.hands) {
        const float dip = l.pressing ? fw * 0.015f : 0.0f;
        ui.picture(dl, "hands", add(f0, {0, dip}), add(f1, {0, dip}), l.pressing ? "hands pressing" : "hands",
                   IM_COL32_WHITE, frameRaster_);
    }

    // The tools of the trigger objects, for a moment where they act, fading.
    for (const Mark& m : marks_) {
        const float alpha = std::clamp(static_cast<float>((kMarkSeconds - (now_ - m.since)) / 0.5), 0.0f, 1.0f);
        const float aspect = ui.art ? ui.art->aspect(m.image) : 3.0f;
        // A syringe and a tube reach in with their tip; a fist and a pack lie over the place.
        const bool tip = std::string(m.image) == "syringe" || std::string(m.image) == "tube";
        const float share = tip ? 0.5f : 0.28f, w = fw * share;
        const ImVec2 at = within(f0, f1, m.at, kFrameW, kFrameH);
        const ImVec2 m0{tip ? at.x : at.x - w * 0.5f, at.y - w / aspect * 0.5f};
        const ImVec2 m1{m0.x + w, m0.y + w / aspect};
        if (!ui.picture(dl, m.image, m0, m1, std::string(m.image) + " at " + m.place, u32({1, 1, 1, alpha}),
                        {frameRaster_.x * share, frameRaster_.x * share / aspect}))
            dl->AddCircle(at, fw * 0.06f, u32({1, 1, 1, alpha}), 0, 2);
    }

    // The kit around the stretcher: ventilation by its level, the bag squeezed
    // by each breath given with it; the drip bag filled to its level.
    if (kit_) {
        int ivl = 0;
        for (int i = 1; i <= 3; ++i)
            if (ui.shown(scene, "IVL" + std::to_string(i))) ivl = i;
        if (ivl) {
            const char* images[] = {"bvm", "bvm-oxygen", "ventilator"};
            const char* names[] = {"bag and mask", "bag with oxygen", "ventilator"};
            const bool squeezed = ivl < 3 && now_ - squeezedAt_ < 0.35;
            const bool on = ivl == 3 && scene.central.actions->Oxy;
            ImVec2 v0 = shaken(ventMin_);
            const ImVec2 v1 = shaken(ventMax_);
            // Squeezed, the bag gives way towards its mask.
            if (squeezed) v0.x = v1.x - (v1.x - v0.x) * 0.88f;
            auto tag = ui.of("IVL" + std::to_string(ivl));
            if (!ui.picture(dl, images[ivl - 1], v0, v1,
                            std::string(names[ivl - 1]) + (squeezed ? " squeezed" : "") + (on ? " on" : ""),
                            IM_COL32_WHITE, kitRasterOf(ventMin_, ventMax_)))
                dl->AddRectFilled(v0, v1, u32({0.4f, 0.7f, 0.5f, 1}), 8);
            if (on && std::fmod(now_, 1.0) < 0.5)
                dl->AddCircleFilled(within(v0, v1, {16, 50}, kVentW, kVentH), (v1.x - v0.x) * 0.025f, u32(kGreen));
        }
        const ImVec2 g0 = shaken(bagMin_), g1 = shaken(bagMax_);
        const SceneObject* bag = ui.find(scene, "BloodAmount");
        // The bag's texture offset runs from -0.12 (full) to 0.65 (empty).
        const float full = bag ? std::clamp((0.65f - bag->textureOffsetY) / 0.77f, 0.0f, 1.0f) : 1.0f;
        const ImVec2 i0 = within(g0, g1, kBagInside0, kBagW, kBagH), i1 = within(g0, g1, kBagInside1, kBagW, kBagH);
        dl->AddRectFilled({i0.x, i1.y - (i1.y - i0.y) * full}, i1, u32({0.62f, 0.04f, 0.08f, 0.9f}), 4);
        {
            auto tag = ui.of("BloodAmount");
            if (!ui.picture(dl, "drip-bag", g0, g1, "blood bag", IM_COL32_WHITE, kitRasterOf(bagMin_, bagMax_)))
                dl->AddRect(i0, i1, u32(kGrey), 4);
        }
        if (ui.shown(scene, "Struya")) {
            const ImVec2 s0 = within(g0, g1, kBagPort, kBagW, kBagH);
            const ImVec2 s1 = add(within(f0, f1, kCannula, kFrameW, kFrameH), {jolt, 0});
            dl->AddBezierCubic(s0, {s0.x, s0.y + fw * 0.3f}, {s1.x + fw * 0.2f, s1.y - fw * 0.2f}, s1,
                               u32({0.7f, 0.1f, 0.12f, 0.9f}), 2.0f);
            auto drip = ui.of("Struya");
            ui.record("image", "drip", {std::max(o.x, std::min(s0.x, s1.x)), std::max(o.y, std::min(s0.y, s1.y))},
                      {std::min(o1.x, std::max(s0.x, s1.x)), std::min(o1.y, std::max(s0.y, s1.y))});
        }
    }
    // The defibrillator's screen shows the charge.
    if (defibShown_) {
        const ImVec2 d0 = shaken(defibMin_), d1 = shaken(defibMax_);
        const ImVec2 s0 = within(d0, d1, kDefibScreen0, kDefibW, kDefibH);
        const ImVec2 s1 = within(d0, d1, kDefibScreen1, kDefibW, kDefibH);
        const Actions& a = *scene.central.actions;
        const float charge = a.charging() ? std::clamp(a.ChargeTimeTemp / std::max(a.ChargeTime, 0.5f), 0.0f, 1.0f)
                             : ui.shown(scene, "ButtonDisable") ? 0.0f
                                                                : 1.0f;
        if (charge > 0) {
            const float pad = (s1.y - s0.y) * 0.3f;
            dl->AddRectFilled({s0.x + 3, s0.y + pad}, {s0.x + 3 + (s1.x - s0.x - 6) * charge, s1.y - pad},
                              u32(charge >= 1 && std::fmod(now_, 0.6) < 0.3 ? kRed : kYellow), 2);
        }
    }

    // The beacon's blue light falls in while it flashes.
    if (ui.shown(scene, "Migal")) {
        const float h = (o1.y - o.y) * 0.3f;
        dl->AddRectFilledMultiColor(o, {o1.x, o.y + h}, u32({0.2f, 0.35f, 1.0f, 0.5f}), u32({0.2f, 0.35f, 1.0f, 0.5f}),
                                    u32({0.2f, 0.35f, 1.0f, 0}), u32({0.2f, 0.35f, 1.0f, 0}));
        auto tag = ui.of("Migal");
        ui.record("image", "beacon", o, {o1.x, o.y + h});
    }
    dl->PopClipRect();
    dimLive(ui, dl, box);
}

void GameView::dimLive(const Ui& ui, ImDrawList* dl, Box box) const {
    if (!ui.covered) return;
    dl->PushClipRect(add(box.pos, shake_), add(add(box.pos, box.size), shake_), true);
    dl->AddRectFilled(add(box.pos, shake_), add(add(box.pos, box.size), shake_), IM_COL32(0, 0, 0, 150));
    dl->PopClipRect();
}

}  // namespace ulvaro::app
