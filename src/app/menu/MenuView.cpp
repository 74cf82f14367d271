/*
 * Draws the menu for one frame and turns what the player does there into named commands on the
 * `Ui`, which other code carries out. `draw` takes the state from the scene's objects: the bar
 * comes first, then the hangar or the title, then whatever covers them, and `ui.covered` makes the
 * lower layer dim and inert meanwhile. Sizes come from the layout functions; the title also feeds
 * its board heights back into the next frame's layout. Little state is kept between frames: the
 * open card's details, the exam's feedback, the board heights and what `sounds` heard last. `key`
 * and `pinch` send the same commands as the buttons, and test the panels in much the same order as
 * the drawing does.
 */
#include "app/menu/MenuView.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "app/ui/Art.h"
#include "app/menu/MenuLayout.h"
#include "app/menu/MenuPanels.h"
#include "app/ui/Settings.h"
#include "app/menu/MenuWidgets.h"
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

// Child windows of the menu that hold what always fits.
constexpr ImGuiWindowFlags kNoScroll = ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse;

ImU32 u32(ImVec4 c) { return ImGui::ColorConvertFloat4ToU32(c); }
ImVec2 add(ImVec2 a, ImVec2 b) { return {a.x + b.x, a.y + b.y}; }

// Replaces each occurrence of the mark. The search goes on behind the value just put in, so a
// value that holds the mark is not replaced again: filling "%" with "%%" turns "40%" into "40%%"
// and stops. The mark must not be empty, since an empty one is found at every position and the
// loop would not end.
std::string filled(std::string text, const std::string& mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

// Fills both marks in turn; a text that lacks one of them simply keeps its words, so callers with
// no level to name pass 0. A text "{level}: {price}" with level 2 and price 500 becomes "2: 500".
std::string priced(const Ui& ui, const char* key, int level, int price) {
    return filled(filled(ui.text(key), "{level}", std::to_string(level)), "{price}", std::to_string(price));
}

// Measures with the font and window scale in force at the call, so measure under the same font as
// the drawing. An id after "##" is counted too: pass the shown part of a label where that matters.
float textWidth(const std::string& s) { return ImGui::CalcTextSize(s.c_str()).x; }
float buttonWidth(const std::string& s) { return textWidth(s) + 2 * ImGui::GetStyle().FramePadding.x; }

// Call this after the window's contents and before its End or EndChild: the veil goes on the
// current window's own draw list and darkens what is already there. A child window has a draw list
// of its own, drawn over its parent's, so children call this for themselves.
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

// A centred panel over the menu, about `ems` body-text sizes wide; taller
// than the window, it scrolls under a finger.
void panel(Ui& ui, const char* id, float ems) {
    // Opens the window and leaves it open: the caller ends it. `dialogBox` is used for its size
    // alone. Its width serves as both least and greatest width, which fixes it, while the height
    // follows the contents up to the window less two gaps. At a font size of 16, 30 ems ask for
    // 480 pixels; in a window 400 wide with a gap of 8 the panel gets 384.
    const Metrics& m = ui.metrics;
    const Box most = dialogBox(m, ems * ImGui::GetFontSize(), m.height);
    ImGui::SetNextWindowPos({m.width * 0.5f, m.height * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
    ImGui::SetNextWindowSizeConstraints({most.w, 0}, most.size());
    // Asked for in each frame the panel is drawn, so that a tap on the menu behind it cannot raise
    // that window over the panel.
    ImGui::SetNextWindowFocus();
    ImGui::Begin(id, nullptr, ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                  ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings |
                                  ImGuiWindowFlags_AlwaysAutoResize);
    // Skips the leading "##" of the id, so "##SavedGames" is recorded as "SavedGames". An id
    // passed here must begin with those two characters.
    ui.record("panel", id + 2, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
}

// Without a big font the heading is written in the current one; push and pop test the same
// pointer, so they stay paired.
void heading(Ui& ui, const std::string& s, ImVec4 color) {
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    ui.label(s, color);
    if (ui.bigFont) ImGui::PopFont();
    ImGui::Separator();
}

// The foot of a panel: the button that closes it, as Esc does.
void closeButton(Ui& ui, const std::string& control) {
    ImGui::Separator();
    ui.button(keyed(ui, ui.text("Control.close"), "Esc") + "##" + control, control, std::nullopt, true, {-1, 0});
}

// Two buttons side by side filling the width.
float half() { return (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2; }

// Each name serves three ends: the key asked of `configured`, the command the button sends and,
// after "Control.", the key of its caption. The order here is the order on the board.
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

// Forgets what was heard and answered, so the next `sounds` call takes the purchase count as its
// starting point without playing it, and the arrival sound may play again. The board heights and
// an open card's details are left as they are.
void MenuView::reset() {
    exam_.reset();
    buySeen_ = false;
    arrived_ = false;
}

// The order matters: the exam's close is settled first, because `drawCourses` reads the verdict in
// this same frame; then the covered layer is drawn, then what lies over it. `games` may be null,
// which means there is no cloud service.
void MenuView::draw(MenuScene& scene, Ui& ui, GamesService* games) {
    // Runs in each frame without the exam panel, not just in the one where it closes. The first
    // run compares the course with the last one seen and forgets it; later runs keep a pass and
    // clear any other verdict, so the pass can still be read in the course shop.
    if (!ui.shown(scene, "ExamPanel")) exam_.closed(scene.services().store.getInt(keys::Course));
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const TouchSized touch(ui.metrics);
    const MenuFrame frame = menuFrame(ui.metrics, ui.metrics.big);
    const bool hangar = ui.shown(scene, "PanelOff1");
    // Leaving the hangar drops the open card, so coming back does not open it again. An empty
    // value is the closed state: its tab is below 0.
    if (!hangar) details_ = {};
    // A card's details over the shop, unless a panel of the menu is over them.
    const bool details = details_.tab >= 0 && !(games && games->screen()) && !topMenuPanel(scene);
    // Set before the screens are drawn, since their widgets read it to refuse input and to dim.
    // `details` was settled above, so a card tapped during this frame's drawing opens its details
    // in the next frame.
    ui.covered = (games && games->screen()) || topMenuPanel(scene) || details;
    drawTopBar(scene, ui, frame);
    if (hangar)
        drawHangar(scene, ui, frame.body);
    else if (ui.shown(scene, "StartPanel"))
        drawTitle(scene, ui, frame.body, games);
    // Cleared before the details and panels are drawn; they use the same widgets and would
    // otherwise refuse input too.
    ui.covered = false;
    if (details) drawDetails(scene, ui);

    // The fade-in over the hangar view after a call.
    const SceneObject* fade = ui.find(scene, "Opacity");
    // The fade is drawn while its object is active and the hangar is shown with `MusicStart`. It
    // goes to the foreground list, which ImGui draws over its windows, so no window has to be
    // raised for it.
    if (fade && fade->activeSelf() && ui.shown(scene, "MusicStart") && ui.shown(scene, "PanelOff1")) {
        // Full opacity in the scene becomes 0.85 here, so the hangar still shows faintly through
        // at the start of the fade.
        const float a = std::clamp(fade->color.a, 0.0f, 1.0f) * 0.85f;
        ImGui::GetForegroundDrawList()->AddRectFilled({0, 0}, display, u32({0.02f, 0.03f, 0.05f, a}));
        auto tag = ui.of("Opacity");
        ui.record("panel", "Opacity", {0, 0}, display);
    }
    drawPanels(scene, ui, games, display);
}

// Measures first and places afterwards: the day, money and reputation and the settings button have
// their room reserved, then the name is let in if it still fits, and the subtitle if there is room
// after the name.
void MenuView::drawTopBar(MenuScene& scene, Ui& ui, const MenuFrame& frame) {
    const Box bar = frame.bar;
    ImGui::SetNextWindowPos(bar.min());
    ImGui::SetNextWindowSize(bar.size());
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.1f, 0.16f, 0.24f, 1});
    ui.beginKept("##menutop", kFixed);
    const Metrics& m = ui.metrics;
    const float gap = std::max(m.gap * 2, ImGui::GetFontSize());
    // Rows of the bar: the name and the settings, and the day, money and reputation beside them or under them.
    const float rowH = (bar.h - 2 * m.gap - (frame.twoRows ? m.gap : 0)) / (frame.twoRows ? 2 : 1);
    // Undoes the sum in `menuFrame`. With a gap of 8 and rows of 48 the two-row bar is 2 * 48 + 8
    // + 16 = 120 high; taking the three gaps off and halving gives 48 again, and the second row
    // starts at 16 + 48 = 64. In one row both positions are the same. A change to the bar's height
    // in `menuFrame` must be followed here.
    const float row1 = m.gap, row2 = frame.twoRows ? m.gap * 2 + rowH : m.gap;
    const float line = ImGui::GetTextLineHeight(), frameH = ImGui::GetFrameHeight();

    struct Item {
        std::string object, text;
        ImVec4 color;
    };
    std::vector<Item> items = {{"Day", ui.text("Day.Caption") + " " + ui.textOf(scene, "Day"), kWhite},
                               {"Money", ui.text("Money.Caption") + " " + ui.textOf(scene, "Money"), kYellow}};
    // Adds whichever of the five reputation objects is shown: 1 and 2 in red, 3 in yellow, 4 and 5
    // in green. With none shown the bar holds just the day and the money.
    for (int i = 1; i <= 5; ++i) {
        const std::string carma = "Carma" + std::to_string(i);
        if (ui.shown(scene, carma)) items.push_back({carma, ui.text(carma), i <= 2 ? kRed : i == 3 ? kYellow : kGreen});
    }
    const std::string settings = ui.text("view.Settings");
    const float settingsW = std::max(m.target, buttonWidth(settings));
    // Counts a gap after every item, the last one included; that last gap is what separates the
    // items from the settings button when they are set from the right.
    float itemsW = 0;
    for (const Item& it : items) itemsW += textWidth(it.text) + gap;

    const float left = m.gap, right = bar.w - m.gap;
    const std::string title = ui.text("menu.Title");
    if (ui.bigFont) ImGui::PushFont(ui.bigFont);
    // The name as big as its row holds.
    const float fontScale = std::min(1.0f, rowH / ImGui::GetFontSize());
    ImGui::SetWindowFontScale(fontScale);
    // Taken while the big font and its scale are still on. Measured after the scale is put back to
    // 1, a name that had been shrunk to its row would count as too wide and could be dropped for
    // nothing.
    const float titleW = textWidth(title), titleH = ImGui::GetTextLineHeight();
    // In one row the name goes first where the window is too narrow for it and the rest.
    const bool name = frame.twoRows || left + titleW + gap + itemsW + settingsW <= right;
    if (name) {
        ImGui::SetCursorPos({left, row1 + std::max(0.0f, (rowH - titleH) / 2)});
        ui.label(title, {1.0f, 0.45f, 0.4f, 1}, false);
    }
    ImGui::SetWindowFontScale(1);
    if (ui.bigFont) ImGui::PopFont();
    // In two rows the items start at the left edge of the second row. In one row they stand
    // against the settings button, so any spare width falls between them and the name.
    float x = frame.twoRows ? left : right - settingsW - itemsW;
    const std::string subtitle = ui.text("menu.Subtitle");
    const float afterName = left + titleW + m.gap;
    // The subtitle must end a gap before its neighbour: the settings button in two rows, the first
    // item in one. It is measured in the body font, which is why this comes after the big font is
    // popped.
    if (name && afterName + textWidth(subtitle) + gap <= (frame.twoRows ? right - settingsW - gap : x)) {
        ImGui::SetCursorPos({afterName, row1 + (rowH - line) / 2});
        ui.label(subtitle, kGrey, false);
    }
    for (const Item& it : items) {
        auto tag = ui.of(it.object);
        ImGui::SetCursorPos({x, row2 + (rowH - line) / 2});
        ui.label(it.text, it.color, false);
        x += textWidth(it.text) + gap;
    }
    ImGui::SetCursorPos({right - settingsW, row1 + std::max(0.0f, (rowH - frameH) / 2)});
    ui.button(settings, "show SettingsPanel", std::nullopt, true, {settingsW, 0});
    dimIfCovered(ui);
    ImGui::End();
    ImGui::PopStyleColor();
}

// The buttons send `LoadLevel` with 0, 1 or 2. `columns` sets how many stand in a row: 300 pixels
// with a spacing of 8 and two columns give floor(292 / 2) = 146 each. With `beside` a button takes
// 0.4 of the width and its hint the rest; that form is meant for one column.
void MenuView::drawModes(Ui& ui, float width, int columns, bool hints, bool beside) {
    const char* keysOf[] = {"Enter", "D", "R"};
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float each = beside ? std::floor(width * 0.4f)
                              : std::floor((width - static_cast<float>(columns - 1) * spacing) / static_cast<float>(columns));
    for (int mode = 0; mode < 3; ++mode) {
        const std::string n = std::to_string(mode);
        // Starts a new row when the column count is reached. With two columns the third mode
        // stands alone in its row, and `drawHangar` puts its own button beside it.
        if (mode % columns != 0) ImGui::SameLine();
        const float y = ImGui::GetCursorPosY();
        ImGui::PushStyleColor(ImGuiCol_Button, mode == 0 ? ImVec4{0.16f, 0.42f, 0.25f, 1} : ImVec4{0.2f, 0.27f, 0.42f, 1});
        fittedButton(ui, keyed(ui, ui.text("Control.LoadLevel." + n), keysOf[mode]) + "##mode" + n, "LoadLevel", mode,
                     true, {each, ImGui::GetFrameHeight()});
        ImGui::PopStyleColor();
        if (!hints) continue;
        if (!beside) {
            ui.label(ui.text("menu.ModeHint." + n), {0.8f, 0.82f, 0.86f, 1});
            continue;
        }
        // The height below the button is kept before the cursor goes back up beside it. The hint
        // may wrap to more lines than the button is high, so the next mode starts under whichever
        // reaches lower.
        const float below = ImGui::GetCursorPosY();
        ImGui::SameLine();
        ImGui::SetCursorPosY(y);
        // The wrap position is an x within the window, not a width, hence the cursor's own x added
        // to the room the hint has.
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + width - each - spacing);
        ui.label(ui.text("menu.ModeHint." + n), {0.8f, 0.82f, 0.86f, 1});
        ImGui::PopTextWrapPos();
        ImGui::SetCursorPosY(std::max(below, ImGui::GetCursorPosY()));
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
        // A hidden object leaves out its line, so the list can be shorter than the six names here.
        if (!ui.shown(scene, object)) continue;
        auto tag = ui.of(object);
        ui.label(ui.text(std::string(object) + ".Caption") + ": " + shortened(ui.textOf(scene, object)), kWhite);
    }
    if (const SceneObject* p = ui.find(scene, "Progress"); p && p->activeSelf()) {
        auto tag = ui.of("Progress");
        // The slider counts upgrades from 0 to 5: a value of 2 reads "2 / 5" and fills the bar to
        // 0.4. The cast drops any fraction from the text, while the bar still shows it.
        const int bought = static_cast<int>(p->sliderValue);
        const std::string caption = ui.text("Progress.Caption") + ": " + std::to_string(bought) + " / 5";
        // A narrow board says it over the bar instead of in it.
        const bool inside = buttonWidth(caption) <= ImGui::GetContentRegionAvail().x;
        if (!inside) ui.label(caption, kWhite);
        // Deep enough a blue that the white caption reads on its filled part.
        ui.bar(inside ? caption : "", p->sliderValue / 5.0f, {0.16f, 0.38f, 0.7f, 1}, {-1, 0});
    }
}

void MenuView::drawCloud(MenuScene& scene, Ui& ui, GamesService* games, float width) {
    ui.section(ui.text("menu.Cloud"));
    if (ui.shown(scene, "Wait_o")) {
        auto tag = ui.of("Wait_o");
        ui.label(ui.text("Wait_o"), kGrey);
    }
    // The heading and the waiting line appear either way; the summary, the buttons and the notice
    // about an unreadable save need `Content_o`.
    if (!ui.shown(scene, "Content_o")) return;
    if (!games) ui.label(ui.text("menu.NoCloud"), kGrey);
    // The summary is written in the language of its moment: a new language writes it anew.
    const std::string language = ui.text("mySave");
    // The translated text of "mySave" stands for the language here. On the first pass the
    // remembered text is empty, so it is just stored and nothing is sent. Later a difference asks
    // for the summary again if one is shown. The text is stored straight after, so one change
    // sends one command.
    if (language != summaryLanguage_ && !summaryLanguage_.empty() && ui.shown(scene, "mySave")) ui.push("ShowSave");
    summaryLanguage_ = language;
    // The summary of what the cloud holds, as soon as it is known.
    const struct {
        const char* object;
        bool own;  // its text is the label's own, not the content's
        ImVec4 color;
    } lines[] = {{"mySave", true, kGreen}, {"SaveDate", true, kGrey}, {"NoSave", false, kGrey}, {"ErrorLoad", false, kRed}};
    for (const auto& l : lines) {
        if (!ui.shown(scene, l.object)) continue;
        auto tag = ui.of(l.object);
        // Lines marked `own` show the text the scene wrote into the object, such as a date; the
        // others show a fixed text looked up by the object's name.
        ui.label(l.own ? ui.textOf(scene, l.object) : ui.text(l.object), l.color);
    }
    auto tag = ui.of("Content_o");
    const float h = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    // Its summary already on the board, or no cloud to ask: "Show" says so rather than do nothing.
    const bool summary = ui.shown(scene, "mySave") || ui.shown(scene, "NoSave");
    // The missing service is named first, since it holds whatever the board shows. A reason does
    // two things: it is added to the caption in brackets and it disables the button.
    const char* why = !games ? "menu.ShowSaveNoCloud" : summary ? "menu.ShowSaveShown" : nullptr;
    fittedButton(ui, ui.text("menu.ShowSave") + (why ? " (" + ui.text(why) + ")" : ""), "ShowSave", std::nullopt,
                 !why, {h, 0});
    ImGui::SameLine();
    fittedButton(ui, ui.text("menu.LoadSave"), "Load", std::nullopt, true, {h, 0});
    fittedButton(ui, ui.text("menu.SavedGames"), "showUI", std::nullopt, true, {width, 0});
    drawUnreadableCloud(scene, ui);
}

// A saved game in the cloud that cannot be read: why, and its replacement on the player's yes only.
void MenuView::drawUnreadableCloud(const MenuScene& scene, Ui& ui) {
    // Replacing the cloud's save takes two steps. At first there is one button that sends
    // `ReplaceCloud`; while `CloudReplaceAsk` is shown, a confirm and a cancel button stand in its
    // place, so the confirming command cannot be sent from the first state.
    if (ui.shown(scene, "CloudUnreadable")) {
        {
            // The inner braces end this tag with the reason's label, so that the question and its
            // buttons below are not put under it.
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
    // Stands outside the block above, so the name of the backup can still be read once the
    // unreadable notice is gone.
    if (ui.shown(scene, "CloudBackup")) {
        auto tag = ui.of("CloudBackup");
        ui.label(filled(ui.text("menu.CloudBackup"), "{file}", ui.textOf(scene, "CloudBackup")), kGrey);
    }
}

void MenuView::drawLinks(const MenuScene& scene, Ui& ui, float width) {
    // Only the links with an address; without any, no section either.
    std::vector<const char*> links;
    // A scene without a `links` object is treated like one with no address set: the list stays
    // empty and the section is left out.
    for (const char* link : kLinks)
        if (scene.links && scene.links->configured(link)) links.push_back(link);
    if (links.empty()) return;
    ui.section(ui.text("menu.Links"));
    const float h = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    int n = 0;
    for (const char* link : links) {
        // Odd positions join the row before them. With three links the third stands alone at the
        // left and keeps its half width.
        if (n++ % 2 != 0) ImGui::SameLine();
        fittedButton(ui, ui.text(std::string("Control.") + link), link, std::nullopt, true, {h, 0});
    }
}

// Lays the title out from the heights its boards had when last drawn, so a board whose contents
// change gets its new size one frame later. The picture goes first, the three boards over it as
// child windows, and then what stands on the window itself: the separate row of ways, the scroll
// length and the line of keys.
void MenuView::drawTitle(MenuScene& scene, Ui& ui, Box body, GamesService* games) {
    const Metrics& m = ui.metrics;
    const float line = ImGui::GetTextLineHeight();
    // Upright, the boards leave room for the scroll bar at the side.
    Box boards = body;
    if (m.portrait) boards.w -= ImGui::GetStyle().ScrollbarSize;
    // The stored heights are 0 until the boards have been drawn once; `titleLayout` then guesses
    // them from a number of lines.
    const TitleLayout t = titleLayout(m, boards, line, statsHeight_, modesHeight_, sideHeight_, ui.keyHints);
    ImGui::SetNextWindowPos(body.min());
    ImGui::SetNextWindowSize(body.size());
    // Upright, the boards stand one under the other and the screen scrolls.
    ui.beginKept("##title", m.portrait ? kFixedClear & ~ImGuiWindowFlags_NoScrollbar : kFixedClear);
    area(ui, "StartPanel");
    const ImGuiStyle& st = ImGui::GetStyle();
    const ImVec2 pos = body.min(), size = body.size();

    // The base at dusk, its ground just above the modes (at the foot when
    // upright), with the player's ambulance of its bought level in front of the open bay.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    // The aspect is width over height. 2.0 stands in when there is no art, so that the ground line
    // and the ambulance's place can be worked out all the same.
    const float aspect = ui.art ? ui.art->aspect("base") : 2.0f;
    // The larger of the two ratios lets the picture cover the whole body, with the surplus cut
    // off. For a body of 1280 by 800 and an aspect of 2 the picture is 1280 by 640 at scale 1; the
    // ratios are 1 and 1.25, so it is drawn 1600 by 800 and loses 160 at each side.
    const float scale = std::max(size.x / kBaseW, size.y / (kBaseW / aspect));
    const float artH = kBaseW / aspect * scale;
    const float ground = m.portrait ? pos.y + size.y * 0.9f : t.modes.y - m.gap;
    // Puts the picture's ground line at the wanted height as far as the picture reaches. For a
    // body of 1600 by 640 the scale is 1.25 and the picture 800 high, so its top may lie from -160
    // to 0 against the body. With the ground wanted at 400, 400 - 380 * 1.25 = -75 is used as it
    // is. The limits cannot cross, because the picture is at least as high as the body.
    const float top = std::clamp(ground - kBaseGround * scale, pos.y + size.y - artH, pos.y);
    const ImVec2 b0{pos.x + (size.x - kBaseW * scale) / 2, top}, b1{b0.x + kBaseW * scale, top + artH};
    // The picture is usually larger than the body in one direction; without the clip it would run
    // outside it.
    dl->PushClipRect(body.min(), body.max());
    if (!ui.picture(dl, "base", b0, b1, "base"))
        dl->AddRectFilledMultiColor(pos, add(pos, size), u32({0.08f, 0.12f, 0.24f, 1}), u32({0.08f, 0.12f, 0.24f, 1}),
                                    u32({0.4f, 0.25f, 0.2f, 1}), u32({0.4f, 0.25f, 0.2f, 1}));
    // Keeps the picture's name within "car-1" to "car-3", even when the store holds 0 or something
    // out of range.
    const int car = std::clamp(scene.services().store.getInt(keys::Car), 1, 3);
    // The aspect of "car-1" serves for the three cars, so changing levels leaves the ambulance's
    // box as it was.
    const float carW = kBaseCarW * scale, carH = carW / (ui.art ? ui.art->aspect("car-1") : 2.2f);
    // The car is centred on the bay. Its box ends 3% of its height below the ground line: at 150
    // high that is 4.5 pixels.
    const ImVec2 c0{b0.x + kBaseBay * scale - carW / 2, b0.y + kBaseGround * scale - carH * 0.97f};
    if (!ui.picture(dl, ("car-" + std::to_string(car)).c_str(), c0, {c0.x + carW, c0.y + carH},
                    "ambulance " + std::to_string(car)))
        dl->AddRectFilled(c0, {c0.x + carW, c0.y + carH * 0.8f}, u32({0.9f, 0.9f, 0.9f, 1}), 8);
    dl->PopClipRect();

    // The record, the modes, and the cloud, links and reset, on dark boards;
    // each as tall as what it held last time, so that the base shows around it.
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImVec4{0.04f, 0.05f, 0.07f, 0.86f});
    // The two style variables and the colour pushed here stay on for all three boards and come off
    // together after the last. `st` refers to the live style, so while they are on
    // `st.WindowPadding` is the boards' padding, which the height measure below relies on.
    ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 8);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {m.gap + 2, m.gap});
    const ImGuiWindowFlags board = ImGuiWindowFlags_AlwaysUseWindowPadding;
    const auto begin = [&](const char* id, const Box& b) {
        // Layout boxes are in screen coordinates and the cursor is relative to the window, so the
        // window's corner is taken off. Placing through the cursor also makes the boards move with
        // the scrolling of an upright window.
        ImGui::SetCursorPos({b.x - pos.x, b.y - pos.y});
        ImGui::BeginChild(id, b.size(), false, board);
    };
    // What a board holds, to its foot.
    const auto held = [&] { return ImGui::GetCursorPosY() + st.WindowPadding.y; };
    begin("##stats", t.stats);
    area(ui, "PanelOn1");
    drawStatistics(scene, ui);
    // Must come after the board's last item and before `EndChild`, while the cursor still belongs
    // to this board. A line added below this point would not count in the height and could be cut
    // off in the next frame.
    statsHeight_ = held();
    dimIfCovered(ui);
    ImGui::EndChild();

    begin("##modes", t.modes);
    area(ui, "PanelOn2");
    ui.section(ui.text("menu.Modes"));
    const float inner = ImGui::GetContentRegionAvail().x;
    // On a board wide enough each mode's words stand beside its button.
    drawModes(ui, inner, 1, true, !m.portrait && inner >= 18 * ImGui::GetFontSize());
    // The ways to the hangar and the History, on this board or on their own.
    const auto ways = [&](float w) {
        const float halfW = std::floor((w - st.ItemSpacing.x) / 2);
        fittedButton(ui, keyed(ui, ui.text("menu.ToHangar"), "H"), "ShowHangar", std::nullopt, true,
                     {halfW, ImGui::GetFrameHeight()});
        ImGui::SameLine();
        fittedButton(ui, ui.text("history.Open"), "show HistoryPanel", std::nullopt, true,
                     {halfW, ImGui::GetFrameHeight()});
    };
    // `titleLayout` fills `nav` just in its form with two columns. Otherwise the ways close this
    // board, and they are drawn before its height is taken so that they count in it.
    if (t.nav.h <= 0) ways(inner);
    modesHeight_ = held();
    dimIfCovered(ui);
    ImGui::EndChild();

    begin("##side", t.side);
    area(ui, "PanelOn2");
    const float sideW = ImGui::GetContentRegionAvail().x;
    drawCloud(scene, ui, games, sideW);
    drawLinks(scene, ui, sideW);
    // The reset and the way out of the game (F10 and Ctrl+Q do the same):
    // one under the other here, or side by side under the ways where the window is short.
    const auto leave = [&](float w, bool beside) {
        // Shares the row by the length of the words, after the spacing is taken off. Words 60 and
        // 40 wide in a row of 208 with a spacing of 8 give 120 and 80. The second button takes
        // what the first leaves, so rounding opens no gap at the edge, and the lower bound of 1
        // keeps two empty texts from dividing by zero.
        const std::string reset = ui.text("menu.Reset"), quit = keyed(ui, ui.text("menu.Quit"), "F10");
        // Side by side, each as wide as its words ask.
        const float share = textWidth(reset) / std::max(1.0f, textWidth(reset) + textWidth(quit));
        const float first = beside ? std::floor((w - st.ItemSpacing.x) * share) : w;
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.45f, 0.16f, 0.14f, 1});
        fittedButton(ui, reset, "show ResetConfirm", std::nullopt, true, {first, ImGui::GetFrameHeight()});
        ImGui::PopStyleColor();
        if (beside) ImGui::SameLine();
        fittedButton(ui, quit, "Quit", std::nullopt, true,
                     {beside ? w - st.ItemSpacing.x - first : w, ImGui::GetFrameHeight()});
    };
    // The same test as for the ways: the reset and the way out are drawn either here or under
    // `nav`, so they appear once.
    if (t.nav.h <= 0) {
        ImGui::Spacing();
        ImGui::Separator();
        leave(sideW, false);
    }
    if (dev) {
        ui.section(ui.text("menu.Dev"));
        const float h = std::floor((sideW - st.ItemSpacing.x) / 2);
        fittedButton(ui, ui.text("Control.Money0"), "Money0", std::nullopt, true, {h, 0});
        ImGui::SameLine();
        fittedButton(ui, ui.text("Control.Money1500"), "Money1500", std::nullopt, true, {h, 0});
    }
    sideHeight_ = held();
    dimIfCovered(ui);
    ImGui::EndChild();
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    if (t.nav.h > 0) {
        // These buttons stand on the title window itself, after the boards' colour and padding
        // have been popped.
        ImGui::SetCursorPos({t.nav.x - pos.x, t.nav.y - pos.y});
        ways(t.nav.w);
        // The second row is set from the foot of `nav` upwards, so it ends level with the box
        // whatever height the first row's buttons have.
        ImGui::SetCursorPos({t.nav.x - pos.x, t.nav.y + t.nav.h - ImGui::GetFrameHeight() - pos.y});
        leave(t.nav.w, true);
    }

    if (m.portrait) {
        // The scrolled length of the stacked boards.
        ImGui::SetCursorPos({0, t.content - 1});
        // Moving the cursor alone does not lengthen what a window scrolls over; an item does. This
        // one is a pixel high and starts a pixel above `content`, so the scrolling ends exactly
        // there, with the gap under the last board included.
        ImGui::Dummy({1, 1});
    }
    // The keys, once the player uses them, where the line fits.
    if (ui.keyHints && !m.portrait && textWidth(ui.text("menu.Shortcuts")) <= t.footer.w) {
        ImGui::SetCursorPos({t.footer.x - pos.x, t.footer.y - pos.y});
        ui.label(ui.text("menu.Shortcuts"), {0.85f, 0.87f, 0.9f, 1}, false);
    }
    dimIfCovered(ui);
    ImGui::End();
}

// Turns the slider's 0 to 1 into whole percent, so 0.37 gives 37. A missing slider reads as 0, the
// farthest view. The wheel, the buttons, the keys and the pinch all start from this value.
int MenuView::zoom(const MenuScene& scene, Ui& ui) const {
    const SceneObject* slider = ui.find(scene, "ScaleUI");
    return slider ? std::clamp(roundHalfEven(slider->sliderValue * 100.0), 0, 100) : 0;
}

// Draws the scene as it looks from the far camera position and then moves the finished vertices to
// where the camera stands now. The drawing code can therefore ignore the zoom, and the same
// `place` function moves the rectangles that are recorded and hovered.
void MenuView::drawModels(MenuScene& scene, Ui& ui, ImVec2 o, ImVec2 size) {
    // The wheel over the hangar zooms.
    ImGui::InvisibleButton("##models", size);
    // One notch of the wheel is 10 percent. The cast drops the rest, so a movement of less than a
    // tenth of a notch sends the present value again.
    if (ImGui::IsItemHovered() && !ui.covered && ImGui::GetIO().MouseWheel != 0)
        ui.push("ScaleUI", std::clamp(zoom(scene, ui) + static_cast<int>(ImGui::GetIO().MouseWheel * 10), 0, 100));

    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(o, add(o, size), u32({0.16f, 0.18f, 0.21f, 1}), 8);
    dl->PushClipRect(o, add(o, size), true);
    // Taken after the backdrop, so that the backdrop stays still: just the vertices added from
    // here on are moved by the camera further down.
    const int firstVertex = dl->VtxBuffer.Size;

    // The hangar, and in it the ambulance and the defibrillator of the levels
    // bought, from the pictures the calls draw them with.
    const float fbScale = ImGui::GetIO().DisplayFramebufferScale.x;
    // Asks for the picture at the size it has with the camera nearest, in real pixels: a box 200
    // wide on a screen with a framebuffer scale of 2 asks for 200 * 1.5 * 2 = 600. The result says
    // whether there was a picture, so the caller can draw plain shapes instead.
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
        // Wide enough to fill the view both ways, centred, with its foot on the view's foot. A
        // view of 400 by 300 with an aspect of 1.6 gives a width of 480, of which 40 are lost at
        // each side.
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
    // 0 means no car is shown and none is drawn. Should several be shown, the highest level wins.
    // The defibrillator is chosen the same way.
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
        // The box before the camera's move is stored; it goes through `place` later, once the move
        // is known.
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
    // Without a rig the far position is used, which gives a scale of 1 and no shift, so the
    // vertices stay where they were drawn.
    const Vec3 at = rig ? rig->position() : kRigFar;
    // Size goes with the inverse of the distance to the models. At z = 57.31 it is 47.31 / 47.31 =
    // 1; at z = 41.7 it is 47.31 / 31.7, or about 1.49, the figure behind `kRigZoom`. The lower
    // bound of 1 keeps the division sound if the rig comes level with the models or passes them.
    const float scale = (kRigFar.z - kModelsDepth) / std::max(at.z - kModelsDepth, 1.0f);
    // How many pixels one unit of the rig's movement is worth at the present scale: a view 400
    // wide gives 10 at scale 1 and 15 at 1.5.
    const float unit = size.x / kUnitsAcross * scale;
    const ImVec2 c{o.x + size.x / 2, o.y + size.y / 2};
    // The picture moves against the camera: a rig further right shifts it left. Screen y grows
    // downwards, so a rising rig needs a positive y shift.
    const ImVec2 shift{-(at.x - kRigFar.x) * unit, (at.y - kRigFar.y) * unit};
    auto place = [&](ImVec2 p) { return ImVec2{c.x + (p.x - c.x) * scale + shift.x, c.y + (p.y - c.y) * scale + shift.y}; };
    // The clip rectangle is not part of the vertices and stays put, so models that grow or shift
    // past the view are cut at its edge.
    for (int i = firstVertex; i < dl->VtxBuffer.Size; ++i) dl->VtxBuffer[i].pos = place(dl->VtxBuffer[i].pos);
    dl->PopClipRect();

    // Each model as far as the view shows it.
    for (const Model& m : models) {
        const ImVec2 a = place(m.min), b = place(m.max);
        // Both corners are held inside the view, so a model partly outside is recorded as far as
        // it shows, and one wholly outside shrinks to an edge with no area to hover.
        const ImVec2 lo{std::clamp(a.x, o.x, o.x + size.x), std::clamp(a.y, o.y, o.y + size.y)};
        const ImVec2 hi{std::clamp(b.x, o.x, o.x + size.x), std::clamp(b.y, o.y, o.y + size.y)};
        auto tag = ui.of(m.object);
        ui.record("image", ui.text(m.level), lo, hi);
        if (ImGui::IsMouseHoveringRect(lo, hi) && !ui.covered) ImGui::SetTooltip("%s", ui.text(m.level).c_str());
    }
    auto tag = ui.of("CameraMove");
    ui.record("image", "CameraMove", o, add(o, size));
}

// The buttons step by 10 percent and the slider sets any value. They send `ScaleUI` and leave the
// scene alone, so the new zoom is seen once that command has been carried out.
void MenuView::drawZoom(MenuScene& scene, Ui& ui, Box row) {
    int percent = zoom(scene, ui);
    const std::string text = filled(ui.text("menu.Zoom"), "{percent}", std::to_string(percent));
    auto tag = ui.of("ScaleUI");
    // Nearer and farther by buttons for a finger, the slider between them.
    const float side = std::max(row.h, ui.metrics.target), spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::SetCursorScreenPos(row.min());
    // The value sent is worked out before the press: 37 sends 27 and 4 sends 0. At 0 the button is
    // disabled.
    ui.button("-##zoomout", "ScaleUI", std::max(percent - 10, 0), !ui.covered && percent > 0, {side, row.h});
    ImGui::SameLine(0, spacing);
    if (ui.covered) ImGui::BeginDisabled();
    ImGui::SetNextItemWidth(row.w - 2 * side - 2 * spacing);
    // The slider's own format: its text with every "%" doubled.
    const bool moved = ImGui::SliderInt("##zoom", &percent, 0, 100, filled(text, "%", "%%").c_str());
    if (ui.covered) ImGui::EndDisabled();
    // The slider is drawn by ImGui directly, so it is recorded by hand, and the next two lines add
    // the control and value to that same entry. They must follow at once, because they address the
    // last widget in the list.
    ui.record("slider", text, ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), !ui.covered, textWidth(text));
    ui.widgets.back().control = "ScaleUI";
    ui.widgets.back().value = percent;
    if (moved && !ui.covered) ui.push("ScaleUI", percent);
    ImGui::SameLine(0, spacing);
    // Reads the zoom from the scene again: `percent` may just have been changed by the slider, and
    // this button steps from the value in force.
    ui.button("+##zoomin", "ScaleUI", std::min(zoom(scene, ui) + 10, 100), !ui.covered && zoom(scene, ui) < 100,
              {side, row.h});
}

// Takes its boxes from `hangarLayout` and places each part by screen position, so the order of
// drawing does not set where things stand. The shop is a child window and scrolls alone, while the
// models, the modes and the tabs stay in place.
void MenuView::drawHangar(MenuScene& scene, Ui& ui, Box body) {
    const Metrics& m = ui.metrics;
    const HangarLayout l = hangarLayout(m, body, ImGui::GetTextLineHeight());
    ImGui::SetNextWindowPos(body.min());
    ImGui::SetNextWindowSize(body.size());
    ui.beginKept("##hangar", kFixedClear);
    area(ui, "PanelOff1");
    const ImGuiStyle& st = ImGui::GetStyle();

    ImGui::SetCursorScreenPos(l.heading.min());
    ui.label(ui.text("menu.Hangar"), {0.55f, 0.75f, 1.0f, 1}, false);
    ImGui::SetCursorScreenPos(l.models.min());
    drawModels(scene, ui, l.models.min(), l.models.size());
    drawZoom(scene, ui, l.zoom);
    // The modes and the way back, one or two a row.
    ImGui::SetCursorScreenPos(l.modes.min());
    // A group fixes the left edge for the rows inside it. Without it the second row of modes would
    // start at the window's edge rather than under the first.
    ImGui::BeginGroup();
    drawModes(ui, l.modes.w, l.modeColumns, false, false);
    // Three modes fill three places of the two-by-two grid, so the way back takes the fourth. In
    // one column it simply follows as the fourth row.
    if (l.modeColumns == 2) ImGui::SameLine();
    const float each = l.modeColumns == 2 ? std::floor((l.modes.w - st.ItemSpacing.x) / 2) : l.modes.w;
    fittedButton(ui, keyed(ui, ui.text("menu.ToTitle"), "H"), "ShowTitle", std::nullopt, true,
                 {each, ImGui::GetFrameHeight()});
    ImGui::EndGroup();

    // The shops' tabs: the open one marked, not by colour alone.
    const float third = std::floor((l.tabs.w - 2 * st.ItemSpacing.x) / 3);
    const char* tabs[] = {"EquipmentShop", "DrugShop", "CourseShop"};
    const char* captions[] = {"menu.Equipment", "menu.DrugShop", "menu.Courses"};
    ImGui::SetCursorScreenPos(l.tabs.min());
    for (int t = 0; t < 3; ++t) {
        if (t > 0) ImGui::SameLine();
        const bool on = ui.shown(scene, tabs[t]);
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
        fittedButton(ui, chosen(on) + ui.text(captions[t]) + "##tab", "ShowShop", t, true, {third, l.tabs.h});
        if (on) ImGui::PopStyleColor();
    }
    // The shop open: as much as the window holds, the rest a finger's drag away.
    ImGui::SetCursorScreenPos(l.shop.min());
    ImGui::BeginChild("##shop", l.shop.size(), false, ImGuiWindowFlags_None);
    const ImVec2 room = ImGui::GetContentRegionAvail();
    // Stays -1 when no shop is shown, and the check after the loop then closes any open details.
    // The loop stops at the first shop shown, so two shops are not drawn into the same space.
    int open = -1;
    for (int t = 0; t < 3; ++t) {
        if (!ui.shown(scene, tabs[t])) continue;
        open = t;
        area(ui, tabs[t]);
        if (t == 0) drawEquipment(scene, ui, room);
        if (t == 1) drawDrugs(scene, ui, room);
        if (t == 2) drawCourses(scene, ui, room.x);
        break;
    }
    // The details of a card belong to its shop.
    if (details_.tab != open) details_ = {};
    dimIfCovered(ui);
    ImGui::EndChild();
    dimIfCovered(ui);
    ImGui::End();
}

namespace {

// The seven equipment cards in the order of the shop: five show their three
// levels side by side, the last two sell the next level.
const char* const kEquipment[] = {"IVL", "Infusion", "BloodStop", "Car", "Defibrill", "TimeS", "Vinoslivost"};
// Cards at index 0 to 4 have three levels side by side; 5 and 6 are drawn in the other form.
// `equipmentPrices` picks by the same index, so moving a name in the list above means moving its
// case there and perhaps this limit.
constexpr std::size_t kThreeLevelCards = 5;

// A level's mark: its number in a box, filled grey once owned.
void levelMark(ImDrawList* dl, ImVec2 a, float side, int level, bool owned) {
    const ImVec2 b{a.x + side, a.y + side};
    if (owned) dl->AddRectFilled(a, b, u32({163 / 255.0f, 163 / 255.0f, 163 / 255.0f, 1}), 3);
    dl->AddRect(a, b, u32(kGrey), 3);
    const std::string digit = std::to_string(level);
    dl->AddText({a.x + (side - textWidth(digit)) / 2, a.y}, u32(owned ? ImVec4{0, 0, 0, 1} : kGrey), digit.c_str());
}

// The room beside the text on a compact card's face.
constexpr float kFaceMargin = 4;
// Between a compact card's face and its button.
constexpr float kFaceGap = 4;

// The face of a compact card: a button that opens the card's details, a
// dark ground in a button's frame that its caller writes on. `text` names it
// in the dump; it is `textW` wide and drawn in `color`.
bool detailsFace(Ui& ui, const std::string& id, const std::string& text, float textW, ImVec4 color, ImVec2 size) {
    // The button is submitted even while the shop is covered, so that the layout and the rectangle
    // read after it stay the same; just the press and the highlight are dropped.
    const bool on = !ui.covered && !ui.blocked;
    const bool pressed = ImGui::InvisibleButton(id.c_str(), size) && on;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    const bool lit = on && ImGui::IsItemHovered();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float round = ImGui::GetStyle().FrameRounding;
    dl->AddRectFilled(a, b, u32(lit ? ImVec4{0.17f, 0.23f, 0.32f, 1} : ImVec4{0.11f, 0.15f, 0.21f, 1}), round);
    dl->AddRect(a, b, ImGui::GetColorU32(ImGuiCol_Button), round);
    ui.record("button", text, a, b, on, textW + 2 * kFaceMargin, u32(color));
    return pressed;
}

// The Buy buttons of a compact shop, all as wide: with the word where that
// leaves every name whole beside them in a card `cell` wide (in one line, or
// in two where `twoLinesOfName`), else the price alone.
struct BuyLabels {
    // `key` is the text the prices are put into, and `width` is the one width every button of the
    // shop gets, ticks included.
    const char* key;
    float width;
};
// Works out the widest button with the word, takes it from the cell with the gap and both margins,
// and checks each name against what is left: a cell of 200 and a button of 80 leave 200 - 80 - 4 -
// 8 = 108. One name too long is enough to give every button the price alone, so that the shop
// looks even. Call it under the font scale the cards are drawn in.
BuyLabels buyLabels(const Ui& ui, const std::vector<int>& prices, const std::vector<std::string>& names, float cell,
                    bool twoLinesOfName) {
    const auto widest = [&](const char* key) {
        // The least width: a square button, or the tick shown for what is owned. It also holds
        // when there is no price at all.
        float w = std::max(ImGui::GetFrameHeight(), buttonWidth("\u2713"));
        for (int price : prices) w = std::max(w, buttonWidth(priced(ui, key, 0, price)));
        return std::ceil(w);
    };
    const float full = widest("menu.BuyNext"), room = cell - full - kFaceGap - 2 * kFaceMargin;
    const bool whole = std::all_of(names.begin(), names.end(), [&](const std::string& name) {
        if (!twoLinesOfName) return textWidth(name) <= room;
        // `twoLines` may shorten a name that does not fit. Joining its lines again and comparing
        // them with the name shows whether anything was lost.
        const std::vector<std::string> lines = twoLines(name, room);
        return (lines.size() == 1 ? lines[0] : lines[0] + " " + lines[1]) == name;
    });
    if (whole) return {"menu.BuyNext", full};
    return {"menu.Price", widest("menu.Price")};
}

// The room inside a card's frame, above and below.
float cardPad(const Metrics& m) { return std::max(2.0f, std::floor(m.gap / 2)); }
// How tall a whole equipment card is: its title, two lines and its buttons.
float cardHeight(const Metrics& m) {
    // Must agree with the rows `drawEquipmentCard` draws: the title, two lines and the buttons,
    // each row one text line with spacing below the last. With a pad of 4, lines of 20 and buttons
    // of 32 this is 8 + 60 + 32 + 2 = 102. Another row in the card needs another line here, since
    // the card does not scroll.
    return 2 * cardPad(m) + 3 * ImGui::GetTextLineHeightWithSpacing() + ImGui::GetFrameHeight() + 2;
}

// The prices of a card's levels 2 and 3.
std::array<int, 2> equipmentPrices(const MenuScene& scene, std::size_t c) {
    // The index is the card's place in `kEquipment`. The default case serves the last card, so an
    // index past the end would also get its prices.
    switch (c) {
        case 0: return {scene.ivl->Price2, scene.ivl->Price3};
        case 1: return {scene.infusion->Price2, scene.infusion->Price3};
        case 2: return {scene.bloodStop->Price2, scene.bloodStop->Price3};
        case 3: return {scene.car->Price2, scene.car->Price3};
        case 4: return {scene.defibrill->Price2, scene.defibrill->Price3};
        case 5: return {scene.timeS->Price2, scene.timeS->Price3};
        default: return {scene.vinoslivost->Price2, scene.vinoslivost->Price3};
    }
}

}  // namespace

// Draws one whole card, used both in the shop's grid and in the details panel. The scene's objects
// decide what it holds: which level is reached, what is for sale and what is owned. The money just
// enables or disables the buttons.
void MenuView::drawEquipmentCard(MenuScene& scene, Ui& ui, std::size_t c, ImVec2 size) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const int money = scene.services().store.getInt(keys::Money);
    const std::string name = kEquipment[c];
    const std::string p = name + ".";
    const auto [price2, price3] = equipmentPrices(scene, c);
    const float cardW = size.x, lineH = ImGui::GetTextLineHeightWithSpacing();
    const float pad = cardPad(ui.metrics);
    // A card: its title, the level it stands at, what buying gives, the buttons.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {st.WindowPadding.x, pad});
    ImGui::BeginChild(("##card" + name).c_str(), size, true, kNoScroll);
    // The child window took its padding when it began, so the style can be put back before the
    // contents are drawn.
    ImGui::PopStyleVar();
    ui.label(ui.text(name + ".Title"), kCyan, false);
    // A line of a card in one row: a little smaller where it is long, never below the least text.
    auto line = [&](const std::string& text, ImVec4 color) {
        const float room = ImGui::GetContentRegionAvail().x, w = textWidth(text);
        // Text 200 wide in a room of 150 asks for a scale of 0.75. If the least text allows no
        // less than 0.8, that is used, the text is still 160 wide, and the next line cuts it to
        // fit. The scale goes back to 1 afterwards, so that the rows and buttons keep their size.
        const float shrink = w > room ? std::max(kMinText / ImGui::GetFontSize(), room / w) : 1.0f;
        if (shrink < 1) ImGui::SetWindowFontScale(shrink);
        ui.label(shrink < 1 && textWidth(text) > room ? fittedText(text, room) : text, color, false);
        if (shrink < 1) ImGui::SetWindowFontScale(1);
    };
    auto row = [&](int r) { ImGui::SetCursorPosY(pad + static_cast<float>(r) * lineH); };
    if (c < kThreeLevelCards) {
        // The three levels as marks beside the title, grey once owned.
        const float mark = ImGui::GetTextLineHeight();
        for (int level = 1; level <= 3; ++level) {
            const std::string icon = p + "Icon" + std::to_string(level);
            const SceneObject* o = ui.find(scene, icon);
            // A level whose icon is missing or hidden gets no mark, and its place stays empty
            // because the others are placed by their own number.
            if (!o || !o->activeSelf()) continue;
            // Counts from the right edge inside the padding. With marks 16 wide, level 3 starts 16
            // before that edge, level 2 starts 38 and level 1 starts 60 before it, which leaves 6
            // between them.
            ImGui::SameLine(cardW - st.WindowPadding.x - static_cast<float>(4 - level) * (mark + 6) + 6);
            ImGui::Dummy({mark, mark});
            const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
            // A level counts as owned when its icon has exactly the owned tint; the comparison
            // allows no near match.
            levelMark(ImGui::GetWindowDrawList(), a, mark, level, o->color == kOwnedTint);
            const std::string digit = std::to_string(level);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", ui.text(p + "Level" + digit).c_str());
            auto tag = ui.of(icon);
            ui.record("image", digit, a, b);
        }
        // The highest level shown is the one the card stands at. With none shown it stays 0, and
        // the two lines about levels are left empty.
        int current = 0;
        for (int level = 1; level <= 3; ++level)
            if (ui.shown(scene, p + "Level" + std::to_string(level))) current = level;
        row(1);
        if (current) {
            auto tag = ui.of(p + "Level" + std::to_string(current));
            line(ui.text(p + "Level" + std::to_string(current)), kGreen);
        }
        row(2);
        // The grey line tells what the next level would bring. At level 3 there is none, and the
        // card says instead that every level is reached.
        if (current == 1 || current == 2) line(ui.text(p + "Level" + std::to_string(current + 1)), kGrey);
        if (current == 3) line(ui.text("menu.AllLevels"), kGrey);
        row(3);
        // A level for sale, or its mark once bought.
        const ImVec2 half{std::floor((ImGui::GetContentRegionAvail().x - st.ItemSpacing.x) / 2), ImGui::GetFrameHeight()};
        // Draws a buy button, a disabled tick for a level already bought, or nothing when neither
        // object is shown. Money equal to the price is enough. The command is built from the
        // names: level 2 of "Car" sends "Car.Buy2F".
        auto offer = [&](int level, int price) {
            const std::string l = std::to_string(level);
            if (ui.shown(scene, p + "Buy" + l)) {
                auto tag = ui.of(p + "Buy" + l);
                fittedButton(ui, priced(ui, "menu.BuyNext", level, price) + "##b" + l + name, p + "Buy" + l + "F",
                             std::nullopt, money >= price, half);
            } else if (ui.shown(scene, p + "Kuplenno" + l)) {
                auto tag = ui.of(p + "Kuplenno" + l);
                fittedButton(ui, "\u2713 " + l + ": " + ui.text("Kuplenno") + "##k" + l + name, "", std::nullopt, false,
                             half);
            }
        };
        offer(2, price2);
        ImGui::SameLine();
        // While `Before3` is shown it takes the place of the third level's offer, so that level
        // cannot be bought from here.
        if (ui.shown(scene, p + "Before3")) {
            auto tag = ui.of(p + "Before3");
            fittedButton(ui, ui.text("Before3") + "##f3" + name, "", std::nullopt, false, half);
        } else {
            offer(3, price3);
        }
    } else {
        row(1);
        bool forSale = false;
        // These cards show the text of the level now for sale. `forSale` remembers that there was
        // one, so the note that every level is reached appears when nothing is offered and
        // `Vinosliv3` is shown.
        for (const char* o : {"PriceO2", "PriceO3"}) {
            if (!ui.shown(scene, p + o)) continue;
            auto tag = ui.of(p + o);
            line(ui.text(p + o), kWhite);
            forSale = true;
        }
        if (!forSale && ui.shown(scene, p + "Vinosliv3")) line(ui.text("menu.AllLevels"), kGrey);
        row(2);
        bool first = true;
        for (const char* o : {"Vinosliv2", "Vinosliv3"}) {
            if (!ui.shown(scene, p + o)) continue;
            if (!first) ImGui::SameLine(0, 16);
            auto tag = ui.of(p + o);
            line(ui.text(p + o), kGreen);
            first = false;
        }
        row(3);
        if (ui.shown(scene, p + "Buy")) {
            // Both levels are bought through the same command, `Buy2F`; just the price differs,
            // and `PriceO3` being shown tells that the third level is next.
            const int price = ui.shown(scene, p + "PriceO3") ? price3 : price2;
            auto tag = ui.of(p + "Buy");
            fittedButton(ui, priced(ui, "menu.BuyNext", 0, price) + "##" + name, p + "Buy2F", std::nullopt,
                         money >= price, {std::floor((ImGui::GetContentRegionAvail().x - st.ItemSpacing.x) / 2), 0});
        }
    }
    ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
    dimIfCovered(ui);
    ImGui::EndChild();
}

void MenuView::drawEquipment(MenuScene& scene, Ui& ui, ImVec2 room) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const float gap = st.ItemSpacing.x, frameH = ImGui::GetFrameHeight();
    const float pad = cardPad(ui.metrics);
    // At a font size of 16 a column wants 304 pixels; with a gap of 8, a room of 640 holds (640 +
    // 8) / 312, so 2 columns. The result lies between 1 and 3.
    const int cols = columnsFor(room.x, 19 * ImGui::GetFontSize(), gap, 3);
    const float cardW = std::floor((room.x - static_cast<float>(cols - 1) * gap) / static_cast<float>(cols));
    const float cardH = cardHeight(ui.metrics);
    constexpr int kCards = static_cast<int>(std::size(kEquipment));
    // Rounds up: 7 cards in 2 columns need 4 rows. The test below adds one spacing to the room, as
    // the last row needs none under it: 4 cards of 102 with 8 between them fit in exactly 432.
    const int rows = (kCards + cols - 1) / cols;
    // Where the cards as they are do not all show, each shrinks to its name,
    // its levels and one button; its details a tap away.
    const bool compact =
        !ui.metrics.portrait && static_cast<float>(rows) * (cardH + st.ItemSpacing.y) > room.y + st.ItemSpacing.y;
    if (!compact) {
        // Whole cards already show what the details would, so details left open from the compact
        // form, say before the window grew, are closed.
        if (details_.tab == 0) details_ = {};
        for (int c = 0; c < kCards; ++c) {
            if (c % cols != 0) ImGui::SameLine();
            drawEquipmentCard(scene, ui, static_cast<std::size_t>(c), {cardW, cardH});
        }
        return;
    }
    const int money = scene.services().store.getInt(keys::Money);
    const float faceH = frameH + 2 * pad + 2;
    // As many rows as fit, then no more than the columns need. With faces 42 high, a spacing of 8
    // and a room of 250 there is space for 5 rows; 7 cards then take 2 columns, and 2 columns need
    // just 4 rows.
    const CardGrid grid = cardGrid(kCards, room, faceH, st.ItemSpacing);
    // What each card sells next (no control: the mark that every level is owned).
    struct Offer {
        std::string object, control;
        int price = 0;
    };
    // Entries start empty, and a card for which none of the objects below is shown stays so: it is
    // drawn with its name and marks but no button.
    Offer offers[kCards];
    for (std::size_t c = 0; c < std::size(kEquipment); ++c) {
        const std::string p = std::string(kEquipment[c]) + ".";
        const auto [price2, price3] = equipmentPrices(scene, c);
        if (c < kThreeLevelCards) {
            // The lower level is tested first, so a card that shows both offers sells level 2
            // before level 3.
            if (ui.shown(scene, p + "Buy2"))
                offers[c] = {p + "Buy2", p + "Buy2F", price2};
            else if (ui.shown(scene, p + "Buy3"))
                offers[c] = {p + "Buy3", p + "Buy3F", price3};
            else if (ui.shown(scene, p + "Kuplenno3"))
                offers[c] = {p + "Kuplenno3", "", 0};
        } else if (ui.shown(scene, p + "Buy")) {
            offers[c] = {p + "Buy", p + "Buy2F", ui.shown(scene, p + "PriceO3") ? price3 : price2};
        } else if (ui.shown(scene, p + "Vinosliv3")) {
            offers[c] = {p + "Vinosliv3", "", 0};
        }
    }
    std::vector<int> prices;
    for (const Offer& o : offers)
        if (!o.control.empty()) prices.push_back(o.price);
    std::vector<std::string> names;
    for (const char* card : kEquipment) names.push_back(ui.text(std::string(card) + ".Title"));
    // Compact cards write in the least text, to leave the names room.
    const float small = std::min(1.0f, kMinText / ImGui::GetFontSize());
    // The scale is on while the labels are measured, because the cards are drawn in it; measured
    // at full size the names would seem too long. It is then put back, and each card sets it
    // again, since the scale belongs to one window.
    ImGui::SetWindowFontScale(small);
    const BuyLabels labels = buyLabels(ui, prices, names, grid.w - 2 * pad - 2, false);
    ImGui::SetWindowFontScale(1);
    for (int c = 0; c < kCards; ++c) {
        const std::string name = kEquipment[c];
        const std::string p = name + ".";
        ImGui::SetCursorPos({static_cast<float>(c % grid.columns) * (grid.w + st.ItemSpacing.x),
                             static_cast<float>(c / grid.columns) * (faceH + st.ItemSpacing.y)});
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {pad, pad});
        ImGui::BeginChild(("##card" + name).c_str(), {grid.w, faceH}, true, kNoScroll);
        ImGui::PopStyleVar();
        ImGui::SetWindowFontScale(small);
        // The name over the levels, a tap opening the whole card.
        const float faceW = ImGui::GetContentRegionAvail().x - labels.width - kFaceGap;
        const std::string title = fittedText(ui.text(p + "Title"), faceW - 2 * kFaceMargin);
        const ImVec2 at = ImGui::GetCursorScreenPos();
        // Just notes which card to open; `draw` shows it from the next frame on. The 0 stands for
        // the equipment shop, the same number as its tab.
        if (detailsFace(ui, "##face" + name, title, textWidth(title), kCyan, {faceW, frameH}))
            details_ = {0, static_cast<std::size_t>(c)};
        ImDrawList* dl = ImGui::GetWindowDrawList();
        const float mark = ImGui::GetTextLineHeight();
        // Centres the name and the marks under it as one block: a face of 40 with lines of 16
        // leaves (40 - 32 - 2) / 2 = 3 above.
        const float top = at.y + std::floor((frameH - 2 * mark - 2) / 2);
        dl->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {at.x + kFaceMargin, top}, u32(kCyan), title.c_str());
        for (int level = 1; level <= 3; ++level) {
            const std::string digit = std::to_string(level);
            // The three-level cards' own marks; the others own level 1 and what they bought.
            const std::string object = c < static_cast<int>(kThreeLevelCards) ? p + "Icon" + digit
                                       : level > 1                           ? p + "Vinosliv" + digit
                                                                             : "";
            // The last two cards have no object for level 1, so the pointer stays null there, and
            // the next line counts that level as owned.
            const SceneObject* o = object.empty() ? nullptr : ui.find(scene, object);
            const bool owned = c < static_cast<int>(kThreeLevelCards) ? o && o->color == kOwnedTint
                                                                      : level == 1 || (o && o->activeSelf());
            // A three-level card leaves out a mark whose icon is hidden. The other two cards draw
            // an empty box instead, so that the level still to be bought can be seen.
            if (c < static_cast<int>(kThreeLevelCards) && (!o || !o->activeSelf())) continue;
            const ImVec2 a{at.x + kFaceMargin + static_cast<float>(level - 1) * (mark + 4), top + mark + 2};
            levelMark(dl, a, mark, level, owned);
            auto tag = ui.of(o && o->activeSelf() ? object : std::string());
            ui.record("image", digit, a, {a.x + mark, a.y + mark});
        }
        ImGui::SameLine(0, kFaceGap);
        const Offer& o = offers[c];
        // No object means nothing to draw at the right. An object without a control is a card with
        // nothing left to buy, which gets a disabled tick of the same width.
        if (!o.object.empty()) {
            auto tag = ui.of(o.object);
            if (o.control.empty())
                ui.plainButton("\u2713##own" + name, false, {labels.width, frameH});
            else
                fittedButton(ui, priced(ui, labels.key, 0, o.price) + "##buy" + name, o.control, std::nullopt,
                             money >= o.price, {labels.width, frameH});
        }
        ui.record("panel", name, ImGui::GetWindowPos(), add(ImGui::GetWindowPos(), ImGui::GetWindowSize()));
        dimIfCovered(ui);
        ImGui::EndChild();
    }
}

// Lists the offered drugs, either with a line on what each is for or, in a short window, as faces
// that open the details. A hint about later drugs closes the list while some are still not
// offered, and its height is taken off the room before the cells are shared out.
void MenuView::drawDrugs(MenuScene& scene, Ui& ui, ImVec2 room) {
    const ImGuiStyle& st = ImGui::GetStyle();
    const int money = scene.services().store.getInt(keys::Money);
    const float width = room.x, frameH = ImGui::GetFrameHeight();
    const int cols = columnsFor(width, 18 * ImGui::GetFontSize(), st.ItemSpacing.x, 3);
    const float cellW = std::floor((width - static_cast<float>(cols - 1) * st.ItemSpacing.x) / static_cast<float>(cols));
    const float rowH = frameH + ImGui::GetTextLineHeightWithSpacing() + st.ItemSpacing.y;
    const float top = ImGui::GetCursorPosY();
    // A drug is on the list while its "NotAvailable" object is shown; the same object also names
    // the text on what the drug is for. The list holds places in `kDrugs`, which the price table
    // shares.
    std::vector<std::size_t> offered;
    for (std::size_t i = 0; i < DrugsUpdate::kCount; ++i)
        if (ui.shown(scene, std::string("NotAvailable") + DrugsUpdate::kDrugs[i].key)) offered.push_back(i);
    const int k = static_cast<int>(offered.size());
    const bool later = offered.size() < DrugsUpdate::kCount;
    const float laterH = later ? ImGui::CalcTextSize(wrappedLines(ui.text("menu.LaterDrugs"), width).c_str()).y +
                                     2 * st.ItemSpacing.y
                               : 0;
    // Rounds up like the equipment's rows; with no drug offered it is 0, and the hint alone is
    // drawn.
    const float rows = static_cast<float>((k + cols - 1) / cols);
    // Where the rows as they are do not all show, each drug keeps its name
    // and its button; what it is for a tap away.
    const bool compact = !ui.metrics.portrait && rows * rowH + laterH > room.y;
    if (!compact && details_.tab == 1) details_ = {};
    const CardGrid grid = cardGrid(k, {room.x, room.y - laterH}, frameH, st.ItemSpacing);
    std::vector<int> prices;
    std::vector<std::string> names;
    for (std::size_t i : offered) {
        const std::string drug = DrugsUpdate::kDrugs[i].key;
        // A bought drug shows a tick, so its price does not widen the buttons. Its name still
        // counts, as it has to fit beside them.
        if (!ui.shown(scene, "Kuplenno" + drug)) prices.push_back(scene.drugsUpdate->Price[i]);
        names.push_back(ui.text("drug." + drug));
    }
    // Compact cells write in the least text, to leave the names room.
    if (compact) ImGui::SetWindowFontScale(std::min(1.0f, kMinText / ImGui::GetFontSize()));
    const BuyLabels labels = buyLabels(ui, prices, names, grid.w, true);
    for (int n = 0; n < k; ++n) {
        const std::size_t i = offered[static_cast<std::size_t>(n)];
        const std::string drug = DrugsUpdate::kDrugs[i].key;
        const bool bought = ui.shown(scene, "Kuplenno" + drug);
        const int price = scene.drugsUpdate->Price[i];
        auto tag = ui.of("NotAvailable" + drug);
        if (compact) {
            ImGui::SetCursorPos({static_cast<float>(n % grid.columns) * (grid.w + st.ItemSpacing.x),
                                 top + static_cast<float>(n / grid.columns) * (frameH + st.ItemSpacing.y)});
            // The name on the face, in two lines where one does not hold it.
            const float faceW = grid.w - labels.width - kFaceGap;
            const std::vector<std::string> lines = twoLines(ui.text("drug." + drug), faceW - 2 * kFaceMargin);
            std::string text;
            float textW = 0;
            for (const std::string& l : lines) {
                text += (text.empty() ? "" : "\n") + l;
                textW = std::max(textW, textWidth(l));
            }
            const ImVec4 color = bought ? kGreen : kWhite;
            const ImVec2 at = ImGui::GetCursorScreenPos();
            // Stores the drug's place in `kDrugs`, not its place among the offered ones, which
            // changes as drugs are added.
            if (detailsFace(ui, "##face" + drug, text, textW, color, {faceW, frameH})) details_ = {1, i};
            const float lineH = ImGui::GetTextLineHeight();
            // Centres one or two lines in the face: 40 high with two lines of 16 leaves 4 above
            // and below.
            float y = at.y + std::floor((frameH - static_cast<float>(lines.size()) * lineH) / 2);
            for (const std::string& l : lines) {
                ImGui::GetWindowDrawList()->AddText(ImGui::GetFont(), ImGui::GetFontSize(), {at.x + kFaceMargin, y},
                                                    u32(color), l.c_str());
                y += lineH;
            }
            ImGui::SameLine(0, kFaceGap);
            if (bought) {
                auto mark = ui.of("Kuplenno" + drug);
                ui.plainButton("\u2713##" + drug, false, {labels.width, frameH});
            } else {
                fittedButton(ui, priced(ui, labels.key, 0, price) + "##" + drug, "Buy" + drug, std::nullopt,
                             money >= price, {labels.width, frameH});
            }
            continue;
        }
        // In columns: the drug's name and its button, what it is for below.
        const std::string label = bought ? "\u2713 " + ui.text("KuplennoDrug") + "##" + drug
                                         : priced(ui, "menu.BuyNext", 0, price) + "##" + drug;
        const float x = static_cast<float>(n % cols) * (cellW + st.ItemSpacing.x);
        const float y = top + static_cast<float>(n / cols) * rowH;
        // Every cell is placed by the cursor from its own column and row, so a long text in one
        // cell does not push its neighbours down.
        ImGui::SetCursorPos({x, y});
        ImGui::AlignTextToFramePadding();
        ui.label(ui.text("drug." + drug), bought ? kGreen : kWhite, false);
        // Sets the button against the cell's right edge. The width is taken from the shown part of
        // the label, because the id after "##" would move the button too far left.
        ImGui::SameLine(x + cellW - buttonWidth(shownText(label)));
        if (bought) {
            auto mark = ui.of("Kuplenno" + drug);
            ui.plainButton(label, false);
        } else {
            ui.button(label, "Buy" + drug, std::nullopt, money >= price);
        }
        ImGui::SetCursorPos({x, y + frameH});
        ui.label(ui.text("NotAvailable" + drug), kGrey, false);
    }
    // Back to full size before the hint: the room for it was measured at that size, before the
    // compact scale was set.
    ImGui::SetWindowFontScale(1);
    const float shown = compact ? static_cast<float>(grid.rows) * (frameH + st.ItemSpacing.y) : rows * rowH;
    // The cells were placed by hand, so the cursor is put under the last row by sum instead of
    // trusting where the last cell left it.
    ImGui::SetCursorPosY(top + shown + st.ItemSpacing.y);
    if (later) ui.label(ui.text("menu.LaterDrugs"), kGrey);
}

// Shows the card chosen in `details_`: tab 0 is a piece of equipment, otherwise it is a drug.
// Buying here sends the same commands as the shop does, and the panel stays open afterwards, so
// the new state is seen in it.
void MenuView::drawDetails(MenuScene& scene, Ui& ui) {
    const Metrics& m = ui.metrics;
    const ImGuiStyle& st = ImGui::GetStyle();
    panel(ui, "##ShopDetails", 30);
    // Asks for the same 30 ems as `panel` just did and takes off the padding, which gives the
    // width inside. The two numbers have to change together, or the card no longer fits its panel.
    const float w = dialogBox(m, 30 * ImGui::GetFontSize(), m.height).w - 2 * st.WindowPadding.x;
    if (details_.tab == 0) {
        // The whole card, as a larger window shows it.
        drawEquipmentCard(scene, ui, details_.item, {w, cardHeight(m)});
    } else {
        const std::string drug = DrugsUpdate::kDrugs[details_.item].key;
        const int price = scene.drugsUpdate->Price[details_.item];
        const bool bought = ui.shown(scene, "Kuplenno" + drug);
        auto tag = ui.of("NotAvailable" + drug);
        ui.label(ui.text("drug." + drug), bought ? kGreen : kCyan);
        ui.label(ui.text("NotAvailable" + drug), kWhite);
        if (bought) {
            auto mark = ui.of("Kuplenno" + drug);
            fittedButton(ui, "\u2713 " + ui.text("KuplennoDrug") + "##details", "", std::nullopt, false, {w, 0});
        } else {
            fittedButton(ui, priced(ui, "menu.BuyNext", 0, price) + "##details", "Buy" + drug, std::nullopt,
                         scene.services().store.getInt(keys::Money) >= price, {w, 0});
        }
    }
    ImGui::Separator();
    // Closing needs no command, since the details are state of this view alone. The hover test
    // that follows allows for an active item: pressing a button inside makes it active, and the
    // window would otherwise count as not hovered and close under the press.
    if (ui.plainButton(keyed(ui, ui.text("Control.close"), "Esc") + "##details", true, {w, 0})) details_ = {};
    // A tap beside the details puts them away too.
    if (ImGui::IsMouseClicked(0) &&
        !ImGui::IsWindowHovered(ImGuiHoveredFlags_RootAndChildWindows | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        details_ = {};
    ImGui::End();
}

// Goes from what is reached to what comes next: the pass just made, the level, the marks along the
// way, the course's text, the exam if one is offered and then the course for sale. Each part
// depends on its own scene objects, so several may be missing.
void MenuView::drawCourses(MenuScene& scene, Ui& ui, float width) {
    const int money = scene.services().store.getInt(keys::Money);
    // The exam just passed, and what it opened.
    if (exam_.verdict() == ExamFeedback::Verdict::Passed)
        ui.label("\u2713 " + filled(ui.text("menu.ExamPassed"), "{course}", ui.text("course" + std::to_string(exam_.passed()))),
                 kGreen);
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
    // The courses bought so far, as marks along the way: a passed one filled, the rest rings.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float r = std::floor(ImGui::GetFontSize() * 0.62f);
    // Six marks have five steps between them. The steps shrink in a narrow shop so that the last
    // mark stays inside: with r = 10 and a width of 224 a step is (224 - 20 - 4) / 5 = 40 instead
    // of 50, and the last mark ends at 222.
    const float step = std::min(r * 5, (width - 2 * r - 4) / 5);
    for (int i = 0; i < 6; ++i) {
        const std::string mark = "courseA" + std::to_string(i);
        const bool done = ui.shown(scene, mark);
        const ImVec2 c{at.x + r + 2 + static_cast<float>(i) * step, at.y + r + 2};
        // The line runs from edge to edge, not from centre to centre, so that it does not cross
        // the rings, which are hollow.
        if (i > 0) dl->AddLine({c.x - step + r, c.y}, {c.x - r, c.y}, u32(kGrey), 2);
        if (done)
            dl->AddCircleFilled(c, r, u32(kGreen));
        else
            dl->AddCircle(c, r - 1, u32(kGrey), 0, 2);
        const std::string label = std::to_string(i);
        const ImVec2 ts = ImGui::CalcTextSize(label.c_str());
        dl->AddText({c.x - ts.x / 2, c.y - ts.y / 2}, u32(done ? ImVec4{0, 0, 0, 1} : kWhite), label.c_str());
        if (!done) continue;
        auto tag = ui.of(mark);
        ui.record("image", label, {c.x - r, c.y - r}, {c.x + r, c.y + r});
    }
    // Shapes on the draw list take no room in the layout; this reserves the row they cover.
    ImGui::Dummy({width, 2 * r + 6});
    for (int i = 0; i <= 5; ++i) {
        const std::string card = "course" + std::to_string(i);
        if (!ui.shown(scene, card)) continue;
        auto tag = ui.of(card);
        ui.label(ui.text(card), kWhite);
    }
    ImGui::Spacing();
    // Both objects are needed: the frame of the exam and its button. With one of them hidden no
    // exam can be opened here.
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
            fittedButton(ui, ui.text("exambutton"), "show ExamPanel", std::nullopt, true, {-1, 0});
        }
        ImGui::PopStyleColor();
        ImGui::EndGroup();
        auto tag = ui.of("Exam");
        // After `EndGroup` the last item is the whole group, so the rectangle recorded spans the
        // exam's name and its button.
        ui.record("panel", "Exam", ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    }
    // The next course is for sale once the exam of the last one is passed.
    for (int level = 0; level <= 4; ++level) {
        if (!ui.shown(scene, "Level" + std::to_string(level + 1))) continue;
        const int next = level + 1;
        // Prices count from 0 while names count from 1: with `Level1` shown, `Price[0]` is asked
        // for and "Buy1F" is sent.
        const int price = scene.course->Price[static_cast<std::size_t>(level)];
        fittedButton(ui, priced(ui, "menu.BuyCourse", next, price), "Buy" + std::to_string(next) + "F", std::nullopt,
                     money >= price, {-1, 0});
    }
}

void MenuView::drawLoading(MenuScene& scene, Ui& ui, ImVec2 display) {
    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize(display);
    ImGui::SetNextWindowFocus();
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4{0.05f, 0.07f, 0.1f, 1});
    // The flag that keeps a window from coming forward is taken out of the fixed set, so that the
    // focus asked for above brings this one over the menu's windows.
    ImGui::Begin("##Load", nullptr, kFixed & ~ImGuiWindowFlags_NoBringToFrontOnFocus);
    ui.record("panel", "Load", {0, 0}, display);
    const float w = std::min(std::floor(44 * ImGui::GetFontSize()), display.x - 4 * ui.metrics.gap);
    ImGui::SetCursorPos({(display.x - w) / 2, display.y * (ui.metrics.portrait ? 0.2f : 0.25f)});
    ImGui::BeginGroup();
    // The wrap position is the block's left edge plus its width; without it the tips would run on
    // to the window's edge.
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
    // The bar is full when the timer reaches 3, so 1.5 shows half. Without a `menuStart` it stays
    // empty.
    const float done = scene.menuStart ? static_cast<float>(scene.menuStart->Timer) / 3.0f : 0;
    ui.bar("", done, {0.3f, 0.6f, 0.95f, 1}, {w, std::max(8.0f, ImGui::GetFontSize() * 0.5f)});
    ImGui::PopTextWrapPos();
    ImGui::EndGroup();
    ImGui::End();
    ImGui::PopStyleColor();
}

// Lists the saves in the order of `s.shown` and sends that place with each choice, so the receiver
// must look it up in the same list. What may be created or deleted is settled by the screen's own
// flags.
void MenuView::drawSavedGames(const SavedGamesScreen& s, Ui& ui, ImVec2 display) {
    (void)display;
    panel(ui, "##SavedGames", 38);
    heading(ui, s.title, kWhite);
    if (s.shown.empty()) ui.label(ui.text("menu.SavedGamesEmpty"), kGrey);
    const ImGuiStyle& st = ImGui::GetStyle();
    const std::string select = ui.text("menu.Select"), remove = ui.text("menu.Delete");
    // Both buttons get the width of the longer word, and no less than a finger needs, so that they
    // line up from row to row.
    const float each = std::max({ui.metrics.target, buttonWidth(select), buttonWidth(remove)});
    const float buttons = s.allowDelete ? 2 * each + st.ItemSpacing.x : each;
    bool ours = false;
    for (std::size_t i = 0; i < s.shown.size(); ++i) {
        const SavedGameMetadata& g = s.shown[i];
        // Set once any save in the list bears the game's own name. The button for a new save reads
        // it, so that button has to come after the loop.
        ours = ours || g.name == GPG_CloudSaveSystem::m_saveName;
        const std::string when = localDateText(g.lastModifiedMs);
        // Its name and date, the buttons beside them where they fit and under them where not.
        const float avail = ImGui::GetContentRegionAvail().x;
        // The buttons go beside the text if at least 12 font sizes remain for it: at a size of 16
        // that is 192 pixels. Otherwise the text takes the full width and they stand below.
        const bool beside = avail - buttons >= 12 * ImGui::GetFontSize();
        const float y = ImGui::GetCursorPosY();
        ImGui::AlignTextToFramePadding();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + (beside ? avail - buttons - st.ItemSpacing.x : avail));
        ui.label(g.name + (when.empty() ? "" : "   " + when), kWhite);
        ImGui::PopTextWrapPos();
        const float below = ImGui::GetCursorPosY();
        // Back up to the row's top and over to the right edge. The next row then starts below the
        // lower of the text and the buttons.
        if (beside) ImGui::SetCursorPos({ImGui::GetCursorPosX() + avail - buttons, y});
        const int index = static_cast<int>(i);
        ui.button(select + "##sel" + std::to_string(i), "SavedGamesSelect", index, true, {each, 0});
        if (s.allowDelete) {
            ImGui::SameLine();
            ui.button(remove + "##del" + std::to_string(i), "SavedGamesDelete", index, true, {each, 0});
        }
        ImGui::SetCursorPosY(std::max(below, ImGui::GetCursorPosY()));
    }
    // The game keeps one saved game of its own; a new one is made only while there is none.
    if (s.allowCreate) fittedButton(ui, ui.text("menu.NewSave"), "SavedGamesCreate", std::nullopt, !ours, {-1, 0});
    if (!cloudFolder.empty()) ui.label(filled(ui.text("menu.CloudFolder"), "{folder}", cloudFolder), kGrey);
    closeButton(ui, "SavedGamesClose");
    ImGui::End();
}

// Draws the question as the scene holds it and lets `exam_` find out from frame to frame what
// became of the last answer. `follow` must run before the verdict is read, or the feedback would
// come a frame late.
void MenuView::drawExam(MenuScene& scene, Ui& ui, ImVec2 display) {
    (void)display;
    auto tag = ui.of("ExamPanel");
    panel(ui, "##ExamPanel", 42);
    std::string title = ui.text("Exam");
    for (int i = 0; i <= 5; ++i)
        if (ui.shown(scene, "exam" + std::to_string(i))) title = ui.text("exam" + std::to_string(i));
    // A short window cannot hold a question, its answers and the way out
    // under a large title: the way out stands beside a smaller one, never
    // scrolled away.
    const bool shortWindow = !ui.metrics.portrait && ui.metrics.height < 40 * ui.metrics.text;
    // In the short form the close button is drawn here, beside the title, and left out at the
    // foot, so there is one of them either way.
    if (shortWindow) {
        const std::string close = keyed(ui, ui.text("Control.close"), "Esc");
        const float closeW = std::max(ui.metrics.target, buttonWidth(close));
        const float room = ImGui::GetContentRegionAvail().x - closeW - ImGui::GetStyle().ItemSpacing.x;
        ImGui::AlignTextToFramePadding();
        ui.label(fittedText(title, room), kYellow, false);
        ImGui::SameLine(ImGui::GetContentRegionMax().x - closeW);
        ui.button(close + "##close ExamPanel", "close ExamPanel", std::nullopt, true, {closeW, 0});
        ImGui::Separator();
    } else {
        heading(ui, title, kYellow);
    }
    // A wrong answer is explained first; the exam then starts again below it.
    const bool wrong = ui.shown(scene, "ExamWrong");
    const int course = scene.services().store.getInt(keys::Course);
    // A new question comes under a pointer that did not choose it: none of its options is lit until it moves.
    if (exam_.follow(ui.textOf(scene, "ExamStep"), course, wrong)) answeredAt_ = ImGui::GetIO().MousePos;
    // After `follow` has compared the frames: going from "2 / 5" to "3 / 5" gives Right with the
    // text that was picked, and "5 / 5" back to "1 / 5" without the wrong notice gives Passed. The
    // message stays until the exam moves again.
    if (!wrong && exam_.verdict() == ExamFeedback::Verdict::Right)
        ui.label("\u2713 " + ui.text("menu.ExamRight") + (exam_.answer().empty() ? "" : ": " + exam_.answer()), kGreen);
    if (!wrong && exam_.verdict() == ExamFeedback::Verdict::Passed)
        ui.label("\u2713 " + filled(ui.text("menu.ExamPassed"), "{course}", ui.text("course" + std::to_string(exam_.passed()))),
                 kGreen);
    // While the notice stands, the options below are drawn disabled and `answer` refuses the
    // number keys, so the player has to continue first.
    if (wrong) {
        auto why = ui.of("ExamWrong");
        ui.label("\u2717 " + ui.text("ExamWrong"), kRed);
        if (ui.shown(scene, "ExamWhy")) {
            auto whyText = ui.of("ExamWhy");
            ui.label(ui.textOf(scene, "ExamWhy"), kWhite);
        }
        fittedButton(ui, ui.text("view.Continue") + "##wrong", "close ExamWrong", std::nullopt, true, {-1, 0});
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
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // True until the pointer moves from where it was at the last answer or the last change of the
    // exam. Hovered and pressed colours are then set to the plain button's, so no option looks
    // chosen. The two colours pushed are popped under the same flag.
    const bool still = mouse.x == answeredAt_.x && mouse.y == answeredAt_.y;
    if (still) {
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImGui::GetStyleColorVec4(ImGuiCol_Button));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImGui::GetStyleColorVec4(ImGuiCol_Button));
    }
    for (int i = 1; i <= ExamPanel::kMaxAnswers; ++i) {
        const std::string a = "ExamAnswer" + std::to_string(i);
        if (!ui.shown(scene, a)) continue;
        auto answer = ui.of(a);
        // An answer of several lines keeps the padding of one.
        const std::string text = wrappedLines(std::to_string(i) + ". " + ui.textOf(scene, a), textW);
        const float textH = ImGui::CalcTextSize(text.c_str()).y;
        // A short answer gets the height a finger needs; a long one gets its text and 0.4 of the
        // font size above and below. At a size of 20, three lines of 20 give 60 + 16 = 76. The
        // padding pushed next shares out what the text leaves.
        const float h = std::max(ui.metrics.target, textH + 2 * ImGui::GetFontSize() * 0.4f);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, {ImGui::GetStyle().FramePadding.x, (h - textH) / 2});
        // The button does not send the command by itself: the press goes through `answer`, so that
        // the text of the answer is noted before the exam moves on.
        if (ui.plainButton(text + "##" + a, !wrong, {-1, h}, "AnswerExam")) this->answer(scene, ui, i);
        // Adds the option's number to the button just recorded, so it has to follow it directly.
        ui.widgets.back().value = i;
        ImGui::PopStyleVar();
    }
    if (still) ImGui::PopStyleColor(2);
    ImGui::PopStyleVar();
    if (!shortWindow) closeButton(ui, "close ExamPanel");
    ImGui::End();
}

// The one way for an answer to be sent, from a tap or from a number key. It refuses an option that
// is not shown, as a key can ask for one, and any option while the wrong notice stands. The text
// is noted first, because the question may be replaced once the command runs.
void MenuView::answer(MenuScene& scene, Ui& ui, int i) {
    const std::string a = "ExamAnswer" + std::to_string(i);
    if (!ui.shown(scene, a) || ui.shown(scene, "ExamWrong")) return;
    exam_.picked(ui.textOf(scene, a));
    answeredAt_ = ImGui::GetIO().MousePos;
    ui.push("AnswerExam", i);
}

// Shows the settings as they stand in the store and sends a command for each change; nothing is
// written here. The marks and captions follow once the store has changed.
void MenuView::drawSettings(MenuScene& scene, Ui& ui, ImVec2 display) {
    (void)display;
    auto tag = ui.of("SettingsPanel");
    // A short window sets the player's switches beside the rest instead of over them.
    const float font = ImGui::GetFontSize();
    // At a font size of 16 this means a window lower than 576 and at least 544 wide. The same flag
    // opens the table, moves to its second column and ends it.
    const bool twoColumns = !ui.metrics.portrait && ui.metrics.height < 36 * font && ui.metrics.width >= 34 * font;
    panel(ui, "##SettingsPanel", twoColumns ? 50 : 32);
    heading(ui, ui.text("view.Settings"), kWhite);
    if (twoColumns) {
        ImGui::BeginTable("##settings", 2, ImGuiTableFlags_SizingStretchSame | ImGuiTableFlags_NoPadOuterX);
        ImGui::TableNextColumn();
    }
    const PreferenceStore& store = scene.services().store;
    ui.label(ui.text("menu.Language"), kGrey, false);
    // Anything but "ru" in the store counts as English, so one of the two buttons is marked even
    // before a language was chosen.
    const bool russian = store.getString(keys::Language) == "ru";
    // Measured inside the first column when there are two. The second uses the same width, which
    // holds because the table makes its columns equal.
    const float h = half();
    for (int language = 0; language < 2; ++language) {
        if (language > 0) ImGui::SameLine();
        const bool on = (language == 1) == russian;
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
        fittedButton(ui, chosen(on) + ui.text(language == 1 ? "menu.Language.ru" : "menu.Language.en"), "SetLanguage",
                     language, true, {h, 0});
        if (on) ImGui::PopStyleColor();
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
        // Zero is off and any other value is on. The button sends the opposite state, 0 or 1, and
        // not a request to toggle, so a repeated command does no harm.
        const bool on = store.getInt(switches[i].key) != 0;
        fittedButton(ui,
                     ui.text(switches[i].caption) + ": " + ui.text(on ? "view.On" : "view.Off") + "##" +
                         switches[i].control,
                     switches[i].control, on ? 0 : 1, true, {h, 0});
    }
    alarmSlowSetting(ui, store, -1);
    if (twoColumns) ImGui::TableNextColumn();
    // The monitor's trace lines in the calls to come.
    const std::string lines = traceLines(store);
    for (int thin = 0; thin < 2; ++thin) {
        if (thin) ImGui::SameLine();
        // Mind the names: thin lines go with `ECGbig`, both as caption and as command, and thick
        // ones with `ECGsmall`.
        const bool on = lines == (thin ? "thin" : "thick");
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
        fittedButton(ui, chosen(on) + ui.text(thin ? "view.ECGbig" : "view.ECGsmall"), thin ? "ECGbig" : "ECGsmall",
                     std::nullopt, true, {h, 0});
        if (on) ImGui::PopStyleColor();
    }
    // How big text and controls are drawn; the window follows at once.
    ImGui::Spacing();
    uiSizeSetting(ui, store);
    // How many finished calls the History screen keeps.
    ImGui::Spacing();
    ui.label(ui.text("menu.HistoryKeep"), kGrey, false);
    const int keep = store.getInt(keys::HistoryKeep);
    const float quarter = std::floor((ImGui::GetContentRegionAvail().x - 3 * ImGui::GetStyle().ItemSpacing.x) / 4);
    int n = 0;
    // The value 0 stands for the default number and -1 for keeping all calls; these are the
    // numbers sent, while the caption shows the real count or the word for all.
    for (int calls : {100, 0, 10000, -1}) {
        if (n++ > 0) ImGui::SameLine();
        // The default button is also marked for any other number from 0 up, such as 0 or 500, so a
        // stored value that has no button of its own still shows a choice.
        const bool on = calls == keep || (calls == 0 && keep != 100 && keep != 10000 && keep >= 0);
        if (on) ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
        const std::string label = calls < 0 ? ui.text("menu.HistoryKeepAll")
                                  : calls == 0 ? std::to_string(kHistoryKeepDefault)
                                               : std::to_string(calls);
        fittedButton(ui, chosen(on) + label + "##keep" + std::to_string(calls), "SetHistoryKeep", calls, true,
                     {quarter, 0});
        if (on) ImGui::PopStyleColor();
    }
    // Shown while the scene asks for a confirmation; its text carries the count put into the
    // question. The choice is then settled by one of these two commands.
    if (ui.shown(scene, "HistoryKeepConfirm")) {
        auto asking = ui.of("HistoryKeepConfirm");
        ui.label(filled(ui.text("menu.HistoryKeepConfirm"), "{count}", ui.textOf(scene, "HistoryKeepConfirm")),
                 kYellow);
        const float each = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.6f, 0.15f, 0.12f, 1});
        fittedButton(ui, ui.text("menu.HistoryKeepYes"), "HistoryKeepYes", std::nullopt, true, {each, 0});
        ImGui::PopStyleColor();
        ImGui::SameLine();
        fittedButton(ui, ui.text("menu.Cancel") + "##keep", "close HistoryKeepConfirm", std::nullopt, true, {each, 0});
    }
    if (twoColumns) ImGui::EndTable();
    closeButton(ui, "close SettingsPanel");
    ImGui::End();
}

// Draws one panel at most. Loading goes before everything, then the screen of saved games, then
// the first panel shown. The exam, the settings and the history draw their own windows and return;
// the branches below open theirs with `panel` and share the `End` at the foot.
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
        panel(ui, "##ResetConfirm", 33);
        heading(ui, ui.text("Control.Sbros"), kRed);
        ui.label(ui.text("menu.ResetConfirm"), kWhite);
        const float h = half();
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4{0.6f, 0.15f, 0.12f, 1});
        fittedButton(ui, ui.text("menu.ResetYes"), "Sbros", std::nullopt, true, {h, 0});
        ImGui::PopStyleColor();
        ImGui::SameLine();
        fittedButton(ui, keyed(ui, ui.text("menu.Cancel"), "Esc"), "close ResetConfirm", std::nullopt, true, {h, 0});
    } else if (name == "LanguagePanel") {
        panel(ui, "##LanguagePanel", 26);
        heading(ui, ui.text("LanguagePanel"), kWhite);
        const float h = half();
        ui.button(ui.text("menu.Language.en"), "SetLanguage", 0, true, {h, 0});
        ImGui::SameLine();
        ui.button(ui.text("menu.Language.ru"), "SetLanguage", 1, true, {h, 0});
    } else if (name == "TutorialPanel") {
        panel(ui, "##TutorialPanel", 40);
        const std::string text = ui.text("TutorialPanel");
        const std::size_t nl = text.find('\n');
        // The first line of the text is the heading and the rest is the body. Without a line break
        // the whole text becomes the heading and there is no body.
        heading(ui, text.substr(0, nl), kCyan);
        if (nl != std::string::npos) ui.label(text.substr(nl + 1), kWhite);
        // A press sends two commands: the button's own `TutorialPanelF` and then the close. Esc in
        // `key` sends the same two in the same order.
        if (fittedButton(ui, keyed(ui, ui.text("Control.TutorialPanelF"), "Esc"), "TutorialPanelF", std::nullopt, true,
                         {-1, 0}))
            ui.push("close TutorialPanel");
    } else {  // a bonus
        // Takes the number from the last character, so "Bonus2" gives 2. This branch catches
        // whatever name is left, so a new entry in `kMenuPanels` needs a branch of its own above.
        const int b = name.back() - '0';
        panel(ui, ("##" + name).c_str(), 28);
        heading(ui, ui.text(name), kYellow);
        const float h = half();
        // Accepting sends the bonus with its number and also closes the panel; the button beside
        // it just closes.
        if (fittedButton(ui, ui.text("Control.Bonus"), "Bonus", b, true, {h, 0})) ui.push("close " + name);
        ImGui::SameLine();
        fittedButton(ui, keyed(ui, ui.text("Control.close"), "Esc") + "##" + name, "close " + name, std::nullopt, true,
                     {h, 0});
    }
    ImGui::End();
}

// What lies on top gets the key: the loading screen swallows it, the exam takes its digits, Esc
// closes the uppermost thing, and the remaining keys work just when no panel or saved games screen
// is open.
void MenuView::key(MenuScene& scene, Ui& ui, GamesService* games, Key key) {
    const char* panel = topMenuPanel(scene);
    const std::string top = panel ? panel : "";
    if (top == "Load") return;
    // The exam's options by their numbers.
    if (top == "ExamPanel" && key >= Key::Digit1 && key <= Key::Digit4) {
        // Turns Digit1 to Digit4 into 1 to 4, which relies on the digits standing in order in
        // `Key`.
        answer(scene, ui, static_cast<int>(key) - static_cast<int>(Key::Digit0));
        return;
    }
    if (key == Key::Escape) {
        // One press closes one thing, tested from the top down. A card's details come into
        // question just when no panel is shown. In the history, an open debrief goes first and the
        // panel itself takes another press.
        if (games && games->screen()) {
            ui.push("SavedGamesClose");
        } else if (top.empty() && details_.tab >= 0) {
            details_ = {};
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
    // Past this point the keys start calls and change screens, so they must not reach the menu
    // through something that covers it.
    if (!top.empty() || (games && games->screen())) return;
    const bool hangar = ui.shown(scene, "PanelOff1");
    switch (key) {
        case Key::Enter: ui.push("LoadLevel", 0); break;
        case Key::D: ui.push("LoadLevel", 1); break;
        case Key::R: ui.push("LoadLevel", 2); break;
        case Key::H: ui.push(hangar ? "ShowTitle" : "ShowHangar"); break;
        case Key::Plus:
            // The same steps and limits as the zoom buttons, and without effect on the title,
            // where there is nothing to zoom.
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

// Compares the scene with what was seen at the last call and plays a sound on the change, so it
// has to be called regularly, and `reset` makes it start afresh.
void MenuView::sounds(MenuScene& scene, Ui& ui, Sound& audio) {
    // The player's sound switch holds for the menu's sounds too.
    const bool effects = ui.shown(scene, "Sound");
    // Back from a call: the hangar greets the crew once.
    if (!arrived_ && ui.shown(scene, "MusicStart") && effects) audio.play(Sound::Cue::ChargeDone);
    // Stored even when the effects are off, so switching them on later does not play the greeting
    // late. Once `MusicStart` is hidden the flag falls, and the next time it is shown greets
    // again.
    arrived_ = ui.shown(scene, "MusicStart");
    if (const SceneObject* buy = ui.find(scene, "BuySound")) {
        // A purchase is heard as a rise in the object's count since the last call. The first sight
        // of the object just stores the count, so earlier rises are not played, and those made
        // with the sound off are stored too and not made up for later.
        if (buySeen_ && buy->rises() > buyRises_ && effects) audio.play(Sound::Cue::Buy);
        buyRises_ = buy->rises();
        buySeen_ = true;
    }
    audio.setMusic(ui.shown(scene, "Music") ? 1 : 0);
    // Set on each call, so a siren or an alarm still sounding when the menu comes up is switched
    // off.
    audio.setSiren(false);
    audio.setAlarm(false);
    audio.setWhine(-1);
}

}  // namespace ulvaro::app
