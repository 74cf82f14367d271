/*
 * Builds the monitor of a scene: adds an Interface, hands it the scene objects it reads and draws
 * on, sets their starting state, and ties two trace-width controls to the store. The pointers must
 * be set before the ticks scheduled by Interface::Start run, since those use them without a null
 * check.
 */
#include "flow/GameScene.h"
#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

void wireMonitor(GameScene& scene) {
    CentralObject& c = scene.central;
    c.interface = &scene.add<Interface>();
    Interface& m = *c.interface;
    m.MainCamera = &c;
    m.SpO2Value = &scene.object("SpO2Value");
    m.HRValue = &scene.object("HRValue");
    m.HRObject = &scene.object("HRObject");
    m.RRObject = &scene.object("RRObject");
    m.ADs = &scene.object("ADs");
    m.ADmean = &scene.object("ADmean");
    m.Brain = &scene.object("BrainMarker");
    m.Alarm1 = &scene.object("Alarm1");
    m.Alarm2 = &scene.object("Alarm2");
    m.Alarm3 = &scene.object("Alarm3");
    m.BloodActive = &scene.object("BloodActive");
    m.DepoBlood = &scene.object("DepoBlood");
    for (SceneObject* alarm : {m.Alarm1, m.Alarm2, m.Alarm3}) alarm->SetActive(false);
    m.HRObject->SetActive(false);

    // The two trace heads start at the left edge of the sweep.
    m.ECGtrail = &scene.object("ECGtrail");
    m.SpO2trail = &scene.object("SpO2trail");
    m.ECGtrail->hasTrail = true;
    m.SpO2trail->hasTrail = true;
    // Same numbers as kLeftEdge, kDepth and the two base heights in Interface.cpp, so the first
    // sweep begins where the later ones do.
    m.ECGtrail->SetPosition({-46.3f, 398.8f, -999.9f});
    m.SpO2trail->SetPosition({-46.3f, 382.0f, -999.9f});
    m.ECGtrail->trail.Clear();
    m.SpO2trail->trail.Clear();

    // The trace lines are a setting of the player's, kept for the next calls.
    PreferenceStore& store = scene.services().store;
    // The handlers hold references, so the Interface and the store must outlive the controls.
    scene.controls.add("ECGsmall", [&m, &store] {
        m.ECGsmall();
        store.setString(keys::TraceLines, "thick");
    });
    scene.controls.add("ECGbig", [&m, &store] {
        m.ECGbig();
        store.setString(keys::TraceLines, "thin");
    });
    // With neither text stored, both tests fail and the trails keep the width they have.
    if (store.getString(keys::TraceLines) == "thick") m.ECGsmall();
    if (store.getString(keys::TraceLines) == "thin") m.ECGbig();
}

}  // namespace ulvaro
