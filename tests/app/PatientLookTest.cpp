// The patient as drawn follows who they are: the age groups' bounds, and
// hair that is grey for the elderly alone.
#include <gtest/gtest.h>

#include <string>

#include "app/call/PatientLook.h"

namespace ulvaro::app::call {
namespace {

TEST(PatientLook, FollowsTheSexAndTheAgeGroup) {
    const struct {
        int age;
        const char* group;
    } bounds[] = {{18, "young"}, {29, "young"}, {30, "adult"}, {59, "adult"}, {60, "elderly"}, {71, "elderly"}};
    for (const auto& b : bounds) {
        EXPECT_STREQ(ageGroup(b.age), b.group) << b.age;
        for (bool female : {false, true}) {
            const PatientLook l = patientLook(female, b.age, female ? 9 : 2);
            EXPECT_EQ(l.hair, std::string("patient-hair-") + (female ? "woman-" : "man-") + b.group);
            EXPECT_EQ(l.clothes, female ? "patient-clothes-woman" : "patient-clothes");
            EXPECT_EQ(l.lined, std::string(b.group) == "elderly");
        }
    }
}

TEST(PatientLook, GreyHairOnlyForTheElderly) {
    for (int avatar = 1; avatar <= 14; ++avatar)
        for (int age : {18, 25, 45, 59, 60, 71}) {
            const PatientLook l = patientLook(avatar > 7, age, avatar);
            const unsigned r = l.hairRgb >> 16 & 0xff, g = l.hairRgb >> 8 & 0xff, b = l.hairRgb & 0xff;
            // Grey: light, and the three channels alike.
            const bool grey = r > 0x90 && (r > g ? r - g : g - r) < 0x10 && (r > b ? r - b : b - r) < 0x10;
            EXPECT_EQ(grey, age >= 60) << "avatar " << avatar << " at " << age;
            EXPECT_EQ(l.portrait.find("grey") != std::string::npos, age >= 60);
        }
}

}  // namespace
}  // namespace ulvaro::app::call
