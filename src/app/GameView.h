#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/Audio.h"
#include "app/Ui.h"
#include "flow/GameScene.h"

namespace ulvaro::app {

// Draws the game scene (one call) from its state and turns clicks and keys
// into its controls.
class GameView {
public:
    // A new call: forget what the last one played and flashed.
    void reset();
    void draw(GameScene& scene, Ui& ui, double realSeconds);
    // Keyboard shortcuts of the frequent controls.
    void key(GameScene& scene, Ui& ui, int keycode);
    // Plays the sounds of the objects that rose since the last frame.
    void sounds(GameScene& scene, Audio& audio);

private:
    bool shown(const Scene& scene, const char* name) const;
    bool covering(const Scene& scene) const;
    bool tutorialOpen(const Scene& scene, const char* name) const;
    void drawMonitor(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    void drawPatient(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    void drawControls(GameScene& scene, Ui& ui, ImVec2 pos, ImVec2 size);
    void drawSettings(GameScene& scene, Ui& ui, ImVec2 at, float width);
    void drawPanels(GameScene& scene, Ui& ui, ImVec2 display);

    double now_ = 0;           // real seconds, for flashes and animations
    double compressedAt_ = -10;
    bool ready_ = false;        // the defibrillator is charged: the body lies clear of the medic
    double shockedAt_ = -10;
    std::optional<std::uint64_t> shocks_;  // rises of the shock marker seen so far
    std::set<int> named_;      // conditions named on the diagnosis panel
    std::map<const SceneObject*, std::uint64_t> rises_;
    // Tutorial panels the player closed (the scene keeps them shown), by their rises then.
    std::map<const SceneObject*, std::uint64_t> dismissed_;
    int music_ = -1;
};

}  // namespace ulvaro::app
