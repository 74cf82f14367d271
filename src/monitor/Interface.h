#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// The bedside monitor: measures the patient (beat detector, staggered heart-
// rate windows, averaged saturation, breath timing), shows the readouts and
// alarms, and sweeps the ECG and pulse-wave trace heads.
class Interface {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* SpO2Value = nullptr;
    SceneObject* HRValue = nullptr;
    SceneObject* HRObject = nullptr;
    SceneObject* RRObject = nullptr;
    SceneObject* ADs = nullptr;
    SceneObject* ADmean = nullptr;
    SceneObject* Brain = nullptr;  // marker of the brain-reserve gauge
    SceneObject* Alarm1 = nullptr;
    SceneObject* Alarm2 = nullptr;
    SceneObject* Alarm3 = nullptr;
    SceneObject* ECGtrail = nullptr;
    SceneObject* SpO2trail = nullptr;
    SceneObject* BloodActive = nullptr;
    SceneObject* DepoBlood = nullptr;
    bool Alarm1bool = false;
    bool Alarm2bool = false;
    bool Alarm3bool = false;
    int wait1 = 0;
    int wait2 = 0;
    bool l1 = true;
    bool l2 = true;
    float SummSp02 = 0;

    void Start();
    void ECG();
    void ECGsmall();
    void ECGbig();
    void Rhytm02();
    void Rhytm05();
    void Rhytm1();
    void RhytmA();
    void RhytmB();
    void RhytmC();
    void RhytmD();
    void RhytmE();
    void Alarm1F();
    void Alarm2F();
    void Alarm3F();
    void Pressure();
    void Breath();

    // The game time of the last breath the monitor timed.
    float lastBreath() const { return firsttime; }

private:
    void BeatDetector();

    float HRSummA = 9;
    float HRSummB = 7;
    float HRSummC = 5;
    float HRSummD = 3;
    float HRSummE = 1;
    float waitHR = 0;
    float timer = 4;
    float firsttime = 0;
    float a1 = 2, a2 = 2, a3 = 2, a4 = 2, a5 = 2;
    bool ImpulseReady = false;

    friend struct InterfaceProbe;
};

}  // namespace ulvaro
