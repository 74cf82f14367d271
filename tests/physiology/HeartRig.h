#pragma once
#include "cases/Sostoyaniya.h"
#include "scene/CentralObject.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "treatment/Drugs.h"

namespace ulvaro {

// The heart's private state, for tests that start a sequence mid-way.
struct HeartProbe {
    Heart& h;
    float& rVentricalImpulse() { return h.R_ventrical_impulse; }
    bool& vesselImpulse() { return h.VesselImpulse; }
    bool& ventricalImpulse() { return h.VentricalImpulse; }
    bool& extrasystole() { return h.Extrasystole; }
    float& xVentrical() { return h.XVentrical; }
    float& pumpPotention() { return h.PumpPotention; }
    float& y() { return h.y; }
    float& Z() { return h.Z; }
    float& vesselECG() { return h.VesselECG; }
    float& ventricalECG() { return h.VentricalECG; }
    float& cprECG() { return h.CPRECG; }
};

namespace test {

// Heart and blood on a bare central object: the siblings they read sit at
// their initial values and never tick, and every draw comes from `scripted`
// unless the rig is built seeded.
struct HeartRig {
    explicit HeartRig(bool useSeeded = false) : random(useSeeded ? static_cast<Random*>(&seeded) : &scripted) {
        c.services = &services;
        c.heart = &heart;
        c.blood = &blood;
        c.brain = &brain;
        c.lungs = &lungs;
        c.drugs = &drugs;
        c.sostoyaniya = &sostoyaniya;
        heart.MainCamera = blood.MainCamera = brain.MainCamera = lungs.MainCamera = drugs.MainCamera =
            sostoyaniya.MainCamera = &c;
        blood.Generator = &generator;
        blood.SpO2Max = &spo2Max;
        blood.SpO2Min = &spo2Min;
        // Healthy circulation as the blood's start leaves it, without its draws.
        blood.Sp02Max = 100.0f;
        blood.Sp02Real = 95.0f;
        blood.Rashod = 0.5f;
        blood.RandomPressure = 1.0f;
        blood.bloodmax = 48.0f;
        blood.BloodVolumeActive = 48.0f;
    }

    HeartProbe probe() { return HeartProbe{heart}; }

    Scheduler scheduler;
    ScriptedRandom scripted{0.0f};
    SeededRandom seeded{7};
    Random* random;
    MemoryStore store;
    NullSink sink;
    Log log{sink};
    Services services{scheduler, *random, log, store};
    CentralObject c;
    Heart heart;
    Blood blood;
    Brain brain;
    Lungs lungs;
    Drugs drugs;
    Sostoyaniya sostoyaniya;
    SceneObject generator{"SpO2trail"};
    SceneObject spo2Max{"SpO2Max"};
    SceneObject spo2Min{"SpO2Min"};
};

}  // namespace test
}  // namespace ulvaro
