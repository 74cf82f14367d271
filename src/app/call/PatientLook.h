#pragma once
#include <string>

// How the patient is drawn, from who they are: the figure on the stretcher
// and the portrait on the card follow the patient's sex and age group.
namespace ulvaro::app::call {

struct PatientLook {
    bool female = false;
    int age = 0;             // in years, as the card says; 0 when unknown
    const char* group = "";  // "young" (18-29), "adult" (30-59) or "elderly" (60 and over)
    // The layers of the figure: its hair and its clothes (with the chest of them).
    std::string hair, clothes, chest;
    bool lined = false;  // the lines of age on the face
    // The portrait: its hair colour (an index of the palette for the age) and
    // whether it wears glasses; `portrait` names it for the dump.
    int hairColor = 0;
    unsigned hairRgb = 0;  // 0xRRGGBB of that colour, the figure's hair tinted with it
    bool glasses = false;
    std::string portrait;
};

// The age group of an age in years.
const char* ageGroup(int age);

// The look of a patient of this sex and age; `avatar` (1 to 14, 0 none),
// the picture the rules drew, varies it within the group.
PatientLook patientLook(bool female, int age, int avatar);

// The look as the dump says it: {"sex", "age", "look": {"group", "figure", "portrait"}}.
std::string lookJson(const PatientLook& look);

}  // namespace ulvaro::app::call
