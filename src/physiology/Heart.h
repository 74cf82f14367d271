#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// The pacemaker: atrial impulses and conduction, the ECG voltage, the strokes
// that move oxygen into the blood, the myocardial reserve and fibrillation,
// and the compressions and shocks the player's procedures request.
class Heart {
public:
    CentralObject* MainCamera = nullptr;
    float HeartResource = 100;
    float HeartSimp = 0;
    bool FebrillVessel = false;
    bool FebrillVesselVrojdennaya = false;
    bool FebrillVentrical = false;
    float Voltage = 0;
    float personHR = 0;
    bool DefibMono = false;
    bool DefibBi = false;
    bool CPRimpulse = false;
    float KVessel = 0;
    float KVentrical = -1;
    float Infarct = 0;
    float Infarctnew = 0;
    float Rashod = 0.5f;
    float AntiInfarct = 1;
    float x = 0;
    float Tamponade = 0;
    float PumpForceExport = 0;

    void Start();
    void Rhytm01();
    void Rhytm05();
    void Impulse();
    void Pump(float PumpForce);
    void DefibMonoF();
    void DefibBiF();

    // Read-only views of the private state, for the tests and the trace.
    float rVesselImpulse() const { return R_vessel_impulse; }
    float pumpPotention() const { return PumpPotention; }
    bool ventricalImpulse() const { return VentricalImpulse; }
    float xVentrical() const { return XVentrical; }

private:
    void compressionStep();
    void fibrillationStep();
    void complexStep();
    void shock(bool biphasic);

    float R_vessel_impulse = 0;
    float R_ventrical_impulse = 0;
    bool VesselImpulse = false;
    bool VentricalImpulse = true;
    bool Extrasystole = false;
    float XVessel = 0;
    float XVentrical = 0;
    float NoiseECG = 0;
    float VesselECG = 0;
    float VentricalECG = 0;
    float CPRECG = 0;
    float DiffiPause = 1;
    float y = 0;
    float Y = 0;
    float z = 0;
    float Z = 0;
    float C = 0;
    float D = 0;
    float PumpPotention = 0;

    friend struct HeartProbe;  // tests set the private state directly
};

}  // namespace ulvaro
