/*
 * Fills an oxygen store by breaths and rates how well it can pass to the blood; Heart::Pump spends
 * the store using that efficiency. Each tick first refreshes the efficiency, then the disease
 * factors, and last decides whether a breath is due.
 */
#include "physiology/Lungs.h"

#include "cases/Sostoyaniya.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "treatment/Drugs.h"

namespace ulvaro {

void Lungs::Start() {
    MainCamera->scheduler().repeat(0, 0.3, [this] { Rhytm03(); });
    OxyStore = 1;
    PerfusionEff = 1;
    TimeToBreath = 0;
}

void Lungs::Rhytm03() {
    const Blood& blood = *MainCamera->blood;
    const Brain& brain = *MainCamera->brain;
    const Drugs& drugs = *MainCamera->drugs;

    // Strokes subtract from the store without a floor, so it is restored here.
    if (OxyStore < 0) OxyStore = 0;

    const float map = blood.ArtPressureAverage;
    const float p = map > 70 ? 1 + 0.001f * map : map > 10 ? map / 100 : 0.0f;
    // The factors multiply, so one at zero stops the exchange whatever the others are.
    PerfusionEff = p * TELA * Bronhospazm * Septical * Otek * CO * PneumoToraks;

    if (CO < 1) CO += drugs.AcizolActive / 70;
    // The collapsed lung keeps getting worse, also after a puncture.
    if (PneumoToraks != 1 && PneumoToraks > 0) PneumoToraks -= 0.003f;
    if (Septical < 1) Septical += drugs.LitichActive / 70;
    if (TELA < 1) TELA += drugs.StreptokinazaActive / 70;
    if (Bronhospazm < 1) Bronhospazm += drugs.EufillinActive / 70;

    TimeToBreath += 0.3f;
    OxyK = 1;
    // Falls from 1 at 80 % to 0 at 100 %, so a well-supplied patient breathes later and takes in
    // less.
    if (blood.Sp02Real > 80) OxyK = (100 - blood.Sp02Real) * 0.05f;

    if (brain.BrainResource > 85) {
        const double r = MainCamera->random().value();
        // At full reserve the wait is 3.78 to 4.28 at 95 % saturation and 2.28 to 2.78 at 80 % or
        // less.
        const double threshold = 0.5 * r + 4.53 - 0.25 - 2 * static_cast<double>(OxyK) +
                                 0.2 * (100 - static_cast<double>(brain.BrainResource));
        if (threshold < TimeToBreath) {
            // Restarts even if the breath is blocked, so a cleared airway waits for the next due
            // breath.
            TimeToBreath = 0;
            if (brain.Glukoze > -1 && !MainCamera->sostoyaniya->Cherepnobool && !Asfiksiya && !AsfiksiyaAnaf)
                Breath();
        }
    }
}

void Lungs::Breath() {
    if (!Asfiksiya && !AsfiksiyaAnaf) OxyStore += 0.2f * OxyK + 0.01f;
    // Also brings an oxygen breath's 1.3 back to a full store.
    if (OxyStore > 1) OxyStore = 1;
    // The monitor times every breath, also one that moves no air.
    MainCamera->interface->Breath();
}

void Lungs::OxyBreath() {
    if (!Asfiksiya && !AsfiksiyaAnaf) OxyStore = 1.3f;
}

}  // namespace ulvaro
