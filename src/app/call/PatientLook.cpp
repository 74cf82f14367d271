/*
 * Turns sex, age and avatar number into the names of the figure's layers, a hair colour and
 * glasses, with nothing random, so the same patient looks the same each time. lookJson then writes
 * a filled look out as JSON text.
 */
#include "app/call/PatientLook.h"

namespace ulvaro::app::call {

// Both bounds are inclusive: 30 is already "adult", 60 already "elderly". patientLook compares
// against the word "elderly" and builds layer names from these words, so they must change
// together.
const char* ageGroup(int age) { return age >= 60 ? "elderly" : age >= 30 ? "adult" : "young"; }

PatientLook patientLook(bool female, int age, int avatar) {
    PatientLook l;
    l.female = female;
    l.age = age;
    l.group = ageGroup(age);
    const std::string sex = female ? "woman" : "man";
    const bool elderly = std::string(l.group) == "elderly";
    l.hair = "patient-hair-" + sex + "-" + l.group;
    l.clothes = female ? "patient-clothes-woman" : "patient-clothes";
    l.chest = female ? "patient-chest-woman" : "patient-chest";
    l.lined = elderly;
    // Grey is for the elderly alone; the others take one of the natural colours.
    const int k = avatar > 0 ? (avatar - 1) % 7 : 0;
    // k runs from 0 to 6; an avatar of 0 or less counts as 1. The remainders equal the lengths of
    // the colour tables below and keep the index inside them. Avatar 7 gives k = 6: colour 1 for a
    // younger patient, colour 0 with glasses for an elderly one.
    l.hairColor = elderly ? k % 2 : k % 5;
    static const unsigned natural[] = {0x3a2418, 0x6e4a2a, 0x1c1a1a, 0xc9a15a, 0x8a3b1c};
    static const unsigned grey[] = {0xb8b8b4, 0xe2e2de};
    l.hairRgb = elderly ? grey[l.hairColor] : natural[l.hairColor];
    // Glasses on both eyes for some past thirty: never a ring round one eye.
    l.glasses = !elderly ? (age >= 30 && k == 1) : k % 3 == 0;
    l.portrait = sex + " " + l.group + (elderly ? " grey" : "") + " hair " + std::to_string(l.hairColor) +
                 (l.glasses ? " glasses" : "");
    return l;
}

// The strings go in unescaped, so layer names and portrait words must hold no quotes or
// backslashes.
std::string lookJson(const PatientLook& l) {
    std::string figure = l.hair + " " + l.clothes + " " + l.chest + (l.lined ? " patient-lines" : "");
    return std::string("{\"sex\": \"") + (l.female ? "female" : "male") + "\", \"age\": " + std::to_string(l.age) +
           ", \"look\": {\"group\": \"" + l.group + "\", \"figure\": \"" + figure + "\", \"portrait\": \"" +
           l.portrait + "\"}}";
}

}  // namespace ulvaro::app::call
