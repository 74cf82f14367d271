/*
 * Sets up the patient: Start picks age, gender and looks, and one method per condition turns that
 * condition on. A condition goes through mark for flags, marker and difficulty, and may then write
 * starting values into blood, brain, heart or lungs and add symptom text and pain. Difficulty,
 * pain and symptom text add up over several conditions, while values such as Sp02Real are
 * overwritten, so the last condition to set one wins. Nothing here clears a flag; Results does
 * that as conditions are named.
 */
#include "cases/Sostoyaniya.h"

#include <string>

#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

void show(SceneObject* o) {
    if (o) o->SetActive(true);
}

}  // namespace

float Sostoyaniya::r() { return MainCamera->random().value(); }

void Sostoyaniya::Start() {
    // The task keeps a pointer to this object, so the object must live as long as the scheduler
    // may run it.
    MainCamera->scheduler().repeat(0.0, 1.0, [this] { Me(); });

    // Gives 18 to 71. With r() = 0.5 the product 26.5 is rounded to the even 26, so the age is 44.
    const int years = roundHalfEven(53.0f * r()) + 18;
    if (Age) Age->text = std::to_string(years);

    const bool man = r() > 0.5f;
    show(man ? GenderM : GenderF);

    // Women's names, backgrounds and pictures follow the seven of the men.
    const std::size_t offset = man ? 0 : 7;
    // Each group takes its own draw, so the name does not decide the picture, and each needs 14
    // entries. Temp runs from 1 to 7, where 1 and 7 come half as often as the others because
    // rounding gives them half an interval. For a woman, Temp = 3 shows index 7 + 3 - 1 = 9.
    for (auto* group : {&Name, &About, &Avatar}) {
        Temp = static_cast<float>(roundHalfEven(6.0f * r() + 1.0f));
        for (int k = 1; k <= 7; ++k)
            if (Temp == static_cast<float>(k)) show((*group)[offset + static_cast<std::size_t>(k) - 1]);
    }
}

// Once a second: the line is read where it stands, not copied.
void Sostoyaniya::Me() { MainCamera->log().info(S_Odishka ? std::string_view(S_Odishka->text) : std::string_view()); }

void Sostoyaniya::mark(const char* operation, int marker, float increment, std::initializer_list<bool*> flags,
                       bool critical) {
    if (OnCondition) OnCondition(operation);
    // Markers count from 1, so `s` is read at marker minus 1; 0 means none.
    if (marker > 0) show(s[static_cast<std::size_t>(marker) - 1]);
    // Adds up over the conditions of a patient: VentricalFibrillation with Asfiksiya makes 25 + 14
    // = 39, which Results pays out.
    difficult += increment;
    for (bool* f : flags) *f = true;
    // Set but not cleared, so a milder condition applied later leaves a critical patient critical.
    if (critical) Critical = true;
}

void Sostoyaniya::bloody() {
    if (Telo) Telo->material = Blood;
}

void Sostoyaniya::showPanel() { show(PacientPanel); }

void Sostoyaniya::symptom(SceneObject* label, float p) {
    if (r() < p) symptom(label);
}

void Sostoyaniya::symptom(SceneObject* label) {
    // Text is appended without a check for repeats: a fire victim with COpoisoning and Cherepno
    // can list S_GolovnayaBol twice.
    if (Symptoms && label) Symptoms->text += "   " + label->text;
}

void Sostoyaniya::addPain(float scale, float base) { MainCamera->brain->pain += base + scale * r(); }

void Sostoyaniya::VentricalFibrillation() {
    MainCamera->log().info("Febrillation Ventical");
    mark("VentricalFibrillation", 1, 25, {&VentricalFibrillationbool}, true);
    // Starts somewhere from 25 to 100: the constant is the floor and the factor the width, a
    // pattern other conditions use too.
    MainCamera->blood->Sp02Real = 25.0f + 75.0f * r();
    MainCamera->brain->BrainResource = 45.0f + 55.0f * r();
    MainCamera->heart->HeartResource = 25.0f + 75.0f * r();
    MainCamera->heart->FebrillVentrical = true;
    showPanel();
    symptom(S_Pulse, 0.35f);
}

void Sostoyaniya::Bleeding() {
    MainCamera->log().info("Bleeding");
    mark("Bleeding", 2, 20, {&Bleedingbool}, true);
    MainCamera->blood->BloodLoos = 0.1f + r();
    bloody();
    showPanel();
    symptom(S_HolodniyPot, 0.6f);
    symptom(S_BlednayaKoja, 0.75f);
    symptom(S_Odishka, 0.6f);
    addPain(12.0f);
}

void Sostoyaniya::TELA() {
    mark("TELA", 3, 30, {&TELAbool}, true);
    MainCamera->blood->Sp02Real = 25.0f + 75.0f * r();
    MainCamera->brain->BrainResource = 25.0f + 75.0f * r();
    MainCamera->heart->HeartResource = 15.0f + 85.0f * r();
    MainCamera->lungs->TELA = 0.05f + 0.5f * r();
    showPanel();
    symptom(S_BolVGrudi);
    symptom(S_Odishka, 0.8f);
    addPain(20.0f);
}

void Sostoyaniya::HOBL() {
    mark("HOBL", 4, 15, {&HOBLbool}, true);
    MainCamera->blood->Sp02Real = 20.0f + 80.0f * r();
    MainCamera->heart->HeartResource = 15.0f + 85.0f * r();
    MainCamera->lungs->Bronhospazm = 0.3f + 0.5f * r();
    showPanel();
    symptom(S_KashelSMokrotoy, 0.8f);
    symptom(S_Odishka, 0.7f);
    symptom(S_BoleznLegkih);
    addPain(6.0f);
}

void Sostoyaniya::ONMK() {
    mark("ONMK", 5, 10, {&ONMKbool}, true);
    MainCamera->blood->Sp02Real = 20.0f + 80.0f * r();
    MainCamera->brain->BrainResource = 20.0f + 80.0f * r();
    showPanel();
    symptom(S_Slabost, 0.7f);
    symptom(S_Onemenie, 0.9f);
    symptom(S_ProblemiSRechyu, 0.5f);
    addPain(3.0f);
}

void Sostoyaniya::Infarct() {
    mark("Infarct", 6, 20, {&Infarctbool}, true);
    MainCamera->heart->Infarctnew = 0.8f + 0.6f * r();
    MainCamera->heart->Infarct = 0.4f + 0.5f * r();
    showPanel();
    symptom(S_BolVGrudi);
    addPain(25.0f);
}

void Sostoyaniya::InnerBleeding() {
    mark("InnerBleeding", 7, 30, {&InnerBleedingbool}, true);
    // Adds to InnerBloodLoos, whereas Bleeding assigns BloodLoos, so a loss already there is kept.
    MainCamera->blood->InnerBloodLoos += 0.1f + 0.5f * r();
    showPanel();
    symptom(S_HolodniyPot, 0.6f);
    symptom(S_BlednayaKoja, 0.8f);
    symptom(S_Odishka, 0.6f);
    symptom(RvotaKrovu, 0.8f);
    addPain(8.0f);
}

void Sostoyaniya::GipoGlick() {
    mark("GipoGlick", 8, 8, {&GipoGlickbool}, true);
    // GiperGlick sets the same GlukozeK; the two differ in which flag goes with it, Gipogluk or
    // Gipergluk.
    MainCamera->brain->GlukozeK = 0.015f;
    MainCamera->brain->Gipogluk = true;
    showPanel();
    symptom(S_Slabost, 0.8f);
    addPain(3.0f);
}

void Sostoyaniya::GiperGlick() {
    // Two flags are set because Results clears the first when the diagnosis is named and reads the
    // one ending in B afterwards to see whether home treatment was given. The last argument,
    // false, keeps this condition from making the patient critical.
    mark("GiperGlick", 9, 12, {&GiperGlickbool, &GiperGlickboolB}, false);
    MainCamera->brain->Gipergluk = true;
    MainCamera->brain->GlukozeK = 0.015f;
    showPanel();
    symptom(S_ZabilInsulin, 0.6f);
    symptom(S_Slabost, 0.8f);
    symptom(S_Jajda, 0.7f);
    addPain(3.0f);
}

void Sostoyaniya::Septical() {
    mark("Septical", 10, 15, {&Septicalbool}, true);
    MainCamera->lungs->Septical = 0.3f + 0.3f * r();
    // Rounding before dividing by 10 gives steps of 0.1 between 37.5 and 40.5: r() = 0.5 makes 15,
    // so 39.0.
    MainCamera->brain->Temperature = 37.5f + static_cast<float>(roundHalfEven(30.0f * r())) / 10.0f;
    MainCamera->blood->Septical = 1.0f + 3.0f * r();
    showPanel();
    symptom(S_Oznob, 0.9f);
    addPain(3.0f);
}

void Sostoyaniya::Cherepno() {
    mark("Cherepno", 11, 14, {&Cherepnobool}, true);
    MainCamera->brain->BrainResource = 25.0f + 75.0f * r();
    bloody();
    showPanel();
    symptom(S_Toshnota, 0.9f);
    symptom(S_Golovokrug, 0.9f);
    symptom(S_GolovnayaBol, 0.9f);
    addPain(8.0f);
}

void Sostoyaniya::HeartTamponade() {
    mark("HeartTamponade", 12, 17, {&HeartTamponadebool}, true);
    MainCamera->heart->Tamponade = 0.4f * r();
    showPanel();
    symptom(S_Slabost, 0.8f);
}

void Sostoyaniya::LungsOtek() {
    mark("LungsOtek", 13, 25, {&LungsOtekbool}, true);
    MainCamera->lungs->Otek = 0.2f + 0.4f * r();
    showPanel();
    symptom(S_RozovayaPena, 0.99f);
}

void Sostoyaniya::Asfiksiya() {
    mark("Asfiksiya", 14, 14, {&Asfiksiyabool}, true);
    MainCamera->blood->Sp02Real = 20.0f + 70.0f * r();
    MainCamera->brain->BrainResource = 35.0f + 60.0f * r();
    MainCamera->heart->HeartResource = 25.0f + 75.0f * r();
    MainCamera->lungs->Asfiksiya = true;
    showPanel();
    symptom(S_BagrovoeLico);
    symptom(S_SinushnayaKoja, 0.6f);
}

void Sostoyaniya::COpoisoning() {
    mark("COpoisoning", 15, 20, {&COpoisoningbool}, true);
    MainCamera->blood->Sp02Real = 20.0f + 70.0f * r();
    MainCamera->brain->BrainResource = 35.0f + 60.0f * r();
    MainCamera->heart->HeartResource = 25.0f + 75.0f * r();
    MainCamera->lungs->CO = 0.1f + 0.45f * r();
    showPanel();
    symptom(S_GolovnayaBol, 0.7f);
    symptom(S_Udushe, 0.9f);
    addPain(13.0f);
}

void Sostoyaniya::PneumoToraks() {
    mark("PneumoToraks", 16, 20, {&PneumoToraksbool}, true);
    // Subtracts, so a higher draw gives a lower value, from 0.9 down to 0.6.
    MainCamera->lungs->PneumoToraks = 0.9f - 0.3f * r();
    bloody();
    showPanel();
    symptom(S_BolVGrudiPriVdohe, 0.94f);
    addPain(8.0f);
}

void Sostoyaniya::Obmorok() {
    mark("Obmorok", 17, 5, {&Obmorokbool}, false);
    showPanel();
    symptom(S_BilObmorok);
}

void Sostoyaniya::FibrilationPredserdiy() {
    mark("FibrilationPredserdiy", 18, 5, {&FibrilationPredserdiybool, &FibrilationPredserdiyboolB}, false);
    MainCamera->heart->FebrillVessel = true;
    MainCamera->heart->FebrillVesselVrojdennaya = true;
    MainCamera->heart->KVessel = 1.0f;
    showPanel();
    symptom(S_Odishka, 0.5f);
}

void Sostoyaniya::Stenocardiya() {
    mark("Stenocardiya", 19, 5, {&Stenocardiyabool, &StenocardiyaboolB}, false);
    showPanel();
    symptom(S_BolVGrudi);
    // The second argument is a floor: the added pain is 8 to 16.
    addPain(8.0f, 8.0f);
}

void Sostoyaniya::Lihoradka() {
    mark("Lihoradka", 20, 7, {&Lihoradkabool, &LihoradkaboolB}, false);
    MainCamera->brain->Temperature = 37.0f + static_cast<float>(roundHalfEven(20.0f * r())) / 10.0f;
    showPanel();
    symptom(S_Oznob);
    addPain(2.0f);
}

void Sostoyaniya::Poisoning() {
    mark("Poisoning", 21, 5, {&Poisoningbool, &PoisoningboolB}, false);
    showPanel();
    symptom(S_BolVJivote);
    symptom(S_Toshnota);
    symptom(S_Rvota, 0.8f);
    addPain(4.0f);
}

void Sostoyaniya::GiperCriz() {
    mark("GiperCriz", 22, 6, {&GiperCrizbool, &GiperCrizboolB}, false);
    MainCamera->blood->GiperCriz = 4.0f + r();
    showPanel();
    symptom(S_GolovnayaBol, 0.85f);
}

// An allergic reaction during treatment: no marker, flag or panel, but it
// still makes the case harder every time it happens.
void Sostoyaniya::Anafilact() {
    // With marker 0 and no flags there is nothing for the player to name, so Diagnos does not wait
    // for it, yet the 15 still count towards the pay.
    mark("Anafilact", 0, 15, {}, false);
    MainCamera->blood->Anafilact = 1.0f;
    // Set in about half the cases and left as it is in the others, so the effect of an earlier
    // reaction is not undone.
    if (r() > 0.5f) MainCamera->lungs->AsfiksiyaAnaf = true;
    addPain(4.0f);
}

}  // namespace ulvaro
