#pragma once
#include <array>
#include <cstdint>

#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

class GPG_CloudSaveSystem;

// The menu's controller: title screen or hangar view, first launch, statistics,
// bonuses, the mode buttons and the loading screen before a call.
class MenuStartScript {
public:
    Services* services = nullptr;

    SceneObject* StartPanel = nullptr;
    SceneObject* PanelOn1 = nullptr;
    SceneObject* PanelOn2 = nullptr;
    SceneObject* TutorialPanel = nullptr;
    SceneObject* PanelOff1 = nullptr;  // the hangar view
    SceneObject* PanelOff2 = nullptr;
    SceneObject* PanelOff0 = nullptr;
    SceneObject* Bonus1 = nullptr;
    SceneObject* Bonus2 = nullptr;
    SceneObject* Bonus3 = nullptr;
    SceneObject* HeyPanel = nullptr;
    SceneObject* Day = nullptr;
    SceneObject* Saved = nullptr;
    SceneObject* Killed = nullptr;
    std::array<SceneObject*, 5> Carma{};  // Carma1 (worst) to Carma5 (best)
    SceneObject* Music = nullptr;
    SceneObject* MusicStart = nullptr;
    SceneObject* SaveManager = nullptr;
    GPG_CloudSaveSystem* CloudSave = nullptr;  // the component on SaveManager
    SceneObject* LanguagePanel = nullptr;
    SceneObject* Progress = nullptr;
    SceneObject* DeathKilled = nullptr;
    SceneObject* DeathRecord = nullptr;
    SceneObject* RandomSaved = nullptr;
    float alpha = 1.0f;
    SceneObject* Opacity = nullptr;
    SceneObject* Load = nullptr;
    std::array<SceneObject*, 13> LoadPictures{};  // Load1 to Load13
    std::int32_t Timer = 0;

    void Start();
    void TimerGo();
    void LoadLevel(int mode);
    void Loading();
    void StartStartScreen();
    void Rhytm005();
    void Bonus(int num);
    void TutorialPanelF();
    void Money0();
    void Money1500();
    void Sbros();

private:
    bool StartTimer = false;
};

// Keeps the menu's two money labels current.
class MainUpgrade {
public:
    Services* services = nullptr;
    SceneObject* Money = nullptr;
    SceneObject* Money1 = nullptr;

    void Start();
    void UpdateMoney();
};

}  // namespace ulvaro
