/*
 * Draws the menu from the scene's objects and turns clicks and keys into named controls. Most of
 * what appears follows from which named objects are active, so the drawing reads the scene anew
 * each frame and the view keeps only small state of its own: the open shop tab, two panels it
 * opens itself, and what its sounds have seen. A frame goes through draw, which paints the top
 * bar, then the hangar or the title, then at most one panel over them. The covering test ties
 * these together: it shades the body under a panel and makes key ignore the shortcuts. Apart from
 * Escape and the view's own switches, buttons and keys send the same control names, so a renamed
 * control has to change in both.
 */
#include "app/MenuView.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <vector>

#include "menu/Course.h"
#include "menu/DrugsUpdate.h"
#include "menu/MenuStartScript.h"
#include "menu/UpgradeCards.h"
#include "persistence/StoreKeys.h"
#include "platform/GamesService.h"

namespace ulvaro::app {

namespace {

const ImVec4 kGreen{0.3f, 0.9f, 0.45f, 1}, kCyan{0.45f, 0.8f, 1.0f, 1}, kYellow{1.0f, 0.85f, 0.35f, 1};
const ImVec4 kRed{1.0f, 0.35f, 0.3f, 1}, kWhite{1, 1, 1, 1}, kGrey{0.65f, 0.68f, 0.72f, 1};

// Height of the top bar and also the y where the body starts, so the title or hangar fills exactly
// what the bar leaves.
constexpr float kTopBar = 64;

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// An object that the scene lacks counts as hidden, so callers can ask for numbered names without
// checking that each exists. Only the object's own active flag is read here.
bool shown(const Scene& scene, const std::string& name) {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

// A missing object gives an empty string, so a caption is then drawn with nothing after it.
std::string textOf(const Scene& scene, const std::string& name) {
    const SceneObject* o = scene.find(name);
    return o ? o->text : std::string();
}

// Replaces every occurrence of the mark. The search resumes behind the inserted value, so a value
// that itself contains the mark is not filled again and the loop ends.
std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Fills both marks of a price text. A text without {level} passes through the inner call
// unchanged, which is why callers with no level to show can pass 0.
std::string priced(const Ui& ui, const char* key, int level, int price) {
    return filled(filled(ui.text(key), "{level}", std::to_string(level)), "{price}", std::to_string(price));
}

// Shades the current ImGui window while a panel lies over the menu. It must be the last drawing
// before End or EndChild, since the rectangle only covers what is already in the draw list. A
// child window has its own list, drawn over its parent's, so each child needs its own call.
void dimIfCovered(const Ui& ui) {
    if (!ui.covered) return;
    const ImVec2 p = ImGui::GetWindowPos(), sz = ImGui::GetWindowSize();
    ImGui::GetWindowDrawList()->AddRectFilled(p, add(p, sz), IM_COL32(0, 0, 0, 140));
}

// A centred panel over the menu.
void panel(Ui& ui, const char* id, float width, ImVec2 display) {
    // The pivot of 0.5 puts the window's middle, not its corner, on the middle of the display, so
    // it stays centred as its height changes.
    ImGui::SetNextWindowPos({display.x * 0.5f, display.y * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    // The height of 0 leaves it to the contents, and the width leaves at least 10 pixels free on
    // each side: a panel of 620 on a display 600 wide becomes 580.
    ImGui::SetNextWindowSize({std::min(width, display.x - 20), 0});
    // Focus is taken in each frame so that the panel stays in front of the menu's windows. The
    // window is left open on return: the caller adds the contents and must call ImGui::End.
    ImGui::SetNextWindowFocus();
    ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                  ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize);
    // The id has to start with the two signs that hide it from view; skipping them records the
    // panel under its plain name, such as SavedGames.
    ui.record("panel", id + 2, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
}

// The font is optional, so push and pop hang on the same test; popping without a push would upset
// ImGui's font stack.
void heading(Ui& ui, const std::string& s, ImVec4 color) {
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(s, color);
    if (ui.bigFont) ImGui::PopFont();
    ImGui::Separator();
}

// The equipment cards, in the order of the shop.
const char* const kThreeLevel[] = {"IVL", "Infusion", "BloodStop", "Car", "Defibrill"};
// These cards sell one next step at a time instead of showing three levels. The order must match
// the price arrays next2 and next3 in drawEquipment, which are read by the same index.
const char* const kNextLevel[] = {"TimeS", "Vinoslivost"};

}  // namespace

// Clearing buySeen_ is enough to forget the purchase count: the next call of sounds then takes the
// current count as its start without playing anything. Clearing arrived_ lets the greeting sound
// again if the scene shows the return from a call.
void MenuView::reset() {
    tab_ = Tab::Equipment;
    confirmReset_ = false;
    examOpen_ = false;
    buySeen_ = false;
    arrived_ = false;
}

// Tells whether a panel lies over the menu. It has to name the same panels as drawPanels, or the
// body would stay bright and its shortcuts live under an open one. An exam that is merely
// available does not count; it covers the menu only once the player has opened it.
bool MenuView::covering(const MenuScene& scene, GamesService* games) const {
    if (games && games->screen()) return true;
    if (confirmReset_ || (examOpen_ && shown(scene, "Exam"))) return true;
    for (const char* p : {"Load", "LanguagePanel", "TutorialPanel", "Bonus1", "Bonus2", "Bonus3"})
        if (shown(scene, p)) return true;
    return false;
}

void MenuView::draw(MenuScene& scene, Ui& ui, GamesService* games) {
    // Once the scene takes the exam away, the player's wish to see it is dropped too. Otherwise
    // the next exam would open by itself, and Escape in key would be spent on a panel that is not
    // there.
    if (!shown(scene, "Exam")) examOpen_ = false;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Has to be set before the bar and the body are drawn, because their windows read it when they
    // shade themselves.
    ui.covered = covering(scene, games);
    drawTopBar(scene, ui, display.x);
    const ImVec2 body{0, kTopBar}, bodySize{display.x, display.y - kTopBar};
    if (shown(scene, "PanelOff1"))
        drawHangar(scene, ui, body, bodySize);
    else
        drawTitle(scene, ui, body, bodySize, games);
    // The flag is lowered before the panels, which are what does the covering.
    ui.covered = false;

    // The fade-in over the hangar view after a call.
    const SceneObject* fade = scene.find("Opacity");
    if (fade && fade->activeSelf() && shown(scene, "MusicStart") && shown(scene, "PanelOff1")) {
        // The object's alpha is held to 0..1 and scaled, so even a full 1 gives 0.85 and the
        // hangar still shows faintly through. The foreground list is painted over all windows,
        // whatever the order of the calls here.
        const float a = std::clamp(fade->color.a, 0.0f, 1.0f) * 0.85f;
        ImGui::GetForegroundDrawList()->AddRectFilled({0, 0}, display, u32({0.02f, 0.03f, 0.05f, a}));
    }
    drawPanels(scene, ui, games, display);
}

void MenuView::drawTopBar(MenuScene& scene, Ui& ui, float width) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, kTopBar});
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.16f, 0.24f, 1});
    ImGui::Begin("##menutop", nullptr, kFixed);
    // The row's starting height is kept because the title may use the larger font; the smaller
    // texts are then set 14 pixels below it instead of at the title's top edge.
    const float top = ImGui::GetCursorPosY();
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(ui.text("menu.Title"), {1.0f, 0.42f, 0.38f, 1}, false);
    if (ui.bigFont) ImGui::PopFont();
    ImGui::SameLine();
    ImGui::SetCursorPosY(top + 14);
    ui.label(ui.text("menu.Subtitle"), kGrey, false);
    // The day starts at a fixed share of the width, so it does not move when the title or the
    // subtitle has another length in another language.
    ImGui::SameLine(width * 0.52f);
    ImGui::SetCursorPosY(top + 14);
    ui.label(ui.text("Day.Caption") + " " + textOf(scene, "Day"), kWhite, false);
    ImGui::SameLine();
    ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 24);
    ui.label(ui.text("Money.Caption") + " " + textOf(scene, "Money"), kYellow, false);
    for (int i = 1; i <= 5; ++i) {
        if (!shown(scene, "Carma" + std::to_string(i))) continue;
        ImGui::SameLine();
        ImGui::SetCursorPosX(ImGui::GetCursorPosX() + 24);
        // The colour follows the number: 1 and 2 are red, 3 is yellow, 4 and 5 are green.
        ui.label(ui.text("Carma" + std::to_string(i)), i <= 2 ? kRed : i == 3 ? kYellow : kGreen, false);
    }
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleColor();
}

void MenuView::drawModes(Ui& ui, float width) {
    // These hints are only text. The keys themselves are handled in key, which sends LoadLevel
    // with the same numbers 0 to 2, so both places must change together.
    const char* keysOf[] = {" [Enter]", " [D]", " [R]"};
    for (int mode = 0; mode < 3; ++mode) {
        const std::string n = std::to_string(mode);
        ImGui::PushStyleColor(ImGuiCol_Button, mode == 0 ? ImVec4{0.2f, 0.5f, 0.3f, 1} : ImVec4{0.22f, 0.3f, 0.45f, 1});
        // The part after the signs is not displayed; it gives each button an ImGui id of its own
        // that does not depend on the translated caption alone.
        ui.button(ui.text("Control.LoadLevel." + n) + keysOf[mode] + "##mode" + n, "LoadLevel", mode, true,
                  {width, 44});
        ImGui::PopStyleColor();
        ui.label(ui.text("menu.ModeHint." + n), kGrey);
        ImGui::Spacing();
    }
}

void MenuView::drawStatistics(MenuScene& scene, Ui& ui) {
    if (shown(scene, "HeyPanel")) {
        ui.label(ui.text("HeyPanel"), kCyan);
        ImGui::Spacing();
    }
    ui.section(ui.text("menu.Statistics"));
    // A row appears only while its value object is active, so a statistic that the scene hides
    // leaves no empty line.
    auto line = [&](const char* caption, const char* object) {
        if (shown(scene, object)) ui.label(ui.text(caption) + ": " + shortened(textOf(scene, object)), kWhite);
    };
    line("Day.Caption", "Day");
    line("Saved.Caption", "Saved");
    line("Killed.Caption", "Killed");
    line("RandomSaved.Caption", "RandomSaved");
    line("DeathKilled.Caption", "DeathKilled");
    line("DeathRecord.Caption", "DeathRecord");
    if (const SceneObject* p = scene.find("Progress"); p && p->activeSelf()) {
        // The number drops any fraction while the bar keeps it: a slider value of 3 reads 3 / 5
        // with the bar at 0.6, and 2.5 would read 2 / 5 with the bar at 0.5.
        const int bought = static_cast<int>(p->sliderValue);
        ui.bar(ui.text("Progress.Caption") + ": " + std::to_string(bought) + " / 5", p->sliderValue / 5.0f,
               {0.3f, 0.6f, 0.95f, 1}, {-1, 0});
    }
}

void MenuView::drawCloud(MenuScene& scene, Ui& ui, GamesService* games) {
    ui.section(ui.text("menu.Cloud"));
    // Without a games service there is nothing to load or save, so the notice replaces the whole
    // section, buttons included.
    if (!games) {
        ui.label(ui.text("menu.NoCloud"), kGrey);
        return;
    }
    if (shown(scene, "Wait_o")) ui.label(ui.text("Wait_o"), kGrey);
    if (shown(scene, "Content_o")) {
        // Half the free width after taking off the one gap between the two buttons, so the pair
        // ends flush with the full-width button above it.
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        ui.button(ui.text("menu.ShowSave"), "ShowSave", std::nullopt, true, {-1, 0});
        ui.button(ui.text("menu.LoadSave"), "Load", std::nullopt, true, {half, 0});
        ImGui::SameLine();
        ui.button(ui.text("menu.SavedGames"), "showUI", std::nullopt, true, {half, 0});
    }
    if (shown(scene, "mySave")) ui.label(textOf(scene, "mySave"), kGreen);
    if (shown(scene, "NoSave")) ui.label(ui.text("NoSave"), kGrey);
    if (shown(scene, "ErrorLoad")) ui.label(ui.text("ErrorLoad"), kRed);
    // The folder is named only when one has been set; the text's mark is replaced by its path.
    if (!cloudFolder.empty()) ui.label(filled(ui.text("menu.CloudFolder"), "{folder}", cloudFolder), kGrey);
}

void MenuView::drawLinks(Ui& ui, float width) {
    ui.section(ui.text("menu.Links"));
    // Three buttons in a row have two gaps between them, which are taken off before dividing.
    const float third = (width - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    int n = 0;
    for (const char* link : {"RateApp", "Facebook", "VK", "ContactMe", "MoreGame1", "MoreGame2", "MoreGame3"}) {
        // Each link but the first of a row stays on the line. The seven links thus break before
        // numbers 0, 3 and 6 and form rows of three, three and one.
        if (n++ % 3 != 0) ImGui::SameLine();
        ui.button(ui.text(std::string("Control.") + link), link, std::nullopt, true, {third, 0});
    }
}

void MenuView::drawTitle(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size, GamesService* games) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##title", nullptr, kFixedClear);
    const float pad = ImGui::GetStyle().WindowPadding.x;
    // Two paddings and the two gaps of 24 between the columns come off first. The same 24 is
    // passed to SameLine below; the two must agree or the third column would run past the edge.
    const float colW = (size.x - 2 * pad - 2 * 24) / 3;
    // Leaves one line of text at the foot for the shortcuts, which are written after the columns
    // in the parent window.
    const float colH = size.y - 2 * pad - ImGui::GetTextLineHeightWithSpacing() - 8;

    ImGui::BeginChild("##stats", {colW, colH});
    drawStatistics(scene, ui);
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::SameLine(0, 24);

    ImGui::BeginChild("##modes", {colW, colH});
    ui.section(ui.text("menu.Modes"));
    drawModes(ui, colW);
    ImGui::Spacing();
    ui.button(ui.text("menu.ToHangar") + " [H]", "ShowHangar", std::nullopt, true, {colW, 40});
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::SameLine(0, 24);

    ImGui::BeginChild("##side", {colW, colH});
    drawCloud(scene, ui, games);
    drawLinks(ui, colW);
    ImGui::Spacing();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.45f, 0.16f, 0.14f, 1});
    // The click only opens the question. The control that resets, Sbros, is sent from the
    // confirmation in drawPanels and has no key, so one stray click cannot erase progress.
    if (ui.plainButton(ui.text("menu.Reset"), true, {colW, 0})) confirmReset_ = true;
    ImGui::PopStyleColor();
    if (dev) {
        ui.section(ui.text("menu.Dev"));
        const float half = (colW - ImGui::GetStyle().ItemSpacing.x) / 2;
        ui.button(ui.text("Control.Money0"), "Money0", std::nullopt, true, {half, 0});
        ImGui::SameLine();
        ui.button(ui.text("Control.Money1500"), "Money1500", std::nullopt, true, {half, 0});
    }
    dimIfCovered(ui);
    ImGui::EndChild();

    // A heartbeat along the foot of the title screen.
    const float baseY = pos.y + size.y - 70, x0 = pos.x + pad, x1 = pos.x + size.x - pad;
    std::vector<ImVec2> beat;
    // The pattern is 160 pixels wide and begins and ends on the base line, so the copies join into
    // one trace. Screen y grows downwards, which makes -40 the tall upward spike.
    for (float x = x0; x < x1; x += 160) {
        const float b[][2] = {{0, 0}, {60, 0}, {70, -6}, {80, 0}, {92, 0}, {98, 8}, {106, -40},
                              {114, 14}, {120, 0}, {136, 0}, {146, -10}, {156, 0}};
        // Points past the right margin are pulled back onto it, so the last, cut-off beat ends at
        // the edge instead of running out of the window.
        for (const auto& p : b) beat.push_back({std::min(x + p[0], x1), baseY + p[1]});
    }
    ImGui::GetWindowDrawList()->AddPolyline(beat.data(), static_cast<int>(beat.size()), u32({0.3f, 0.9f, 0.45f, 0.5f}),
                                            0, 2);
    ui.label(ui.text("menu.Shortcuts"), kGrey, false);
    dimIfCovered(ui);
    ImGui::End();
}

// Paints straight into the window's draw list in screen coordinates, with o as the top left
// corner. The floor line at 0.72 of the height is where the ambulance stands, and the other
// measures are shares of the size, so the picture scales with the column.
void MenuView::drawModels(MenuScene& scene, Ui& ui, ImVec2 o, ImVec2 size) {
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The hangar: a floor and a back wall with a door.
    dl->AddRectFilled(o, add(o, size), u32({0.16f, 0.18f, 0.21f, 1}), 8);
    dl->AddRectFilled({o.x, o.y + size.y * 0.72f}, add(o, size), u32({0.24f, 0.25f, 0.27f, 1}), 8);
    dl->AddRect({o.x + size.x * 0.08f, o.y + 14}, {o.x + size.x * 0.62f, o.y + size.y * 0.72f},
                u32({0.3f, 0.33f, 0.38f, 1}), 2, 0, 2);
    for (float y = o.y + 30; y < o.y + size.y * 0.72f; y += 16)
        dl->AddLine({o.x + size.x * 0.08f, y}, {o.x + size.x * 0.62f, y}, u32({0.22f, 0.24f, 0.28f, 1}));

    // The ambulance of the bought level.
    int car = 0;
    // Levels are tried in rising order and the last active one wins. If none is active, car stays
    // 0 and no ambulance is drawn.
    for (int i = 1; i <= 3; ++i)
        if (shown(scene, "Car" + std::to_string(i))) car = i;
    if (car) {
        // One unit is a sixteenth of the width. The longest car, 10 units, starts at 0.05 and ends
        // at 0.675 of the width, which keeps it clear of the defibrillator's shelf at 0.7.
        const float u = size.x / 16;
        const ImVec2 b{o.x + size.x * 0.05f, o.y + size.y * 0.72f};
        const ImU32 body = u32(car == 1 ? ImVec4{0.85f, 0.8f, 0.62f, 1} : ImVec4{0.95f, 0.95f, 0.95f, 1});
        // Level 1 is a lower, cream-coloured car; level 2 is white, taller and gets the stripe;
        // level 3 is also longer and carries the blue light on its roof.
        const float len = car == 3 ? 10.0f : 9.0f, tall = car == 1 ? 3.0f : 3.6f;
        dl->AddRectFilled({b.x, b.y - u * tall}, {b.x + u * len * 0.72f, b.y - u * 0.5f}, body, 6);
        dl->AddRectFilled({b.x + u * len * 0.72f, b.y - u * tall * 0.7f}, {b.x + u * len, b.y - u * 0.5f}, body, 6);
        dl->AddRectFilled({b.x + u * len * 0.76f, b.y - u * tall * 0.62f}, {b.x + u * len * 0.95f, b.y - u * 1.5f},
                          u32({0.35f, 0.55f, 0.7f, 1}), 3);
        if (car >= 2)
            dl->AddRectFilled({b.x, b.y - u * 1.6f}, {b.x + u * len, b.y - u * 1.2f}, u32({0.85f, 0.15f, 0.15f, 1}));
        const ImVec2 cross{b.x + u * len * 0.36f, b.y - u * tall * 0.6f};
        dl->AddRectFilled({cross.x - u * 0.6f, cross.y - u * 0.18f}, {cross.x + u * 0.6f, cross.y + u * 0.18f},
                          u32(kRed));
        dl->AddRectFilled({cross.x - u * 0.18f, cross.y - u * 0.6f}, {cross.x + u * 0.18f, cross.y + u * 0.6f},
                          u32(kRed));
        if (car == 3)
            dl->AddRectFilled({b.x + u * 1.0f, b.y - u * tall - u * 0.35f}, {b.x + u * 2.6f, b.y - u * tall},
                              u32({0.2f, 0.45f, 1.0f, 1}), 3);
        for (float wx : {b.x + u * 1.8f, b.x + u * len * 0.8f}) {
            dl->AddCircleFilled({wx, b.y - u * 0.5f}, u * 0.7f, u32({0.1f, 0.1f, 0.1f, 1}));
            dl->AddCircleFilled({wx, b.y - u * 0.5f}, u * 0.3f, u32({0.55f, 0.55f, 0.55f, 1}));
        }
        const std::string caption = ui.text("Car.Level" + std::to_string(car));
        dl->AddText({b.x, b.y + 8}, u32(kWhite), caption.c_str());
        // The box is recorded under the name of the scene object, Car1 to Car3, because hand-drawn
        // shapes are not ImGui items with a rectangle of their own.
        ui.record("panel", "Car" + std::to_string(car), {b.x, b.y - u * tall}, {b.x + u * len, b.y});
    }
    // The defibrillator on its shelf.
    int defib = 0;
    for (int i = 1; i <= 3; ++i)
        if (shown(scene, "Defib" + std::to_string(i))) defib = i;
    if (defib) {
        const ImVec2 d{o.x + size.x * 0.7f, o.y + size.y * 0.3f};
        const float w = size.x * 0.24f, h = size.y * 0.26f;
        const ImU32 shell = u32(defib == 1 ? ImVec4{0.55f, 0.55f, 0.5f, 1}
                                : defib == 2 ? ImVec4{0.95f, 0.55f, 0.15f, 1}
                                             : ImVec4{0.2f, 0.65f, 0.4f, 1});
        dl->AddRectFilled({d.x - 6, d.y + h}, {d.x + w + 6, d.y + h + 6}, u32({0.4f, 0.3f, 0.2f, 1}));
        dl->AddRectFilled(d, {d.x + w, d.y + h}, shell, 6);
        dl->AddRectFilled({d.x + w * 0.08f, d.y + h * 0.12f}, {d.x + w * 0.62f, d.y + h * 0.62f}, u32({0, 0, 0, 1}), 3);
        // A beat on its screen.
        const float sy = d.y + h * 0.4f, sx = d.x + w * 0.1f, sw = w * 0.5f;
        const ImVec2 beat[] = {{sx, sy}, {sx + sw * 0.35f, sy}, {sx + sw * 0.42f, sy - h * 0.2f},
                               {sx + sw * 0.5f, sy + h * 0.1f}, {sx + sw * 0.58f, sy}, {sx + sw, sy}};
        dl->AddPolyline(beat, 6, u32({0.3f, 1, 0.4f, 1}), 0, 2);
        dl->AddCircleFilled({d.x + w * 0.8f, d.y + h * 0.3f}, h * 0.1f, u32(kRed));
        dl->AddCircleFilled({d.x + w * 0.8f, d.y + h * 0.6f}, h * 0.1f, u32(kYellow));
        const std::string caption = ui.text("Defibrill.Level" + std::to_string(defib));
        // The null font and the zero size stand for the current ones. This form of the call is
        // used for its last argument, which wraps the caption at w + 40 pixels.
        dl->AddText(nullptr, 0, {d.x - 6, d.y + h + 12}, u32(kWhite), caption.c_str(), nullptr, w + 40);
        ui.record("panel", "Defib" + std::to_string(defib), d, {d.x + w, d.y + h});
    }
    // Drawing into the list does not move the cursor, so this empty item reserves the space;
    // without it the next section would be written over the picture.
    ImGui::Dummy(size);
}

void MenuView::drawHangar(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size) {
    ImGui::SetNextWindowPos(pos);
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##hangar", nullptr, kFixedClear);
    const float pad = ImGui::GetStyle().WindowPadding.x;
    // The right column gets what is left after both paddings, the left column and the gap of 20
    // that SameLine uses below.
    const float leftW = std::floor(size.x * 0.34f), rightW = size.x - 2 * pad - leftW - 20;
    const float h = size.y - 2 * pad;

    ImGui::BeginChild("##hangarleft", {leftW, h});
    ui.section(ui.text("menu.Hangar"));
    drawModels(scene, ui, ImGui::GetCursorScreenPos(), {leftW, std::min(250.0f, h * 0.4f)});
    ui.section(ui.text("menu.Modes"));
    drawModes(ui, leftW);
    ui.button(ui.text("menu.ToTitle") + " [H]", "ShowTitle", std::nullopt, true, {leftW, 0});
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::SameLine(0, 20);

    ImGui::BeginChild("##shops", {rightW, h});
    const float third = (rightW - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    auto tabButton = [&](Tab t, const char* caption) {
        // Remembered before the button is drawn, because a click changes tab_ in between. Testing
        // tab_ again for the pop could leave the colour pushed, or pop one that never was.
        const bool on = tab_ == t;
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.25f, 0.45f, 0.75f, 1});
        if (ui.plainButton(ui.text(caption) + "##tab", true, {third, 34})) tab_ = t;
        if (on) ImGui::PopStyleColor();
    };
    tabButton(Tab::Equipment, "menu.Equipment");
    ImGui::SameLine();
    tabButton(Tab::Drugs, "menu.DrugShop");
    ImGui::SameLine();
    tabButton(Tab::Courses, "menu.Courses");
    ImGui::Separator();
    ImGui::BeginChild("##shop", {rightW, 0});
    // Room for the scrollbar is kept even when none is needed, so the cards do not change width
    // when a longer list brings it in.
    const float w = rightW - ImGui::GetStyle().ScrollbarSize;
    if (tab_ == Tab::Equipment) drawEquipment(scene, ui, w);
    if (tab_ == Tab::Drugs) drawDrugs(scene, ui, w);
    if (tab_ == Tab::Courses) drawCourses(scene, ui, w);
    // Three windows are nested here, the scrolling list, the shop column and the hangar, and each
    // shades its own drawing before it closes.
    dimIfCovered(ui);
    ImGui::EndChild();
    dimIfCovered(ui);
    ImGui::EndChild();
    dimIfCovered(ui);
    ImGui::End();
}

void MenuView::drawEquipment(MenuScene& scene, Ui& ui, float width) {
    // Read from the store in each frame, so the buy buttons follow the balance right after a
    // purchase.
    const int money = scene.services().store.getInt(keys::Money);
    const float cardW = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // Room for four lines, the title and three levels, plus one row of buttons and 18 pixels for
    // the padding. All cards share this height so that the rows stay even.
    const float cardH = line * 4 + ImGui::GetFrameHeightWithSpacing() + 18;
    // Both price arrays run parallel to kThreeLevel and are read by the same index, so a new or
    // moved card must change in all three.
    const int price2[] = {scene.ivl->Price2, scene.infusion->Price2, scene.bloodStop->Price2, scene.car->Price2,
                          scene.defibrill->Price2};
    const int price3[] = {scene.ivl->Price3, scene.infusion->Price3, scene.bloodStop->Price3, scene.car->Price3,
                          scene.defibrill->Price3};
    int n = 0;
    auto begin = [&](const std::string& name) {
        // Odd cards go beside the one before them. The counter runs on through both loops, so the
        // sixth card, TimeS, stands next to Defibrill and the seventh has a row to itself.
        if (n++ % 2 == 1) ImGui::SameLine();
        ImGui::BeginChild(("##card" + name).c_str(), {cardW, cardH}, true);
        ui.label(ui.text(name + ".Title"), kCyan, false);
    };
    // Every begin must be matched by this call. The box is recorded and shaded while the card is
    // still the current window; after EndChild the position and size would be those of the list
    // around it.
    auto end = [&](const std::string& name) {
        ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
        dimIfCovered(ui);
        ImGui::EndChild();
    };
    for (std::size_t c = 0; c < 5; ++c) {
        const std::string name = kThreeLevel[c];
        const std::string p = name + ".";
        begin(name);
        for (int level = 1; level <= 3; ++level) {
            const std::string l = std::to_string(level);
            const SceneObject* icon = scene.find(p + "Icon" + l);
            // Ownership is read from the icon's tint, which must equal kOwnedTint exactly. It is
            // separate from the level in use: an owned level is white, while the current one is
            // green and marked with an arrow.
            const bool owned = icon && icon->color == kOwnedTint;
            const bool current = shown(scene, p + "Level" + l);
            ui.label((current ? "> " : "   ") + ui.text(p + "Level" + l) + (owned ? "  (" + ui.text("menu.Owned") + ")" : ""),
                     current ? kGreen : owned ? kWhite : kGrey, false);
        }
        const float half = (cardW - 2 * ImGui::GetStyle().WindowPadding.x - ImGui::GetStyle().ItemSpacing.x) / 2;
        // The left half of the row belongs to level 2, for sale or bought, and the right half to
        // level 3, which can also show that level 2 must come first. A price equal to the money in
        // hand still enables the button, since the test is at least.
        if (shown(scene, p + "Buy2")) ui.button(priced(ui, "menu.BuyLevel", 2, price2[c]) + "##" + name, p + "Buy2F",
                                                std::nullopt, money >= price2[c], {half, 0});
        if (shown(scene, p + "Kuplenno2")) ui.plainButton("2: " + ui.text("Kuplenno") + "##k2" + name, false, {half, 0});
        ImGui::SameLine();
        if (shown(scene, p + "Before3")) ui.plainButton(ui.text("Before3") + "##b3" + name, false, {half, 0});
        if (shown(scene, p + "Buy3")) ui.button(priced(ui, "menu.BuyLevel", 3, price3[c]) + "##" + name, p + "Buy3F",
                                                std::nullopt, money >= price3[c], {half, 0});
        if (shown(scene, p + "Kuplenno3")) ui.plainButton("3: " + ui.text("Kuplenno") + "##k3" + name, false, {half, 0});
        end(name);
    }
    const int next2[] = {scene.timeS->Price2, scene.vinoslivost->Price2};
    const int next3[] = {scene.timeS->Price3, scene.vinoslivost->Price3};
    for (std::size_t c = 0; c < 2; ++c) {
        const std::string name = kNextLevel[c];
        const std::string p = name + ".";
        begin(name);
        for (const char* o : {"PriceO2", "PriceO3"})
            if (shown(scene, p + o)) ui.label(ui.text(p + o), kWhite);
        for (const char* o : {"Vinosliv2", "Vinosliv3"})
            if (shown(scene, p + o)) ui.label(ui.text(p + o), kGreen, false);
        if (shown(scene, p + "Buy")) {
            // The active price object tells which step is on offer: PriceO3 means the third
            // level's price, otherwise the second's. Both steps go out through the same control,
            // Buy2F.
            const int price = shown(scene, p + "PriceO3") ? next3[c] : next2[c];
            ui.button(priced(ui, "menu.BuyNext", 0, price) + "##" + name, p + "Buy2F", std::nullopt, money >= price,
                      {-1, 0});
        }
        end(name);
    }
}

// Lists the drugs that the scene offers. An active NotAvailable object makes a row here, and the
// Kuplenno object decides whether that row ends in a mark of purchase or in a buy button. Drugs
// without a row are only counted for the closing line.
void MenuView::drawDrugs(MenuScene& scene, Ui& ui, float width) {
    const int money = scene.services().store.getInt(keys::Money);
    int later = 0;
    // The button takes 0.32 of the width up to 240 pixels: a list 600 wide gives 192, and one 1000
    // wide gives the full 240.
    const float buttonW = std::min(240.0f, width * 0.32f);
    for (std::size_t i = 0; i < DrugsUpdate::kCount; ++i) {
        const std::string drug = DrugsUpdate::kDrugs[i].key;
        if (!shown(scene, "NotAvailable" + drug)) {
            ++later;
            continue;
        }
        const bool bought = shown(scene, "Kuplenno" + drug);
        ImGui::AlignTextToFramePadding();
        // Long names wrap 16 pixels before the button's column, so they never run beneath it. The
        // wrap position is popped before the button is placed.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - buttonW - 16);
        ui.label(ui.text("NotAvailable" + drug), bought ? kGreen : kWhite);
        ImGui::PopTextWrapPos();
        ImGui::SameLine(width - buttonW);
        if (bought)
            ui.plainButton(ui.text("KuplennoDrug") + "##" + drug, false, {buttonW, 0});
        else
            ui.button(priced(ui, "menu.BuyPermit", 0, scene.drugsUpdate->Price[i]) + "##" + drug, "Buy" + drug,
                      std::nullopt, money >= scene.drugsUpdate->Price[i], {buttonW, 0});
    }
    if (later > 0) {
        ImGui::Spacing();
        ui.label(ui.text("menu.LaterDrugs"), kGrey);
    }
}

void MenuView::drawCourses(MenuScene& scene, Ui& ui, float width) {
    const int money = scene.services().store.getInt(keys::Money);
    for (int i = 1; i <= 5; ++i)
        if (shown(scene, "Level" + std::to_string(i))) ui.label(ui.text("Level" + std::to_string(i)), kCyan, false);
    if (shown(scene, "VseCpirce")) ui.label(ui.text("VseCpirce"), kGreen);
    // The courses bought so far, as marks along the way.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Six marks share the width, at most 60 pixels apart: a list 300 wide sets them 50 apart.
    const float step = std::min(60.0f, width / 6);
    for (int i = 0; i < 6; ++i) {
        const bool done = shown(scene, "courseA" + std::to_string(i));
        const ImVec2 c{at.x + 14 + static_cast<float>(i) * step, at.y + 14};
        // The line joins this mark to the one before it. Leaving out 10 pixels at each end, the
        // radius of a mark, makes it stop at the circles' edges.
        if (i > 0) dl->AddLine({c.x - step + 10, c.y}, {c.x - 10, c.y}, u32(kGrey), 2);
        dl->AddCircleFilled(c, 10, u32(done ? kGreen : ImVec4{0.25f, 0.27f, 0.3f, 1}));
        const std::string label = std::to_string(i);
        dl->AddText({c.x - 4, c.y - 8}, u32({0, 0, 0, 1}), label.c_str());
    }
    // The marks were painted without moving the cursor. They reach down to 24 pixels below the
    // start, so 30 keeps the following text clear of them.
    ImGui::Dummy({width, 30});
    for (int i = 0; i <= 5; ++i)
        if (shown(scene, "course" + std::to_string(i))) ui.label(ui.text("course" + std::to_string(i)), kWhite);
    ImGui::Spacing();
    // Both objects must be active before the button appears. It sends no control; it only sets the
    // flag that lets drawPanels show the exam.
    if (shown(scene, "Exam") && shown(scene, "exambutton")) {
        for (int i = 0; i <= 5; ++i)
            if (shown(scene, "exam" + std::to_string(i))) ui.label(ui.text("exam" + std::to_string(i)), kYellow, false);
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.55f, 0.4f, 0.1f, 1});
        if (ui.plainButton(ui.text("exambutton"), true, {-1, 40})) examOpen_ = true;
        ImGui::PopStyleColor();
    }
    // The next course is for sale once the exam of the last one is passed.
    for (int level = 0; level <= 4; ++level) {
        // The object's number is that of the course for sale, while the price list counts from 0.
        // With Level3 active, level is 2, the price is Price[2] and the control is Buy3F.
        if (!shown(scene, "Level" + std::to_string(level + 1))) continue;
        const int next = level + 1;
        const int price = scene.course->Price[static_cast<std::size_t>(level)];
        ui.button(priced(ui, "menu.BuyCourse", next, price), "Buy" + std::to_string(next) + "F", std::nullopt,
                  money >= price, {-1, 40});
    }
}

// Fills the whole display with an opaque window, so nothing of the menu shows while a call loads.
void MenuView::drawLoading(MenuScene& scene, Ui& ui, ImVec2 display) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(display);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.05f, 0.07f, 0.1f, 1});
    // The flag that keeps a window from rising when focused is taken out, since this one has to
    // come in front of the bar and the body, which were drawn before it.
    ImGui::Begin("##Load", nullptr, kFixed & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    ui.record("panel", "Load", {0, 0}, display);
    const float w = std::min(760.0f, display.x - 40);
    ImGui::SetCursorPos({(display.x - w) / 2, display.y * 0.3f});
    ImGui::BeginGroup();
    // The wrap position is counted from the window's edge, not from the cursor, so the group's
    // left offset is added to its width.
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + w);
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(ui.text("Load"), kWhite);
    if (ui.bigFont) ImGui::PopFont();
    for (int i = 1; i <= 13; ++i)
        if (shown(scene, "Load" + std::to_string(i))) ui.label(ui.text("Load" + std::to_string(i)), kCyan);
    ImGui::Spacing();
    // The bar is full when Timer reaches 3, so 1.5 shows half. Without a start script it stays
    // empty.
    const float done = scene.menuStart ? static_cast<float>(scene.menuStart->Timer) / 3.0f : 0;
    ui.bar("", done, {0.3f, 0.6f, 0.95f, 1}, {w, 8});
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::End();
    ImGui::PopStyleColor();
}

// Shows at most one panel: each branch returns after drawing, so the order here is the order of
// precedence. Loading comes first, then the saved games, the reset question, the exam, the
// language, the tutorial and the bonuses. Covering and the Escape branch of key depend on the same
// set of panels.
void MenuView::drawPanels(MenuScene& scene, Ui& ui, GamesService* games, ImVec2 display) {
    if (shown(scene, "Load")) {
        drawLoading(scene, ui, display);
        return;
    }
    if (games && games->screen()) {
        const SavedGamesScreen& s = *games->screen();
        panel(ui, "##SavedGames", 620, display);
        heading(ui, s.title, kWhite);
        if (s.shown.empty()) ui.label(ui.text("menu.SavedGamesEmpty"), kGrey);
        for (std::size_t i = 0; i < s.shown.size(); ++i) {
            const SavedGameMetadata& g = s.shown[i];
            std::string when;
            if (g.lastModifiedMs > 0) {
                // The service counts in milliseconds and time_t in seconds, so the remainder is
                // dropped: 1500999 becomes 1500. A time of 0 or less, or a failed conversion,
                // leaves the date out and shows the name alone.
                const std::time_t t = static_cast<std::time_t>(g.lastModifiedMs / 1000);
                std::tm tm{};
                char buf[32];
                if (localtime_r(&t, &tm) && std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm)) when = buf;
            }
            ImGui::AlignTextToFramePadding();
            ui.label(g.name + (when.empty() ? "" : "   " + when), kWhite, false);
            // The row's place in the shown list goes out as the control's argument. It also
            // becomes part of the button ids, because the captions are the same in each row and
            // ImGui would otherwise take them for one button.
            const int index = static_cast<int>(i);
            ImGui::SameLine(340);
            ui.button(ui.text("menu.Select") + "##sel" + std::to_string(i), "SavedGamesSelect", index, true, {120, 0});
            if (s.allowDelete) {
                ImGui::SameLine();
                ui.button(ui.text("menu.Delete") + "##del" + std::to_string(i), "SavedGamesDelete", index, true,
                          {110, 0});
            }
        }
        ImGui::Separator();
        ui.button(ui.text("Control.close") + " [Esc]", "SavedGamesClose", std::nullopt, true, {-1, 0});
        ImGui::End();
        return;
    }
    if (confirmReset_) {
        panel(ui, "##ResetConfirm", 560, display);
        heading(ui, ui.text("Control.Sbros"), kRed);
        ui.label(ui.text("menu.ResetConfirm"), kWhite);
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.6f, 0.15f, 0.12f, 1});
        // The click sends the reset and closes the question at once, so it cannot be sent a second
        // time from the same panel.
        if (ui.button(ui.text("menu.ResetYes"), "Sbros", std::nullopt, true, {half, 0})) confirmReset_ = false;
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ui.plainButton(ui.text("menu.Cancel") + " [Esc]", true, {half, 0})) confirmReset_ = false;
        ImGui::End();
        return;
    }
    if (examOpen_ && shown(scene, "Exam")) {
        panel(ui, "##Exam", 700, display);
        // The general title stands unless a numbered exam object is active; then that exam's own
        // title replaces it.
        std::string title = ui.text("Exam");
        for (int i = 0; i <= 5; ++i)
            if (shown(scene, "exam" + std::to_string(i))) title = ui.text("exam" + std::to_string(i));
        heading(ui, title, kYellow);
        // After a wrong answer the explanation takes the place of the question and its answers, so
        // nothing more can be answered until Continue closes it.
        if (shown(scene, "ExamWrong")) {
            ui.label(ui.text("ExamWrong"), kRed);
            if (shown(scene, "ExamWhy")) ui.label(textOf(scene, "ExamWhy"), kWhite);
            ui.button(ui.text("view.Continue") + "##wrong", "close ExamWrong", std::nullopt, true, {-1, 0});
        } else {
            if (shown(scene, "ExamStep"))
                ui.label(filled(ui.text("menu.Question"), "{step}", textOf(scene, "ExamStep")), kGrey, false);
            if (shown(scene, "ExamQuestion")) ui.label(textOf(scene, "ExamQuestion"), kWhite);
            ImGui::Spacing();
            // Answers are numbered from 1, both on the button and in the argument of AnswerExam.
            // Those whose object is hidden are skipped, so a question may have fewer than the
            // maximum.
            for (int i = 1; i <= ExamPanel::kMaxAnswers; ++i) {
                const std::string a = "ExamAnswer" + std::to_string(i);
                if (shown(scene, a))
                    ui.button(std::to_string(i) + ". " + textOf(scene, a) + "##" + a, "AnswerExam", i, true, {-1, 0});
            }
        }
        ImGui::Separator();
        // Closing only hides the panel. No control is sent, so the exam stays in the scene and the
        // button among the courses opens it again.
        if (ui.plainButton(ui.text("Control.close") + " [Esc]##exam", true, {-1, 0})) examOpen_ = false;
        ImGui::End();
        return;
    }
    if (shown(scene, "LanguagePanel")) {
        panel(ui, "##LanguagePanel", 440, display);
        heading(ui, ui.text("LanguagePanel"), kWhite);
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        // The argument picks the language, 0 for English and 1 for Russian. This panel offers no
        // close button: it goes when the scene hides it.
        ui.button(ui.text("menu.Language.en"), "SetLanguage", 0, true, {half, 44});
        ImGui::SameLine();
        ui.button(ui.text("menu.Language.ru"), "SetLanguage", 1, true, {half, 44});
        ImGui::End();
        return;
    }
    if (shown(scene, "TutorialPanel")) {
        panel(ui, "##TutorialPanel", 680, display);
        const std::string text = ui.text("TutorialPanel");
        // The first line of the text is the heading and the rest the body. Without a line break,
        // substr takes the whole text as the heading and no body is drawn.
        const std::size_t nl = text.find('\n');
        heading(ui, text.substr(0, nl), kCyan);
        if (nl != std::string::npos) ui.label(text.substr(nl + 1), kWhite);
        if (ui.button(ui.text("Control.TutorialPanelF") + " [Esc]", "TutorialPanelF", std::nullopt, true, {-1, 0}))
            ui.push("close TutorialPanel");
        ImGui::End();
        return;
    }
    for (int b = 1; b <= 3; ++b) {
        const std::string name = "Bonus" + std::to_string(b);
        // Only the first active bonus is drawn. If two are active, the second appears after the
        // first has been closed.
        if (!shown(scene, name)) continue;
        panel(ui, ("##" + name).c_str(), 480, display);
        heading(ui, ui.text(name), kYellow);
        const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        // Taking the bonus also closes its panel, while the other button closes it without sending
        // Bonus.
        if (ui.button(ui.text("Control.Bonus"), "Bonus", b, true, {half, 0})) ui.push("close " + name);
        ImGui::SameLine();
        ui.button(ui.text("Control.close") + " [Esc]##" + name, "close " + name, std::nullopt, true, {half, 0});
        ImGui::End();
        return;
    }
}

void MenuView::key(MenuScene& scene, Ui& ui, GamesService* games, int keycode) {
    // While a call loads no key does anything, not even Escape, so a second start cannot be sent.
    if (shown(scene, "Load")) return;
    // Escape is handled before the covering test because closing panels is its purpose. The
    // branches follow the precedence in drawPanels, so one press closes the panel in view and
    // leaves those waiting behind it.
    if (keycode == SDLK_ESCAPE) {
        if (games && games->screen()) {
            ui.push("SavedGamesClose");
        } else if (confirmReset_) {
            confirmReset_ = false;
        } else if (examOpen_) {
            // Relies on draw having cleared the flag if the exam has gone from the scene; only the
            // flag is tested here.
            examOpen_ = false;
        } else if (shown(scene, "TutorialPanel") && !shown(scene, "LanguagePanel")) {
            ui.push("TutorialPanelF");
            ui.push("close TutorialPanel");
        } else {
            for (const char* b : {"Bonus1", "Bonus2", "Bonus3"})
                if (shown(scene, b)) {
                    ui.push(std::string("close ") + b);
                    break;
                }
        }
        return;
    }
    // Under an open panel the shortcuts are dead, so Enter cannot start a call behind the reset
    // question or an exam.
    if (covering(scene, games)) return;
    switch (keycode) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: ui.push("LoadLevel", 0); break;
        case SDLK_d: ui.push("LoadLevel", 1); break;
        case SDLK_r: ui.push("LoadLevel", 2); break;
        // One key goes both ways, judged by PanelOff1, the same object by which draw chooses
        // between hangar and title.
        case SDLK_h: ui.push(shown(scene, "PanelOff1") ? "ShowTitle" : "ShowHangar"); break;
        default: break;
    }
}

void MenuView::sounds(MenuScene& scene, Audio& audio) {
    // Back from a call: the hangar greets the crew once.
    if (!arrived_ && shown(scene, "MusicStart")) audio.play(Audio::Cue::ChargeDone);
    // Remembered in each frame, so the sound plays only on the change from hidden to shown and can
    // play again after the object has been hidden.
    arrived_ = shown(scene, "MusicStart");
    if (const SceneObject* buy = scene.find("BuySound")) {
        // The first sight of the object only notes its count, so purchases from before this view
        // started watching stay silent. Several rises between two frames give one sound.
        if (buySeen_ && buy->rises() > buyRises_) audio.play(Audio::Cue::Buy);
        buyRises_ = buy->rises();
        buySeen_ = true;
    }
    // The choice is passed on in every frame, 1 while the Music object is active and 0 otherwise,
    // so a changed setting takes effect without a separate event.
    audio.setMusic(shown(scene, "Music") ? 1 : 0);
}

}  // namespace ulvaro::app
