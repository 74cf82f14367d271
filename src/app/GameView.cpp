#include "app/GameView.h"

#include <SDL.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"
#include "platform/Scheduler.h"
#include "treatment/Actions.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.25f, 1.0f, 0.35f, 1}, kCyan{0.25f, 0.9f, 1.0f, 1}, kYellow{1.0f, 0.9f, 0.3f, 1};
const ImVec4 kRed{1.0f, 0.3f, 0.25f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1};
const ImVec4 kOrange{1.0f, 0.6f, 0.2f, 1};

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// The sweep of both traces, in the monitor's own units.
constexpr float kSweepLeft = -46.3f, kSweepRight = 15.4f;
constexpr float kEcgBase = 398.8f, kPulseBase = 382.0f;
constexpr float kWipe = 2.5f;

const char* const kReasons[] = {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                                "PoteryaSoznaniya", "FeelBad"};

// A drug's trigger object and the object that shows it was bought (none: always carried).
struct Carried {
    const char* trigger;
    const char* shownBy;
};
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
const Carried kProcedures[] = {
    {"VenoznDostup", nullptr},           {"OchistkaDih", nullptr},
    {"Konikotomiya", "Actionkonikotomiya"}, {"PunkziaPlevr", "ActionPlevral"},
    {"PunkziyaPericarda", "ActionPericard"}, {"Cryo", "ActionCryo"},
    {"Promivanie", "ActionProm"},
};
const char* const kResearch[] = {"ResearchLungs", "ResearchHeart", "ResearchCO", "ResearchInsult",
                                 "ResearchGlukoze"};

// The diagnosis numbers 1 to 22 and their condition flags.
const char* const kConditions[22] = {
    "VentricalFibrillationbool", "Bleedingbool",   "FibrilationPredserdiybool", "Infarctbool",
    "Cherepnobool",              "Asfiksiyabool",  "Stenocardiyabool",          "ONMKbool",
    "Septicalbool",              "PneumoToraksbool", "Lihoradkabool",           "GipoGlickbool",
    "GiperGlickbool",            "HeartTamponadebool", "GiperCrizbool",         "HOBLbool",
    "InnerBleedingbool",         "COpoisoningbool", "Poisoningbool",            "TELAbool",
    "LungsOtekbool",             "Obmorokbool",
};

const char* const kTutorials[] = {"HomeTutorial", "AmiodaronTutorial", "Welcome"};
const char* const kOutcomes[] = {"HomeBad", "HomeGood", "Hospital"};


// A panel over the call dims what lies under it.
void dimIfCovered(const Ui& ui) {
    if (!ui.covered) return;
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(p, add(p, sz), IM_COL32(0, 0, 0, 150));
}

std::string textOf(const Scene& scene, const char* name) {
    const SceneObject* o = scene.find(name);
    return o ? o->text : std::string();
}

}  // namespace

void GameView::reset() {
    named_.clear();
    rises_.clear();
    dismissed_.clear();
    compressedAt_ = -10;
    ready_ = false;
    shockedAt_ = -10;
    shocks_.reset();
    music_ = -1;  // the menu may have changed the track
}

bool GameView::shown(const Scene& scene, const char* name) const {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

bool GameView::tutorialOpen(const Scene& scene, const char* name) const {
    const SceneObject* o = scene.find(name);
    if (!o || !o->activeSelf()) return false;
    auto it = dismissed_.find(o);
    return it == dismissed_.end() || it->second < o->rises();
}

bool GameView::covering(const Scene& scene) const {
    for (const char* t : kTutorials)
        if (tutorialOpen(scene, t)) return true;
    for (const char* p : {"BrainDeath", "BrainDeathDeath", "DiagnosPanel", "FinalPanel", "NeVseSostoytaniya",
                          "HomeBad", "HomeGood", "Hospital"})
        if (shown(scene, p)) return true;
    return false;
}

void GameView::draw(GameScene& scene, Ui& ui, double realSeconds) {
    now_ = realSeconds;
    SceneObject* telo = scene.find("TeloAnimation");
    if (telo) {
        for (const std::string& t : telo->triggers) {
            if (t == "Start") compressedAt_ = now_;
            if (t == "Wait") ready_ = true;
        }
        telo->triggers.clear();
    }
    // A shock jolts the body; the charge is spent with it.
    if (const SceneObject* shock = scene.find("ButtonDisable")) {
        if (shocks_ && shock->rises() > *shocks_) {
            shockedAt_ = now_;
            ready_ = false;
        }
        shocks_ = shock->rises();
    }
    if (!shown(scene, "Electrode")) ready_ = false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The camera shakes with the ambulance when the player allows it.
    ImVec2 shake{0, 0};
    if (scene.services().store.getInt(keys::Shake) != 0 && !scene.cameraShake.shakes().empty()) {
        const auto& s = *scene.cameraShake.shakes().back();
        const double t = scene.services().scheduler.now() - s.startedAt;
        const float k = s.fadeIn > 0 ? std::min(1.0f, static_cast<float>(t) / s.fadeIn) : 1.0f;
        const float amp = s.magnitude * 12.0f * k;
        const auto w = static_cast<float>(now_ * (8.0 + 30.0 * static_cast<double>(s.roughness)));
        shake = {amp * std::sin(w), amp * std::sin(1.7f * w + 1.0f)};
    }
    ui.covered = covering(scene);
    const float left = std::floor(display.x * 0.64f);
    const float monitorH = std::floor(display.y * 0.56f);
    drawMonitor(scene, ui, add({0, 0}, shake), {left, monitorH});
    drawPatient(scene, ui, add({0, monitorH}, shake), {left, display.y - monitorH});
    drawControls(scene, ui, add({left, 0}, shake), {display.x - left, display.y});
    ui.covered = false;
    drawPanels(scene, ui, display);
}

void GameView::drawMonitor(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##monitor", nullptr, kFixedClear);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = add(pos, {8, 8});
    const ImVec2 p1 = add(pos, {size.x - 8, size.y - 8});
    dl->AddRectFilled(p0, p1, u32({0, 0, 0, 1}), 10);
    dl->AddRect(p0, p1, u32({0.3f, 0.32f, 0.35f, 1}), 10, 0, 3);
    ui.record("panel", "monitor", p0, p1);

    const float w = p1.x - p0.x, h = p1.y - p0.y;
    const float traceX0 = p0.x + 12, traceX1 = p0.x + w * 0.68f;
    const float ecgY0 = p0.y + 12, ecgY1 = p0.y + h * 0.44f;
    const float spoY0 = p0.y + h * 0.48f, spoY1 = p0.y + h * 0.78f;
    for (float gx = traceX0; gx <= traceX1; gx += 24) dl->AddLine({gx, ecgY0}, {gx, spoY1}, u32({0, 0.16f, 0.05f, 1}));
    for (float gy = ecgY0; gy <= spoY1; gy += 24) dl->AddLine({traceX0, gy}, {traceX1, gy}, u32({0, 0.16f, 0.05f, 1}));

    auto trace = [&](const char* name, float lo, float hi, float y0, float y1, ImVec4 color, const char* caption) {
        dl->AddText({traceX0 + 4, y0}, u32(color), ui.text(caption).c_str());
        const SceneObject* head = scene.find(name);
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
        ui.record("trace", name, {traceX0, y0}, {traceX1, y1});
    };
    trace("ECGtrail", kEcgBase - 10, kEcgBase + 16, ecgY0, ecgY1, kGreen, "view.ECG");
    trace("SpO2trail", kPulseBase - 6, kPulseBase + 6, spoY0, spoY1, kCyan, "view.Pleth");

    // Readouts on the right, alarms flash behind their value.
    const bool flashOn = std::fmod(now_, 0.8) < 0.45;
    ImFont* font = ImGui::GetFont();
    const float big = ui.bigFont ? ui.bigFont->FontSize : font->FontSize * 2.2f;
    ImFont* bigFont = ui.bigFont ? ui.bigFont : font;
    const float rx = p0.x + w * 0.70f, rw = w * 0.29f;
    auto readout = [&](float y, float boxH, const char* caption, const std::string& value, ImVec4 color,
                       const char* alarm) {
        const ImVec2 b0{rx, y}, b1{rx + rw, y + boxH};
        if (alarm && shown(scene, alarm) && flashOn) dl->AddRectFilled(b0, b1, u32({0.75f, 0.05f, 0.05f, 1}), 6);
        dl->AddText({rx + 6, y + 2}, u32(color), ui.text(caption).c_str());
        // A long value (a high pressure with its mean) shrinks to stay in its box.
        const float wide = bigFont->CalcTextSizeA(big, FLT_MAX, 0, value.c_str()).x;
        const float fit = wide > rw - 12 ? big * (rw - 12) / wide : big;
        dl->AddText(bigFont, fit, {rx + 6, y + 4 + font->FontSize}, u32(color), value.c_str());
        ui.record("text", ui.text(caption) + " " + value, b0, b1);
    };
    const float box = (h - 16) / 4.6f;
    float y = p0.y + 8;
    readout(y, box, "view.HR", textOf(scene, "HRValue"), kGreen, "Alarm1");
    if (shown(scene, "HRObject")) {
        // The beat indicator: a heart that lights on each detected beat.
        const ImVec2 c{rx + rw - 24, y + 24};
        dl->AddCircleFilled({c.x - 6, c.y}, 7, u32(kGreen));
        dl->AddCircleFilled({c.x + 6, c.y}, 7, u32(kGreen));
        dl->AddTriangleFilled({c.x - 13, c.y + 2}, {c.x + 13, c.y + 2}, {c.x, c.y + 17}, u32(kGreen));
        ui.record("text", "beat", {c.x - 13, c.y - 7}, {c.x + 13, c.y + 17});
    }
    y += box;
    readout(y, box, "view.SpO2", textOf(scene, "SpO2Value"), kCyan, "Alarm2");
    const std::string hiLo = textOf(scene, "SpO2Max") + "\n" + textOf(scene, "SpO2Min");
    dl->AddText({rx + rw - 34, y + 6 + font->FontSize}, u32(kCyan), hiLo.c_str());
    ui.record("text", "SpO2 window " + textOf(scene, "SpO2Max") + " " + textOf(scene, "SpO2Min"),
              {rx + rw - 34, y}, {rx + rw, y + box});
    y += box;
    readout(y, box, "view.NIBP", textOf(scene, "ADs") + " (" + textOf(scene, "ADmean") + ")", kWhite, "Alarm3");
    y += box;
    readout(y, box, "view.RR", textOf(scene, "RRObject"), kYellow, nullptr);

    // Volumes and the brain gauge along the bottom of the screen.
    const float gy = p0.y + h * 0.81f, gh = h * 0.05f;
    auto gauge = [&](float x0, float x1, float yy, const char* caption, float fraction, ImVec4 color) {
        dl->AddText({x0, yy - 1}, u32(kGrey), ui.text(caption).c_str());
        const float bx = x0 + 110;
        dl->AddRect({bx, yy}, {x1, yy + gh}, u32(kGrey));
        dl->AddRectFilled({bx + 1, yy + 1}, {bx + 1 + (x1 - bx - 2) * std::clamp(fraction, 0.0f, 1.0f), yy + gh - 1},
                          u32(color));
        ui.record("bar", ui.text(caption), {x0, yy}, {x1, yy + gh});
    };
    auto scaleY = [&](const char* name) {
        const SceneObject* o = scene.find(name);
        return o ? o->localScale.y : 0.0f;
    };
    gauge(traceX0, traceX0 + (traceX1 - traceX0) * 0.48f, gy, "view.BloodVolume", scaleY("BloodActive"), kRed);
    gauge(traceX0 + (traceX1 - traceX0) * 0.52f, traceX1, gy, "view.DepoBlood", scaleY("DepoBlood"), kOrange);
    float brain = 0;
    if (const SceneObject* m = scene.find("BrainMarker")) brain = (m->position().x + 112.06f) / 165.48f;
    gauge(traceX0, traceX1, gy + gh * 1.6f, "view.Brain", brain,
          brain > 0.5f ? kGreen : brain > 0.2f ? kYellow : kRed);
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawPatient(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##patient", nullptr, kFixedClear);
    ImDrawList* dl = ImGui::GetWindowDrawList();

    // The patient lies on the floor; compressions push the chest in.
    const float fw = size.x * 0.42f, fh = size.y - 24;
    const ImVec2 o = add(pos, {12, 12});
    dl->AddRectFilled(o, add(o, {fw, fh}), u32({0.2f, 0.22f, 0.25f, 1}), 8);
    const SceneObject* telo = scene.find("Telo");
    const bool bloodied = telo && telo->material == scene.central.sostoyaniya->Blood;
    const bool pressing = now_ - compressedAt_ < 0.25;
    const ImU32 skin = u32({0.93f, 0.76f, 0.62f, 1});
    const ImU32 shirt = u32(bloodied ? ImVec4{0.62f, 0.1f, 0.1f, 1} : ImVec4{0.3f, 0.45f, 0.7f, 1});
    const ImU32 trousers = u32({0.22f, 0.25f, 0.35f, 1});
    const bool jolted = now_ - shockedAt_ < 0.35;
    const float u = std::min(fw / 9.0f, fh / 4.0f);
    const float cy = o.y + fh * 0.5f - (jolted ? u * 0.25f * std::abs(std::sin(static_cast<float>(now_) * 60.0f)) : 0.0f);
    const float chestDip = pressing ? u * 0.18f : 0.0f;
    // Charged: the arms lie out from the body, clear of the shock.
    const float armOut = ready_ ? u * 0.55f : 0.0f;
    const ImVec2 head{o.x + u * 1.2f, cy};
    dl->AddCircleFilled(head, u * 0.7f, skin);
    dl->AddRectFilled({o.x + u * 2.0f, cy - u * 0.9f + chestDip}, {o.x + u * 5.0f, cy + u * 0.9f - chestDip}, shirt,
                      u * 0.3f);
    dl->AddRectFilled({o.x + u * 2.3f, cy - u * 1.25f - armOut}, {o.x + u * 4.6f, cy - u * 0.9f - armOut}, skin, 4);
    dl->AddRectFilled({o.x + u * 2.3f, cy + u * 0.9f + armOut}, {o.x + u * 4.6f, cy + u * 1.25f + armOut}, skin, 4);
    if (ready_ && std::fmod(now_, 0.6) < 0.3)
        dl->AddRect({o.x + u * 0.3f, cy - u * 2.0f}, {o.x + u * 8.6f, cy + u * 2.0f}, u32(kYellow), 8, 0, 2);
    dl->AddRectFilled({o.x + u * 5.0f, cy - u * 0.75f}, {o.x + u * 8.3f, cy - u * 0.08f}, trousers, 4);
    dl->AddRectFilled({o.x + u * 5.0f, cy + u * 0.08f}, {o.x + u * 8.3f, cy + u * 0.75f}, trousers, 4);
    if (bloodied) {
        dl->AddCircleFilled({o.x + u * 3.1f, cy - u * 0.3f}, u * 0.35f, u32({0.45f, 0.02f, 0.02f, 1}));
        dl->AddCircleFilled({o.x + u * 6.2f, cy + u * 0.4f}, u * 0.3f, u32({0.5f, 0.03f, 0.03f, 1}));
    }
    if (shown(scene, "Electrode")) {
        for (ImVec2 e : {ImVec2{o.x + u * 2.7f, cy - u * 0.45f}, ImVec2{o.x + u * 4.2f, cy + u * 0.45f}}) {
            dl->AddRectFilled({e.x - u * 0.3f, e.y - u * 0.22f}, {e.x + u * 0.3f, e.y + u * 0.22f},
                              u32({0.85f, 0.85f, 0.8f, 1}), 3);
            dl->AddLine(e, {e.x, o.y + fh - 4}, u32({0.1f, 0.1f, 0.1f, 1}), 2);
        }
    }
    if (pressing) {
        const ImVec2 hand{o.x + u * 3.3f, cy};
        dl->AddCircleFilled(hand, u * 0.35f, u32({0.75f, 0.6f, 0.5f, 1}));
        dl->AddLine({hand.x, hand.y - u * 2}, hand, u32({0.75f, 0.6f, 0.5f, 1}), u * 0.3f);
    }
    if (shown(scene, "AntiBleed"))
        dl->AddRectFilled({o.x + u * 3.6f, cy - u * 1.3f}, {o.x + u * 4.1f, cy - u * 0.85f}, u32({1, 1, 1, 1}), 2);
    ui.record("panel", std::string("patient") + (bloodied ? " bloodied" : "") + (pressing ? " compressed" : "") +
                           (shown(scene, "Electrode") ? " electrodes" : "") + (ready_ ? " ready" : "") +
                           (jolted ? " shocked" : ""),
              o, add(o, {fw, fh}));

    // Identity, symptoms and the reason of the call.
    ImGui::SetCursorScreenPos(add(pos, {fw + 28, 12}));
    const float settingsHeight = 3 * ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing() + 8;
    ImGui::BeginChild("##identity", {size.x - fw - 40, size.y - 24 - settingsHeight});
    for (const char* r : kReasons)
        if (shown(scene, r)) ui.label(ui.text("view.CallReason") + ": " + textOf(scene, r), kYellow);
    if (shown(scene, "PacientPanel")) {
        for (int i = 1; i <= 14; ++i) {
            const std::string n = std::to_string(i);
            if (shown(scene, ("Name" + n).c_str())) ui.label(textOf(scene, ("Name" + n).c_str()), kWhite);
        }
        std::string line = ui.text("view.Age") + ": " + textOf(scene, "Age");
        for (const char* g : {"GenderM", "GenderF"})
            if (shown(scene, g)) line += "   " + textOf(scene, g);
        ui.label(line, kGrey);
        for (int i = 1; i <= 14; ++i) {
            const std::string n = "About" + std::to_string(i);
            if (shown(scene, n.c_str())) ui.label(textOf(scene, n.c_str()), kGrey);
        }
    }
    if (shown(scene, "Symptoms")) {
        ImGui::Separator();
        ui.label(textOf(scene, "Symptoms"), kWhite);
    }
    dimIfCovered(ui);
    ImGui::EndChild();
    drawSettings(scene, ui, add(pos, {fw + 28, size.y - 12 - settingsHeight}), size.x - fw - 40);
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawControls(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##controls", nullptr, kFixedClear);
    const float full = ImGui::GetContentRegionAvail().x;
    const float half = (full - ImGui::GetStyle().ItemSpacing.x) / 2;
    const float speed = scene.services().scheduler.speed();

    // Clock and speed.
    if (shown(scene, "TimePanel") && shown(scene, "Timeer"))
        ui.label(ui.text(scene.services().store.getInt(keys::Mode) == 1 ? "view.Elapsed" : "view.Transport") + "  " +
                     textOf(scene, "Timeer"),
                 kYellow);
    const float q = (full - 3 * ImGui::GetStyle().ItemSpacing.x) / 4;
    auto speedButton = [&](const std::string& label, const char* control, bool active) {
        if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.55f, 0.3f, 1});
        ui.button(label, control, std::nullopt, true, {q, 0});
        if (active) ImGui::PopStyleColor();
    };
    speedButton(ui.text("view.Pause") + " [P]", "Pause", speed == 0);
    ImGui::SameLine();
    speedButton("x1 [1]", "unPause", speed == 1);
    ImGui::SameLine();
    speedButton("x2 [2]", "Speed2X", shown(scene, "SpeedObject15") && speed == 2);
    ImGui::SameLine();
    speedButton("x5 [5]", "Speed", shown(scene, "SpeedObject") && speed == 5);
    if (speed == 0 && !ui.covered) ui.label(ui.text("view.Paused"), kOrange);

    if (shown(scene, "Decision")) {
        ui.section(ui.text("view.Decision"));
        ui.button(ui.text("view.ChooseHome"), "ChooseHome", std::nullopt, true, {half, 0});
        ImGui::SameLine();
        ui.button(ui.text("view.ChooseHospital"), "ChooseHospital", std::nullopt, true, {half, 0});
    }

    const Actions& a = *scene.central.actions;
    ui.section(ui.text("view.Resuscitation"));
    ui.button(ui.text("view.Push") + " [Space]", "Push", std::nullopt, true, {half, 0});
    ImGui::SameLine();
    ui.bar(ui.text("view.Stamina"), a.VInoslBar ? a.VInoslBar->localScale.x : 0, kGreen, {half, 0});
    if (shown(scene, "IVL1") || shown(scene, "IVL2") || shown(scene, "IVL3")) {
        ui.button(ui.text("view.Breath") + " [B]", "Breath", std::nullopt, true, {half, 0});
        if (shown(scene, "IVL2") || shown(scene, "IVL3")) {
            ImGui::SameLine();
            ui.button(ui.text("view.OxyBreath"), "OxyBreath", std::nullopt, true, {half, 0});
        }
        if (shown(scene, "IVL3")) ui.button(ui.text("view.AutoBreath"), "AutoBreath", std::nullopt, !a.Oxy, {full, 0});
    }
    if (shown(scene, "Defib1") || shown(scene, "Defib2") || shown(scene, "Defib3")) {
        ui.section(ui.text("view.Defibrillator"));
        const bool charged = !shown(scene, "ButtonDisable");
        ui.button(ui.text("view.Charge") + " [C]", "Charge", std::nullopt, !a.charging() && !charged, {half, 0});
        ImGui::SameLine();
        if (charged) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.75f, 0.15f, 0.1f, 1});
        ui.button(textOf(scene, "ReleasePanel") + " [R]##shock", "Release", std::nullopt, charged, {half, 0});
        if (charged) ImGui::PopStyleColor();
        if (shown(scene, "ChargePercent"))
            ui.bar(ui.text("view.ChargeLevel") + " " + textOf(scene, "ChargePercent"),
                   a.ChargeTime > 0 ? a.ChargeTimeTemp / a.ChargeTime : 0, kYellow, {full, 0});
    }

    ui.section(ui.text("view.Infusion"));
    const SceneObject* bag = scene.find("BloodProgressBar");
    ui.bar(ui.text("view.Bag") + " " + textOf(scene, "BloodPercent") + "  " + textOf(scene, "PacketAmountBlood"),
           bag ? bag->localScale.y : 0, kRed, {half, 0});
    if (shown(scene, "StartInfusionButton")) {
        ImGui::SameLine();
        ui.button(textOf(scene, "StartInfusionButton") + "##infusion", "StartInfuison", std::nullopt, true, {half, 0});
    }

    ui.section(ui.text("view.Procedures"));
    int n = 0;
    auto grid = [&](const std::string& label, const std::string& control) {
        if (n++ % 2 == 1) ImGui::SameLine();
        ui.button(label, control, std::nullopt, true, {half, 0});
    };
    if (shown(scene, "Bleed1") || shown(scene, "Bleed2") || shown(scene, "Bleed3"))
        grid(ui.text("view.StopBleeding"), "show StopBleeding");
    for (const Carried& p : kProcedures)
        if (!p.shownBy || shown(scene, p.shownBy)) grid(ui.text(std::string("view.") + p.trigger), std::string("show ") + p.trigger);

    ui.section(ui.text("view.Drugs"));
    n = 0;
    const bool access = scene.central.mainGame->VenoznDostup;
    for (const Carried& d : kDrugs) {
        if (d.shownBy && !shown(scene, d.shownBy)) continue;
        if (n++ % 2 == 1) ImGui::SameLine();
        // A drug goes into a vein: without access the notice shows instead.
        const std::string name = d.shownBy ? std::string(d.shownBy).substr(8) : std::string(d.trigger);
        if (ui.plainButton(ui.text("drug." + name) + "##drug", true, {half, 0})) {
            ui.push("NeedVenoznDostup");
            if (access) ui.push(std::string("show ") + d.trigger);
        }
    }
    if (shown(scene, "VenoznBlock")) ui.label(ui.text("view.VenoznBlock"), kOrange);

    bool anyResearch = false;
    for (const char* r : kResearch) anyResearch = anyResearch || shown(scene, r);
    if (anyResearch) {
        ui.section(ui.text("view.Investigations"));
        n = 0;
        for (const char* r : kResearch)
            if (shown(scene, r)) grid(ui.text(std::string("view.") + r), "StartResearch");
        const SceneObject* blue = scene.find("ProgressBarBlue");
        if (scene.central.mainGame->Timer || shown(scene, "ProgressBar"))
            ui.bar(ui.text("view.Examining"), blue ? blue->fillAmount : 0, kCyan, {full, 0});
        if (shown(scene, "ResearchResults")) {
            const std::string r = textOf(scene, "ResearchResults");
            ui.label(ui.text("view.ResearchResults") + (r.empty() ? "" : ": " + r), kCyan);
        }
    }

    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawSettings(GameScene& scene, Ui& ui, ImVec2 at, float width) {
    ImGui::SetCursorScreenPos(at);
    ImGui::BeginGroup();
    ui.section(ui.text("view.Settings"));
    const float half = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    auto onOff = [&](const char* caption, const char* onObject, const char* control) {
        const bool on = shown(scene, onObject);
        ui.button(ui.text(caption) + ": " + ui.text(on ? "view.On" : "view.Off") + "##" + control, control,
                  on ? 0 : 1, true, {half, 0});
    };
    onOff("view.Music", "MusicOff", "SetMusic");
    ImGui::SameLine();
    onOff("view.Sound", "SoundOff", "SetSound");
    onOff("view.PulseSound", "PulseOff", "SetPulse");
    ImGui::SameLine();
    const bool shakeOn = scene.services().store.getInt(keys::Shake) != 0;
    ui.button(ui.text("view.Shake") + ": " + ui.text(shakeOn ? "view.On" : "view.Off") + "##shake", "SetShake",
              shakeOn ? 0 : 1, true, {half, 0});
    ui.button(ui.text("view.ECGsmall"), "ECGsmall", std::nullopt, true, {half, 0});
    ImGui::SameLine();
    ui.button(ui.text("view.ECGbig"), "ECGbig", std::nullopt, true, {half, 0});
    ImGui::EndGroup();
}

void GameView::drawPanels(GameScene& scene, Ui& ui, ImVec2 display) {
    auto panel = [&](const char* id, float width) {
        ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowSize({std::min(width, display.x - 20), 0});
        ImGui::SetNextWindowFocus();
        ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                      ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
        ui.record("panel", id + 2, ImGui::GetWindowPos(),
                  add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
    };
    auto title = [&](const std::string& s, ImVec4 color) {
        if (ui.bigFont) ImGui::PushFont(ui.bigFont);
        ui.label(s, color);
        if (ui.bigFont) ImGui::PopFont();
        ImGui::Separator();
    };
    const float full = 520;

    bool outcome = false;
    for (const char* o : kOutcomes) outcome = outcome || shown(scene, o);

    if (shown(scene, "BrainDeathDeath")) {
        panel("##BrainDeathDeath", full);
        title(ui.text("view.BrainDeathDeath"), kRed);
        ui.label(ui.text("view.SurvivedFor") + " " + textOf(scene, "Timeer2"), kWhite);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, 0});
        ImGui::End();
    } else if (shown(scene, "BrainDeath")) {
        panel("##BrainDeath", full);
        title(ui.text("view.BrainDeath"), kRed);
        ui.label(ui.text("view.BrainDeathText"), kGrey);
        ui.button(ui.text("view.ToMenu"), "FinalResult", std::nullopt, true, {-1, 0});
        ImGui::End();
    } else if (outcome) {
        panel("##FinalPanel", full);
        if (shown(scene, "HomeBad")) {
            title(ui.text("view.HomeBad"), kRed);
        } else {
            const bool home = shown(scene, "HomeGood");
            title(ui.text(home ? "view.HomeGood" : "view.Hospital"), kGreen);
            auto line = [&](const char* object, const char* caption, ImVec4 color) {
                if (!shown(scene, object)) return;
                const std::string pay = textOf(scene, object);
                ui.label(ui.text(caption) + (pay.empty() ? "" : "   " + pay), color);
            };
            line(home ? "Stavka" : "StavkaH", "view.Stavka", kWhite);
            line(home ? "DiagnosYes" : "DiagnosYesH", "view.DiagnosYes", kGreen);
            line(home ? "DiagnosNo" : "DiagnosNoH", "view.DiagnosNo", kRed);
            line(home ? "Difficult" : "DifficultH", "view.Difficult", kWhite);
            if (home) {
                line("HelpYes", "view.HelpYes", kGreen);
                line("HelpNo", "view.HelpNo", kRed);
            } else {
                line("HeartYes", "view.HeartYes", kGreen);
                line("HeartNo", "view.HeartNo", kRed);
                line("BrainYes", "view.BrainYes", kGreen);
                line("BrainNo", "view.BrainNo", kRed);
            }
        }
        ImGui::Separator();
        ui.label(ui.text("view.Money") + ": " + std::to_string(scene.services().store.getInt(keys::Money)) + "$",
                 kYellow);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, 0});
        ImGui::End();
    } else if (shown(scene, "NeVseSostoytaniya")) {
        panel("##NeVseSostoytaniya", full);
        title(ui.text("view.NeVseSostoytaniya"), kOrange);
        if (shown(scene, "NeVseSostoytaniyaTExt")) ui.label(ui.text("view.NeVseSostoytaniyaTExt"), kGrey);
        if (shown(scene, "NeVseSostoytaniyaClose"))
            ui.button(ui.text("view.Close"), "Diagnos", std::nullopt, true, {-1, 0});
        ui.button(ui.text("view.FinalResult"), "FinalResult", std::nullopt, true, {-1, 0});
        ImGui::End();
    } else if (shown(scene, "DiagnosPanel")) {
        panel("##DiagnosPanel", 760);
        title(ui.text("view.Diagnosis"), kWhite);
        ui.label(ui.text("view.DiagnosisHint"), kGrey);
        if (shown(scene, "RedPanel")) ui.label(ui.text("view.RedPanel"), kRed);
        const float w = (760 - 2 * ImGui::GetStyle().WindowPadding.x - ImGui::GetStyle().ItemSpacing.x) / 2;
        for (int i = 1; i <= 22; ++i) {
            if (i % 2 == 0) ImGui::SameLine();
            const bool named = named_.count(i) != 0;
            const std::string label = (named ? "* " : "") +
                                      ui.text(std::string("condition.") + kConditions[i - 1]) + "##c" +
                                      std::to_string(i);
            if (ui.button(label, "ChooseState", i, true, {w, 0})) named_.insert(i);
        }
        ImGui::Separator();
        ui.button(ui.text("view.DiagnosisDone"), "Diagnos", std::nullopt, true, {-1, 0});
        ImGui::End();
    } else {
        for (const char* t : kTutorials) {
            if (!tutorialOpen(scene, t)) continue;
            panel((std::string("##") + t).c_str(), 560);
            title(ui.text(std::string("view.") + t + "Title"), kCyan);
            ui.label(ui.text(std::string("view.") + t), kWhite);
            if (ui.plainButton(ui.text("view.Continue") + "##" + t, true, {-1, 0})) {
                dismissed_[scene.find(t)] = scene.find(t)->rises();
                // The welcome leads on to the amiodarone lesson; the others resume the call.
                ui.push(std::string(t) == "Welcome" ? "AmiodarTutorial" : "unPause");
            }
            ImGui::End();
            break;
        }
    }
}

void GameView::key(GameScene& scene, Ui& ui, int keycode) {
    if (covering(scene)) return;
    const float speed = scene.services().scheduler.speed();
    auto defib = [&] { return shown(scene, "Defib1") || shown(scene, "Defib2") || shown(scene, "Defib3"); };
    switch (keycode) {
        case SDLK_SPACE: ui.push("Push"); break;
        case SDLK_c:
            if (defib()) ui.push("Charge");
            break;
        case SDLK_r:
            if (defib() && !shown(scene, "ButtonDisable")) ui.push("Release");
            break;
        case SDLK_b:
            if (shown(scene, "IVL1") || shown(scene, "IVL2") || shown(scene, "IVL3")) ui.push("Breath");
            break;
        case SDLK_p: ui.push(speed == 0 ? "unPause" : "Pause"); break;
        case SDLK_1: ui.push("unPause"); break;
        case SDLK_2: ui.push("Speed2X"); break;
        case SDLK_5:
            if (speed != 5) {
                if (speed != 1) ui.push("unPause");
                ui.push("Speed");
            }
            break;
        default: break;
    }
}

void GameView::sounds(GameScene& scene, Audio& audio) {
    auto rose = [&](const char* name) {
        const SceneObject* o = scene.find(name);
        if (!o) return false;
        auto [it, fresh] = rises_.try_emplace(o, o->rises());
        const bool up = !fresh && o->rises() > it->second;
        it->second = o->rises();
        return up;
    };
    const bool effects = shown(scene, "Sound");
    const bool pulse = shown(scene, "Pulse") && shown(scene, "PulseSoundBlock");
    if (rose("HRObject") && pulse) audio.play(Audio::Cue::Pulse);
    if (rose("Alarm1") && effects) audio.play(Audio::Cue::Alarm1);
    if (rose("Alarm2") && effects) audio.play(Audio::Cue::Alarm2);
    if (rose("Alarm3") && effects) audio.play(Audio::Cue::Alarm3);
    if (rose("PumpSound") && effects) audio.play(Audio::Cue::Compression);
    if (rose("ChargeSound") && effects) audio.play(Audio::Cue::ChargeDone);
    if (rose("ButtonDisable") && effects) audio.play(Audio::Cue::Shock);
    if (rose("PainSound") && effects) audio.play(Audio::Cue::Moan);
    int track = 0;
    if (shown(scene, "Music"))
        for (int i = 1; i <= 3; ++i)
            if (shown(scene, ("MusicVar" + std::to_string(i)).c_str())) track = i;
    if (track != music_) {
        audio.setMusic(track);
        music_ = track;
    }
}

}  // namespace ulvaro::app
