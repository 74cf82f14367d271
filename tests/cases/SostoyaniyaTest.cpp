/*
 * Checks how a patient is built: the random identity, the catalogue of conditions and the symptom
 * line they share. Tests push numbers into a scripted random source, call an operation directly or
 * through its control, and then read flags, difficulty, physiology, markers and labels. Because
 * draws are consumed in order, the pushed numbers must follow the order in which the operation
 * asks for them: physiology first, then symptoms, then pain. The catalogue table describes each
 * operation once, and a single test compares the whole patient state with its row, including
 * everything that must stay unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cases/Sostoyaniya.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"

namespace ulvaro {
namespace {

using test::TestScene;
using Flag = bool Sostoyaniya::*;

// The catalogue test walks this list to prove that an operation sets its own flags and no others.
// A new flag has to be added here, or nothing checks it.
const std::vector<Flag> kAllFlags = {
    &Sostoyaniya::VentricalFibrillationbool, &Sostoyaniya::Bleedingbool,
    &Sostoyaniya::TELAbool,                  &Sostoyaniya::HOBLbool,
    &Sostoyaniya::ONMKbool,                  &Sostoyaniya::Infarctbool,
    &Sostoyaniya::InnerBleedingbool,         &Sostoyaniya::GipoGlickbool,
    &Sostoyaniya::GiperGlickbool,            &Sostoyaniya::GiperGlickboolB,
    &Sostoyaniya::Septicalbool,              &Sostoyaniya::Cherepnobool,
    &Sostoyaniya::HeartTamponadebool,        &Sostoyaniya::LungsOtekbool,
    &Sostoyaniya::Asfiksiyabool,             &Sostoyaniya::COpoisoningbool,
    &Sostoyaniya::PneumoToraksbool,          &Sostoyaniya::Obmorokbool,
    &Sostoyaniya::FibrilationPredserdiybool, &Sostoyaniya::FibrilationPredserdiyboolB,
    &Sostoyaniya::Stenocardiyabool,          &Sostoyaniya::StenocardiyaboolB,
    &Sostoyaniya::Lihoradkabool,             &Sostoyaniya::LihoradkaboolB,
    &Sostoyaniya::Poisoningbool,             &Sostoyaniya::PoisoningboolB,
    &Sostoyaniya::GiperCrizbool,             &Sostoyaniya::GiperCrizboolB,
};

// Every physiology field a condition writes, booleans as 0 or 1.
std::map<std::string, float> physiology(CentralObject& c) {
    auto b = [](bool v) { return v ? 1.0f : 0.0f; };
    // The values are copied, so a map taken before an operation can be patched with the expected
    // changes and compared with one taken afterwards. That also catches fields the operation
    // should have left alone.
    return {
        {"Blood.Sp02Real", c.blood->Sp02Real},
        {"Blood.BloodLoos", c.blood->BloodLoos},
        {"Blood.InnerBloodLoos", c.blood->InnerBloodLoos},
        {"Blood.Septical", c.blood->Septical},
        {"Blood.GiperCriz", c.blood->GiperCriz},
        {"Blood.Anafilact", c.blood->Anafilact},
        {"Brain.BrainResource", c.brain->BrainResource},
        {"Brain.GlukozeK", c.brain->GlukozeK},
        {"Brain.Gipogluk", b(c.brain->Gipogluk)},
        {"Brain.Gipergluk", b(c.brain->Gipergluk)},
        {"Brain.Temperature", c.brain->Temperature},
        {"Heart.HeartResource", c.heart->HeartResource},
        {"Heart.FebrillVentrical", b(c.heart->FebrillVentrical)},
        {"Heart.FebrillVessel", b(c.heart->FebrillVessel)},
        {"Heart.FebrillVesselVrojdennaya", b(c.heart->FebrillVesselVrojdennaya)},
        {"Heart.KVessel", c.heart->KVessel},
        {"Heart.Infarct", c.heart->Infarct},
        {"Heart.Infarctnew", c.heart->Infarctnew},
        {"Heart.Tamponade", c.heart->Tamponade},
        {"Lungs.TELA", c.lungs->TELA},
        {"Lungs.Bronhospazm", c.lungs->Bronhospazm},
        {"Lungs.Septical", c.lungs->Septical},
        {"Lungs.Otek", c.lungs->Otek},
        {"Lungs.CO", c.lungs->CO},
        {"Lungs.PneumoToraks", c.lungs->PneumoToraks},
        {"Lungs.Asfiksiya", b(c.lungs->Asfiksiya)},
        {"Lungs.AsfiksiyaAnaf", b(c.lungs->AsfiksiyaAnaf)},
    };
}

// A scene whose random draws come from the numbers pushed into scripted, first in, first out.
struct Scripted : TestScene {
    Scripted() : TestScene(1, true) {}
    Sostoyaniya& p() { return *c().sostoyaniya; }
    // Returns the live object, so tests can hide or alter it as well as read it.
    SceneObject& obj(const std::string& name) { return scene->object(name); }
    std::string text(const std::string& name) { return content.text(name); }
};

// ---- identity ----

struct Identity {
    std::vector<float> draws;  // age, gender, name, background, picture
    std::string age;
    bool man;
    std::string name, about, avatar;
};

TEST(SostoyaniyaIdentity, DrawsAgeGenderAndTheThreeIndices) {
    // Age is 18 plus 53 r, so 1.0 gives 71. The indices are 6 r + 1, from 1 to 7, and a woman gets
    // 7 added: r = 4/6 gives About5 for a man and About12 for a woman. Gender needs r above 0.5
    // for a man, which 0.5 and 0.51 pin down.
    const Identity cases[] = {
        {{0.0f, 1.0f, 0.0f, 4.0f / 6.0f, 1.0f}, "18", true, "Name1", "About5", "Avatar7"},
        {{0.0f, 0.0f, 0.0f, 4.0f / 6.0f, 1.0f}, "18", false, "Name8", "About12", "Avatar14"},
        // 53 * 0.5 = 26.5 goes to 26; r = 0.5 is a woman; 6 * 0.5 + 1 = 4.
        {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f}, "44", false, "Name11", "About11", "Avatar11"},
        // Exact halves of the index go to the even neighbour: 2.5 -> 2, 5.5 -> 6.
        {{1.0f, 0.51f, 0.25f, 0.75f, 0.25f}, "71", true, "Name2", "About6", "Avatar2"},
    };
    for (const Identity& c : cases) {
        Scripted t;
        // The scene starts with every name, background, picture and gender
        // marker hidden; the construction's own draw has shown some.
        std::vector<SceneObject*> identity = {&t.obj("GenderM"), &t.obj("GenderF")};
        // The order of this list, gender then names, backgrounds and pictures, is also the order
        // of the expected list further down.
        for (const char* group : {"Name", "About", "Avatar"})
            for (int k = 1; k <= 14; ++k) identity.push_back(&t.obj(group + std::to_string(k)));
        // Without this, objects left visible by the construction would be counted as chosen by the
        // second draw.
        for (SceneObject* o : identity) o->SetActive(false);
        for (float d : c.draws) t.scripted.push(d);

        // Runs the identity draw again, this time on the five pushed numbers.
        t.p().Start();

        SCOPED_TRACE(c.name + " " + c.about + " " + c.avatar);
        // Nothing left over means that Start took all five numbers.
        EXPECT_EQ(t.scripted.remaining(), 0u);
        EXPECT_EQ(t.obj("Age").text, c.age);
        std::vector<std::string> shown;
        for (SceneObject* o : identity)
            if (o->activeSelf()) shown.push_back(o->name());
        // Comparing the whole list proves both that the right four objects are visible and that no
        // other name, background or picture is.
        EXPECT_EQ(shown, (std::vector<std::string>{c.man ? "GenderM" : "GenderF", c.name, c.about, c.avatar}));
        // The identity touches no part of the case.
        EXPECT_EQ(t.p().difficult, 0.0f);
        EXPECT_FALSE(t.obj("PacientPanel").activeSelf());
    }
}

TEST(SostoyaniyaIdentity, MeTickLogsTheShortnessOfBreathText) {
    Scripted t;
    // Drops what the construction logged, so only the ticks of the next two seconds count.
    t.sink.clear();
    t.run(2.0);
    // A lower bound, so the test does not depend on whether a tick falls on the very edge of the
    // two seconds.
    EXPECT_GE(t.sink.count(t.text("S_Odishka")), 2u);
}

TEST(SostoyaniyaContent, BothLanguagesHaveEveryPatientText) {
    Scripted t;
    std::vector<std::string> keys = {"Symptoms", "GenderM", "GenderF", "DTP", "Fire", "Padenie", "UdarTokom",
                                     "Utoplenie", "NapadenieSOrujiem", "PoteryaSoznaniya", "FeelBad"};
    // rfind with position 0 tests for a prefix. Keys gathered this way would silently drop out if
    // they were renamed, which is why the total is checked below: 11 + 24 + 22 + 28 + 1 = 86.
    for (const auto& [key, text] : t.content.values())
        if (key.rfind("S_", 0) == 0 || key.rfind("condition.", 0) == 0) keys.push_back(key);
    for (int k = 1; k <= 14; ++k) {
        keys.push_back("Name" + std::to_string(k));
        keys.push_back("About" + std::to_string(k));
    }
    keys.push_back("RvotaKrovu");
    // 25 symptom phrases (one without the S_ prefix) and 22 condition names.
    EXPECT_EQ(keys.size(), 11u + 24u + 22u + 28u + 1u);
    // The key list is fixed before this loop, so both languages are held to the same set.
    for (const char* language : {"en", "ru"}) {
        Content content;
        ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, language, content).has_value()) << language;
        for (const std::string& key : keys)
            EXPECT_TRUE(content.has(key) && !content.text(key).empty()) << language << " " << key;
    }
    // Labels take their texts from the content of their names.
    EXPECT_EQ(t.obj("S_Odishka").text, t.text("S_Odishka"));
    EXPECT_EQ(t.obj("About9").text, t.text("About9"));
}

// ---- the catalogue ----

struct Operation {
    // Serves as the control to invoke and as the entry expected in the applied list.
    const char* name;
    // Number of the marker object, s1 to s22. With 0 no marker appears and the patient panel stays
    // hidden as well.
    int marker;  // 0: none
    // Amount that one application adds to difficult.
    float increment;
    // The complete set: a flag missing from this list must still be false afterwards.
    std::vector<Flag> flags;
    bool critical;
    // True when the body takes the Blood material; otherwise its material must not change.
    bool bloodied;
    // The exact number of draws. It also tells the test which draw was the last one, and so the
    // one used for pain.
    std::size_t draws;  // physiology, drawn symptoms and pain
    // Pain added is base plus scale times the last draw. A scale of 0 means that the operation
    // adds none.
    float painBase, painScale;
    // Fields left out are expected to keep their values from before the operation.
    std::map<std::string, float> sets;  // with the draws 0.1, 0.2, 0.3, ...
};

// A row can be traced by hand. Lihoradka draws 0.1 and 0.2: the first gives 37 + 20 * 0.1 / 10 =
// 37.2 degrees, the second gives pain 0 + 2 * 0.2 = 0.4. Asfiksiya uses 0.1, 0.2 and 0.3 for
// saturation, brain and heart, and its fourth draw decides a symptom. Changing the order or number
// of draws in an operation shifts the values of its row.
const std::vector<Operation> kCatalogue = {
    {"VentricalFibrillation", 1, 25, {&Sostoyaniya::VentricalFibrillationbool}, true, false, 4, 0, 0,
     {{"Blood.Sp02Real", 32.5f}, {"Brain.BrainResource", 56}, {"Heart.HeartResource", 47.5f},
      {"Heart.FebrillVentrical", 1}}},
    {"Bleeding", 2, 20, {&Sostoyaniya::Bleedingbool}, true, true, 5, 0, 12, {{"Blood.BloodLoos", 0.2f}}},
    {"TELA", 3, 30, {&Sostoyaniya::TELAbool}, true, false, 6, 0, 20,
     {{"Blood.Sp02Real", 32.5f}, {"Brain.BrainResource", 40}, {"Heart.HeartResource", 40.5f},
      {"Lungs.TELA", 0.25f}}},
    {"HOBL", 4, 15, {&Sostoyaniya::HOBLbool}, true, false, 6, 0, 6,
     {{"Blood.Sp02Real", 28}, {"Heart.HeartResource", 32}, {"Lungs.Bronhospazm", 0.45f}}},
    {"ONMK", 5, 10, {&Sostoyaniya::ONMKbool}, true, false, 6, 0, 3,
     {{"Blood.Sp02Real", 28}, {"Brain.BrainResource", 36}}},
    {"Infarct", 6, 20, {&Sostoyaniya::Infarctbool}, true, false, 3, 0, 25,
     {{"Heart.Infarctnew", 0.86f}, {"Heart.Infarct", 0.5f}}},
    {"InnerBleeding", 7, 30, {&Sostoyaniya::InnerBleedingbool}, true, false, 6, 0, 8,
     {{"Blood.InnerBloodLoos", 0.15f}}},
    {"GipoGlick", 8, 8, {&Sostoyaniya::GipoGlickbool}, true, false, 2, 0, 3,
     {{"Brain.GlukozeK", 0.015f}, {"Brain.Gipogluk", 1}}},
    {"GiperGlick", 9, 12, {&Sostoyaniya::GiperGlickbool, &Sostoyaniya::GiperGlickboolB}, false, false, 4, 0, 3,
     {{"Brain.GlukozeK", 0.015f}, {"Brain.Gipergluk", 1}}},
    {"Septical", 10, 15, {&Sostoyaniya::Septicalbool}, true, false, 5, 0, 3,
     {{"Lungs.Septical", 0.33f}, {"Brain.Temperature", 38.1f}, {"Blood.Septical", 1.9f}}},
    {"Cherepno", 11, 14, {&Sostoyaniya::Cherepnobool}, true, true, 5, 0, 8, {{"Brain.BrainResource", 32.5f}}},
    {"HeartTamponade", 12, 17, {&Sostoyaniya::HeartTamponadebool}, true, false, 2, 0, 0,
     {{"Heart.Tamponade", 0.04f}}},
    {"LungsOtek", 13, 25, {&Sostoyaniya::LungsOtekbool}, true, false, 2, 0, 0, {{"Lungs.Otek", 0.24f}}},
    {"Asfiksiya", 14, 14, {&Sostoyaniya::Asfiksiyabool}, true, false, 4, 0, 0,
     {{"Blood.Sp02Real", 27}, {"Brain.BrainResource", 47}, {"Heart.HeartResource", 47.5f},
      {"Lungs.Asfiksiya", 1}}},
    {"COpoisoning", 15, 20, {&Sostoyaniya::COpoisoningbool}, true, false, 7, 0, 13,
     {{"Blood.Sp02Real", 27}, {"Brain.BrainResource", 47}, {"Heart.HeartResource", 47.5f}, {"Lungs.CO", 0.28f}}},
    {"PneumoToraks", 16, 20, {&Sostoyaniya::PneumoToraksbool}, true, true, 3, 0, 8,
     {{"Lungs.PneumoToraks", 0.87f}}},
    {"Obmorok", 17, 5, {&Sostoyaniya::Obmorokbool}, false, false, 0, 0, 0, {}},
    {"FibrilationPredserdiy", 18, 5,
     {&Sostoyaniya::FibrilationPredserdiybool, &Sostoyaniya::FibrilationPredserdiyboolB}, false, false, 1, 0, 0,
     {{"Heart.FebrillVessel", 1}, {"Heart.FebrillVesselVrojdennaya", 1}, {"Heart.KVessel", 1}}},
    {"Stenocardiya", 19, 5, {&Sostoyaniya::Stenocardiyabool, &Sostoyaniya::StenocardiyaboolB}, false, false, 1, 8,
     8, {}},
    {"Lihoradka", 20, 7, {&Sostoyaniya::Lihoradkabool, &Sostoyaniya::LihoradkaboolB}, false, false, 2, 0, 2,
     {{"Brain.Temperature", 37.2f}}},
    {"Poisoning", 21, 5, {&Sostoyaniya::Poisoningbool, &Sostoyaniya::PoisoningboolB}, false, false, 2, 0, 4, {}},
    {"GiperCriz", 22, 6, {&Sostoyaniya::GiperCrizbool, &Sostoyaniya::GiperCrizboolB}, false, false, 2, 0, 0,
     {{"Blood.GiperCriz", 4.1f}}},
    // r = 0.1 is not above 0.5: the airway stays open.
    {"Anafilact", 0, 15, {}, false, false, 2, 0, 4, {{"Blood.Anafilact", 1}}},
};

TEST(SostoyaniyaCatalogue, EachOperationSetsItsMarkerFlagsDifficultyAndPhysiology) {
    for (const Operation& op : kCatalogue) {
        SCOPED_TRACE(op.name);
        Scripted t;
        // Twelve numbers are more than the longest row needs, which is 7, so an operation that
        // draws too often still gets known values and fails on the count. Each number differs from
        // the others, so swapped draws show up in the results.
        for (int i = 1; i <= 12; ++i) t.scripted.push(0.1f * static_cast<float>(i));
        // Starts from the real state of this scene, so the table need not repeat default values.
        std::map<std::string, float> expected = physiology(t.c());
        for (const auto& [field, value] : op.sets) expected[field] = value;
        // Pain is compared as a difference, which keeps its starting value out of the table.
        const float painBefore = t.c().brain->pain;
        const std::string material = t.obj("Telo").material;
        // Draws made while the scene was built are subtracted.
        const std::size_t drawsBefore = t.scripted.draws();

        // Goes through the control rather than the method, so the binding of the name is tested
        // too.
        ASSERT_TRUE(t.scene->controls.invoke(op.name));

        Sostoyaniya& p = t.p();
        const std::size_t draws = t.scripted.draws() - drawsBefore;
        EXPECT_EQ(draws, op.draws);
        // Comparing the whole list also shows that the operation was recorded once and triggered
        // no other.
        EXPECT_EQ(t.applied, std::vector<std::string>{op.name});
        EXPECT_EQ(p.difficult, op.increment);
        EXPECT_EQ(p.Critical, op.critical);
        for (Flag f : kAllFlags) {
            const bool set = std::find(op.flags.begin(), op.flags.end(), f) != op.flags.end();
            EXPECT_EQ(p.*f, set);
        }
        // All 22 markers are visited, so a wrong extra marker fails as well as a missing one.
        for (int m = 1; m <= 22; ++m)
            EXPECT_EQ(t.obj("s" + std::to_string(m)).activeSelf(), m == op.marker) << "s" << m;
        EXPECT_EQ(t.obj("PacientPanel").activeSelf(), op.marker != 0);
        EXPECT_EQ(t.obj("Telo").material, op.bloodied ? p.Blood : material);
        // The loop runs over the names that physiology() gives, so a name in sets must match one
        // of them exactly to be compared.
        for (const auto& [field, value] : physiology(t.c())) EXPECT_NEAR(value, expected[field], 1e-4f) << field;
        // Pain is the last draw of an operation that adds it.
        const float painDraw = 0.1f * static_cast<float>(draws);
        // For Bleeding the fifth draw is 0.5, giving 12 * 0.5 = 6; for Stenocardiya the only draw
        // is 0.1, giving 8 + 8 * 0.1 = 8.8.
        const float pain = op.painScale > 0 ? op.painBase + op.painScale * painDraw : 0.0f;
        EXPECT_NEAR(t.c().brain->pain - painBefore, pain, 1e-4f);
    }
}

TEST(SostoyaniyaCatalogue, TemperaturesAreTenthsWithHalvesToEven) {
    struct Case {
        const char* op;
        float r;
        float temperature;
    };
    // The value is rounded in tenths and added to a base: Septical gives 37.5 + 30 r / 10, so r =
    // 1 reaches 40.5, and Lihoradka gives 37 + 20 r / 10, reaching 39. The half cases would come
    // out one tenth different with another rounding rule: 0.5 would become 1 and give 37.1.
    const Case cases[] = {
        {"Septical", 0.0f, 37.5f}, {"Septical", 1.0f, 40.5f},
        {"Septical", 0.05f, 37.7f},  // 30 r = 1.5 goes to 2
        {"Lihoradka", 0.0f, 37.0f}, {"Lihoradka", 1.0f, 39.0f},
        {"Lihoradka", 0.025f, 37.0f},  // 20 r = 0.5 goes to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + std::to_string(c.r));
        Scripted t;
        // Without this number Septical would use r for the lungs and draw its temperature from
        // elsewhere.
        if (std::string(c.op) == "Septical") t.scripted.push(0.5f);  // the lungs' value comes first
        t.scripted.push(c.r);
        t.scene->controls.invoke(c.op);
        EXPECT_NEAR(t.c().brain->Temperature, c.temperature, 1e-5f);
    }
}

TEST(SostoyaniyaCatalogue, InnerBleedingAddsToEarlierLoss) {
    // The two ends of the range: the operation adds 0.1 + 0.5 r, so a loss of 0.2 becomes 0.3 or
    // 0.8. An assignment in place of the addition would give 0.1 or 0.6.
    for (float r : {0.0f, 1.0f}) {
        Scripted t;
        t.c().blood->InnerBloodLoos = 0.2f;
        t.scripted.push(r);
        t.p().InnerBleeding();
        EXPECT_NEAR(t.c().blood->InnerBloodLoos, r == 0.0f ? 0.3f : 0.8f, 1e-6f);
    }
}

TEST(SostoyaniyaCatalogue, EveryAllergicReactionAddsFifteen) {
    Scripted t;
    // The first number decides about the airway, the second sets the pain, 4 r.
    t.scripted.push({0.5f, 0.0f});  // r = 0.5 is not above 0.5
    t.p().Anafilact();
    EXPECT_FALSE(t.c().lungs->AsfiksiyaAnaf);
    t.scripted.push({0.6f, 1.0f});
    t.p().Anafilact();
    EXPECT_TRUE(t.c().lungs->AsfiksiyaAnaf);
    EXPECT_EQ(t.p().difficult, 30.0f);
    // The two reactions add 0 and 4, and the difficulty above is 15 twice.
    EXPECT_NEAR(t.c().brain->pain, 4.0f, 1e-6f);
    EXPECT_FALSE(t.p().Critical);
    // The line still holds only its heading, so this operation reports no symptom.
    EXPECT_EQ(t.obj("Symptoms").text, t.text("Symptoms"));
}

// ---- symptom line ----

TEST(SostoyaniyaSymptoms, AppendedWithThreeSpacesWhenDrawnBelowTheirChance) {
    struct Case {
        std::vector<float> symptomDraws;  // cold sweat 0.6, pale skin 0.75, shortness of breath 0.6
        std::vector<const char*> shown;
    };
    // Draws and chances are compared with a strict less-than: 0.6 misses a chance of 0.6, while
    // 0.59 and 0.74 hit 0.6 and 0.75.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {"S_HolodniyPot", "S_BlednayaKoja", "S_Odishka"}},
        {{0.6f, 0.74f, 0.59f}, {"S_BlednayaKoja", "S_Odishka"}},  // a draw equal to the chance misses
        {{1.0f, 0.75f, 0.6f}, {}},
    };
    for (const Case& c : cases) {
        Scripted t;
        // Bleeding draws the blood loss before its symptoms, so this number has to go in first.
        t.scripted.push(0.5f);  // blood loss
        for (float d : c.symptomDraws) t.scripted.push(d);
        t.p().Bleeding();
        // The expected line is built as the game builds it, heading first and then each phrase in
        // drawing order.
        std::string line = t.text("Symptoms");
        for (const char* s : c.shown) line += "   " + t.text(s);
        EXPECT_EQ(t.obj("Symptoms").text, line);
    }
}

TEST(SostoyaniyaSymptoms, TwoBleedingsMayBothReportShortnessOfBreath) {
    Scripted t;
    // Order here is blood loss, cold sweat, pale skin, shortness of breath, pain. Only the 0.0
    // lies below its chance.
    t.scripted.push({0.5f, 1.0f, 1.0f, 0.0f, 0.5f});        // external: only shortness of breath
    // The inner bleeding has one symptom more, which the second-to-last number turns off.
    t.scripted.push({0.5f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f});  // internal: shortness of breath only
    t.p().Bleeding();
    t.p().InnerBleeding();
    const std::string breath = t.text("S_Odishka");
    // Phrases are appended without looking for an earlier copy, so the same text stands twice.
    EXPECT_EQ(t.obj("Symptoms").text, t.text("Symptoms") + "   " + breath + "   " + breath);
}

// ---- several conditions ----

TEST(SostoyaniyaSeveral, LastAssignmentWinsWhileFlagsDifficultyAndPainAccumulate) {
    Scripted t;
    // Fibrillation: saturation, brain, heart, pulse symptom (shown).
    t.scripted.push({1.0f, 1.0f, 1.0f, 0.0f});
    // Asphyxia: saturation, brain, heart, bluish skin (not shown).
    t.scripted.push({0.0f, 0.0f, 0.0f, 0.9f});
    t.p().VentricalFibrillation();
    t.p().Asfiksiya();
    Sostoyaniya& p = t.p();
    // 25 for the fibrillation and 14 for the asphyxia.
    EXPECT_EQ(p.difficult, 39.0f);
    EXPECT_TRUE(p.VentricalFibrillationbool);
    EXPECT_TRUE(p.Asfiksiyabool);
    EXPECT_TRUE(p.Critical);
    // Asphyxia drew 0 three times, so the lowest values of its ranges stand here, and nothing of
    // the larger fibrillation draws is mixed in.
    EXPECT_EQ(t.c().blood->Sp02Real, 20.0f);
    EXPECT_EQ(t.c().brain->BrainResource, 35.0f);
    EXPECT_EQ(t.c().heart->HeartResource, 25.0f);
    // Asphyxia does not write this field, so the fibrillation lives on beside it.
    EXPECT_TRUE(t.c().heart->FebrillVentrical);
    EXPECT_TRUE(t.obj("s1").activeSelf());
    EXPECT_TRUE(t.obj("s14").activeSelf());
    EXPECT_EQ(t.obj("Symptoms").text,
              t.text("Symptoms") + "   " + t.text("S_Pulse") + "   " + t.text("S_BagrovoeLico"));
    EXPECT_EQ(t.applied, (std::vector<std::string>{"VentricalFibrillation", "Asfiksiya"}));
    EXPECT_TRUE(t.sink.contains("Febrillation Ventical"));

    // A second application counts again and pain adds up.
    t.scripted.push({0.5f, 0.5f});
    t.p().Stenocardiya();
    t.p().Stenocardiya();
    // Two more applications at 5 each take 39 to 49. Pain is twice 8 + 8 * 0.5 = 12, as neither
    // earlier condition added any.
    EXPECT_EQ(p.difficult, 49.0f);
    EXPECT_NEAR(t.c().brain->pain, 24.0f, 1e-5f);
}

}  // namespace
}  // namespace ulvaro
