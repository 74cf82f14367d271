#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "menu/UpgradeCards.h"
#include "platform/Scene.h"

namespace ulvaro {

class MenuStartScript;
class MainUpgrade;
class SetAngarUpgrades;
class Course;
class DrugsUpdate;
class Links;
class ExamPanel;
class GPGSAuth;
class GPG_CloudSaveSystem;
class CloudDelay;
class CameraHandler;
class History;

// Scene 0: title screen, hangar view, shops, cloud panel and links.
class MenuScene : public Scene {
public:
    explicit MenuScene(Services services) : Scene(services) {}

    MenuStartScript* menuStart = nullptr;
    MainUpgrade* mainUpgrade = nullptr;
    SetAngarUpgrades* angarUpgrades = nullptr;
    Course* course = nullptr;
    DrugsUpdate* drugsUpdate = nullptr;
    Links* links = nullptr;
    ExamPanel* examPanel = nullptr;
    // The seven equipment cards of the upgrade shop.
    IVL* ivl = nullptr;
    Infusion* infusion = nullptr;
    BloodStop* bloodStop = nullptr;
    Car* car = nullptr;
    Defibrill* defibrill = nullptr;
    TimeS* timeS = nullptr;
    Vinoslivost* vinoslivost = nullptr;
    GPGSAuth* auth = nullptr;
    GPG_CloudSaveSystem* cloudSave = nullptr;
    CloudDelay* cloudDelay = nullptr;
    // The camera rig of the hangar view and its zoom slider.
    CameraHandler* cameraHandler = nullptr;
    // The History screen of the title.
    History* history = nullptr;

    // Steps that follow the frame rather than game time (the hangar zoom).
    std::vector<std::function<void()>> frameSteps;
    void frame() {
        for (const auto& step : frameSteps) step();
    }
};

// Builds the menu scene: its objects, components, controls; then starts them.
std::unique_ptr<MenuScene> buildMenuScene(Services services);

// The cloud part of the menu (sign-in, save check, load, saved-games screen).
void wireCloud(MenuScene& scene);
void startCloud(MenuScene& scene);

}  // namespace ulvaro
