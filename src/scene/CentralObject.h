#pragma once
#include "platform/CameraShake.h"
#include "platform/Scene.h"
#include "platform/Services.h"

namespace ulvaro {

class Heart;
class Blood;
class Brain;
class Lungs;
class Interface;
class Actions;
class Drugs;
class Sostoyaniya;
class GenerateProblem;
class Research;
class Results;
class MainGame;
class SetUpgrades;

// The game-scene object that carries the patient and the call's components.
// Every component reaches its siblings and the platform through it.
struct CentralObject {
    Scene* scene = nullptr;
    Services* services = nullptr;
    CameraShake* cameraShake = nullptr;

    Heart* heart = nullptr;
    Blood* blood = nullptr;
    Brain* brain = nullptr;
    Lungs* lungs = nullptr;
    Interface* interface = nullptr;
    Actions* actions = nullptr;
    Drugs* drugs = nullptr;
    Sostoyaniya* sostoyaniya = nullptr;
    GenerateProblem* generateProblem = nullptr;
    Research* research = nullptr;
    Results* results = nullptr;
    MainGame* mainGame = nullptr;
    SetUpgrades* setUpgrades = nullptr;

    Scheduler& scheduler() const { return services->scheduler; }
    Random& random() const { return services->random; }
    Log& log() const { return services->log; }
    PreferenceStore& store() const { return services->store; }
};

}  // namespace ulvaro
