#pragma once
#include <cstdint>
#include <string>

#include "app/Audio.h"
#include "app/Ui.h"
#include "menu/MenuScene.h"

namespace ulvaro {
class GamesService;
}

namespace ulvaro::app {

// Draws the menu scene (title screen, hangar view, shops, cloud panel, links)
// from its state and turns clicks and keys into its controls.
class MenuView {
public:
    // Shown under the cloud panel: where the saved games are kept.
    std::string cloudFolder;
    // The two money buttons are for development only.
    bool dev = false;

    // A new menu start: tabs and confirmations start closed.
    void reset();
    void draw(MenuScene& scene, Ui& ui, GamesService* games);
    void key(MenuScene& scene, Ui& ui, GamesService* games, int keycode);
    void sounds(MenuScene& scene, Audio& audio);

private:
    enum class Tab { Equipment, Drugs, Courses };

    void drawTopBar(MenuScene& scene, Ui& ui, float width);
    void drawTitle(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size, GamesService* games);
    void drawHangar(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    void drawModes(Ui& ui, float width);
    void drawStatistics(MenuScene& scene, Ui& ui);
    void drawCloud(MenuScene& scene, Ui& ui, GamesService* games);
    void drawUnreadableCloud(const MenuScene& scene, Ui& ui);
    void drawLinks(const MenuScene& scene, Ui& ui, float width);
    void drawEquipment(MenuScene& scene, Ui& ui, float width);
    void drawDrugs(MenuScene& scene, Ui& ui, float width);
    void drawCourses(MenuScene& scene, Ui& ui, float width);
    void drawModels(MenuScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    // The panels over the menu; true while one covers it.
    bool covering(const MenuScene& scene, GamesService* games) const;
    void drawPanels(MenuScene& scene, Ui& ui, GamesService* games, ImVec2 display);
    void drawLoading(MenuScene& scene, Ui& ui, ImVec2 display);

    Tab tab_ = Tab::Equipment;
    bool confirmReset_ = false;
    bool examOpen_ = false;
    std::uint64_t buyRises_ = 0;
    bool buySeen_ = false;
    bool arrived_ = false;
};

}  // namespace ulvaro::app
