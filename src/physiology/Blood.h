#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// Circulation: true saturation, pressures, blood volume and its depot,
// vascular tone, bleeding, and the 20-point SpO2 window of the pulse wave.
class Blood {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* Generator = nullptr;  // pulse-wave trace head
    SceneObject* SpO2Max = nullptr;    // label: upper window bound
    SceneObject* SpO2Min = nullptr;    // label: lower window bound
    float Sp02Max = 0;
    float Sp02 = 0;
    float Sp02Real = 0;
    float Rashod = 0;
    float BloodVolumeActive = 50;
    float BloodVolume = 100;
    float SosudTonus = 1;
    float ArtPressureS = 120;
    float ArtPressureDtemp = 80;
    float ArtPressureD = 80;
    float ArtPressureAverage = 90;
    float RandomPressure = 0;
    float BloodLoos = 0;
    float InnerBloodLoos = 0;
    float Septical = 0;
    float GiperCriz = 0;
    float Anafilact = 0;
    float bloodmax = 0;

    void Start();
    void Impulse();
    void Rhytm05();
};

}  // namespace ulvaro
