/*
 * Creates the four organs and links each to the central object, through which their ticks find one
 * another. The links must be set before any Start runs, since each Start takes the scheduler from
 * MainCamera.
 */
#include "flow/GameScene.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"

namespace ulvaro {

void wirePhysiology(GameScene& scene) {
    CentralObject& c = scene.central;
    c.heart = &scene.add<Heart>();
    c.heart->MainCamera = &c;

    c.blood = &scene.add<Blood>();
    c.blood->MainCamera = &c;
    // The trace head and labels are needed by the slow blood tick, which uses them without a null
    // check.
    c.blood->Generator = &scene.object("SpO2trail");
    c.blood->SpO2Max = &scene.object("SpO2Max");
    c.blood->SpO2Min = &scene.object("SpO2Min");

    c.brain = &scene.add<Brain>();
    Brain& b = *c.brain;
    b.MainCamera = &c;
    // The consciousness panels wait hidden until the brain's first tick picks one.
    b.BezSoznaniya = &scene.placed("BezSoznaniya", false);
    b.OchenSilnaya = &scene.placed("OchenSilnaya", false);
    b.Silnaya = &scene.placed("Silnaya", false);
    b.Srednya = &scene.placed("Srednya", false);
    b.Slabaya = &scene.placed("Slabaya", false);
    b.Net = &scene.placed("Net", false);
    b.PainSound = &scene.placed("PainSound", false);

    c.lungs = &scene.add<Lungs>();
    c.lungs->MainCamera = &c;
}

}  // namespace ulvaro
