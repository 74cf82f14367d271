#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// Drug effects. The levels (fields ending in Active) are read by the
// physiology; 0 means not given. The B flags tell the case result which
// drugs reached the patient.
class Drugs {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* Block = nullptr;   // hidden whenever a drug is given
    SceneObject* Result = nullptr;  // hidden whenever a drug is given
    float AdrenalinActive = 0;      // 0 to 1.6
    bool ActivUgolB = false;
    bool AmiodaraonB = false;
    float AmiodaraonActive = 0;     // 0 to 1.6
    float DopaminActive = 0;        // 0 to 1.6
    float EmoxypinActive = 0;
    float AcizolActive = 0;
    float EtanzilatActive = 0;      // 1 after the first dose
    float EufillinActive = 0;
    float GeparinActive = 0;        // 1 after the first dose
    bool LitichB = false;
    float LitichActive = 0;         // no drug sets it
    bool MagniaB = false;
    float MagniaActive = 0;         // 0 to 3
    bool NitroB = false;
    float NitroActive = 0;          // 0 to 1
    float StreptokinazaActive = 0;
    bool InsulinB = false;
    float InsulinActive = 0;
    float GlukozaActive = 0;

    void Start() {}

    void Adrenalin();
    void Amiodaraon();
    void Atropin();
    void Dopamin();
    void Magnia();
    void Nitro();
    void Emoxypin();
    void Etanzilat();
    void Eufillin();
    void Geparin();
    void Ketotol();
    void Litich();
    void Morphine();
    void Streptokinaza();
    void Insulin();
    void Glukoza();
    void Acizol();
    void ActivUgol();

    // Hides the panels and schedules one more decay tick.
    void AnyDrug();
    // Decay of the five levels that wear off.
    void Rhytm05();

private:
    // The 4 % allergic-reaction draw.
    void AnaphylaxisDraw();
    // The drug's log line, then AnyDrug.
    void Given(const char* logLine);
};

}  // namespace ulvaro
