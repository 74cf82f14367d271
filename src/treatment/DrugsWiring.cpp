/*
 * Connects the treatments to a game scene's controls. wireDrugs creates the Drugs object, hangs it
 * on the central object, then registers a "show" control per trigger. Running such a control shows
 * the hidden trigger object and calls its OnEnable, which applies the treatment through the
 * central object.
 */
#include <string>

#include "flow/GameScene.h"
#include "treatment/Drugs.h"
#include "treatment/Triggers.h"

namespace ulvaro {

namespace {

// A trigger object rests hidden; its control shows it, which runs its handler.
template <class Trigger>
void wireTrigger(GameScene& scene, const std::string& name) {
    // The control's handler below captures both references, so the object and the trigger must
    // stay at the same address for as long as the control can run.
    SceneObject& object = scene.placed(name, false);
    Trigger& trigger = scene.add<Trigger>();
    trigger.MainCamera = &scene.central;
    trigger.gameObject = &object;
    scene.controls.add("show " + name, [&object, &trigger] {
        object.SetActive(true);
        trigger.OnEnable();
    });
}

}  // namespace

void wireDrugs(GameScene& scene) {
    CentralObject& c = scene.central;
    // Drug triggers reach their method through this pointer, so it must be set before a drug
    // control runs.
    c.drugs = &scene.add<Drugs>();
    c.drugs->MainCamera = &c;
    // Every dose hides the venous-access notice, as every procedure does.
    c.drugs->Block = &scene.object("VenoznBlock");
    c.drugs->Result = &scene.object("Result");

    using namespace triggers;
    // The string names both the placed object and the control, case included: atropin answers to
    // "show atropin".
    wireTrigger<Acizol>(scene, "Acizol");
    wireTrigger<ActivUgol>(scene, "ActivUgol");
    wireTrigger<Adrenalin>(scene, "Adrenalin");
    wireTrigger<Amiodaron>(scene, "Amiodaron");
    wireTrigger<atropin>(scene, "atropin");
    wireTrigger<Dopamin>(scene, "Dopamin");
    wireTrigger<Emoxypin>(scene, "Emoxypin");
    wireTrigger<Etanzilat>(scene, "Etanzilat");
    wireTrigger<Eufilin>(scene, "Eufilin");
    wireTrigger<Geparin>(scene, "Geparin");
    wireTrigger<Glukoza>(scene, "Glukoza");
    wireTrigger<Insulin>(scene, "Insulin");
    wireTrigger<Ketorol>(scene, "Ketorol");
    wireTrigger<Litich>(scene, "Litich");
    wireTrigger<Magnia>(scene, "Magnia");
    wireTrigger<Morphine>(scene, "Morphine");
    wireTrigger<Nitro>(scene, "Nitro");
    wireTrigger<Streptokinaza>(scene, "Streptokinaza");
    wireTrigger<Compression>(scene, "Compression");
    wireTrigger<Cryo>(scene, "Cryo");
    wireTrigger<Konikotomiya>(scene, "Konikotomiya");
    wireTrigger<OchistkaDih>(scene, "OchistkaDih");
    wireTrigger<Promivanie>(scene, "Promivanie");
    wireTrigger<PunkziaPlevr>(scene, "PunkziaPlevr");
    wireTrigger<PunkziyaPericarda>(scene, "PunkziyaPericarda");
    wireTrigger<StopBleeding>(scene, "StopBleeding");
    wireTrigger<VenoznDostup>(scene, "VenoznDostup");
}

}  // namespace ulvaro
