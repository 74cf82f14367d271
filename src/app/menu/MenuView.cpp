#include "app/menu/MenuView.h"


#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/ui/Art.h"
#include "app/menu/MenuPanels.h"
#include "flow/CallRecorder.h"
#include "menu/Course.h"
#include "menu/DrugsUpdate.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/Links.h"
#include "menu/MenuStartScript.h"
#include "menu/UpgradeCards.h"
#include "persistence/StoreKeys.h"
#include "platform/GamesService.h"
#include "platform/Helpers.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.9f, 0.45f, 1}, kCyan{0.45f, 0.8f, 1.0f, 1}, kYellow{1.0f, 0.85f, 0.35f, 1};
const ImVec4 kRed{1.0f, 0.35f, 0.3f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1};

constexpr float kTopBar = 64;
// Child windows of the menu never scroll: everything is laid out to fit.
constexpr ImGuiWindowFlags kNoScroll = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

std::string priced(const Ui& ui, const char* key, int level, int price) {
    return filled(filled(ui.text(key), "{level}", std::to_string(level)), "{price}", std::to_string(price));
}

float textWidth(const std::string& s) { return ImGui::CalcTextSize(s.c_str()).x; }
float buttonWidth(const std::string& s) { return textWidth(s) + 2 * ImGui::GetStyle().FramePadding.x; }

// The text broken into lines no wider than `width`, at spaces (a button's
// label does not wrap by itself).
std::string wrappedLines(const std::string& text, float width) {
    std::string out, line;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(longer) > width) {
            out += line + "\n";
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    return out + line;
}

void dimIfCovered(const Ui& ui) {
    if (!ui.covered) return;
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(p, add(p, sz), IM_COL32(0, 0, 0, 140));
}

// The current window as the widget of a scene object (a screen, a column, a card).
void area(Ui& ui, const std::string& object) {
    auto tag = ui.of(object);
    const ImVec2 p = ImGui::GetWindowPos();
    ui.record("panel", object, p, add(p, ImGui::GetWindowSize()));
}

// A centred panel over the menu.
void panel(Ui& ui, const char* id, float width, ImVec2 display) {
    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSize({std::min(width, display.x - 20), 0});
    ImGui::SetNextWindowFocus();
    ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                  ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    ui.record("panel", id + 2, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
}

void heading(Ui& ui, const std::string& s, ImVec4 color) {
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(s, color);
    if (ui.bigFont) ImGui::PopFont();
    ImGui::Separator();
}

// The foot of a panel: the button that closes it, as Esc does.
void closeButton(Ui& ui, const std::string& control) {
    ImGui::Separator();
    ui.button(ui.text("Control.close") + " [Esc]##" + control, control, std::nullopt, true, {-1, 0});
}

// Two buttons side by side filling the width.
float half() { return (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2; }

// The equipment cards, in the order of the shop.
const char* const kThreeLevel[] = {"IVL", "Infusion", "BloodStop", "Car", "Defibrill"};
const char* const kNextLevel[] = {"TimeS", "Vinoslivost"};
const char* const kLinks[] = {"RateApp", "Facebook", "VK", "ContactMe", "MoreGame1", "MoreGame2", "MoreGame3"};

// The base of base.svg: its width, the line its wheels stand on, the middle of the open bay, an ambulance's width.
constexpr float kBaseW = 1280, kBaseGround = 380, kBaseBay = 640, kBaseCarW = 330;

// Where the hangar's camera rig stands with the slider at 0 (far) and 1 (near).
constexpr Vec3 kRigFar{-17.1f, 1.7f, 57.31f};
// The models stand this deep in the hangar; one unit is a fortieth of the view.
constexpr float kModelsDepth = 10.0f, kUnitsAcross = 40.0f;
// How much larger the models are drawn with the rig nearest: (57.31 - 10) / (41.7 - 10).
constexpr float kRigZoom = 1.5f;

}  // namespace

void MenuView::reset() {
    buySeen_ = false;
    arrived_ = false;
}

void MenuView::draw(MenuScene& scene, Ui& ui, GamesService* games) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ui.covered = (games && games->screen()) || topMenuPanel(scene);
    drawTopBar(scene, ui, display.x);
    const ImVec2 body{0, kTopBar}, bodySize{display.x, display.y - kTopBar};
    if (ui.shown(scene, "PanelOff1"))
        drawHangar(scene, ui, body, bodySize);
    else if (ui.shown(scene, "StartPanel"))
        drawTitle(scene, ui, body, bodySize, games);
    ui.covered = false;

    // The fade-in over the hangar view after a call.
    const SceneObject* fade = ui.find(scene, "Opacity");
    if (fade && fade->activeSelf() && ui.shown(scene, "MusicStart") && ui.shown(scene, "PanelOff1")) {
        const float a = std::clamp(fade->color.a, 0.0f, 1.0f) * 0.85f;
        ImGui::GetForegroundDrawList()->AddRectFilled({0, 0}, display, u32({0.02f, 0.03f, 0.05f, a}));
        auto tag = ui.of("Opacity");
        ui.record("panel", "Opacity", {0, 0}, display);
    }
    drawPanels(scene, ui, games, display);
}

void MenuView::drawTopBar(MenuScene& scene, Ui& ui, float width) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, kTopBar});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.16f, 0.24f, 1});
    ui.beginKept("##menutop", kFixed);
    const float top = ImGui::GetCursorPosY(), pad = ImGui::GetStyle().WindowPadding.x, gap = 24;

    // Day, money, reputation and the settings at the right; the subtitle only where it fits.
    struct Item {
        std::string object, text;
        ImVec4 color;
    };
    std::vector<Item> items = {{"Day", ui.text("Day.Caption") + " " + ui.textOf(scene, "Day"), kWhite},
                               {"Money", ui.text("Money.Caption") + " " + ui.textOf(scene, "Money"), kYellow}};
    for (int i = 1; i <= 5; ++i) {
        const std::string carma = "Carma" + std::to_string(i);
        if (ui.shown(scene, carma)) items.push_back({carma, ui.text(carma), i <= 2 ? kRed : i == 3 ? kYellow : kGreen});
    }
    const std::string settings = ui.text("view.Settings");
    float right = buttonWidth(settings);
    for (const Item& it : items) right += textWidth(it.text) + gap;
    float x = width - pad - right;

    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(ui.text("menu.Title"), {1.0f, 0.42f, 0.38f, 1}, false);
    if (ui.bigFont) ImGui::PopFont();
    const std::string subtitle = ui.text("menu.Subtitle");
    if (ImGui::GetItemRectMax().x + 12 + textWidth(subtitle) + gap <= x) {
        ImGui::SameLine(0, 12);
        ImGui::SetCursorPosY(top + 14);
        ui.label(subtitle, kGrey, false);
    }
    for (const Item& it : items) {
        auto tag = ui.of(it.object);
        ImGui::SameLine();
        ImGui::SetCursorPos({x, top + 14});
        ui.label(it.text, it.color, false);
        x += textWidth(it.text) + gap;
    }
    ImGui::SameLine();
    ImGui::SetCursorPos({x, top + 8});
    ui.button(settings, "show SettingsPanel");
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleColor();
}

void MenuView::drawModes(Ui& ui, float width, float height, bool hints) {
    const char* keysOf[] = {" [Enter]", " [D]", " [R]"};
    for (int mode = 0; mode < 3; ++mode) {
        const std::string n = std::to_string(mode);
        ImGui::PushStyleColor(ImGuiCol_Button, mode == 0 ? ImVec4{0.2f, 0.5f, 0.3f, 1} : ImVec4{0.22f, 0.3f, 0.45f, 1});
        ui.button(ui.text("Control.LoadLevel." + n) + keysOf[mode] + "##mode" + n, "LoadLevel", mode, true,
                  {width, height});
        ImGui::PopStyleColor();
        if (hints) {
            ImGui::SetWindowFontScale(0.88f);
            ui.label(ui.text("menu.ModeHint." + n), {0.78f, 0.8f, 0.84f, 1});
            ImGui::SetWindowFontScale(1.0f);
        }
    }
}

void MenuView::drawStatistics(MenuScene& scene, Ui& ui) {
    if (ui.shown(scene, "HeyPanel")) {
        auto tag = ui.of("HeyPanel");
        ui.label(ui.text("HeyPanel"), kCyan);
        ImGui::Spacing();
    }
    ui.section(ui.text("menu.Statistics"));
    for (const char* object : {"Day", "Saved", "Killed", "RandomSaved", "DeathKilled", "DeathRecord"}) {
        if (!ui.shown(scene, object)) continue;
        auto tag = ui.of(object);
        ui.label(ui.text(std::string(object) + ".Caption") + ": " + shortened(ui.textOf(scene, object)), kWhite);
    }
    if (const SceneObject* p = ui.find(scene, "Progress"); p && p->activeSelf()) {
        auto tag = ui.of("Progress");
        const int bought = static_cast<int>(p->sliderValue);
        ui.bar(ui.text("Progress.Caption") + ": " + std::to_string(bought) + " / 5", p->sliderValue / 5.0f,
               {0.3f, 0.6f, 0.95f, 1}, {-1, 0});
    }
}

void MenuView::drawCloud(MenuScene& scene, Ui& ui, GamesService* games, float width) {
    ui.section(ui.text("menu.Cloud"));
    if (ui.shown(scene, "Wait_o")) {
        auto tag = ui.of("Wait_o");
        ui.label(ui.text("Wait_o"), kGrey);
    }
    if (!ui.shown(scene, "Content_o")) return;
    if (!games) ui.label(ui.text("menu.NoCloud"), kGrey);
    // The summary of what the cloud holds, as soon as it is known.
    const struct {
        const char* object;
        bool own;  // its text is the label's own, not the content's
        ImVec4 color;
    } lines[] = {{"mySave", true, kGreen}, {"SaveDate", true, kGrey}, {"NoSave", false, kGrey}, {"ErrorLoad", false, kRed}};
    for (const auto& l : lines) {
        if (!ui.shown(scene, l.object)) continue;
        auto tag = ui.of(l.object);
        ui.label(l.own ? ui.textOf(scene, l.object) : ui.text(l.object), l.color);
    }
    auto tag = ui.of("Content_o");
    const float h = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    ui.button(ui.text("menu.ShowSave"), "ShowSave", std::nullopt, true, {h, 0});
    ImGui::SameLine();
    ui.button(ui.text("menu.LoadSave"), "Load", std::nullopt, true, {h, 0});
    ui.button(ui.text("menu.SavedGames"), "showUI", std::nullopt, true, {width, 0});
    drawUnreadableCloud(scene, ui);
}

// A saved game in the cloud that cannot be read: why, and its replacement on the player's yes only.
void MenuView::drawUnreadableCloud(const MenuScene& scene, Ui& ui) {
    if (ui.shown(scene, "CloudUnreadable")) {
        {
            auto tag = ui.of("CloudUnreadable");
            ui.label(filled(ui.text("menu.CloudUnreadable"), "{reason}", ui.textOf(scene, "CloudUnreadable")), kRed);
        }
        if (ui.shown(scene, "CloudReplaceAsk")) {
            auto tag = ui.of("CloudReplaceAsk");
            ui.label(ui.text("menu.CloudReplaceAsk"), kYellow);
            const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
            ui.button(ui.text("menu.ReplaceCloudConfirm"), "ReplaceCloudConfirm", std::nullopt, true, {half, 0});
            ImGui::SameLine();
            ui.button(ui.text("menu.ReplaceCloudCancel"), "ReplaceCloudCancel", std::nullopt, true, {half, 0});
        } else {
            ui.button(ui.text("menu.ReplaceCloud"), "ReplaceCloud", std::nullopt, true, {-1, 0});
        }
    }
    if (ui.shown(scene, "CloudBackup")) {
        auto tag = ui.of("CloudBackup");
        ui.label(filled(ui.text("menu.CloudBackup"), "{file}", ui.textOf(scene, "CloudBackup")), kGrey);
    }
}

void MenuView::drawLinks(const MenuScene& scene, Ui& ui, float width) {
    // Only the links with an address; without any, no section either.
    std::vector<const char*> links;
    for (const char* link : kLinks)
        if (scene.links && scene.links->configured(link)) links.push_back(link);
    if (links.empty()) return;
    ui.section(ui.text("menu.Links"));
    const float h = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    int n = 0;
    for (const char* link : links) {
        if (n++ % 2 != 0) ImGui::SameLine();
        ui.button(ui.text(std::string("Control.") + link), link, std::nullopt, true, {h, 0});
    }
}

void MenuView::drawTitle(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size, GamesService* games) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ui.beginKept("##title", kFixedClear);
    area(ui, "StartPanel");
    const ImGuiStyle& st = ImGui::GetStyle();
    const float pad = st.WindowPadding.x, gap = 16;
    const float colW = std::floor(std::clamp((size.x - 2 * pad - 2 * gap) * 0.29f, 250.0f, 420.0f));
    const float footer = ImGui::GetTextLineHeightWithSpacing() + 4;
    const float colH = size.y - 2 * pad - footer;
    const float midW = size.x - 2 * pad - 2 * colW - 2 * gap;
    // The modes stand on the forecourt.
    const float modesH = std::min(modesHeight_ > 0 ? modesHeight_ : colH * 0.6f, colH);
    const float modesY = pos.y + pad + colH - modesH;

    // The base at dusk, its ground just above the modes, with the player's
    // ambulance of its bought level in front of the open bay.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float aspect = ui.art ? ui.art->aspect("base") : 2.0f;
    const float scale = std::max(size.x / kBaseW, size.y / (kBaseW / aspect));
    const float artH = kBaseW / aspect * scale;
    const float top = std::clamp(modesY - 10 - kBaseGround * scale, pos.y + size.y - artH, pos.y);
    const ImVec2 b0{pos.x + (size.x - kBaseW * scale) / 2, top}, b1{b0.x + kBaseW * scale, top + artH};
    if (!ui.picture(dl, "base", b0, b1, "base"))
        dl->AddRectFilledMultiColor(pos, add(pos, size), u32({0.08f, 0.12f, 0.24f, 1}), u32({0.08f, 0.12f, 0.24f, 1}),
                                    u32({0.4f, 0.25f, 0.2f, 1}), u32({0.4f, 0.25f, 0.2f, 1}));
    const int car = std::clamp(scene.services().store.getInt(keys::Car), 1, 3);
    const float carW = kBaseCarW * scale, carH = carW / (ui.art ? ui.art->aspect("car-1") : 2.2f);
    const ImVec2 c0{b0.x + kBaseBay * scale - carW / 2, b0.y + kBaseGround * scale - carH * 0.97f};
    if (!ui.picture(dl, ("car-" + std::to_string(car)).c_str(), c0, {c0.x + carW, c0.y + carH},
                    "ambulance " + std::to_string(car)))
        dl->AddRectFilled(c0, {c0.x + carW, c0.y + carH * 0.8f}, u32({0.9f, 0.9f, 0.9f, 1}), 8);

    // The record on the left, the cloud, links and reset on the right, on dark boards.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4{0.04f, 0.05f, 0.07f, 0.82f});
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {10, 8});
    const ImGuiWindowFlags board = kNoScroll | ImGuiWindowFlags_AlwaysUseWindowPadding;
    // Each board as tall as what it held last time, so that the base shows around it.
    auto fitted = [&](float last) { return last > 0 ? std::min(last, colH) : colH; };
    ImGui::SetCursorScreenPos({pos.x + pad, pos.y + pad});
    ImGui::BeginChild("##stats", {colW, fitted(statsHeight_)}, false, board);
    area(ui, "PanelOn1");
    drawStatistics(scene, ui);
    statsHeight_ = ImGui::GetCursorPosY() + st.WindowPadding.y;
    dimIfCovered(ui);
    ImGui::EndChild();

    ImGui::SetCursorScreenPos({pos.x + pad + colW + gap, modesY});
    ImGui::BeginChild("##modes", {midW, modesH}, false, board);
    area(ui, "PanelOn2");
    ui.section(ui.text("menu.Modes"));
    const float inner = ImGui::GetContentRegionAvail().x;
    drawModes(ui, inner, 40, true);
    const float halfInner = (inner - ImGui::GetStyle().ItemSpacing.x) / 2;
    ui.button(ui.text("menu.ToHangar") + " [H]", "ShowHangar", std::nullopt, true, {halfInner, 40});
    ImGui::SameLine();
    ui.button(ui.text("history.Open"), "show HistoryPanel", std::nullopt, true, {halfInner, 40});
    modesHeight_ = ImGui::GetCursorPosY() + st.WindowPadding.y;
    dimIfCovered(ui);
    ImGui::EndChild();

    ImGui::SetCursorScreenPos({pos.x + size.x - pad - colW, pos.y + pad});
    ImGui::BeginChild("##side", {colW, fitted(sideHeight_)}, false, board);
    area(ui, "PanelOn2");
    const float sideW = ImGui::GetContentRegionAvail().x;
    drawCloud(scene, ui, games, sideW);
    drawLinks(scene, ui, sideW);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.45f, 0.16f, 0.14f, 1});
    ui.button(ui.text("menu.Reset"), "show ResetConfirm", std::nullopt, true, {sideW, 0});
    ImGui::PopStyleColor();
    if (dev) {
        ui.section(ui.text("menu.Dev"));
        const float h = (sideW - st.ItemSpacing.x) / 2;
        ui.button(ui.text("Control.Money0"), "Money0", std::nullopt, true, {h, 0});
        ImGui::SameLine();
        ui.button(ui.text("Control.Money1500"), "Money1500", std::nullopt, true, {h, 0});
    }
    sideHeight_ = ImGui::GetCursorPosY() + st.WindowPadding.y;
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();

    ImGui::SetCursorScreenPos({pos.x + pad, pos.y + size.y - pad - footer + 4});
    ui.label(ui.text("menu.Shortcuts"), {0.8f, 0.82f, 0.86f, 1}, false);
    dimIfCovered(ui);
    ImGui::End();
}

int MenuView::zoom(const MenuScene& scene, Ui& ui) const {
    const SceneObject* slider = ui.find(scene, "ScaleUI");
    return slider ? std::clamp(roundHalfEven(slider->sliderValue * 100.0), 0, 100) : 0;
}

void MenuView::drawModels(MenuScene& scene, Ui& ui, ImVec2 o, ImVec2 size) {
    // The wheel over the hangar zooms.
    ImGui::InvisibleButton("##models", size);
    if (ImGui::IsItemHovered() && !ui.covered && ImGui::GetIO().MouseWheel != 0)
        ui.push("ScaleUI", std::clamp(zoom(scene, ui) + static_cast<int>(ImGui::GetIO().MouseWheel * 10), 0, 100));

    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(o, add(o, size), u32({0.16f, 0.18f, 0.21f, 1}), 8);
    dl->PushClipRect(o, add(o, size), true);
    const int firstVertex = dl->VtxBuffer.Size;

    // The hangar, and in it the ambulance and the defibrillator of the levels
    // bought, from the pictures the calls draw them with.
    const float fbScale = ImGui::GetIO().DisplayFramebufferScale.x;
    auto picture = [&](const std::string& name, ImVec2 min, ImVec2 max) {
        // The nearest zoom's size, so that zooming in stays sharp.
        const Picture p = ui.art ? ui.art->picture(name, static_cast<int>((max.x - min.x) * kRigZoom * fbScale),
                                                   static_cast<int>((max.y - min.y) * kRigZoom * fbScale))
                                 : Picture{};
        p.draw(dl, min, max);
        return static_cast<bool>(p);
    };
    {
        ImVec2 h0, h1;
        const float aspect = ui.art ? ui.art->aspect("hangar") : 1.6f;
        const float w = std::max(size.x, size.y * aspect);
        h0 = {o.x + (size.x - w) / 2, o.y + size.y - w / aspect};
        h1 = {h0.x + w, o.y + size.y};
        if (!picture("hangar", h0, h1)) {
            dl->AddRectFilled({o.x, o.y + size.y * 0.72f}, add(o, size), u32({0.24f, 0.25f, 0.27f, 1}));
            dl->AddRect({o.x + size.x * 0.08f, o.y + 14}, {o.x + size.x * 0.62f, o.y + size.y * 0.72f},
                        u32({0.3f, 0.33f, 0.38f, 1}), 2, 0, 2);
        }
    }

    // What is drawn of each model, before the camera moves it.
    struct Model {
        std::string object, level;  // the level's text shows when the pointer rests on it
        ImVec2 min, max;
    };
    std::vector<Model> models;
    int car = 0;
    for (int i = 1; i <= 3; ++i)
        if (ui.shown(scene, "Car" + std::to_string(i))) car = i;
    if (car) {
        const float w = size.x * 0.66f, h = w / (ui.art ? ui.art->aspect("car-1") : 2.2f);
        const ImVec2 c0{o.x + size.x * 0.03f, o.y + size.y * 0.93f - h};
        const ImVec2 c1{c0.x + w, c0.y + h};
        if (!picture("car-" + std::to_string(car), c0, c1)) {
            dl->AddRectFilled({c0.x, c0.y + h * 0.1f}, {c1.x, c1.y - h * 0.15f},
                              u32(car == 1 ? ImVec4{0.85f, 0.8f, 0.62f, 1} : ImVec4{0.95f, 0.95f, 0.95f, 1}), 6);
            for (float wx : {c0.x + w * 0.2f, c0.x + w * 0.8f})
                dl->AddCircleFilled({wx, c1.y - h * 0.15f}, h * 0.12f, u32({0.1f, 0.1f, 0.1f, 1}));
        }
        models.push_back({"Car" + std::to_string(car), "Car.Level" + std::to_string(car), c0, c1});
    }
    int defib = 0;
    for (int i = 1; i <= 3; ++i)
        if (ui.shown(scene, "Defib" + std::to_string(i))) defib = i;
    if (defib) {
        // The defibrillator on a trolley at the side.
        const float w = size.x * 0.22f, h = w * 0.75f;
        const ImVec2 d0{o.x + size.x * 0.66f, o.y + size.y * 0.7f - h};
        const ImVec2 d1{d0.x + w, d0.y + h};
        dl->AddRectFilled({d0.x - 4, d1.y}, {d1.x + 4, d1.y + 6}, u32({0.55f, 0.58f, 0.62f, 1}), 2);
        dl->AddRectFilled({d0.x + w * 0.45f, d1.y + 6}, {d0.x + w * 0.55f, o.y + size.y * 0.9f},
                          u32({0.45f, 0.48f, 0.52f, 1}));
        dl->AddRectFilled({d0.x, o.y + size.y * 0.9f}, {d1.x, o.y + size.y * 0.92f}, u32({0.3f, 0.32f, 0.35f, 1}), 3);
        if (!picture("defib-" + std::to_string(defib), d0, d1))
            dl->AddRectFilled(d0, d1,
                              u32(defib == 1   ? ImVec4{0.55f, 0.55f, 0.5f, 1}
                                  : defib == 2 ? ImVec4{0.95f, 0.55f, 0.15f, 1}
                                               : ImVec4{0.9f, 0.92f, 0.95f, 1}),
                              6);
        models.push_back({"Defib" + std::to_string(defib), "Defibrill.Level" + std::to_string(defib), d0, d1});
    }

    // The camera rig: nearer makes the models larger, and they move against it.
    const SceneObject* rig = ui.find(scene, "CameraMove");
    const Vec3 at = rig ? rig->position() : kRigFar;
    const float scale = (kRigFar.z - kModelsDepth) / std::max(at.z - kModelsDepth, 1.0f);
    const float unit = size.x / kUnitsAcross * scale;
    const ImVec2 c{o.x + size.x / 2, o.y + size.y / 2};
    const ImVec2 shift{-(at.x - kRigFar.x) * unit, (at.y - kRigFar.y) * unit};
    auto place = [&](ImVec2 p) { return ImVec2{c.x + (p.x - c.x) * scale + shift.x, c.y + (p.y - c.y) * scale + shift.y}; };
    for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i) dl->VtxBuffer[i].pos = place(dl->VtxBuffer[i].pos);
    dl->PopClipRect();

    // Each model as far as the view shows it.
    for (const Model& m : models) {
        const ImVec2 a = place(m.min), b = place(m.max);
        const ImVec2 lo{std::clamp(a.x, o.x, o.x + size.x), std::clamp(a.y, o.y, o.y + size.y)};
        const ImVec2 hi{std::clamp(b.x, o.x, o.x + size.x), std::clamp(b.y, o.y, o.y + size.y)};
        auto tag = ui.of(m.object);
        ui.record("image", ui.text(m.level), lo, hi);
        if (ImGui::IsMouseHoveringRect(lo, hi) && !ui.covered) ImGui::SetTooltip("%s", ui.text(m.level).c_str());
    }
    auto tag = ui.of("CameraMove");
    ui.record("image", "CameraMove", o, add(o, size));
}

void MenuView::drawZoom(MenuScene& scene, Ui& ui, float width) {
    int percent = zoom(scene, ui);
    const std::string text = filled(ui.text("menu.Zoom"), "{percent}", std::to_string(percent));
    auto tag = ui.of("ScaleUI");
    if (ui.covered) ImGui::BeginDisabled();
    ImGui::SetNextItemWidth(width);
    // The slider's own format: its text with every "%" doubled.
    const bool moved = ImGui::SliderInt("##zoom", &percent, 0, 100, filled(text, "%", "%%").c_str());
    if (ui.covered) ImGui::EndDisabled();
    ui.record("slider", text, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), !ui.covered, textWidth(text));
    ui.widgets.back().control = "ScaleUI";
    ui.widgets.back().value = percent;
    if (moved && !ui.covered) ui.push("ScaleUI", percent);
}

void MenuView::drawHangar(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ui.beginKept("##hangar", kFixedClear);
    area(ui, "PanelOff1");
    const ImGuiStyle& st = ImGui::GetStyle();
    const float pad = st.WindowPadding.x, gap = 12;
    const float leftW = std::floor(std::clamp(size.x * 0.3f, 300.0f, 420.0f));
    const float rightW = size.x - 2 * pad - leftW - gap, h = size.y - 2 * pad;

    ImGui::BeginChild("##hangarleft", {leftW, h}, false, kNoScroll);
    ui.section(ui.text("menu.Hangar"));
    // Below the models: the zoom, the modes and the way back, each a frame high.
    const float sectionH = ImGui::GetTextLineHeightWithSpacing() + 2 * st.ItemSpacing.y + 4;
    const float below = 5 * ImGui::GetFrameHeightWithSpacing() + 3 * 8 + sectionH + st.ItemSpacing.y;
    const float modelsH = std::clamp(h - ImGui::GetCursorPosY() - below, 120.0f, 320.0f);
    drawModels(scene, ui, ImGui::GetCursorScreenPos(), {leftW, modelsH});
    drawZoom(scene, ui, leftW);
    ui.section(ui.text("menu.Modes"));
    drawModes(ui, leftW, ImGui::GetFrameHeight() + 8, false);
    ui.button(ui.text("menu.ToTitle") + " [H]", "ShowTitle", std::nullopt, true, {leftW, 0});
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::SameLine(0, gap);

    ImGui::BeginChild("##shops", {rightW, h}, false, kNoScroll);
    const float third = (rightW - 2 * st.ItemSpacing.x) / 3;
    const char* tabs[] = {"EquipmentShop", "DrugShop", "CourseShop"};
    const char* captions[] = {"menu.Equipment", "menu.DrugShop", "menu.Courses"};
    for (int t = 0; t < 3; ++t) {
        if (t > 0) ImGui::SameLine();
        const bool on = ui.shown(scene, tabs[t]);
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        ui.button(ui.text(captions[t]) + "##tab", "ShowShop", t, true, {third, 34});
        if (on) ImGui::PopStyleColor();
    }
    ImGui::Separator();
    ImGui::BeginChild("##shop", {rightW, 0}, false, kNoScroll);
    const float w = ImGui::GetContentRegionAvail().x;
    for (int t = 0; t < 3; ++t) {
        if (!ui.shown(scene, tabs[t])) continue;
        area(ui, tabs[t]);
        if (t == 0) drawEquipment(scene, ui, w);
        if (t == 1) drawDrugs(scene, ui, w);
        if (t == 2) drawCourses(scene, ui, w);
        break;
    }
    dimIfCovered(ui);
    ImGui::EndChild();
    dimIfCovered(ui);
    ImGui::EndChild();
    dimIfCovered(ui);
    ImGui::End();
}

void MenuView::drawEquipment(MenuScene& scene, Ui& ui, float width) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const int money = scene.services().store.getInt(keys::Money);
    const float cardW = std::floor((width - st.ItemSpacing.x) / 2);
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // A card: its title, the level it stands at, what buying gives, the buttons.
    const float cardH = 2 * st.WindowPadding.y + 3 * line + ImGui::GetFrameHeight() + 2;
    const int price2[] = {scene.ivl->Price2, scene.infusion->Price2, scene.bloodStop->Price2, scene.car->Price2,
                          scene.defibrill->Price2};
    const int price3[] = {scene.ivl->Price3, scene.infusion->Price3, scene.bloodStop->Price3, scene.car->Price3,
                          scene.defibrill->Price3};
    int n = 0;
    auto begin = [&](const std::string& name) {
        if (n++ % 2 == 1) ImGui::SameLine();
        ImGui::BeginChild(("##card" + name).c_str(), {cardW, cardH}, true, kNoScroll);
        ui.label(ui.text(name + ".Title"), kCyan, false);
    };
    auto end = [&](const std::string& name) {
        ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
        dimIfCovered(ui);
        ImGui::EndChild();
    };
    auto row = [&](int r) { ImGui::SetCursorPosY(st.WindowPadding.y + static_cast<float>(r) * line); };
    for (std::size_t c = 0; c < 5; ++c) {
        const std::string name = kThreeLevel[c];
        const std::string p = name + ".";
        begin(name);
        // The three levels as marks beside the title, grey once owned.
        const float mark = ImGui::GetTextLineHeight();
        for (int level = 1; level <= 3; ++level) {
            const std::string icon = p + "Icon" + std::to_string(level);
            const SceneObject* o = ui.find(scene, icon);
            if (!o || !o->activeSelf()) continue;
            ImGui::SameLine(cardW - st.WindowPadding.x - static_cast<float>(4 - level) * (mark + 6) + 6);
            ImGui::Dummy({mark, mark});
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            const bool owned = o->color == kOwnedTint;
            ImDrawList* dl = ImGui::GetWindowDrawList();
            if (owned) dl->AddRectFilled(a, b, u32({163 / 255.0f, 163 / 255.0f, 163 / 255.0f, 1}), 3);
            dl->AddRect(a, b, u32(kGrey), 3);
            const std::string digit = std::to_string(level);
            dl->AddText({a.x + (mark - textWidth(digit)) / 2, a.y}, u32(owned ? ImVec4{0, 0, 0, 1} : kGrey),
                        digit.c_str());
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui.text(p + "Level" + digit).c_str());
            auto tag = ui.of(icon);
            ui.record("image", digit, a, b);
        }
        int current = 0;
        for (int level = 1; level <= 3; ++level)
            if (ui.shown(scene, p + "Level" + std::to_string(level))) current = level;
        row(1);
        if (current) {
            auto tag = ui.of(p + "Level" + std::to_string(current));
            ui.label(ui.text(p + "Level" + std::to_string(current)), kGreen, false);
        }
        row(2);
        if (current == 1 || current == 2) ui.label(ui.text(p + "Level" + std::to_string(current + 1)), kGrey, false);
        if (current == 3) ui.label(ui.text("menu.AllLevels"), kGrey, false);
        row(3);
        // A level for sale, or its mark once bought.
        auto offer = [&](int level, int price) {
            const std::string l = std::to_string(level);
            if (ui.shown(scene, p + "Buy" + l)) {
                auto tag = ui.of(p + "Buy" + l);
                ui.button(priced(ui, "menu.BuyNext", level, price) + "##b" + l + name, p + "Buy" + l + "F",
                          std::nullopt, money >= price);
            } else if (ui.shown(scene, p + "Kuplenno" + l)) {
                auto tag = ui.of(p + "Kuplenno" + l);
                ui.plainButton(l + ": " + ui.text("Kuplenno") + "##k" + l + name, false);
            }
        };
        offer(2, price2[c]);
        ImGui::SameLine();
        if (ui.shown(scene, p + "Before3")) {
            auto tag = ui.of(p + "Before3");
            ui.plainButton(ui.text("Before3") + "##f3" + name, false);
        } else {
            offer(3, price3[c]);
        }
        end(name);
    }
    const int next2[] = {scene.timeS->Price2, scene.vinoslivost->Price2};
    const int next3[] = {scene.timeS->Price3, scene.vinoslivost->Price3};
    for (std::size_t c = 0; c < 2; ++c) {
        const std::string name = kNextLevel[c];
        const std::string p = name + ".";
        begin(name);
        row(1);
        bool forSale = false;
        for (const char* o : {"PriceO2", "PriceO3"}) {
            if (!ui.shown(scene, p + o)) continue;
            auto tag = ui.of(p + o);
            ui.label(ui.text(p + o), kWhite, false);
            forSale = true;
        }
        if (!forSale && ui.shown(scene, p + "Vinosliv3")) ui.label(ui.text("menu.AllLevels"), kGrey, false);
        row(2);
        bool first = true;
        for (const char* o : {"Vinosliv2", "Vinosliv3"}) {
            if (!ui.shown(scene, p + o)) continue;
            if (!first) ImGui::SameLine(0, 16);
            auto tag = ui.of(p + o);
            ui.label(ui.text(p + o), kGreen, false);
            first = false;
        }
        row(3);
        if (ui.shown(scene, p + "Buy")) {
            const int price = ui.shown(scene, p + "PriceO3") ? next3[c] : next2[c];
            auto tag = ui.of(p + "Buy");
            ui.button(priced(ui, "menu.BuyNext", 0, price) + "##" + name, p + "Buy2F", std::nullopt, money >= price);
        }
        end(name);
    }
}

void MenuView::drawDrugs(MenuScene& scene, Ui& ui, float width) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const int money = scene.services().store.getInt(keys::Money);
    const float cellW = std::floor((width - st.ItemSpacing.x) / 2);
    const float rowH = ImGui::GetFrameHeightWithSpacing() + ImGui::GetTextLineHeightWithSpacing() + 6;
    const float top = ImGui::GetCursorPosY();
    int later = 0, k = 0;
    for (std::size_t i = 0; i < DrugsUpdate::kCount; ++i) {
        const std::string drug = DrugsUpdate::kDrugs[i].key;
        if (!ui.shown(scene, "NotAvailable" + drug)) {
            ++later;
            continue;
        }
        // Two columns: the drug's name and its button, what it is for below.
        const float x = static_cast<float>(k % 2) * (cellW + st.ItemSpacing.x);
        const float y = top + static_cast<float>(k / 2) * rowH;
        ++k;
        const bool bought = ui.shown(scene, "Kuplenno" + drug);
        const int price = scene.drugsUpdate->Price[i];
        const std::string label = bought ? ui.text("KuplennoDrug") + "##" + drug
                                         : priced(ui, "menu.BuyNext", 0, price) + "##" + drug;
        auto tag = ui.of("NotAvailable" + drug);
        ImGui::SetCursorPos({x, y});
        ImGui::AlignTextToFramePadding();
        ui.label(ui.text("drug." + drug), bought ? kGreen : kWhite, false);
        ImGui::SameLine(x + cellW - buttonWidth(shownText(label)));
        if (bought) {
            auto mark = ui.of("Kuplenno" + drug);
            ui.plainButton(label, false);
        } else {
            ui.button(label, "Buy" + drug, std::nullopt, money >= price);
        }
        ImGui::SetCursorPos({x, y + ImGui::GetFrameHeightWithSpacing()});
        ui.label(ui.text("NotAvailable" + drug), kGrey, false);
    }
    ImGui::SetCursorPosY(top + static_cast<float>((k + 1) / 2) * rowH + st.ItemSpacing.y);
    if (later > 0) ui.label(ui.text("menu.LaterDrugs"), kGrey);
}

void MenuView::drawCourses(MenuScene& scene, Ui& ui, float width) {
    const int money = scene.services().store.getInt(keys::Money);
    for (int i = 1; i <= 5; ++i) {
        const std::string level = "Level" + std::to_string(i);
        if (!ui.shown(scene, level)) continue;
        auto tag = ui.of(level);
        ui.label(ui.text(level), kCyan, false);
    }
    if (ui.shown(scene, "VseCpirce")) {
        auto tag = ui.of("VseCpirce");
        ui.label(ui.text("VseCpirce"), kGreen);
    }
    // The courses bought so far, as marks along the way.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float step = std::min(60.0f, width / 6);
    for (int i = 0; i < 6; ++i) {
        const std::string mark = "courseA" + std::to_string(i);
        const bool done = ui.shown(scene, mark);
        const ImVec2 c{at.x + 14 + static_cast<float>(i) * step, at.y + 14};
        if (i > 0) dl->AddLine({c.x - step + 10, c.y}, {c.x - 10, c.y}, u32(kGrey), 2);
        dl->AddCircleFilled(c, 10, u32(done ? kGreen : ImVec4{0.25f, 0.27f, 0.3f, 1}));
        const std::string label = std::to_string(i);
        dl->AddText({c.x - 4, c.y - 8}, u32({0, 0, 0, 1}), label.c_str());
        if (!done) continue;
        auto tag = ui.of(mark);
        ui.record("image", label, {c.x - 10, c.y - 10}, {c.x + 10, c.y + 10});
    }
    ImGui::Dummy({width, 30});
    for (int i = 0; i <= 5; ++i) {
        const std::string card = "course" + std::to_string(i);
        if (!ui.shown(scene, card)) continue;
        auto tag = ui.of(card);
        ui.label(ui.text(card), kWhite);
    }
    ImGui::Spacing();
    if (ui.shown(scene, "Exam") && ui.shown(scene, "exambutton")) {
        ImGui::BeginGroup();
        for (int i = 0; i <= 5; ++i) {
            const std::string exam = "exam" + std::to_string(i);
            if (!ui.shown(scene, exam)) continue;
            auto tag = ui.of(exam);
            ui.label(ui.text(exam), kYellow, false);
        }
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.55f, 0.4f, 0.1f, 1});
        {
            auto tag = ui.of("exambutton");
            ui.button(ui.text("exambutton"), "show ExamPanel", std::nullopt, true, {-1, 40});
        }
        ImGui::PopStyleColor();
        ImGui::EndGroup();
        auto tag = ui.of("Exam");
        ui.record("panel", "Exam", ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    }
    // The next course is for sale once the exam of the last one is passed.
    for (int level = 0; level <= 4; ++level) {
        if (!ui.shown(scene, "Level" + std::to_string(level + 1))) continue;
        const int next = level + 1;
        const int price = scene.course->Price[static_cast<std::size_t>(level)];
        ui.button(priced(ui, "menu.BuyCourse", next, price), "Buy" + std::to_string(next) + "F", std::nullopt,
                  money >= price, {-1, 40});
    }
}

void MenuView::drawLoading(MenuScene& scene, Ui& ui, ImVec2 display) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(display);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.05f, 0.07f, 0.1f, 1});
    ImGui::Begin("##Load", nullptr, kFixed & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    ui.record("panel", "Load", {0, 0}, display);
    const float w = std::min(760.0f, display.x - 40);
    ImGui::SetCursorPos({(display.x - w) / 2, display.y * 0.3f});
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(ui.text("Load"), kWhite);
    if (ui.bigFont) ImGui::PopFont();
    for (int i = 1; i <= 13; ++i) {
        const std::string tip = "Load" + std::to_string(i);
        if (!ui.shown(scene, tip)) continue;
        auto tag = ui.of(tip);
        ui.label(ui.text(tip), kCyan);
    }
    ImGui::Spacing();
    const float done = scene.menuStart ? static_cast<float>(scene.menuStart->Timer) / 3.0f : 0;
    ui.bar("", done, {0.3f, 0.6f, 0.95f, 1}, {w, 8});
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::End();
    ImGui::PopStyleColor();
}

void MenuView::drawSavedGames(const SavedGamesScreen& s, Ui& ui, ImVec2 display) {
    panel(ui, "##SavedGames", 640, display);
    heading(ui, s.title, kWhite);
    if (s.shown.empty()) ui.label(ui.text("menu.SavedGamesEmpty"), kGrey);
    const float buttonsX = ImGui::GetContentRegionAvail().x - 250;
    bool ours = false;
    for (std::size_t i = 0; i < s.shown.size(); ++i) {
        const SavedGameMetadata& g = s.shown[i];
        ours = ours || g.name == GPG_CloudSaveSystem::m_saveName;
        const std::string when = localDateText(g.lastModifiedMs);
        const float y = ImGui::GetCursorPosY();
        ImGui::AlignTextToFramePadding();
        ImGui::PushTextWrapPos(buttonsX - 8);
        ui.label(g.name + (when.empty() ? "" : "   " + when), kWhite);
        ImGui::PopTextWrapPos();
        const float below = ImGui::GetCursorPosY();
        ImGui::SetCursorPos({buttonsX + ImGui::GetStyle().WindowPadding.x, y});
        const int index = static_cast<int>(i);
        ui.button(ui.text("menu.Select") + "##sel" + std::to_string(i), "SavedGamesSelect", index, true, {120, 0});
        if (s.allowDelete) {
            ImGui::SameLine();
            ui.button(ui.text("menu.Delete") + "##del" + std::to_string(i), "SavedGamesDelete", index, true, {120, 0});
        }
        ImGui::SetCursorPosY(std::max(below, ImGui::GetCursorPosY()));
    }
    // The game keeps one saved game of its own; a new one is made only while there is none.
    if (s.allowCreate) ui.button(ui.text("menu.NewSave"), "SavedGamesCreate", std::nullopt, !ours, {-1, 0});
    if (!cloudFolder.empty()) ui.label(filled(ui.text("menu.CloudFolder"), "{folder}", cloudFolder), kGrey);
    closeButton(ui, "SavedGamesClose");
    ImGui::End();
}

void MenuView::drawExam(MenuScene& scene, Ui& ui, ImVec2 display) {
    auto tag = ui.of("ExamPanel");
    panel(ui, "##ExamPanel", 720, display);
    std::string title = ui.text("Exam");
    for (int i = 0; i <= 5; ++i)
        if (ui.shown(scene, "exam" + std::to_string(i))) title = ui.text("exam" + std::to_string(i));
    heading(ui, title, kYellow);
    // A wrong answer is explained first; the exam then starts again below it.
    const bool wrong = ui.shown(scene, "ExamWrong");
    if (wrong) {
        auto why = ui.of("ExamWrong");
        ui.label(ui.text("ExamWrong"), kRed);
        if (ui.shown(scene, "ExamWhy")) {
            auto whyText = ui.of("ExamWhy");
            ui.label(ui.textOf(scene, "ExamWhy"), kWhite);
        }
        ui.button(ui.text("view.Continue") + "##wrong", "close ExamWrong", std::nullopt, true, {-1, 0});
        ImGui::Separator();
    }
    if (ui.shown(scene, "ExamStep")) {
        auto step = ui.of("ExamStep");
        ui.label(filled(ui.text("menu.Question"), "{step}", ui.textOf(scene, "ExamStep")), kGrey, false);
    }
    if (ui.shown(scene, "ExamQuestion")) {
        auto question = ui.of("ExamQuestion");
        ui.label(ui.textOf(scene, "ExamQuestion"), kWhite);
    }
    ImGui::Spacing();
    const float textW = ImGui::GetContentRegionAvail().x - 2 * ImGui::GetStyle().FramePadding.x;
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, {0, 0.5f});
    for (int i = 1; i <= ExamPanel::kMaxAnswers; ++i) {
        const std::string a = "ExamAnswer" + std::to_string(i);
        if (!ui.shown(scene, a)) continue;
        auto answer = ui.of(a);
        ui.button(wrappedLines(std::to_string(i) + ". " + ui.textOf(scene, a), textW) + "##" + a, "AnswerExam", i,
                  !wrong, {-1, 0});
    }
    ImGui::PopStyleVar();
    closeButton(ui, "close ExamPanel");
    ImGui::End();
}

void MenuView::drawSettings(MenuScene& scene, Ui& ui, ImVec2 display) {
    auto tag = ui.of("SettingsPanel");
    panel(ui, "##SettingsPanel", 520, display);
    heading(ui, ui.text("view.Settings"), kWhite);
    const PreferenceStore& store = scene.services().store;
    ui.label(ui.text("menu.Language"), kGrey, false);
    const bool russian = store.getString(keys::Language) == "ru";
    const float h = half();
    for (int language = 0; language < 2; ++language) {
        if (language > 0) ImGui::SameLine();
        const bool chosen = (language == 1) == russian;
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        ui.button(ui.text(language == 1 ? "menu.Language.ru" : "menu.Language.en"), "SetLanguage", language, true,
                  {h, 0});
        if (chosen) ImGui::PopStyleColor();
    }
    ImGui::Spacing();
    // The player's switches; the calls read them from the store.
    const struct {
        const char* caption;
        const char* key;
        const char* control;
    } switches[] = {{"view.Music", keys::Music, "SetMusic"},
                    {"view.Sound", keys::Sound, "SetSound"},
                    {"view.PulseSound", keys::Pulse, "SetPulse"},
                    {"view.Shake", keys::Shake, "SetShake"}};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 1) ImGui::SameLine();
        const bool on = store.getInt(switches[i].key) != 0;
        ui.button(ui.text(switches[i].caption) + ": " + ui.text(on ? "view.On" : "view.Off") + "##" +
                      switches[i].control,
                  switches[i].control, on ? 0 : 1, true, {h, 0});
    }
    // The monitor's trace lines in the calls to come.
    const std::string lines = store.getString(keys::TraceLines);
    for (int thin = 0; thin < 2; ++thin) {
        if (thin) ImGui::SameLine();
        const bool chosen = lines == (thin ? "thin" : "thick");
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        ui.button(ui.text(thin ? "view.ECGbig" : "view.ECGsmall"), thin ? "ECGbig" : "ECGsmall", std::nullopt, true,
                  {h, 0});
        if (chosen) ImGui::PopStyleColor();
    }
    // How many finished calls the History screen keeps.
    ImGui::Spacing();
    ui.label(ui.text("menu.HistoryKeep"), kGrey, false);
    const int keep = store.getInt(keys::HistoryKeep);
    const float quarter = (ImGui::GetContentRegionAvail().x - 3 * ImGui::GetStyle().ItemSpacing.x) / 4;
    int n = 0;
    for (int calls : {100, 0, 10000, -1}) {
        if (n++ > 0) ImGui::SameLine();
        const bool chosen = calls == keep || (calls == 0 && keep != 100 && keep != 10000 && keep >= 0);
        if (chosen) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        const std::string label = calls < 0 ? ui.text("menu.HistoryKeepAll")
                                  : calls == 0 ? std::to_string(kHistoryKeepDefault)
                                               : std::to_string(calls);
        ui.button(label + "##keep" + std::to_string(calls), "SetHistoryKeep", calls, true, {quarter, 0});
        if (chosen) ImGui::PopStyleColor();
    }
    closeButton(ui, "close SettingsPanel");
    ImGui::End();
}

void MenuView::drawPanels(MenuScene& scene, Ui& ui, GamesService* games, ImVec2 display) {
    const char* top = topMenuPanel(scene);
    if (top && std::strcmp(top, "Load") == 0) {
        auto tag = ui.of("Load");
        drawLoading(scene, ui, display);
        return;
    }
    if (games && games->screen()) {
        drawSavedGames(*games->screen(), ui, display);
        return;
    }
    if (!top) return;
    const std::string name = top;
    if (name == "ExamPanel") return drawExam(scene, ui, display);
    if (name == "SettingsPanel") return drawSettings(scene, ui, display);
    if (name == "HistoryPanel") return history_.draw(scene, ui, display);
    auto tag = ui.of(name);
    if (name == "ResetConfirm") {
        panel(ui, "##ResetConfirm", 560, display);
        heading(ui, ui.text("Control.Sbros"), kRed);
        ui.label(ui.text("menu.ResetConfirm"), kWhite);
        const float h = half();
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.6f, 0.15f, 0.12f, 1});
        ui.button(ui.text("menu.ResetYes"), "Sbros", std::nullopt, true, {h, 0});
        ImGui::PopStyleColor();
        ImGui::SameLine();
        ui.button(ui.text("menu.Cancel") + " [Esc]", "close ResetConfirm", std::nullopt, true, {h, 0});
    } else if (name == "LanguagePanel") {
        panel(ui, "##LanguagePanel", 440, display);
        heading(ui, ui.text("LanguagePanel"), kWhite);
        const float h = half();
        ui.button(ui.text("menu.Language.en"), "SetLanguage", 0, true, {h, 44});
        ImGui::SameLine();
        ui.button(ui.text("menu.Language.ru"), "SetLanguage", 1, true, {h, 44});
    } else if (name == "TutorialPanel") {
        panel(ui, "##TutorialPanel", 680, display);
        const std::string text = ui.text("TutorialPanel");
        const std::size_t nl = text.find('\n');
        heading(ui, text.substr(0, nl), kCyan);
        if (nl != std::string::npos) ui.label(text.substr(nl + 1), kWhite);
        if (ui.button(ui.text("Control.TutorialPanelF") + " [Esc]", "TutorialPanelF", std::nullopt, true, {-1, 0}))
            ui.push("close TutorialPanel");
    } else {  // a bonus
        const int b = name.back() - '0';
        panel(ui, ("##" + name).c_str(), 480, display);
        heading(ui, ui.text(name), kYellow);
        const float h = half();
        if (ui.button(ui.text("Control.Bonus"), "Bonus", b, true, {h, 0})) ui.push("close " + name);
        ImGui::SameLine();
        ui.button(ui.text("Control.close") + " [Esc]##" + name, "close " + name, std::nullopt, true, {h, 0});
    }
    ImGui::End();
}

void MenuView::key(MenuScene& scene, Ui& ui, GamesService* games, Key key) {
    const char* panel = topMenuPanel(scene);
    const std::string top = panel ? panel : "";
    if (top == "Load") return;
    if (key == Key::Escape) {
        if (games && games->screen()) {
            ui.push("SavedGamesClose");
        } else if (top == "TutorialPanel") {
            ui.push("TutorialPanelF");
            ui.push("close TutorialPanel");
        } else if (top == "HistoryPanel" && ui.shown(scene, "HistoryDebrief")) {
            ui.push("close HistoryDebrief");
        } else if (!top.empty() && top != "LanguagePanel") {
            ui.push("close " + top);  // the language must be chosen
        }
        return;
    }
    if (!top.empty() || (games && games->screen())) return;
    const bool hangar = ui.shown(scene, "PanelOff1");
    switch (key) {
        case Key::Enter: ui.push("LoadLevel", 0); break;
        case Key::D: ui.push("LoadLevel", 1); break;
        case Key::R: ui.push("LoadLevel", 2); break;
        case Key::H: ui.push(hangar ? "ShowTitle" : "ShowHangar"); break;
        case Key::Plus:
            if (hangar) ui.push("ScaleUI", std::min(zoom(scene, ui) + 10, 100));
            break;
        case Key::Minus:
            if (hangar) ui.push("ScaleUI", std::max(zoom(scene, ui) - 10, 0));
            break;
        default: break;
    }
}

void MenuView::pinch(MenuScene& scene, Ui& ui, GamesService* games, float factor) {
    if (topMenuPanel(scene) || (games && games->screen()) || !ui.shown(scene, "PanelOff1")) return;
    ui.push("ScaleUI", std::clamp(zoom(scene, ui) + static_cast<int>(std::lround((factor - 1) * 100)), 0, 100));
}

void MenuView::sounds(MenuScene& scene, Ui& ui, Sound& audio) {
    // The player's sound switch holds for the menu's sounds too.
    const bool effects = ui.shown(scene, "Sound");
    // Back from a call: the hangar greets the crew once.
    if (!arrived_ && ui.shown(scene, "MusicStart") && effects) audio.play(Sound::Cue::ChargeDone);
    arrived_ = ui.shown(scene, "MusicStart");
    if (const SceneObject* buy = ui.find(scene, "BuySound")) {
        if (buySeen_ && buy->rises() > buyRises_ && effects) audio.play(Sound::Cue::Buy);
        buyRises_ = buy->rises();
        buySeen_ = true;
    }
    audio.setMusic(ui.shown(scene, "Music") ? 1 : 0);
    audio.setSiren(false);
    audio.setWhine(-1);
}

}  // namespace ulvaro::app
