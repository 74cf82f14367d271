#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "scene/CentralObject.h"
#include "platform/Scene.h"

namespace ulvaro {

// Scene 1: one call. Owns the central object and every component on it.
class GameScene : public Scene {
public:
    explicit GameScene(Services services, const SceneTemplate* layout = nullptr) : Scene(services, layout) {
        central.scene = this;
        central.services = &this->services();
        central.cameraShake = &cameraShake;
    }
    CentralObject central;
    CameraShake cameraShake;

    // Steps that follow the frame rather than game time (the camera zoom);
    // the host runs them once per frame, also while the game is paused.
    std::vector<std::function<void()>> frameSteps;
    void frame() {
        for (const auto& step : frameSteps) step();
    }
};

// Builds the game scene: creates its objects, the components with their
// references, the controls; then starts the components (Heart and Blood
// before MainGame, whose case replaces their healthy values). `beforeStart`
// sees the wired scene before anything has started: a listener attached there
// sees the whole call.
std::unique_ptr<GameScene> buildGameScene(Services services,
                                          const std::function<void(GameScene&)>& beforeStart = nullptr);

// Parts of the build that live beside their components.
void wirePhysiology(GameScene& scene);
void wireMonitor(GameScene& scene);
void wireActions(GameScene& scene);
void wireDrugs(GameScene& scene);
void wireSostoyaniya(GameScene& scene);  // Sostoyaniya, GenerateProblem
void wireCaseTools(GameScene& scene);    // Research
void wireFlow(GameScene& scene);         // MainGame, SetUpgrades, Results, camera and light

// Starts every component in the game's order.
void startGameScene(GameScene& scene);

}  // namespace ulvaro
