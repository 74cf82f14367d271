#include "flow/GameScene.h"

#include "cases/GenerateProblem.h"
#include "cases/Research.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "flow/SetUpgrades.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro {

std::unique_ptr<GameScene> buildGameScene(Services services) {
    auto scene = std::make_unique<GameScene>(services);
    wirePhysiology(*scene);
    wireMonitor(*scene);
    wireActions(*scene);
    wireDrugs(*scene);
    wireSostoyaniya(*scene);
    wireCaseTools(*scene);
    wireFlow(*scene);
    startGameScene(*scene);
    return scene;
}

void startGameScene(GameScene& scene) {
    CentralObject& c = scene.central;
    c.heart->Start();
    c.blood->Start();
    c.brain->Start();
    c.lungs->Start();
    c.interface->Start();
    c.actions->Start();
    c.drugs->Start();
    c.sostoyaniya->Start();
    c.generateProblem->Start();
    c.research->Start();
    c.results->Start();
    c.setUpgrades->Start();
    c.mainGame->Start();
}

void wireFlow(GameScene& scene) {
    CentralObject& c = scene.central;
    c.mainGame = &scene.add<MainGame>();
    c.mainGame->MainCamera = &c;
    c.mainGame->Timeer2 = &scene.object("Timeer2");
    c.mainGame->Timeer2->text = "";
    c.setUpgrades = &scene.add<SetUpgrades>();
    c.setUpgrades->MainCamera = &c;
    c.results = &scene.add<Results>();
    c.results->MainCamera = &c;
}

}  // namespace ulvaro
