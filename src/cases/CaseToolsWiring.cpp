#include "cases/Research.h"
#include "flow/GameScene.h"

namespace ulvaro {

void wireCaseTools(GameScene& scene) {
    CentralObject& c = scene.central;
    c.research = &scene.add<Research>();
    c.research->MainCamera = &c;
}

}  // namespace ulvaro
