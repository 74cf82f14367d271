#include "cases/GenerateProblem.h"
#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"

namespace ulvaro {

void wireSostoyaniya(GameScene& scene) {
    CentralObject& c = scene.central;
    c.sostoyaniya = &scene.add<Sostoyaniya>();
    c.sostoyaniya->MainCamera = &c;
    c.generateProblem = &scene.add<GenerateProblem>();
    c.generateProblem->MainCamera = &c;
}

}  // namespace ulvaro
