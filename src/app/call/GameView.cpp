#include "app/call/GameView.h"

#include "app/ui/Art.h"
#include "app/call/CallLook.h"
#include "app/call/CallWidgets.h"
#include "app/call/Speeds.h"
#include "app/ui/Settings.h"


#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

#include "app/history/DebriefView.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Blood.h"
#include "persistence/StoreKeys.h"
#include "platform/Scheduler.h"
#include "treatment/Actions.h"

namespace ulvaro::app {

namespace {

using namespace call;

const char* const kReasons[] = {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                                "PoteryaSoznaniya", "FeelBad"};

// Each investigation button is its own control: the bar runs and the examination is made.
const char* const kResearch[] = {"ResearchTemperature", "ResearchGlukoze", "ResearchLungs",
                                 "ResearchHeart",       "ResearchCO",      "ResearchInsult"};
const char* const kFindings[] = {"Gipoglick", "Giperglick", "NormGlick", "AuskulNorm", "AuskulBad", "AuskulHeartNorm",
                                 "AuskulHeartBad", "COBad", "CONorm", "ONMKBad", "ONMKNorm"};
// Consciousness and pain, from the worst.
const char* const kConsciousness[] = {"BezSoznaniya", "OchenSilnaya", "Silnaya", "Srednya", "Slabaya", "Net"};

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
    for (int m = 0; m < 22; ++m)
        if (std::string(kMarkers[m]) == Results::ConditionName(number)) return "s" + std::to_string(m + 1);
    return "";
}

const char* const kTutorials[] = {"Welcome", "AmiodaronTutorial", "HomeTutorial"};

// The heading of a panel over the call.
void title(Ui& ui, const std::string& s, ImVec4 color) {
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

}  // namespace

void GameView::reset() {
    rises_.clear();
    acted_.clear();
    marks_.clear();
    compressedAt_ = -10;
    ready_ = false;
    cardOpen_ = false;
    group_ = ToolGroup::Resuscitation;
    page_ = 0;
    charging_ = examining_ = false;
    shockedAt_ = -10;
    squeezedAt_ = -10;
    shownAt_ = -1;
    alarmSeenAt_ = -1;
    alarming_ = false;
    skin_ = "pink";
    shocks_.reset();
    music_ = -1;  // the menu may have changed the track
}

bool GameView::covering(GameScene& scene, Ui& ui) const {
    for (const char* p : {"Welcome", "AmiodaronTutorial", "HomeTutorial", "BrainDeath", "BrainDeathDeath",
                          "DiagnosPanel", "FinalPanel", "NeVseSostoytaniya", "SettingsPanel", "LeavePanel"})
        if (ui.shown(scene, p)) return true;
    return false;
}

int GameView::zoomPercent(GameScene& scene, Ui& ui) const {
    const SceneObject* slider = ui.find(scene, "ScaleUI");
    return slider ? static_cast<int>(std::lround(slider->sliderValue * 100.0f)) : 0;
}

void GameView::draw(GameScene& scene, Ui& ui, double realSeconds) {
    now_ = realSeconds;
    ui.top["speed"] = std::to_string(std::lround(scene.services().scheduler.speed()));
    patient_ = whoIs(scene, ui);
    noticeAlarm(scene, ui);
    if (patient_.age > 0) ui.top["patient"] = lookJson(patient_);
    if (SceneObject* telo = const_cast<SceneObject*>(ui.find(scene, "TeloAnimation"))) {
        for (const std::string& t : telo->triggers) {
            if (t == "Start") {
                compressedAt_ = now_;
                group_ = ToolGroup::Resuscitation;
            }
            if (t == "Wait") ready_ = true;
        }
        telo->triggers.clear();
    }
    // A shock jolts the body; the charge is spent with it.
    if (const SceneObject* shock = ui.find(scene, "ButtonDisable")) {
        if (shocks_ && shock->rises() > *shocks_) {
            shockedAt_ = now_;
            group_ = ToolGroup::Resuscitation;
            ready_ = false;
        }
        shocks_ = shock->rises();
    }
    if (!ui.shown(scene, "Electrode")) ready_ = false;

    if (const SceneObject* bag = ui.find(scene, "BagSound")) {
        auto [it, fresh] = acted_.try_emplace(bag, bag->rises());
        if (!fresh && bag->rises() > it->second) {
            squeezedAt_ = now_;
            group_ = ToolGroup::Airway;
        }
        it->second = bag->rises();
    }
    noticeMarks(scene, ui);
    if (shownAt_ < 0) shownAt_ = now_;

    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The camera shakes with the ambulance when the player allows it.
    ImVec2 shake{0, 0};
    const bool shaking = scene.services().store.getInt(keys::Shake) != 0 && !scene.cameraShake.shakes().empty() &&
                         scene.services().scheduler.speed() > 0;
    if (shaking) {
        const auto& s = *scene.cameraShake.shakes().back();
        const double t = scene.services().scheduler.now() - s.startedAt;
        const float k = s.fadeIn > 0 ? std::min(1.0f, static_cast<float>(t) / s.fadeIn) : 1.0f;
        const float amp = s.magnitude * 12.0f * k;
        const auto w = static_cast<float>(now_ * (8.0 + 30.0 * static_cast<double>(s.roughness)));
        shake = {std::round(amp * std::sin(w)), std::round(amp * std::sin(1.7f * w + 1.0f))};
    }

    // The layout follows the window (CallLayout): the tools are measured by
    // their longest word at the least text size, the tabs by their labels.
    const ImGuiStyle& style = ImGui::GetStyle();
    // As far as a label may shrink (CallWidgets): to the least text size, or its usual share.
    const float least = std::clamp(kMinText / std::max(1.0f, ImGui::GetFontSize()), kMinTextScale, 1.0f);
    // A label wraps between its words: a tool is as wide as its longest word.
    auto longestWord = [](const std::string& t) {
        float w = 0;
        for (std::size_t at = 0; at < t.size();) {
            std::size_t end = t.find(' ', at);
            if (end == std::string::npos) end = t.size();
            w = std::max(w, ImGui::CalcTextSize(t.substr(at, end - at).c_str()).x);
            at = end + 1;
        }
        return w;
    };
    float cell = 0, tabs = 0;
    for (const char* key : {"drug.ActivUgol", "drug.Streptokinaza", "drug.Eufulim", "view.StopBleeding",
                            "view.PunkziyaPericarda", "view.ChooseHospital", "ResearchTemperature"})
        cell = std::max(cell, longestWord(ui.text(key)) * least);
    cell += 2 * style.FramePadding.x + 2;
    float tabLeast = 0;
    for (int g = 0; g < kToolGroups; ++g) {
        const std::string t = ui.text("view.Tab" + std::to_string(g));
        const float word = longestWord(t) * least + 2 * style.FramePadding.x + 2;
        tabs += std::max(word, ImGui::CalcTextSize(t.c_str()).x * 0.5f * least + 2 * style.FramePadding.x);
        tabLeast = std::max(tabLeast, word);
    }
    const CallLayout l = callLayout(ui.metrics, cell, tabs, tabLeast);
    {
        // The inside of the ambulance behind the scene and the card, cut at its edges.
        const float x0 = std::min(l.scene.x, l.card.x), y0 = std::min(l.scene.y, l.card.y);
        const float x1 = std::max(l.scene.x + l.scene.w, l.card.x + l.card.w);
        const float y1 = std::max(l.scene.y + l.scene.h, l.card.y + l.card.h);
        const float aspect = ui.art ? ui.art->aspect("interior-1") : 1.0f;
        const float w = std::max(x1 - x0, (y1 - y0) * aspect);
        sceneMin_ = {(x0 + x1 - w) * 0.5f, y0};
        sceneMax_ = {sceneMin_.x + w, y0 + w / aspect};
    }
    followHands(scene);
    shake_ = shake;
    hintWas_ = hintNow_;
    hintNow_ = {};
    liveBoxes_.clear();
    hintKept_ = hintWas_.x < hintWas_.z && !shaking;
    ui.covered = covering(scene, ui);
    // A panel over the call brings the camera back to the patient, whom it is about.
    if (ui.covered && ui.shown(scene, "MonitorView")) ui.push("close MonitorView");
    drawTopBar(scene, ui, boxOf(l.bar));
    {
        // The drawn scene as one widget, recorded from a window of its own
        // under the monitor and the patient, which takes no input.
        ImGui::SetNextWindowPos(l.scene.min());
        ImGui::SetNextWindowSize(l.scene.size());
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
        ImGui::Begin("##scene", nullptr, kFixedClear | ImGuiWindowFlags_NoInputs);
        ImGui::PopStyleVar(2);
        ui.scene(l.scene.min(), l.scene.max());
        ImGui::End();
    }
    if (ui.shown(scene, "MonitorView")) {
        drawMonitor(scene, ui, boxOf(l.scene), true);
    } else if (cardOpen_) {
        drawCard(scene, ui, boxOf(l.scene), true);
    } else {
        drawMonitor(scene, ui, boxOf(l.monitor), false);
        drawPatient(scene, ui, boxOf(l.patient), boxOf(l.zoom));
        drawCard(scene, ui, boxOf(l.card), false);
        // Lying over the foot of the scene; upright over the patient and his zoom, where it covers no text of the card.
        const app::Box patient{l.patient.x, l.patient.y, l.patient.w, l.zoom.y + l.zoom.h - l.patient.y};
        drawMonitorHint(scene, ui, boxOf(l.portrait ? patient : l.scene));
    }
    // The shake moves the monitor and the patient: their kept pixels are copied moved.
    for (const char* w : {"##monitor", "##patient"}) ui.shifted[w] = shake;
    drawDrawer(scene, ui, l);
    ui.covered = false;
    drawPanels(scene, ui, display);
    // The scene of a new call opens out of the dark.
    const float fade = 1.0f - static_cast<float>(now_ - shownAt_) / 0.6f;
    if (fade > 0 && !ui.shown(scene, "MonitorView")) {
        ui.dimmed = l.scene;
        ui.dimming = fade;
    }
}

call::PatientLook GameView::whoIs(GameScene& scene, Ui& ui) {
    if (!ui.shown(scene, "PacientPanel")) return patientLook(false, 0, 0);
    int avatar = 0;
    for (int i = 1; i <= 14; ++i)
        if (ui.shown(scene, "Avatar" + std::to_string(i))) avatar = i;
    const std::string years = ui.textOf(scene, "Age");
    int age = 0;
    std::from_chars(years.data(), years.data() + years.size(), age);
    return patientLook(ui.shown(scene, "GenderF"), std::clamp(age, 0, 150), avatar);
}

void GameView::drawMonitorHint(GameScene& scene, Ui& ui, Box area) {
    // Once, on the first call with a patient to watch: what the monitor's
    // numbers mean, over the foot of `area`, as wide as it, until put away.
    if (scene.services().store.getInt(keys::MonitorHint) == 1 || !ui.shown(scene, "PacientPanel") || ui.covered) return;
    ImGui::SetNextWindowPos({area.pos.x, area.pos.y + area.size.y}, ImGuiCond_Always, {0, 1});
    ImGui::SetNextWindowSize({area.size.x, 0});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.2f, 0.3f, 0.97f});
    ImGui::Begin("##monitorhint", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleColor();
    ui.record("panel", "monitor hint", ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
    // Kept while it lies where it lay and no live drawing reaches under it.
    const ImVec2 p0 = ImGui::GetWindowPos(), p1 = add(p0, ImGui::GetWindowSize());
    hintNow_ = {p0.x, p0.y, p1.x, p1.y};
    const bool overLive = std::any_of(liveBoxes_.begin(), liveBoxes_.end(), [&](const ImVec4& b) {
        return b.x < p1.x && p0.x < b.z && b.y < p1.y && p0.y < b.w;
    });
    if (hintKept_ && !overLive && hintNow_.x == hintWas_.x && hintNow_.y == hintWas_.y && hintNow_.z == hintWas_.z &&
        hintNow_.w == hintWas_.w)
        ui.kept.insert("##monitorhint");
    ui.label(ui.text("view.MonitorHint"), kWhite);
    ui.button(ui.text("view.MonitorHintSeen"), "MonitorHintSeen", std::nullopt, true, {-1, std::ceil(ui.metrics.target)});
    ImGui::End();
}

ImVec2 GameView::liveEnd(ImVec2 p0, ImVec2 p1) {
    const ImVec4& h = hintWas_;
    if (hintKept_ && h.x <= p0.x && p1.x <= h.z && p0.y < h.w && h.y < p1.y) p1.y = std::max(p0.y, h.y);
    liveBoxes_.push_back({p0.x, p0.y, p1.x, p1.y});
    return p1;
}

void GameView::noticeAlarm(GameScene& scene, Ui& ui) {
    // An alarm blinks, shown one beat of the monitor's 1.5 s and hidden the
    // next: it lasts while it came back within two beats of game time.
    const double t = scene.services().scheduler.now();
    if (ui.shown(scene, "Alarm1") || ui.shown(scene, "Alarm2") || ui.shown(scene, "Alarm3")) alarmSeenAt_ = t;
    const bool alarm = alarmSeenAt_ >= 0 && t - alarmSeenAt_ < 3.2;
    // The player may have a fast call slowed to x1 as an alarm starts.
    if (alarm && !alarming_ && scene.services().scheduler.speed() > 1 &&
        scene.services().store.getInt(keys::AlarmSlow) == 1)
        setSpeed(scene, ui, 1);
    alarming_ = alarm;
}

void GameView::setSpeed(GameScene& scene, Ui& ui, int speed) {
    if (std::lround(scene.services().scheduler.speed()) == speed) return;
    const bool fast = ui.shown(scene, "SpeedObject") || ui.shown(scene, "SpeedObject15");
    for (const std::string& c : controlsToSpeed(speed, fast)) ui.push(c);
}

void GameView::askLeave(GameScene& scene, Ui& ui) {
    // The question stops the call; staying gives it back its speed.
    resumeSpeed_ = static_cast<int>(std::lround(scene.services().scheduler.speed()));
    resumeFast_ = ui.shown(scene, "SpeedObject") || ui.shown(scene, "SpeedObject15");
    ui.push("Pause");
    ui.push("show LeavePanel");
}

void GameView::stay(Ui& ui) {
    ui.push("close LeavePanel");
    if (resumeSpeed_ != 0)
        for (const std::string& c : controlsToSpeed(resumeSpeed_, resumeFast_)) ui.push(c);
}

void GameView::followHands(GameScene& scene) {
    // The kit last used opens its group: a key pressed, a tool given, an
    // examination begun; a tap in the drawer keeps it where it is.
    const Actions& a = *scene.central.actions;
    if (a.charging() && !charging_) group_ = ToolGroup::Resuscitation;
    charging_ = a.charging();
    const bool examining = scene.central.mainGame->Timer;
    if (examining && !examining_) group_ = ToolGroup::Investigations;
    examining_ = examining;
}

void GameView::pinch(GameScene& scene, Ui& ui, float factor) {
    if (covering(scene, ui) || ui.shown(scene, "MonitorView") || cardOpen_ || !(factor > 0)) return;
    const int step = static_cast<int>(std::lround((factor - 1.0f) * 100.0f));
    if (step != 0) ui.push("ScaleUI", std::clamp(zoomPercent(scene, ui) + step, 0, 100));
}

void GameView::drawTopBar(GameScene& scene, Ui& ui, Box box) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.13f, 0.18f, 1});
    const float gap = std::floor(ui.metrics.gap), pad = std::floor(gap * 0.75f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {gap, pad});
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {gap, gap});
    ui.beginKept("##calltop", kFixed | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ui.record("panel", "bar", box.pos, add(box.pos, box.size));
    const float h = std::ceil(ui.metrics.target);
    const bool twoRows = box.size.y >= 2 * h + gap + 2 * pad - 0.5f;
    const float speed = scene.services().scheduler.speed();
    const bool death = scene.services().store.getInt(keys::Mode) == 1;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float right = box.pos.x + box.size.x - gap;
    // Buttons as wide as their labels, with room to spare, and never narrower than a finger.
    const float padX = 2 * ImGui::GetStyle().FramePadding.x;
    auto wide = [&](const std::string& label) {
        return std::max(h, std::ceil(ImGui::CalcTextSize(shownText(label).c_str()).x + padX));
    };

    // Settings and the way out, on the right of the first row.
    const std::string settings = ui.text("view.Settings") + "##open";
    const std::string leave = ui.withKey(ui.text("view.Leave"), "Esc");
    ImGui::SetCursorScreenPos({right - wide(leave) - gap - wide(settings), origin.y});
    if (ui.plainButton(settings, true, {wide(settings), h}, "show SettingsPanel")) ui.push("show SettingsPanel");
    ImGui::SameLine();
    if (ui.plainButton(leave, true, {wide(leave), h}, "show LeavePanel")) askLeave(scene, ui);
    const float rightEdge = right - wide(leave) - gap - wide(settings) - gap;

    // The speeds: on the first row after the clock, or the whole second row in portrait.
    struct SpeedButton {
        std::string label;
        const char* control;
        bool active;
        std::string object;
    };
    const std::vector<SpeedButton> speeds = {
        {ui.withKey(ui.text("view.Pause"), "P"), "Pause", speed == 0, ""},
        {ui.withKey("x1", "1"), "unPause", speed == 1, ""},
        {ui.withKey("x2", "2"), "Speed2X", speed == 2, ui.shown(scene, "SpeedObject15") ? "SpeedObject15" : ""},
        // Each says the speed it sets, and sets it from any other (setSpeed).
        {ui.withKey(ui.text("view.SpeedUp"), "5") + "##toggle", "Speed", speed == 5,
         ui.shown(scene, "SpeedObject") ? "SpeedObject" : ""},
    };
    float speedsW = 0;
    for (const SpeedButton& b : speeds) speedsW += wide(b.label) + gap;
    const float clockW = std::max(0.0f, (twoRows ? rightEdge : rightEdge - speedsW) - origin.x);

    // The call clock: the way to hospital, or how long the patient has lived;
    // after the banner of a call that is not the player's own (practice).
    ImGui::SetCursorScreenPos({origin.x, origin.y + (h - ImGui::GetTextLineHeight()) * 0.5f});
    ImGui::PushClipRect(origin, {origin.x + clockW, origin.y + h}, true);
    if (!banner.empty()) {
        const ImVec2 size = ImGui::CalcTextSize(banner.c_str());
        const ImVec2 at = ImGui::GetCursorScreenPos();
        ImGui::GetWindowDrawList()->AddRectFilled({at.x, origin.y}, {at.x + size.x + 2 * pad, origin.y + h},
                                                  u32(ImVec4{1.0f, 0.72f, 0.2f, 1}), 4);
        ImGui::SetCursorScreenPos({at.x + pad, at.y});
        ui.label(banner, ImVec4{0.08f, 0.06f, 0.02f, 1}, false);
        ImGui::SameLine(0, 2 * gap);
    }
    if (ui.shown(scene, "TimePanel")) {
        auto tag = ui.of("TimePanel");
        ui.record("panel", "clock", origin, {origin.x + std::max(1.0f, clockW), origin.y + h});
        const bool ticking = ui.shown(scene, "Timeer");
        auto clock = ui.of(ticking ? "Timeer" : "");
        ui.label(ui.text(death ? "view.Elapsed" : "view.Transport") + " " + (ticking ? ui.textOf(scene, "Timeer") : ""),
                 kYellow, false);
    } else if (banner.empty()) {
        ui.label(ui.text(death ? "view.DeathCall" : "view.Call"), kGrey, false);
    }
    ImGui::PopClipRect();

    // On two rows the speeds share the second row; else they follow the clock.
    float x = twoRows ? origin.x : rightEdge - speedsW + gap;
    const float y = twoRows ? origin.y + h + gap : origin.y;
    const float share = twoRows ? (right - origin.x - gap * static_cast<float>(speeds.size() - 1)) /
                                      static_cast<float>(speeds.size())
                                : 0;
    for (const SpeedButton& b : speeds) {
        const float w = twoRows ? std::floor(share) : wide(b.label);
        ImGui::SetCursorScreenPos({x, y});
        // The speed in use is lit and marked by a bar under its label, not by colour alone.
        if (b.active) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.5f, 0.3f, 1});
        auto tag = ui.of(b.object);
        const int to = b.control == std::string("Pause") ? 0 : b.control == std::string("unPause") ? 1
                                                             : b.control == std::string("Speed2X") ? 2 : 5;
        if (ui.plainButton(b.label, true, {w, h}, b.control)) setSpeed(scene, ui, to);
        if (b.active) {
            ImGui::PopStyleColor();
            const ImVec2 p0 = ImGui::GetItemRectMin(), p1 = ImGui::GetItemRectMax();
            ImGui::GetWindowDrawList()->AddRectFilled({p0.x + 6, p1.y - 4}, {p1.x - 6, p1.y - 2}, u32(kWhite), 1);
        }
        x += w + gap;
    }
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
}

void GameView::drawCard(GameScene& scene, Ui& ui, Box box, bool whole) {
    ImGui::SetNextWindowPos(box.pos);
    ImGui::SetNextWindowSize(box.size);
    ui.beginKept("##card", kFixedClear | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    {
        // The card lies on a dark board over the floor of the ambulance.
        ImDrawList* dl = ImGui::GetWindowDrawList();
        drawInterior(scene, ui, dl);
        dl->AddRectFilled(add(box.pos, {2, 4}), add(box.pos, {box.size.x - 4, box.size.y - 4}),
                          u32({0.06f, 0.07f, 0.09f, 0.88f}), 8);
    }
    const float width = ImGui::GetContentRegionAvail().x;
    const float spacing = ImGui::GetStyle().ItemSpacing.y;

    // The card, line by line: what it says, in which colour, for which object.
    struct Line {
        std::string text;
        ImVec4 color;
        std::string object;
        bool rule = false;    // a rule above the line
        bool beside = false;  // after the line before, on its row when it fits there
    };
    std::vector<Line> head, body;
    for (const char* r : kReasons)
        if (ui.shown(scene, r)) head.push_back({ui.text("view.CallReason") + ": " + ui.textOf(scene, r), kYellow, r});
    // A drug asked for without a vein: the card says what comes first.
    if (ui.shown(scene, "VenoznBlock")) head.push_back({"! " + ui.text("view.VenoznBlock"), kOrange, "VenoznBlock"});
    // Before the first course a career call is a routine patient with no reason given.
    PreferenceStore& store = scene.services().store;
    if (store.getInt(keys::Mode) == 0 && store.getInt(keys::Course) < 0 && store.hasKey(keys::Career))
        head.push_back({ui.text("view.Routine"), kOrange, ""});
    const bool identity = ui.shown(scene, "PacientPanel");
    std::vector<Line> who;  // beside the portrait
    int avatar = 0;
    if (identity) {
        for (int i = 1; i <= 14; ++i) {
            const std::string n = std::to_string(i);
            if (ui.shown(scene, "Avatar" + n)) avatar = i;
            if (ui.shown(scene, "Name" + n)) who.push_back({ui.textOf(scene, "Name" + n), kWhite, "Name" + n});
        }
        std::string age = ui.text("view.Age") + ": " + ui.textOf(scene, "Age");
        who.push_back({age, kGrey, "Age"});
        for (const char* g : {"GenderM", "GenderF"})
            if (ui.shown(scene, g)) who.push_back({ui.textOf(scene, g), kGrey, g, false, true});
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
    const bool bar = examining && green && green->activeSelf();
    std::vector<Line> findings;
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
    auto height = [&](float scale) {
        const float line = base * scale;
        auto lines = [&](const std::vector<Line>& ls, float w) {
            float h = 0;
            for (std::size_t i = 0; i < ls.size(); ++i) {
                // A line with one beside it is measured as the two together, as it wraps.
                std::string text = ls[i].text;
                while (i + 1 < ls.size() && ls[i + 1].beside) text += "  " + ls[++i].text;
                h += font->CalcTextSizeA(line, FLT_MAX, w, text.c_str()).y + spacing + (ls[i].rule ? spacing : 0);
            }
            return h;
        };
        const float side = std::floor(3.0f * (line + spacing));
        float h = lines(head, width) + lines(body, width) + lines(findings, width);
        if (identity) h += std::max(side, lines(who, width - side - 8)) + spacing;
        if (marks) {
            // The caption, and the marks beside it as long as they fit, then on more lines.
            const float caption = font->CalcTextSizeA(line, FLT_MAX, 0, (ui.text("view.ToName") + ":").c_str()).x;
            const float step = line + ImGui::GetStyle().ItemSpacing.x;
            const int first = std::max(0, static_cast<int>((width - caption) / step));
            const int perRow = std::max(1, static_cast<int>((width + ImGui::GetStyle().ItemSpacing.x) / step));
            const int rows = 1 + (marks > first ? (marks - first + perRow - 1) / perRow : 0);
            h += line + 2 * ImGui::GetStyle().FramePadding.y * scale + spacing + static_cast<float>(rows - 1) * (line + spacing);
        }
        if (bar) h += line + 2 * ImGui::GetStyle().FramePadding.y + spacing;
        return h;
    };
    // The whole card keeps a row at its foot for the way back.
    const float row = std::ceil(ui.metrics.target);
    const float foot = whole ? row + spacing : 0;
    const float room = box.size.y - 2 * ImGui::GetStyle().WindowPadding.y - foot;
    // Smaller type down to the least text size. Beside the patient a card
    // still too long shows its head and the way to the whole card; the whole
    // card, over the scene, scrolls if it must.
    const float least = std::max(0.62f, kMinText / std::max(1.0f, base));
    float scale = 1.0f;
    while (scale > least && height(scale) > room) scale = std::max(least, scale - 0.04f);
    const bool compact = !whole && height(scale) > room;
    const bool scrolls = whole && height(scale) > room;
    if (scrolls) ImGui::BeginChild("##cardlines", {0, -foot}, false, ImGuiWindowFlags_NoBackground);
    ImGui::SetWindowFontScale(scale);
    auto draw = [&](const Line& l) {
        if (l.rule) ImGui::Separator();
        auto tag = ui.of(l.object);
        ui.label(l.text, l.color);
    };
    if (compact) {
        // Its lines from the top, without the portrait, as far as they fit over the button.
        const float x = ImGui::GetCursorScreenPos().x;
        const float last = box.pos.y + box.size.y - ImGui::GetStyle().WindowPadding.y - row;
        std::vector<Line> brief = head;
        for (const Line& l : who) {
            if (l.beside && !brief.empty()) brief.back().text += "  " + l.text;
            else brief.push_back(l);
        }
        brief.insert(brief.end(), body.begin(), body.end());
        for (const Line& l : brief) {
            if (ImGui::GetCursorScreenPos().y + ImGui::CalcTextSize(l.text.c_str(), nullptr, false, width).y +
                    (l.rule ? spacing : 0) > last - spacing)
                break;
            draw(l);
        }
        ImGui::SetCursorScreenPos({x, last});
        if (wrapButton(ui, ui.text("view.CardWhole") + "##card", "card", std::nullopt, true, {width, row}))
            cardOpen_ = true;
        ImGui::SetWindowFontScale(1.0f);
        dimIfCovered(ui);
        ImGui::End();
        return;
    }

    for (const Line& l : head) draw(l);
    if (identity) {
        auto panel = ui.of("PacientPanel");
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float side = std::floor(3.0f * ImGui::GetTextLineHeightWithSpacing());
        ui.record("panel", "patient", at, {at.x + width, at.y + side});
        if (avatar) {
            // A portrait of the patient: the face and build differ by picture,
            // the hair follows the sex and the age (grey only for the elderly).
            ImDrawList* dl = ImGui::GetWindowDrawList();
            const bool woman = patient_.female;
            const int k = (avatar - 1) % 7;
            const ImVec4 skins[] = {{0.96f, 0.8f, 0.68f, 1}, {0.87f, 0.68f, 0.52f, 1}, {0.93f, 0.76f, 0.62f, 1},
                                    {0.75f, 0.56f, 0.42f, 1}, {0.98f, 0.84f, 0.74f, 1}, {0.82f, 0.62f, 0.48f, 1},
                                    {0.9f, 0.72f, 0.58f, 1}};
            const unsigned rgb = patient_.hairRgb;
            const ImU32 hair = IM_COL32(rgb >> 16 & 0xff, rgb >> 8 & 0xff, rgb & 0xff, 0xff);
            const ImVec2 c{at.x + side * 0.5f, at.y + side * 0.52f};
            const float r = side * 0.36f;
            dl->AddRectFilled(at, {at.x + side, at.y + side}, u32({0.25f, 0.3f, 0.38f, 1}), 6);
            if (woman && std::string(patient_.group) != "elderly")
                dl->AddRectFilled({c.x - r * 1.1f, c.y - r * 0.6f}, {c.x + r * 1.1f, c.y + r * 1.2f}, hair, r * 0.5f);
            dl->AddRectFilled({c.x - r * 1.2f, c.y + r * 1.0f}, {c.x + r * 1.2f, at.y + side},
                              woman ? u32({0.6f, 0.25f, 0.4f, 1}) : u32({0.35f, 0.45f, 0.6f, 1}), r * 0.4f);
            dl->AddCircleFilled(c, r, u32(skins[k]));
            dl->AddCircleFilled({c.x, c.y - r * 0.55f}, r * 0.75f, hair, 0);
            dl->AddCircleFilled({c.x, c.y + r * 0.12f}, r * 0.82f, u32(skins[k]));
            const ImU32 eye = u32({0.1f, 0.1f, 0.12f, 1});
            for (float lr : {-1.0f, 1.0f}) {
                const ImVec2 e{c.x + lr * r * 0.35f, c.y + r * 0.05f};
                dl->AddCircleFilled(e, r * 0.1f, eye);
                // Glasses sit on both eyes, joined over the nose.
                if (patient_.glasses) dl->AddCircle(e, r * 0.24f, u32({0.2f, 0.2f, 0.22f, 1}), 0, 1.5f);
            }
            if (patient_.glasses)
                dl->AddLine({c.x - r * 0.11f, c.y + r * 0.02f}, {c.x + r * 0.11f, c.y + r * 0.02f},
                            u32({0.2f, 0.2f, 0.22f, 1}), 1.5f);
            dl->AddLine({c.x - r * 0.3f, c.y + r * 0.5f}, {c.x + r * 0.3f, c.y + r * 0.5f}, u32({0.6f, 0.3f, 0.3f, 1}), 2);
            if (patient_.lined)
                dl->AddLine({c.x - r * 0.3f, c.y - r * 0.32f}, {c.x + r * 0.3f, c.y - r * 0.32f},
                            u32({0.65f, 0.5f, 0.42f, 1}), 1);
            auto tag = ui.of("Avatar" + std::to_string(avatar));
            ui.record("image", "portrait " + patient_.portrait, at, {at.x + side, at.y + side});
        }
        ImGui::SetCursorScreenPos({at.x + side + 8, at.y});
        ImGui::BeginGroup();
        ImGui::PushTextWrapPos(at.x + width - ImGui::GetWindowPos().x);
        for (const Line& l : who) {
            // The gender follows the age on its row, or starts the next when it would not fit.
            if (l.beside) {
                ImGui::SameLine();
                if (ImGui::GetCursorScreenPos().x + ImGui::CalcTextSize(l.text.c_str()).x > at.x + width)
                    ImGui::NewLine();
                auto tag = ui.of(l.object);
                ui.label(l.text, l.color, false);
                continue;
            }
            draw(l);
        }
        ImGui::PopTextWrapPos();
        ImGui::EndGroup();
        ImGui::SetCursorScreenPos({at.x, std::max(ImGui::GetCursorScreenPos().y, at.y + side + spacing)});
    }
    for (const Line& l : body) draw(l);
    // One mark per condition still to name; what they are is for the diagnosis.
    if (marks) {
        ImGui::AlignTextToFramePadding();
        ui.label(ui.text("view.ToName") + ":", kGrey, false);
        const float side = ImGui::GetTextLineHeight();
        const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
        for (int i = 1; i <= 22; ++i) {
            const std::string m = "s" + std::to_string(i);
            if (!ui.shown(scene, m)) continue;
            // Marks that do not fit beside the caption go on the next line.
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + side > right) ImGui::NewLine();
            const ImVec2 p = ImGui::GetCursorScreenPos();
            ImGui::GetWindowDrawList()->AddRect(p, {p.x + side, p.y + side}, u32(kOrange), 3, 0, 2);
            ImGui::GetWindowDrawList()->AddText({p.x + side * 0.3f, p.y}, u32(kOrange), "?");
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
            if (l.object.empty()) {
                ImGui::Separator();
                ui.label(l.text, l.color, false);
            } else {
                draw(l);
            }
        }
    }
    ImGui::SetWindowFontScale(1.0f);
    if (scrolls) ImGui::EndChild();
    if (whole) {
        ImGui::SetCursorScreenPos({ImGui::GetCursorScreenPos().x, box.pos.y + box.size.y - ImGui::GetStyle().WindowPadding.y - row});
        if (wrapButton(ui, ui.text("view.MonitorBack") + "##card", "card", std::nullopt, true, {width, row}))
            cardOpen_ = false;
    }
    dimIfCovered(ui);
    ImGui::End();
}

void GameView::drawDrawer(GameScene& scene, Ui& ui, const CallLayout& l) {
    // One window over the tabs, the tools and the decision.
    const app::Box& t = l.tabs;
    const app::Box& d = l.decide;
    const app::Box& k = l.tools;
    const float x0 = std::min({t.x, d.x, k.x}), y0 = std::min({t.y, d.y, k.y});
    const float x1 = std::max({t.x + t.w, d.x + d.w, k.x + k.w}), y1 = std::max({t.y + t.h, d.y + d.h, k.y + k.h});
    ImGui::SetNextWindowPos({x0, y0});
    ImGui::SetNextWindowSize({x1 - x0, y1 - y0});
    // No padding and no border: the tools reach the drawer's edges unclipped.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {l.gap, l.gap});
    ui.beginKept("##drawer", kFixedClear | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
    ui.record("panel", "tools", {x0, y0}, {x1, y1});

    // The group tabs: the open one lit and underlined.
    const int perRow = (kToolGroups + l.tabRows - 1) / l.tabRows;
    const float tw = std::floor((t.w - l.gap * static_cast<float>(perRow - 1)) / static_cast<float>(perRow));
    for (int g = 0; g < kToolGroups; ++g) {
        const int row = g / perRow, col = g % perRow;
        ImGui::SetCursorScreenPos({t.x + static_cast<float>(col) * (tw + l.gap), t.y + static_cast<float>(row) * (l.row + l.gap)});
        const bool open = static_cast<int>(group_) == g;
        if (open) {
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.22f, 0.4f, 0.68f, 1});
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4{0.26f, 0.46f, 0.75f, 1});
        }
        if (wrapButton(ui, ui.text("view.Tab" + std::to_string(g)) + "##tab", "CallGroup", g, true, {tw, l.row})) {
            group_ = static_cast<ToolGroup>(g);
            page_ = 0;
        }
        if (open) {
            ImGui::PopStyleColor(2);
            const ImVec2 p0 = ImGui::GetItemRectMin(), p1 = ImGui::GetItemRectMax();
            ImGui::GetWindowDrawList()->AddRectFilled({p0.x + 4, p1.y - 5}, {p1.x - 4, p1.y - 2}, u32(kWhite), 1);
        }
    }

    // Home or hospital, always at hand until decided.
    if (ui.shown(scene, "Decision")) {
        auto tag = ui.of("Decision");
        const float w = std::floor((d.w - l.gap) / 2);
        ImGui::SetCursorScreenPos(d.min());
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.16f, 0.4f, 0.25f, 1});
        toolButton(ui, ui.text("view.ChooseHome"), "ChooseHome", std::nullopt, true, {w, d.h});
        ImGui::PopStyleColor();
        ImGui::SetCursorScreenPos({d.x + d.w - w, d.y});
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.5f, 0.18f, 0.16f, 1});
        toolButton(ui, ui.text("view.ChooseHospital"), "ChooseHospital", std::nullopt, true, {w, d.h});
        ImGui::PopStyleColor();
    }
    drawTools(scene, ui, l);
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleVar(3);
}

void GameView::drawTools(GameScene& scene, Ui& ui, const CallLayout& l) {
    const Actions& a = *scene.central.actions;
    // The open group's tools, in the order a medic reaches for them.
    struct Tool {
        enum Kind { Button, Drug, Bar, Blood } kind = Button;
        std::string label, control;
        std::optional<int> arg;
        std::string object;
        bool enabled = true;
        float fill = 0;
        ImVec4 color{0, 0, 0, 0};  // a bar's fill, a button's own colour
        bool blink = false;
    };
    std::vector<Tool> tools;
    // A tool by its kind, label, control and the object it draws; the rest set after.
    auto tool = [&tools](Tool::Kind kind, std::string label, std::string control = "", std::string object = "") -> Tool& {
        Tool t;
        t.kind = kind;
        t.label = std::move(label);
        t.control = std::move(control);
        t.object = std::move(object);
        tools.push_back(std::move(t));
        return tools.back();
    };
    auto procedure = [&](const char* trigger, const char* shownBy) {
        if (shownBy && !ui.shown(scene, shownBy)) return;
        tool(Tool::Button, ui.text(std::string("view.") + trigger), std::string("show ") + trigger, shownBy ? shownBy : "");
    };
    int ivl = 0, defib = 0;
    for (int i = 1; i <= 3; ++i) {
        if (ui.shown(scene, "IVL" + std::to_string(i))) ivl = i;
        if (ui.shown(scene, "Defib" + std::to_string(i))) defib = i;
    }
    switch (group_) {
        case ToolGroup::Resuscitation: {
            tool(Tool::Button, ui.withKey(ui.text("view.Push"), "Space"), "Push");
            tool(Tool::Button, ui.withKey(ui.text("view.Thump"), "T"), "show Compression");
            {
                Tool& t = tool(Tool::Bar, ui.text("view.Stamina"), "", "VInoslBar");
                t.fill = a.VInoslBar ? a.VInoslBar->localScale.x : 0;
                t.color = kGreen;
            }
            if (defib) {
                // Charging again restarts the charge, from the button as from the key.
                // The charge is the defibrillator's: its button draws the kit in the drawer.
                tool(Tool::Button, ui.withKey(ui.text("view.Charge"), "C"), "Charge", "Defib" + std::to_string(defib));
                const bool spent = ui.shown(scene, "ButtonDisable");
                {
                    Tool& t = tool(Tool::Button, ui.withKey(ui.textOf(scene, "ReleasePanel"), "R") + "##shock", "Release",
                                   spent ? "ButtonDisable" : "ReleasePanel");
                    t.enabled = !spent;
                    if (!spent) t.color = {0.72f, 0.12f, 0.08f, 1};
                }
                if (a.charging() || ui.shown(scene, "ChargePercent")) {
                    Tool& t = tool(Tool::Bar, ui.text("view.ChargeLevel") + " " + ui.textOf(scene, "ChargePercent"), "",
                                   "ChargePercent");
                    t.fill = a.ChargeTime > 0 ? a.ChargeTimeTemp / a.ChargeTime : 0;
                    t.color = kYellow;
                } else {
                    // Charged, the bar says so in words and blinks: the pads are on, shock now.
                    Tool& t = tool(Tool::Bar, ui.text(spent ? "view.Discharged" : "view.Charged"));
                    t.fill = spent ? 0.0f : 1.0f;
                    t.color = kYellow;
                    t.blink = !spent;
                }
            }
            break;
        }
        case ToolGroup::Airway: {
            // The breath is given with the kit the ambulance carries: its button draws it in the drawer.
            if (ivl >= 1) tool(Tool::Button, ui.withKey(ui.text("view.Breath"), "B"), "Breath", "IVL" + std::to_string(ivl));
            if (ivl >= 2) tool(Tool::Button, ui.text("view.OxyBreath"), "OxyBreath");
            if (ivl >= 3) tool(Tool::Button, ui.text("view.AutoBreath"), "AutoBreath").enabled = !a.Oxy;
            procedure("OchistkaDih", nullptr);
            procedure("Konikotomiya", "Actionkonikotomiya");
            procedure("PunkziaPlevr", "ActionPlevral");
            break;
        }
        case ToolGroup::Circulation: {
            for (int i = 1; i <= 3; ++i) {
                const std::string bleed = "Bleed" + std::to_string(i);
                if (ui.shown(scene, bleed))
                    tool(Tool::Button, ui.text("view.StopBleeding"), "show StopBleeding", bleed);
            }
            procedure("VenoznDostup", nullptr);
            const SceneObject* bag = ui.find(scene, "BloodProgressBar");
            {
                Tool& t = tool(Tool::Bar, ui.text("view.Bag"), "", "BloodProgressBar");
                t.fill = bag ? bag->localScale.y : 0;
                t.color = {0.85f, 0.2f, 0.2f, 1};
            }
            tool(Tool::Blood, "");
            if (ui.shown(scene, "StartInfusionButton")) {
                // With no packet left it cannot start: it says why.
                const bool packets = a.PacketBloodAmount > 0;
                tool(Tool::Button,
                     ui.textOf(scene, "StartInfusionButton") + (packets ? "" : " (" + ui.text("view.NoPackets") + ")") +
                         "##infusion",
                     "StartInfuison", "StartInfusionButton")
                    .enabled = packets;
            }
            procedure("PunkziyaPericarda", "ActionPericard");
            procedure("Cryo", "ActionCryo");
            procedure("Promivanie", "ActionProm");
            break;
        }
        case ToolGroup::Drugs: {
            for (const Carried& d : kDrugs) {
                if (d.shownBy && !ui.shown(scene, d.shownBy)) continue;
                const std::string name = d.shownBy ? std::string(d.shownBy).substr(8) : std::string(d.trigger);
                tool(Tool::Drug, ui.text("drug." + name) + "##drug", std::string("show ") + d.trigger,
                     d.shownBy ? d.shownBy : "");
            }
            break;
        }
        case ToolGroup::Investigations: {
            for (const char* r : kResearch)
                if (ui.shown(scene, r)) tool(Tool::Button, ui.textOf(scene, r), r, r);
            break;
        }
    }

    // A grid of cells. In landscape a group longer than the drawer goes on
    // pages; in portrait it scrolls.
    const float gap = l.gap;
    const bool scroll = l.portrait;
    const app::Box& k = l.tools;
    const int total = static_cast<int>(tools.size());
    const int capacity = l.rows * l.columns;
    std::vector<std::pair<std::size_t, std::size_t>> pages;  // [first, last) of each page
    if (scroll || total <= capacity) {
        pages.emplace_back(0, tools.size());
    } else {
        // Each page keeps its last cell for the way to the next.
        const auto per = static_cast<std::size_t>(std::max(1, capacity - 1));
        for (std::size_t first = 0; first < tools.size(); first += per)
            pages.emplace_back(first, std::min(tools.size(), first + per));
    }
    page_ = std::clamp(page_, 0, static_cast<int>(pages.size()) - 1);
    openDrawer() = {group_, page_, pages.size() > 1 ? std::max(1, capacity - 1) : 0};
    if (scroll) {
        ImGui::SetCursorScreenPos(k.min());
        ImGui::BeginChild("##tools", k.size(), false, ImGuiWindowFlags_NoBackground);
    }
    const ImVec2 origin = scroll ? ImGui::GetCursorScreenPos() : k.min();
    // In a scrolling drawer the scrollbar takes its share of the width.
    const float width = scroll ? ImGui::GetContentRegionAvail().x : k.w;
    // and a column goes where the tools would be narrower than their longest word.
    const int cols = std::clamp(static_cast<int>((width + gap + 0.5f) / (l.cell + gap)), 1, l.columns);
    const float cw = std::floor((width - gap * static_cast<float>(cols - 1)) / static_cast<float>(cols));
    int cellAt = 0;
    auto place = [&] {
        const int row = cellAt / cols, col = cellAt % cols;
        ++cellAt;
        ImGui::SetCursorScreenPos({origin.x + static_cast<float>(col) * (cw + gap), origin.y + static_cast<float>(row) * (l.row + gap)});
        return ImVec2{cw, l.row};
    };
    const bool access = scene.central.mainGame->VenoznDostup;
    for (std::size_t i = pages[static_cast<std::size_t>(page_)].first; i < pages[static_cast<std::size_t>(page_)].second; ++i) {
        const Tool& t = tools[i];
        const ImVec2 size = place();
        auto tag = ui.of(t.object);
        switch (t.kind) {
            case Tool::Button:
                if (t.color.w > 0) ImGui::PushStyleColor(ImGuiCol_Button, t.color);
                toolButton(ui, t.label, t.control, t.arg, t.enabled, size);
                if (t.color.w > 0) ImGui::PopStyleColor();
                break;
            case Tool::Drug:
                // A drug goes into a vein: without access the notice shows instead.
                if (wrapButton(ui, t.label, t.control, std::nullopt, true, size)) {
                    ui.push("NeedVenoznDostup");
                    if (access) ui.push(t.control);
                }
                break;
            case Tool::Bar: stateBar(ui, t.label, t.fill, t.color, size, t.blink, now_); break;
            case Tool::Blood: {
                // The bag's percent and the packets left, beside its bar.
                // Side by side where they fit, else one above the other.
                const ImVec2 at = ImGui::GetCursorScreenPos();
                const std::string percentText = ui.textOf(scene, "BloodPercent");
                const std::string packetsText = ui.text("view.Packets") + " " + ui.textOf(scene, "PacketAmountBlood");
                const float line = ImGui::GetTextLineHeight();
                const bool beside = ImGui::CalcTextSize((percentText + "  " + packetsText).c_str()).x <= size.x - 8;
                ImGui::SetCursorScreenPos({at.x + 4, at.y + (size.y - (beside ? line : 2 * line)) * 0.5f});
                {
                    auto percent = ui.of("BloodPercent");
                    ui.label(percentText, kWhite, false);
                }
                if (beside) {
                    ImGui::SameLine();
                } else {
                    ImGui::SetCursorScreenPos({at.x + 4, ImGui::GetItemRectMax().y});
                }
                auto packets = ui.of("PacketAmountBlood");
                ui.label(packetsText, kGrey, false);
                break;
            }
        }
    }
    if (pages.size() > 1) {
        // The rest of a long group, a tap away.
        const ImVec2 size = place();
        const std::string more = ui.text("view.More") + " " + std::to_string(page_ + 1) + "/" +
                                 std::to_string(pages.size()) + "##page";
        if (wrapButton(ui, more, "CallGroupPage", page_, true, size))
            page_ = (page_ + 1) % static_cast<int>(pages.size());
    }
    if (scroll) {
        // The foot of the last row, so that the scrolling reaches it.
        ImGui::SetCursorScreenPos({origin.x, origin.y + static_cast<float>((cellAt + cols - 1) / cols) * (l.row + gap) - gap});
        ImGui::Dummy({1, 1});
        ImGui::EndChild();
    }
}

void GameView::drawSettings(GameScene& scene, Ui& ui) {
    // The same settings as on the title screen: the language, the sounds, the
    // shaking and the trace lines.
    const PreferenceStore& store = scene.services().store;
    const float row = std::ceil(ui.metrics.target);
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
    auto chosen = [&](bool on, const std::string& label, const char* control, std::optional<int> value) {
        // The choice is ticked as well as lit, as in the title's settings.
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        ui.button((on ? "\u2713 " : "") + label + "##" + control + (value ? std::to_string(*value) : ""), control,
                  value, true, {half, row});
        if (on) ImGui::PopStyleColor();
    };
    ui.label(ui.text("menu.Language"), kGrey, false);
    const bool russian = store.getString(keys::Language) == "ru";
    chosen(!russian, ui.text("menu.Language.en"), "SetLanguage", 0);
    ImGui::SameLine();
    chosen(russian, ui.text("menu.Language.ru"), "SetLanguage", 1);
    ui.label(ui.text("view.LanguageNextCall"), kGrey);
    ImGui::Spacing();
    // Each switch shows the state its objects stand for, and turns it over.
    auto onOff = [&](const char* label, const char* onObject, const char* offObject, const char* control) {
        const bool on = ui.shown(scene, onObject);
        auto tag = ui.of(on ? onObject : offObject);
        ui.button(ui.text(label) + ": " + ui.text(on ? "view.On" : "view.Off") + "##" + control, control, on ? 0 : 1,
                  true, {half, row});
    };
    onOff("view.Music", "MusicOff", "MusicOn", "SetMusic");
    ImGui::SameLine();
    onOff("view.Sound", "SoundOff", "SoundOn", "SetSound");
    onOff("view.PulseSound", "PulseOff", "PulseOn", "SetPulse");
    ImGui::SameLine();
    const bool shakeOn = store.getInt(keys::Shake) != 0;
    ui.button(ui.text("view.Shake") + ": " + ui.text(shakeOn ? "view.On" : "view.Off") + "##shake", "SetShake",
              shakeOn ? 0 : 1, true, {half, row});
    const std::string lines = traceLines(store);
    chosen(lines == "thick", ui.text("view.ECGsmall"), "ECGsmall", std::nullopt);
    ImGui::SameLine();
    chosen(lines == "thin", ui.text("view.ECGbig"), "ECGbig", std::nullopt);
    uiSizeSetting(ui, store);
    alarmSlowSetting(ui, store, -1);
}

void GameView::drawHad(GameScene& scene, Ui& ui) {
    // What the patient had, now that the call is over.
    bool any = false;
    for (int i = 1; i <= 22; ++i) {
        const std::string s = "s" + std::to_string(i);
        if (!ui.shown(scene, s)) continue;
        auto tag = ui.of(s);
        ui.label("  • " + ui.text(std::string("condition.") + kMarkers[i - 1]), kWhite);
        any = true;
    }
    if (!any) ui.label("  " + ui.text("view.NothingHad"), kWhite);
}

void GameView::drawPaid(Ui& ui) {
    if (debrief)
        for (const PayLine& l : debrief->pay) drawPayLine(ui, l);
}

void GameView::drawResult(GameScene& scene, Ui& ui) {
    const bool hospital = ui.shown(scene, "Hospital");
    for (const char* t : {"HomeBad", "HomeGood", "Hospital"}) {
        if (!ui.shown(scene, t)) continue;
        auto tag = ui.of(t);
        title(ui, ui.text(std::string("view.") + t), std::string(t) == "HomeBad" ? kRed : kGreen);
    }
    // What the call paid, line by line, the same lines as its debrief and
    // History keep: they add up to the change of money. Each draws the
    // result's object that stands for it.
    if (!debrief) return;
    using K = PayLine::Kind;
    static const struct {
        K kind;
        const char* object;  // the hospital's first four carry an "H"
        const char* key;
    } kLines[] = {{K::Base, "Stavka", "Base"},           {K::DiagnosisRight, "DiagnosYes", "DiagnosisRight"},
                  {K::DiagnosisWrong, "DiagnosNo", "DiagnosisWrong"}, {K::Difficulty, "Difficult", "Difficulty"},
                  {K::HelpYes, "HelpYes", "HelpYes"},    {K::HelpNo, "HelpNo", "HelpNo"},
                  {K::HeartYes, "HeartYes", "HeartYes"}, {K::HeartNo, "HeartNo", "HeartNo"},
                  {K::BrainYes, "BrainYes", "BrainYes"}, {K::BrainNo, "BrainNo", "BrainNo"},
                  {K::HomeBad, "HomeBad", "HomeBad"}};
    auto objectOf = [&](K kind) {
        for (const auto& x : kLines)
            if (x.kind == kind) return std::string(x.object) + (hospital && kind <= K::Difficulty ? "H" : "");
        return std::string();
    };
    bool unpaid = false;
    for (const PayLine& l : debrief->pay) {
        auto tag = ui.of(objectOf(l.kind));
        drawPayLine(ui, l);
        unpaid = unpaid || l.kind == K::NotPaid;
    }
    // A result the progress file could not keep: what it would have paid, in
    // grey, since none of it moved the money.
    if (!unpaid) return;
    for (const auto& x : kLines) {
        const std::string object = objectOf(x.kind);
        if (x.kind == K::HomeBad || !ui.shown(scene, object)) continue;
        auto tag = ui.of(object);
        const std::string amount = ui.textOf(scene, object);
        ui.label(ui.text(std::string("debrief.pay.") + x.key) + (amount.empty() ? "" : "   (" + amount + ")"), kGrey);
    }
}

void GameView::drawPanels(GameScene& scene, Ui& ui, ImVec2 display) {
    // The panels are as wide as the type wants, never wider than the window;
    // a panel taller than the window scrolls.
    const float margin = 2 * ui.metrics.gap;
    const float row = std::ceil(ui.metrics.target);  // a finger's room for every button of a panel
    auto panel = [&](const char* name, float width) {
        ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowSize({std::min(width, display.x - margin), 0});
        ImGui::SetNextWindowSizeConstraints({0, 0}, {display.x - margin, display.y - margin});
        // A panel left under another (the diagnosis under its notice) takes no
        // focus: it would take the press off the button of the one above.
        if (!ui.covered) ImGui::SetNextWindowFocus();
        ImGui::Begin((std::string("##") + name).c_str(), nullptr,
                     ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                         ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                         ImGuiWindowFlags_AlwaysAutoResize);
        auto tag = ui.of(name);
        ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
    };
    const float full = 560 * ui.metrics.scale;
    const bool final = ui.shown(scene, "FinalPanel");
    // The result panels carry the call's debrief beside their own lines.
    const float result = resultPanelWidth(debrief, full, display.x);

    if (ui.shown(scene, "BrainDeathDeath")) {
        panel("BrainDeathDeath", result);
        beginBesideDebrief(debrief, result);
        auto tag = ui.of("BrainDeathDeath");
        title(ui, ui.text("view.BrainDeathDeath"), kRed);
        ui.label(ui.text("view.SurvivedFor") + " " + ui.textOf(scene, "Timeer2"), kWhite);
        ui.label(ui.text("view.DeathRecordHint"), kGrey);
        drawPaid(ui);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, row});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    if (ui.shown(scene, "BrainDeath")) {
        panel("BrainDeath", result);
        beginBesideDebrief(debrief, result);
        auto tag = ui.of("BrainDeath");
        title(ui, ui.text("view.BrainDeath"), kRed);
        ui.label(ui.text("view.BrainDeathText"), kGrey);
        drawPaid(ui);
        ui.label(ui.text("view.PatientHad") + ":", kGrey, false);
        drawHad(scene, ui);
        ui.button(ui.text("view.ToMenu"), "FinalResult", std::nullopt, true, {-1, row});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    if (ui.shown(scene, "DiagnosPanel") && !final) {
        // Under the notice of a wrong diagnosis the panel stays, out of reach.
        const bool wrong = ui.shown(scene, "NeVseSostoytaniya");
        ui.covered = wrong;
        // Two columns of conditions, or more where the window is too short for their rows.
        const ImGuiStyle& style = ImGui::GetStyle();
        const float lines = 6 * ImGui::GetTextLineHeightWithSpacing() + row + 2 * style.WindowPadding.y;
        int columns = 2;
        while (columns < 4 && lines + static_cast<float>((22 + columns - 1) / columns) * (row + style.ItemSpacing.y) >
                                  display.y - margin)
            ++columns;
        const float width = std::min(410.0f * ui.metrics.scale * static_cast<float>(columns), display.x - margin);
        panel("DiagnosPanel", width);
        auto tag = ui.of("DiagnosPanel");
        title(ui, ui.text("view.Diagnosis"), kWhite);
        ui.label(ui.text("view.DiagnosisHint"), kGrey);
        if (ui.shown(scene, "RedPanel")) {
            auto red = ui.of("RedPanel");
            ui.label(ui.text("view.RedPanel"), kRed);
        }
        const float w = std::floor((width - 2 * style.WindowPadding.x -
                                    style.ItemSpacing.x * static_cast<float>(columns - 1)) /
                                   static_cast<float>(columns));
        for (int i = 1; i <= 22; ++i) {
            if ((i - 1) % columns != 0) ImGui::SameLine();
            // A condition the patient had whose flag is down has been named: it
            // stays chosen, since a second pick would count as wrong.
            const bool* flag = scene.central.results->ConditionFlag(i);
            const bool named = flag && !*flag && ui.shown(scene, markerOf(i));
            if (named) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.2f, 0.45f, 0.3f, 1});
            const std::string label = (named ? "✓ " : "") + ui.text(std::string("condition.") + Results::ConditionName(i)) +
                                      "##c" + std::to_string(i);
            toolButton(ui, label, "ChooseState", i, !named, {w, row});
            if (named) ImGui::PopStyleColor();
        }
        ImGui::Separator();
        ui.button(ui.text("view.DiagnosisDone"), "Diagnos", std::nullopt, true, {-1, row});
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
        if (ui.shown(scene, "NeVseSostoytaniyaClose")) {
            auto close = ui.of("NeVseSostoytaniyaClose");
            ui.button(ui.text("view.Close"), "Diagnos", std::nullopt, true, {-1, row});
        }
        ui.button(ui.text("view.FinalResult"), "ToFinalResult", std::nullopt, true, {-1, row});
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
        ui.label(ui.text("view.Money") + ": " + std::to_string(scene.services().store.getInt(keys::Money)) + "$",
                 kYellow);
        ui.button(ui.text("view.ToMenu"), "ToMenu", std::nullopt, true, {-1, row});
        endBesideDebrief(ui, debrief);
        ImGui::End();
    }
    for (const char* t : kTutorials) {
        if (!ui.shown(scene, t)) continue;
        panel(t, 600 * ui.metrics.scale);
        auto tag = ui.of(t);
        title(ui, ui.text(std::string("view.") + t + "Title"), kCyan);
        ui.label(ui.text(std::string("view.") + t), kWhite);
        // The welcome leads on to the amiodarone lesson; the others resume the call.
        const std::string next = std::string(t) == "Welcome" ? "AmiodarTutorial" : "unPause";
        if (ui.plainButton(ui.text("view.Continue") + "##" + t, true, {-1, row}, std::string("close ") + t)) {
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
        ui.button(ui.text("view.LeaveYes"), "ToMenu", std::nullopt, true, {half, row});
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ui.plainButton(ui.withKey(ui.text("view.Stay"), "Esc"), true, {half, row}, "close LeavePanel")) stay(ui);
        ImGui::End();
    }
    if (ui.shown(scene, "SettingsPanel")) {
        panel("SettingsPanel", 520 * ui.metrics.scale);
        auto tag = ui.of("SettingsPanel");
        title(ui, ui.text("view.Settings"), kWhite);
        drawSettings(scene, ui);
        ImGui::Separator();
        ui.button(ui.withKey(ui.text("view.CloseSettings"), "Esc"), "close SettingsPanel", std::nullopt, true, {-1, row});
        ImGui::End();
    }
}

void GameView::key(GameScene& scene, Ui& ui, Key key) {
    if (key == Key::Escape) {
        // Esc closes what is open, or asks whether to leave the call.
        if (ui.shown(scene, "SettingsPanel"))
            ui.push("close SettingsPanel");
        else if (ui.shown(scene, "LeavePanel"))
            stay(ui);
        else if (!covering(scene, ui))
            askLeave(scene, ui);
        return;
    }
    if (covering(scene, ui)) return;
    const float speed = scene.services().scheduler.speed();
    auto defib = [&] { return ui.shown(scene, "Defib1") || ui.shown(scene, "Defib2") || ui.shown(scene, "Defib3"); };
    switch (key) {
        case Key::Space: ui.push("Push"); break;
        case Key::T: ui.push("show Compression"); break;
        case Key::C:
            if (defib()) ui.push("Charge");
            break;
        case Key::R:
            if (defib() && !ui.shown(scene, "ButtonDisable")) ui.push("Release");
            break;
        case Key::B:
            if (ui.shown(scene, "IVL1") || ui.shown(scene, "IVL2") || ui.shown(scene, "IVL3")) ui.push("Breath");
            break;
        case Key::P: ui.push(speed == 0 ? "unPause" : "Pause"); break;
        case Key::M: ui.push(ui.shown(scene, "MonitorView") ? "close MonitorView" : "show MonitorView"); break;
        case Key::Digit1: setSpeed(scene, ui, 1); break;
        case Key::Digit2: setSpeed(scene, ui, 2); break;
        case Key::Digit5: setSpeed(scene, ui, 5); break;
        case Key::Plus: ui.push("ScaleUI", std::min(100, zoomPercent(scene, ui) + 10)); break;
        case Key::Minus: ui.push("ScaleUI", std::max(0, zoomPercent(scene, ui) - 10)); break;
        default: break;
    }
}

void GameView::wheel(GameScene& scene, Ui& ui, float steps) {
    const ImVec2 m = ImGui::GetIO().MousePos;
    auto over = [&m](ImVec2 a, ImVec2 b) { return m.x >= a.x && m.y >= a.y && m.x <= b.x && m.y <= b.y; };
    if (covering(scene, ui)) return;
    // Over the monitor the wheel brings it close and back; over the patient it zooms.
    if (over(monitorMin_, monitorMax_)) {
        const bool close = ui.shown(scene, "MonitorView");
        if (steps > 0 && !close) ui.push("show MonitorView");
        if (steps < 0 && close) ui.push("close MonitorView");
    } else if (!ui.shown(scene, "MonitorView") && over(patientMin_, patientMax_)) {
        ui.push("ScaleUI", std::clamp(zoomPercent(scene, ui) + static_cast<int>(std::lround(steps * 10)), 0, 100));
    }
}

void GameView::sounds(GameScene& scene, Ui& ui, Sound& audio) {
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
    if (rose("HRObject") && pulse) audio.play(Sound::Cue::Pulse);
    if (rose("Alarm1") && effects) audio.play(Sound::Cue::Alarm1);
    if (rose("Alarm2") && effects) audio.play(Sound::Cue::Alarm2);
    if (rose("Alarm3") && effects) audio.play(Sound::Cue::Alarm3);
    if (rose("PumpSound") && effects) audio.play(Sound::Cue::Compression);
    if (rose("ChargeSound") && effects) audio.play(Sound::Cue::ChargeDone);
    if (rose("ButtonDisable") && effects) audio.play(Sound::Cue::Shock);
    if (rose("PainSound") && effects) audio.play(Sound::Cue::Moan);
    if (rose("BagSound") && effects) audio.play(Sound::Cue::BagClick);
    // While time runs: the siren on the way to hospital, the whine of a charge.
    const bool running = scene.services().scheduler.speed() > 0;
    audio.setSiren(effects && running && scene.central.mainGame->hospital);
    audio.setAlarm(effects && running && alarming_);
    const Actions& a = *scene.central.actions;
    audio.setWhine(effects && running && a.charging() ? a.ChargeTimeTemp / std::max(a.ChargeTime, 0.5f) : -1.0f);
    int track = 0;
    if (on("Music"))
        for (int i = 1; i <= 3; ++i)
            if (on("MusicVar" + std::to_string(i))) track = i;
    if (track != music_) {
        audio.setMusic(track);
        music_ = track;
    }
}

}  // namespace ulvaro::app
