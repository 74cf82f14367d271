#pragma once
#include <cstdint>
#include <string>

#include "app/menu/ExamFeedback.h"

#include "app/ui/Sound.h"
#include "app/history/HistoryView.h"
#include "app/ui/Input.h"
#include "app/ui/Ui.h"
#include "menu/MenuScene.h"

namespace ulvaro {
class GamesService;
struct SavedGamesScreen;
}  // namespace ulvaro

namespace ulvaro::app {

// Draws the menu scene (title screen, hangar view, shops, cloud panel, links,
// the panels over them) from its state and turns clicks and keys into its
// controls. Which panel or shop tab is open is scene state too, so that a
// script reaches every one of them.
class MenuView {
public:
    // Shown on the saved-games screen: where the saved games are kept.
    std::string cloudFolder;
    // The two money buttons are for development only.
    bool dev = false;

    // A new menu start: its sounds are heard anew.
    void reset();
    void draw(MenuScene& scene, Ui& ui, GamesService* games);
    void key(MenuScene& scene, Ui& ui, GamesService* games, Key key);
    // Two fingers spread (`factor` above 1) or pinched on the hangar zoom it.
    void pinch(MenuScene& scene, Ui& ui, GamesService* games, float factor);
    void sounds(MenuScene& scene, Ui& ui, Sound& audio);

private:
    void drawTopBar(MenuScene& scene, Ui& ui, const struct MenuFrame& frame);
    void drawTitle(MenuScene& scene, Ui& ui, Box body, GamesService* games);
    void drawHangar(MenuScene& scene, Ui& ui, Box body);
    void drawModes(Ui& ui, float width, int columns, bool hints, bool beside);
    void drawStatistics(MenuScene& scene, Ui& ui);
    void drawCloud(MenuScene& scene, Ui& ui, GamesService* games, float width);
    void drawUnreadableCloud(const MenuScene& scene, Ui& ui);
    void drawLinks(const MenuScene& scene, Ui& ui, float width);
    // The shops in the room their tab leaves; in a short window each card
    // shrinks to its name, its levels or price and one button, and a tap on
    // it opens its details over the shop.
    void drawEquipment(MenuScene& scene, Ui& ui, ImVec2 room);
    void drawEquipmentCard(MenuScene& scene, Ui& ui, std::size_t card, ImVec2 size);
    void drawDrugs(MenuScene& scene, Ui& ui, ImVec2 room);
    void drawDetails(MenuScene& scene, Ui& ui);
    void drawCourses(MenuScene& scene, Ui& ui, float width);
    void drawModels(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    void drawZoom(MenuScene& scene, Ui& ui, Box row);
    void drawPanels(MenuScene& scene, Ui& ui, GamesService* games, ImVec2 display);
    void drawLoading(MenuScene& scene, Ui& ui, ImVec2 display);
    void drawSavedGames(const SavedGamesScreen& screen, Ui& ui, ImVec2 display);
    void drawExam(MenuScene& scene, Ui& ui, ImVec2 display);
    void drawSettings(MenuScene& scene, Ui& ui, ImVec2 display);
    // The zoom slider's value in percent.
    int zoom(const MenuScene& scene, Ui& ui) const;

    HistoryView history_;
    std::uint64_t buyRises_ = 0;
    bool buySeen_ = false;
    bool arrived_ = false;
    std::string summaryLanguage_;
    // The card whose details are open: its shop's tab (0 equipment, 1 drugs;
    // -1 none) and its place in that shop.
    struct Details {
        int tab = -1;
        std::size_t item = 0;
    } details_;
    ExamFeedback exam_;      // what the last answer of the exam did
    ImVec2 answeredAt_{};    // where the pointer was as it was given: no hover lit under it until it moves
    // An exam's answer given by a click or its number key.
    void answer(MenuScene& scene, Ui& ui, int i);  // the cloud summary's words as they read when it was last written
    // The boards of the title as tall as they were drawn last.
    float modesHeight_ = 0, statsHeight_ = 0, sideHeight_ = 0;
};

}  // namespace ulvaro::app
