#pragma once
#include <string>
#include <vector>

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

    bool VentricalFibrillationbool = false;
    bool Bleedingbool = false;
    bool FibrilationPredserdiybool = false;
    bool Infarctbool = false;
    bool Asfiksiyabool = false;
    bool Septicalbool = false;
    bool PneumoToraksbool = false;
    bool Lihoradkabool = false;
    bool GipoGlickbool = false;
    bool GiperCrizbool = false;
    bool HOBLbool = false;
    bool InnerBleedingbool = false;
    bool COpoisoningbool = false;
    bool Poisoningbool = false;
    bool TELAbool = false;
    bool LungsOtekbool = false;
    bool Obmorokbool = false;
    bool GiperCrizboolB = false;
    bool PoisoningboolB = false;
    bool LihoradkaboolB = false;
    bool StenocardiyaboolB = false;
    bool FibrilationPredserdiyboolB = false;
    bool GiperGlickboolB = false;
    bool Critical = false;
    float difficult = 0;
    std::vector<std::string> Applied;

    void Start() {}
    void FibrilationPredserdiy() {}
    void Anafilact();
};

}  // namespace ulvaro
