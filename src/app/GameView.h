#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>

#include "app/Audio.h"
#include "app/Ui.h"
#include "flow/CallRecord.h"
#include "flow/GameScene.h"

namespace ulvaro::app {

// Draws the game scene (one call) from its state and turns clicks and keys
// into its controls. The screen: a bar with the clock, the speeds, the
// settings and the way out; the monitor and the patient on the left; the
// decision, the equipment, the drugs and the investigations on the right;
// the panels of the call over it.
class GameView {
public:
    // The call's debrief as it stands, drawn beside each result panel's own lines.
    const CallRecord* debrief = nullptr;

    // A new call: forget what the last one played and flashed.
    void reset();
    void draw(GameScene& scene, Ui& ui, double realSeconds);
    // Keyboard shortcuts of the frequent controls.
    void key(GameScene& scene, Ui& ui, int keycode);
    // The mouse wheel over the patient zooms onto it.
    void wheel(GameScene& scene, Ui& ui, float steps);
    // Plays the sounds of the objects that rose since the last frame.
    void sounds(GameScene& scene, Ui& ui, Audio& audio);

private:
    struct Box {
        ImVec2 pos, size;
    };
    bool covering(GameScene& scene, Ui& ui) const;
    void drawTopBar(GameScene& scene, Ui& ui, Box box);
    void drawMonitor(GameScene& scene, Ui& ui, Box box);
    void drawPatient(GameScene& scene, Ui& ui, Box box);
    void drawCard(GameScene& scene, Ui& ui, Box box);
    void drawControls(GameScene& scene, Ui& ui, Box box);
    void drawPanels(GameScene& scene, Ui& ui, ImVec2 display);
    void drawSettings(GameScene& scene, Ui& ui);
    void drawResult(GameScene& scene, Ui& ui);
    void drawHad(GameScene& scene, Ui& ui);
    int zoomPercent(GameScene& scene, Ui& ui) const;

    double now_ = 0;           // real seconds, for flashes and animations
    double compressedAt_ = -10;
    bool ready_ = false;        // the defibrillator is charged: the body lies clear of the medic
    double shockedAt_ = -10;
    std::optional<std::uint64_t> shocks_;  // rises of the shock cover seen so far
    std::map<const SceneObject*, std::uint64_t> rises_;
    int music_ = -1;
    ImVec2 patientMin_{}, patientMax_{};  // where the wheel zooms
};

}  // namespace ulvaro::app
