#include "flow/GameScene.h"
#include "treatment/Actions.h"

namespace ulvaro {

void wireActions(GameScene& scene) {
    CentralObject& c = scene.central;
    c.actions = &scene.add<Actions>();
    c.actions->MainCamera = &c;
}

}  // namespace ulvaro
