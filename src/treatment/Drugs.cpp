/*
 * Applies a dose of each drug to the patient: some change the heart, blood, lungs or brain at
 * once, others raise a level or set a flag kept here. Many doses first draw for an anaphylactic
 * reaction. Every dose ends in Given, which logs it and, through AnyDrug, hides the panels and
 * starts another repeating Rhytm05. Those runs wear down five of the levels; the other levels keep
 * the value a dose gave them.
 */
#include "treatment/Drugs.h"

#include <algorithm>

#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

// A level raised by one dose, held at 1.6 (the test is on the widened sum).
float raisedCapped(float level) {
    // From 0.3 a dose gives 1.3; from 0.9 the sum 1.9 is held at 1.6.
    const float s = level + 1.0f;
    return static_cast<double>(s) > 1.6 ? 1.6f : s;
}

// Lowers a level by one step while it is above its threshold; it never reaches 0.
void wearOff(float& level, double threshold, float step) {
    // Each threshold passed in is larger than its step, which is what keeps the result positive:
    // 0.0061 less 0.0045 leaves 0.0016, and then the level stays put.
    if (static_cast<double>(level) > threshold) level -= step;
}

}  // namespace

void Drugs::AnaphylaxisDraw() {
    const float r = MainCamera->random().value();
    // A draw of 0.97 starts the reaction, one of 0.95 does not.
    if (static_cast<double>(r) > 0.96) MainCamera->sostoyaniya->Anafilact();
}

void Drugs::Given(const char* logLine) {
    MainCamera->log().info(logLine);
    AnyDrug();
}

void Drugs::AnyDrug() {
    Block->SetActive(false);
    Result->SetActive(false);
    // Never cancelled: every dose adds one more decay run per half second.
    MainCamera->scheduler().repeat(0, 0.5, [this] { Rhytm05(); });
}

// The speed depends on the number of doses of any drug so far. After one dose AdrenalinActive
// loses 0.0045 per half second, so 1.0 takes about 110 seconds to wear off; after three doses it
// loses 0.0135.
void Drugs::Rhytm05() {
    wearOff(AmiodaraonActive, 0.005, 0.0038f);
    wearOff(AdrenalinActive, 0.006, 0.0045f);
    wearOff(MagniaActive, 0.006, 0.001f);
    // The second step makes 0.002 a run, but has its own test: 0.0065 falls to 0.0055 in the first
    // and is left alone here.
    wearOff(MagniaActive, 0.006, 0.001f);
    wearOff(DopaminActive, 0.006, 0.0035f);
    wearOff(NitroActive, 0.006, 0.0035f);
}

void Drugs::Adrenalin() {
    AdrenalinActive = raisedCapped(AdrenalinActive);
    MainCamera->blood->Anafilact = 0;
    // Uses the level already raised by this dose, so repeated doses help less: from 0 the level is
    // 1 and adds 15/16, about 0.94, while at the 1.6 cap it adds 15/25, or 0.6.
    const float added = 15.0f / (AdrenalinActive * 15.0f + 1.0f);
    MainCamera->heart->HeartResource += added;
    MainCamera->log().info(floatText(added));
    Given("Adrenalin");
}

void Drugs::Amiodaraon() {
    MainCamera->mainGame->LastTutorial();
    AmiodaraonB = true;
    AnaphylaxisDraw();
    AmiodaraonActive = raisedCapped(AmiodaraonActive);
    Given("Amiodaraon");
}

void Drugs::Atropin() {
    float& resource = MainCamera->heart->HeartResource;
    // Only lifts a negative resource to zero; a positive one is unchanged.
    if (resource < 0) resource = 0;
    Given("Atropin");
}

void Drugs::Dopamin() {
    AnaphylaxisDraw();
    DopaminActive = raisedCapped(DopaminActive);
    Given("Dopamin");
}

void Drugs::Magnia() {
    MagniaB = true;
    AnaphylaxisDraw();
    MagniaActive = std::min(MagniaActive + 1.0f, 3.0f);
    Given("Magnia");
}

void Drugs::Nitro() {
    NitroB = true;
    AnaphylaxisDraw();
    // Set, not added, so a repeat dose only refills the level to 1.
    NitroActive = 1;
    Given("Nitro");
}

void Drugs::Emoxypin() {
    AnaphylaxisDraw();
    EmoxypinActive = 1;
    Given("Emoxypin");
}

void Drugs::Etanzilat() {
    AnaphylaxisDraw();
    // Only the first dose cuts the losses, 10 to 8, because nothing in Rhytm05 brings this level
    // back to 0.
    if (EtanzilatActive == 0) {
        Blood& blood = *MainCamera->blood;
        blood.BloodLoos *= 0.8f;
        blood.InnerBloodLoos *= 0.8f;
    }
    EtanzilatActive = 1;
    Given("Etanzilat");
}

void Drugs::Eufillin() {
    AnaphylaxisDraw();
    EufillinActive = 1;
    Given("Eufillin");
}

void Drugs::Geparin() {
    AnaphylaxisDraw();
    // The patient's conditions are looked at on the first dose only; later doses change neither
    // value.
    if (GeparinActive == 0) {
        const Sostoyaniya& patient = *MainCamera->sostoyaniya;
        if (patient.HOBLbool) MainCamera->lungs->TELA *= 0.75f;
        if (patient.Infarctbool) MainCamera->heart->AntiInfarct = 0.8f;
    }
    GeparinActive = 1;
    Given("Geparin");
}

void Drugs::Ketotol() {
    AnaphylaxisDraw();
    MainCamera->brain->pain -= 5;
    Given("Ketotol");
}

void Drugs::Litich() {
    LitichB = true;
    const Sostoyaniya& patient = *MainCamera->sostoyaniya;
    Random& random = MainCamera->random();
    Brain& brain = *MainCamera->brain;
    if (patient.Septicalbool) {
        MainCamera->lungs->Septical = 0.6f + 0.3f * random.value();
        // Whole tenths from 0 to 5 above 36.6: a draw of 0.62 gives 3.1, rounded to 3, so 36.9.
        const int n = roundHalfEven(5.0f * random.value());
        brain.Temperature = 36.6f + static_cast<float>(n) / 10.0f;
    }
    // With both conditions set, this narrower range, 36.6 to 36.9, replaces the temperature chosen
    // above.
    if (patient.Lihoradkabool) {
        AnaphylaxisDraw();
        const int n = roundHalfEven(3.0f * random.value());
        brain.Temperature = 36.6f + static_cast<float>(n) / 10.0f;
    }
    Given("Litich");
}

void Drugs::Morphine() {
    MainCamera->brain->pain = 0;
    Given("Morphine");
}

void Drugs::Streptokinaza() {
    StreptokinazaActive = 1;
    Given("Streptokinaza");
}

void Drugs::Insulin() {
    InsulinActive = 1;
    InsulinB = true;
    MainCamera->brain->Glukoze = 0;
    Given("Insulin");
}

void Drugs::Glukoza() {
    GlukozaActive = 1;
    // Clears the same value as Insulin does; the two differ here only in the flags they set.
    MainCamera->brain->Glukoze = 0;
    Given("Glukoza");
}

void Drugs::Acizol() {
    AcizolActive = 1;
    Given("Acizol");
}

void Drugs::ActivUgol() {
    ActivUgolB = true;
    Given("ActivUgol");
}

}  // namespace ulvaro
