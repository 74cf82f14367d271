#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"

namespace ulvaro {

void wireSostoyaniya(GameScene& scene) {
    CentralObject& c = scene.central;
    c.sostoyaniya = &scene.add<Sostoyaniya>();
    c.sostoyaniya->MainCamera = &c;
}

}  // namespace ulvaro
