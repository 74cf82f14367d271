#include "flow/GameScene.h"
#include "treatment/Drugs.h"

namespace ulvaro {

void wireDrugs(GameScene& scene) {
    CentralObject& c = scene.central;
    c.drugs = &scene.add<Drugs>();
    c.drugs->MainCamera = &c;
}

}  // namespace ulvaro
