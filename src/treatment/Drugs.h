#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Drug effects. The levels (fields ending in Active) are read by the
// physiology; 0 means not given.
class Drugs {
public:
    CentralObject* MainCamera = nullptr;
    float AdrenalinActive = 0;
    float AmiodaraonActive = 0;
    float GeparinActive = 0;
    float StreptokinazaActive = 0;
    float DopaminActive = 0;
    float MagniaActive = 0;
    float NitroActive = 0;
    float GlukozaActive = 0;
    float InsulinActive = 0;
    float EmoxypinActive = 0;
    float AcizolActive = 0;
    float LitichActive = 0;
    float EufillinActive = 0;
    bool MagniaB = false;
    bool ActivUgolB = false;
    bool LitichB = false;
    bool NitroB = false;
    bool AmiodaraonB = false;
    bool InsulinB = false;

    void Start() {}
};

}  // namespace ulvaro
