#include "cases/Research.h"

#include "cases/Sostoyaniya.h"
#include "physiology/Brain.h"
#include "platform/Helpers.h"

namespace ulvaro {

void Research::CheckGlukoze() {
    // Glucose 0 is the healthy value; any deviation reads high or low.
    // Each test reads the value anew; a value that is none of these (NaN) changes nothing.
    const Brain& brain = *MainCamera->brain;
    if (brain.Glukoze > 0.0f) {
        Giperglick->SetActive(true);
        Gipoglick->SetActive(false);
        NormGlick->SetActive(false);
    }
    if (brain.Glukoze < 0.0f) {
        Giperglick->SetActive(false);
        Gipoglick->SetActive(true);
        NormGlick->SetActive(false);
    }
    if (brain.Glukoze == 0.0f) {
        Giperglick->SetActive(false);
        Gipoglick->SetActive(false);
        NormGlick->SetActive(true);
    }
}

void Research::Temperature() { Temp->text = floatText(MainCamera->brain->Temperature) + "C"; }

namespace {
// A yes-or-no finding: shows one answer and leaves the other as it is.
void showFinding(bool condition, SceneObject* bad, SceneObject* norm) { (condition ? bad : norm)->SetActive(true); }
}  // namespace

void Research::Auskultaciya() { showFinding(MainCamera->sostoyaniya->LungsOtekbool, AuskulBad, AuskulNorm); }

void Research::AuskultaciyaHeart() {
    showFinding(MainCamera->sostoyaniya->HeartTamponadebool, AuskulHeartBad, AuskulHeartNorm);
}

void Research::CO() { showFinding(MainCamera->sostoyaniya->COpoisoningbool, COBad, CONorm); }

void Research::ONMK() { showFinding(MainCamera->sostoyaniya->ONMKbool, ONMKBad, ONMKNorm); }

}  // namespace ulvaro
