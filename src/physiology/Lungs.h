#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// The lungs as an oxygen store that breaths fill and strokes empty, and a
// gas-exchange efficiency made of perfusion and six disease factors.
class Lungs {
public:
    CentralObject* MainCamera = nullptr;
    float OxyStore = 1;
    float TELA = 1;
    float Bronhospazm = 1;
    float Septical = 1;
    float Otek = 1;
    float CO = 1;
    float PneumoToraks = 1;
    float PerfusionEff = 1;
    bool Asfiksiya = false;
    bool AsfiksiyaAnaf = false;

    void Start();
    void Rhytm03();
    void Breath();
    void OxyBreath();

    float timeToBreath() const { return TimeToBreath; }
    float oxyK() const { return OxyK; }

private:
    float TimeToBreath = 0;
    float OxyK = 0;

    friend struct LungsProbe;
};

}  // namespace ulvaro
