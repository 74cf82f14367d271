/*
 * Presses the examination controls of a test scene and checks which finding objects become visible
 * and which label texts appear. Tests write patient state directly, as a glucose or temperature
 * value on the brain or a condition flag on the Sostoyaniya object, then invoke a control by name
 * and read the answer from the scene. Glucose findings replace one another, while the yes/no
 * findings are only ever added, so the order of presses matters. The kYesNo table drives the two
 * tests that walk through lungs, heart, CO and insult.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cases/Research.h"
#include "cases/Sostoyaniya.h"
#include "physiology/Brain.h"
#include "support/TestScene.h"

namespace ulvaro {
namespace {

const std::vector<std::string> kFindings = {"Gipoglick", "Giperglick",      "NormGlick",      "AuskulNorm",
                                            "AuskulBad", "AuskulHeartNorm", "AuskulHeartBad", "COBad",
                                            "CONorm",    "ONMKBad",         "ONMKNorm"};

const char* const kButtons[] = {"ResearchGlukoze", "ResearchTemperature", "ResearchLungs",
                                "ResearchHeart",   "ResearchCO",          "ResearchInsult"};

struct ResearchTest : ::testing::Test {
    test::TestScene t;
    bool shown(const std::string& name) { return t.scene->object(name).activeSelf(); }
    // ASSERT_TRUE leaves only this helper when the control is unknown; the calling test carries on
    // with its own checks.
    void examine(const std::string& control) { ASSERT_TRUE(t.scene->controls.invoke(control)) << control; }
};

TEST_F(ResearchTest, FindingsStartHiddenWithTheirTextsInBothLanguages) {
    Content ru;
    // loadContent returns an error text on failure, so an empty result means the language was
    // loaded.
    ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, "ru", ru).has_value());
    for (const std::string& name : kFindings) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(shown(name));
        EXPECT_TRUE(t.content.has(name));
        EXPECT_TRUE(ru.has(name));
        EXPECT_EQ(t.scene->object(name).text, t.content.text(name));
    }
    for (const char* button : kButtons) {
        EXPECT_TRUE(t.content.has(button) && ru.has(button)) << button;
        EXPECT_EQ(t.scene->object(button).text, t.content.text(button));
    }
    // This label has no content entry to start from; the temperature examination writes it.
    EXPECT_EQ(t.scene->object("Temp").text, "");
    // Compared with a literal, since the checks above would also pass if label and content were
    // wrong together.
    EXPECT_EQ(t.scene->object("AuskulBad").text, "Lungs: moist crackles on both sides");
}

// Run in order on one patient: each answer must replace the one before.
TEST_F(ResearchTest, GlucoseShowsExactlyOneAnswerAcrossZero) {
    struct Case {
        float glukoze;
        const char* answer;
    };
    // The order covers all six switches between two different answers. There is no tolerance
    // around zero: 1e-30 already counts as high, while -0.0 compares equal to 0 and stays normal.
    const Case cases[] = {
        {0.0f, "NormGlick"},  {0.001f, "Giperglick"}, {-0.001f, "Gipoglick"},
        {0.0f, "NormGlick"},  {-0.001f, "Gipoglick"}, {1e-30f, "Giperglick"},
        {-0.0f, "NormGlick"}, {-7.5f, "Gipoglick"},   {12.0f, "Giperglick"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.glukoze);
        t.c().brain->Glukoze = k.glukoze;
        examine("ResearchGlukoze");
        for (const char* name : {"Gipoglick", "Giperglick", "NormGlick"})
            EXPECT_EQ(shown(name), std::string(name) == k.answer) << name;
    }
    // A reading that is no number matches no answer and leaves the last one.
    t.c().brain->Glukoze = std::nanf("");
    examine("ResearchGlukoze");
    // Giperglick is what the last table row, 12.0, left on show.
    EXPECT_TRUE(shown("Giperglick"));
    EXPECT_FALSE(shown("Gipoglick") || shown("NormGlick"));
}

TEST_F(ResearchTest, TemperatureLabelIsTheFloatTextWithC) {
    const std::pair<float, const char*> cases[] = {
        {36.6f, "36.6C"},         {38.0f, "38C"},        {39.2f, "39.2C"},         {34.25f, "34.25C"},
        {40.12345f, "40.12345C"}, {36.600002f, "36.6C"}, {36.60001f, "36.60001C"},  // seven significant digits at most
    };
    for (const auto& [celsius, text] : cases) {
        t.c().brain->Temperature = celsius;
        examine("ResearchTemperature");
        EXPECT_EQ(t.scene->object("Temp").text, text);
    }
}

struct YesNo {
    const char* control;
    // A pointer to member lets one loop set a different flag for each row.
    bool Sostoyaniya::*flag;
    const char* bad;
    const char* norm;
};
const YesNo kYesNo[] = {
    {"ResearchLungs", &Sostoyaniya::LungsOtekbool, "AuskulBad", "AuskulNorm"},
    {"ResearchHeart", &Sostoyaniya::HeartTamponadebool, "AuskulHeartBad", "AuskulHeartNorm"},
    {"ResearchCO", &Sostoyaniya::COpoisoningbool, "COBad", "CONorm"},
    {"ResearchInsult", &Sostoyaniya::ONMKbool, "ONMKBad", "ONMKNorm"},
};

// Each condition changes its own examination only.
TEST_F(ResearchTest, EachYesNoExaminationAnswersOnlyToItsCondition) {
    for (const YesNo& condition : kYesNo) {
        SCOPED_TRACE(condition.control);
        // A new scene for each condition, because a yes/no finding once shown would still be
        // visible in the next round.
        test::TestScene fresh;
        Sostoyaniya& s = *fresh.c().sostoyaniya;
        s.*condition.flag = true;
        s.Stenocardiyabool = s.Cherepnobool = s.GiperGlickbool = true;  // unrelated conditions
        for (const YesNo& exam : kYesNo) {
            ASSERT_TRUE(fresh.scene->controls.invoke(exam.control));
            // Comparing addresses works because both loops take references into the same array;
            // copies would never match.
            const bool positive = &exam == &condition;
            EXPECT_EQ(fresh.scene->object(exam.bad).activeSelf(), positive) << exam.control;
            EXPECT_EQ(fresh.scene->object(exam.norm).activeSelf(), !positive) << exam.control;
        }
    }
}

TEST_F(ResearchTest, YesNoExaminationsShowAndNeverHide) {
    for (const YesNo& exam : kYesNo) {
        SCOPED_TRACE(exam.control);
        examine(exam.control);
        examine(exam.control);  // repeating shows the same answer
        EXPECT_TRUE(shown(exam.norm));
        EXPECT_FALSE(shown(exam.bad));
        // The flag changes after a normal answer was given, so the next press adds the bad finding
        // beside it.
        t.c().sostoyaniya->*exam.flag = true;
        examine(exam.control);
        EXPECT_TRUE(shown(exam.bad));
        EXPECT_TRUE(shown(exam.norm));  // the earlier answer stays
    }
}

// Through the investigation buttons, as the player examines.
TEST_F(ResearchTest, TamponadeWithOedemaGivesBothBadSoundsAndNothingElse) {
    Sostoyaniya& s = *t.c().sostoyaniya;
    s.HeartTamponadebool = s.LungsOtekbool = true;
    t.c().brain->Temperature = 37.0f;
    // Glukoze is left alone, so NormGlick below rests on the scene's starting value.
    for (const char* button : kButtons) examine(button);
    EXPECT_EQ(t.scene->object("Temp").text, "37C");
    EXPECT_TRUE(shown("NormGlick"));
    EXPECT_TRUE(shown("AuskulBad") && shown("AuskulHeartBad") && shown("CONorm") && shown("ONMKNorm"));
    EXPECT_FALSE(shown("AuskulNorm") || shown("AuskulHeartNorm") || shown("COBad") || shown("ONMKBad"));
}

}  // namespace
}  // namespace ulvaro
