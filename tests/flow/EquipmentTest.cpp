// Equipment of the call from the store, per course, and drawn in random mode.
#include <gtest/gtest.h>

#include "CallScene.h"
#include "flow/MainGame.h"
#include "flow/SetUpgrades.h"
#include "treatment/Actions.h"

namespace ulvaro {
namespace {

using test::CallScene;

// The order matters: shownCourseControls reports names in this order, and the tests compare whole
// vectors, so an expected list with the same names in another order fails.
const char* const kCourseControls[] = {"Actionkonikotomiya", "ResearchInsult", "ActionPlevral",  "ResearchHeart",
                                       "ActionPericard",     "ResearchGlukoze", "ResearchCO",    "ActionCryo",
                                       "ActionProm",         "ResearchLungs"};

// Walks the fixed list rather than the scene, so a control not listed above goes unnoticed. A
// listed name the scene lacks makes shown throw, which fails the test instead of counting as
// hidden.
std::vector<std::string> shownCourseControls(CallScene& t) {
    std::vector<std::string> out;
    for (const char* name : kCourseControls)
        if (t.shown(name)) out.push_back(name);
    return out;
}

// The test never calls SetUpgardesF itself, so these values must already be in place once the
// scene is built.
TEST(Equipment, FreshStoreFitsOutTheFirstLevels) {
    CallScene t(0);  // the first career call
    const Actions& a = *t.c().actions;
    EXPECT_TRUE(t.shown("IVL1"));
    EXPECT_FALSE(t.shown("IVL2"));
    EXPECT_FALSE(t.shown("IVL3"));
    EXPECT_TRUE(t.shown("Bleed1"));
    EXPECT_TRUE(t.shown("Defib1"));
    EXPECT_FALSE(t.shown("Defib2"));
    // The 3 packets here and the charge time of 31 differ from the 1 and 30 that remain when no
    // level matches, so these checks show that level 1 was really applied.
    EXPECT_EQ(a.PacketBloodAmount, 3);
    EXPECT_EQ(a.InfusionSpeed, 1.0f);
    EXPECT_EQ(a.ChargeTime, 31.0f);
    EXPECT_EQ(t.c().setUpgrades->Vinoslivost, 1.3f);
    EXPECT_EQ(t.c().mainGame->FillAmValue, 0.006f);
    EXPECT_TRUE(shownCourseControls(t).empty());  // "Course" -1
    for (SceneObject* drug : t.c().setUpgrades->Kuplenno) EXPECT_FALSE(drug->activeSelf()) << drug->name();
}

TEST(Equipment, LevelsTwoAndThreeAndUnknownLevels) {
    struct Case {
        int level;
        const char *ivl, *bleed, *defib;
        int packets;
        float speed, charge, stamina, fill;
    };
    const Case cases[] = {
        {2, "IVL2", "Bleed2", "Defib2", 5, 1.5f, 21, 1.5f, 0.008f},
        {3, "IVL3", "Bleed3", "Defib3", 7, 2.0f, 11, 1.8f, 0.011f},
    };
    const char* const levelKeys[] = {keys::IVL, keys::Blood, keys::Infusion, keys::Defib, keys::Vinoslivost,
                                     keys::Time};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        // Runs inside the constructor, after the first-run values and before the scene is built,
        // so the levels replace those values and capturing k by reference is sound.
        CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) {
            for (const char* key : levelKeys) s.setInt(key, k.level);
        });
        t.obj("IVL1").SetActive(true);  // the other levels are hidden
        t.c().setUpgrades->SetUpgardesF();
        const Actions& a = *t.c().actions;
        EXPECT_TRUE(t.shown(k.ivl));
        EXPECT_FALSE(t.shown("IVL1"));
        EXPECT_TRUE(t.shown(k.bleed));
        EXPECT_TRUE(t.shown(k.defib));
        EXPECT_EQ(a.PacketBloodAmount, k.packets);
        // Floats are compared exactly, here and below, so a value reached by arithmetic that
        // rounds differently would fail.
        EXPECT_EQ(a.InfusionSpeed, k.speed);
        EXPECT_EQ(a.ChargeTime, k.charge);
        EXPECT_EQ(t.c().setUpgrades->Vinoslivost, k.stamina);
        EXPECT_EQ(t.c().mainGame->FillAmValue, k.fill);
    }
    // A level outside 1..3 leaves the scene and the defaults alone.
    CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) {
        for (const char* key : levelKeys) s.setInt(key, 4);
    });
    // Switched on by hand so that a pass which hides every level before looking for a match would
    // be caught.
    t.obj("IVL2").SetActive(true);
    t.c().setUpgrades->SetUpgardesF();
    EXPECT_TRUE(t.shown("IVL2"));
    for (const char* o : {"IVL1", "IVL3", "Bleed1", "Bleed2", "Bleed3", "Defib1", "Defib2", "Defib3"})
        EXPECT_FALSE(t.shown(o)) << o;
    EXPECT_EQ(t.c().actions->PacketBloodAmount, 1);
    EXPECT_EQ(t.c().actions->ChargeTime, 30.0f);
    EXPECT_EQ(t.c().mainGame->FillAmValue, 0.0f);
}

TEST(Equipment, CoursesShowTheirInvestigationsAndProcedures) {
    using V = std::vector<std::string>;
    const V six = {"Actionkonikotomiya", "ResearchInsult", "ActionPlevral",
                   "ResearchHeart",      "ActionPericard", "ResearchGlukoze"};
    // Both start as copies of the six, since the courses add up: 6 + 3 = 9 for course 4, and one
    // more makes 10 for course 5. The additions keep the order of kCourseControls.
    V nine = six, ten = six;
    nine.insert(nine.end(), {"ResearchCO", "ActionCryo", "ActionProm"});
    ten.insert(ten.end(), {"ResearchCO", "ActionCryo", "ActionProm", "ResearchLungs"});
    const std::pair<int, V> cases[] = {
        {-1, {}}, {0, {}}, {1, {"Actionkonikotomiya"}}, {2, {"Actionkonikotomiya", "ResearchInsult", "ActionPlevral"}},
        {3, six}, {4, nine}, {5, ten}, {6, {}},
    };
    for (const auto& [level, want] : cases) {
        const int course = level;  // a lambda takes no structured binding before clang 16
        SCOPED_TRACE(course);
        // A new scene for each course, so nothing shown by a lower one can carry over into the
        // next comparison.
        CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) { s.setInt(keys::Course, course); });
        t.c().setUpgrades->SetUpgardesF();
        EXPECT_EQ(shownCourseControls(t), want);
    }
}

TEST(Equipment, OnlyAPermitOfOneShowsItsDrug) {
    for (std::size_t i = 0; i < SetUpgrades::kBoughtDrugs.size(); ++i) {
        const char* key = SetUpgrades::kBoughtDrugs[i];
        SCOPED_TRACE(key);
        // The 2 tells a test for exactly one from a test for any nonzero value: with 2 every drug
        // must stay hidden.
        for (int value : {1, 2}) {
            CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) { s.setInt(key, value); });
            t.c().setUpgrades->SetUpgardesF();
            for (std::size_t j = 0; j < SetUpgrades::kBoughtDrugs.size(); ++j)
                EXPECT_EQ(t.c().setUpgrades->Kuplenno[j]->activeSelf(), value == 1 && j == i) << value;
            // Finds the drug by its object name as well, which ties the position in Kuplenno to
            // the store key and not just to the order of the list.
            EXPECT_EQ(t.shown(std::string("Kuplenno") + key), value == 1);
        }
    }
}

TEST(Equipment, RandomSetUpDrawsATierPerStepAndEachDrug) {
    CallScene t(CallScene::kNoMode);
    // ventilation, bleeding, infusion, defibrillator, stamina, bar, tools
    t.scripted.push({0.33f, 0.66f, 0.32f, 0.5f, 0.9f, 0.0f, 0.33f});
    // Drugs at odd positions draw 0.51 and are shown, those at even positions draw exactly 0.5 and
    // stay hidden, so the draw must be above one half.
    for (int i = 0; i < 14; ++i) t.scripted.push(i % 2 ? 0.51f : 0.5f);
    SetUpgrades& u = *t.c().setUpgrades;
    u.SetRandomUpgardesF();
    // Seven tiers plus 14 drugs make 21. The count matters because a draw beyond the queued
    // numbers would quietly get 0.5.
    EXPECT_EQ(t.scripted.draws(), 21u);
    // The draws sit on the edges of the tiers: 0.33 already gives tier 2 and 0.66 tier 3, while
    // 0.32 for the infusion still gives tier 1, hence 3 packets at speed 1.0.
    EXPECT_TRUE(t.shown("IVL2"));
    EXPECT_FALSE(t.shown("IVL1"));
    EXPECT_FALSE(t.shown("IVL3"));
    EXPECT_TRUE(t.shown("Bleed3"));
    EXPECT_EQ(t.c().actions->PacketBloodAmount, 3);
    EXPECT_EQ(t.c().actions->InfusionSpeed, 1.0f);
    EXPECT_TRUE(t.shown("Defib2"));
    EXPECT_EQ(t.c().actions->ChargeTime, 21.0f);
    EXPECT_EQ(u.Vinoslivost, 1.8f);
    EXPECT_EQ(t.c().mainGame->FillAmValue, 0.006f);
    // Keeps the tools' draw, the seventh, and is not overwritten by the drug draws that follow.
    EXPECT_EQ(u.LittleRandom, 0.33f);
    EXPECT_EQ(shownCourseControls(t),
              (std::vector<std::string>{"Actionkonikotomiya", "ResearchInsult", "ActionPlevral", "ResearchHeart",
                                        "ActionPericard", "ResearchGlukoze", "ResearchCO", "ActionCryo",
                                        "ActionProm"}));
    for (std::size_t i = 0; i < u.Kuplenno.size(); ++i) EXPECT_EQ(u.Kuplenno[i]->activeSelf(), i % 2 == 1) << i;

    // Tier 3 of the tools adds the lung auscultation; tier 1 only the six.
    for (const auto& [r, lungs, co] : {std::tuple{0.66f, true, true}, std::tuple{0.2f, false, false}}) {
        CallScene s(CallScene::kNoMode);
        // Six middling draws fill the earlier steps so that r lands on the tools; the drugs then
        // draw the default 0.5.
        s.scripted.push({0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, r});
        s.c().setUpgrades->SetRandomUpgardesF();
        EXPECT_EQ(s.shown("ResearchLungs"), lungs) << r;
        EXPECT_EQ(s.shown("ResearchCO"), co) << r;
        EXPECT_TRUE(s.shown("ResearchHeart"));
    }
}

}  // namespace
}  // namespace ulvaro
