#include "cases/GenerateProblem.h"
#include "cases/Research.h"
#include "flow/GameScene.h"

namespace ulvaro {

void wireCaseTools(GameScene& scene) {
    CentralObject& c = scene.central;
    c.generateProblem = &scene.add<GenerateProblem>();
    c.generateProblem->MainCamera = &c;
    c.research = &scene.add<Research>();
    c.research->MainCamera = &c;
}

}  // namespace ulvaro
