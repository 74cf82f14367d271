#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/GameScene.h"
#include "menu/MenuScene.h"
#include "platform/Script.h"
#include "platform/Services.h"

namespace ulvaro {

class CallRecorder;

// Runs the scenes the way the main loop does: fixed steps of real time,
// scene loads applied at the end of a step, a script of controls played in
// real seconds since the current scene loaded. Shared by the simulator and
// the desktop program.
class SceneHost final : public SceneLoader {
public:
    static constexpr double kStep = 1.0 / 60.0;

    explicit SceneHost(Services services) : services_(services) { services_.loader = this; }

    // Scene loads: 0 the menu scene, 1 the game scene. With `endAtMenu` a
    // load of the menu only marks the run as over (a simulated call ends
    // there); `endAtGame` does the same for the game scene (a simulated menu).
    void LoadScene(int index) override { pending_ = index; }
    void LoadSceneAsync(int index) override { pending_ = index; }
    void loadNow(int index);

    // One fixed step: due script lines, then game time, then the frame
    // steps, then a requested load.
    void step();
    // Up to `frames` fixed steps in which nobody looks, exactly as that many
    // step() calls would run them (with no script line due): they end early
    // at a requested load or, with `untilStill`, once game time stands
    // still. The frame steps run once, after the last: they only place the
    // camera from the slider.
    void runFrames(std::uint64_t frames, bool untilStill);

    void setScript(std::vector<ScriptLine> lines) {
        script_ = std::move(lines);
        next_ = 0;
    }
    bool scriptDone() const { return next_ >= script_.size(); }
    // Offered each due line before the current scene: true when it took the
    // line (for a scene played beside this one, such as a call taken over).
    std::function<bool(const ScriptLine&)> takeLine;
    // Called for a control that the current scene does not have.
    std::function<void(const ScriptLine&)> onUnknownControl;
    // Called with the game scene just before a load drops it.
    std::function<void(GameScene&)> onUnload;
    // Called with each game scene once wired, before its components start.
    std::function<void(GameScene&)> onWired;
    // Records each call the host runs; none when nothing is recorded.
    CallRecorder* recorder = nullptr;

    GameScene* game() { return game_.get(); }
    const GameScene* game() const { return game_.get(); }
    MenuScene* menu() { return menu_.get(); }
    Scene* current() { return game_ ? static_cast<Scene*>(game_.get()) : menu_.get(); }
    int currentIndex() const { return index_; }
    // The menu scene was asked for.
    bool menuRequested() const { return menuRequested_; }
    bool endAtMenu = false;
    // The game scene was asked for.
    bool gameRequested() const { return gameRequested_; }
    bool endAtGame = false;
    double sceneSeconds() const { return static_cast<double>(stepsInScene_) * kStep; }
    // Fixed steps run since the current scene loaded.
    std::uint64_t stepsInScene() const { return stepsInScene_; }
    std::uint64_t steps() const { return steps_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }

private:
    Services services_;
    std::unique_ptr<GameScene> game_;
    std::unique_ptr<MenuScene> menu_;
    int index_ = -1;
    std::optional<int> pending_;
    bool menuRequested_ = false;
    bool gameRequested_ = false;
    std::vector<ScriptLine> script_;
    std::size_t next_ = 0;
    std::uint64_t stepsInScene_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace ulvaro
