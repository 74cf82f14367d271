#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// The patient record: identity, condition flags, symptoms, difficulty.
class Sostoyaniya {
public:
    CentralObject* MainCamera = nullptr;
    bool HeartTamponadebool = false;
    bool GiperGlickbool = false;
    bool Stenocardiyabool = false;
    bool ONMKbool = false;
    bool Cherepnobool = false;

    void Start() {}

    // needed by Research
    bool LungsOtekbool = false;
    bool COpoisoningbool = false;
};

}  // namespace ulvaro
