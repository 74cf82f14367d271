#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/ui/Coverage.h"
#include "app/menu/MenuPanels.h"
#include "menu/MenuScene.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro::test {

namespace {

struct MenuCoverage : ::testing::Test {
    MenuCoverage() {
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
        scene = buildMenuScene(Services{scheduler, random, log, store, nullptr, &content, nullptr, nullptr});
    }
    Scheduler scheduler;
    SeededRandom random{1};
    CapturingSink sink;
    Log log{sink};
    MemoryStore store;
    Content content;
    std::unique_ptr<MenuScene> scene;
};

}  // namespace

// The table speaks of the scene as it is built: one row per object, each
// either drawn or with the reason it is not, each panel it sits on a real one.
TEST_F(MenuCoverage, EveryObjectOfTheMenuHasOneRow) {
    std::map<std::string, int> rows;
    for (const app::Coverage& row : app::menuCoverage()) {
        ++rows[row.name];
        EXPECT_NE(scene->find(row.name), nullptr) << row.name << " is not an object of the menu scene";
        EXPECT_NE(row.drawn.empty(), row.why.empty()) << row.name << ": either how it is drawn or why it is not";
        if (!row.within.empty()) {
            EXPECT_NE(scene->find(row.within), nullptr) << row.name << " within " << row.within;
        }
    }
    for (const auto& [name, count] : rows) EXPECT_EQ(count, 1) << name;
    for (const SceneObject* o : scene->objects()) EXPECT_EQ(rows.count(o->name()), 1u) << o->name() << " has no row";
    for (const char* panel : app::kMenuPanels) EXPECT_EQ(rows.count(panel), 1u) << panel;
}

// The panels over the menu are drawn one at a time, the topmost first; the
// exam only while the course card offers one.
TEST_F(MenuCoverage, OnePanelAtATimeAndItsRowsFollow) {
    auto row = [](const std::string& name) {
        for (const app::Coverage& r : app::menuCoverage())
            if (r.name == name) return r;
        return app::Coverage{};
    };
    auto wanted = [&](const char* name) { return app::wanted(app::menuCoverage(), row(name), *scene); };
    // A first launch: the language first, the tutorial behind it.
    scene->object("LanguagePanel").SetActive(true);
    scene->object("TutorialPanel").SetActive(true);
    EXPECT_STREQ(app::topMenuPanel(*scene), "LanguagePanel");
    EXPECT_TRUE(wanted("LanguagePanel"));
    EXPECT_FALSE(wanted("TutorialPanel"));
    ASSERT_TRUE(scene->controls.invoke("SetLanguage", 0));
    EXPECT_TRUE(wanted("TutorialPanel"));
    ASSERT_TRUE(scene->controls.invoke("close TutorialPanel"));
    EXPECT_EQ(app::topMenuPanel(*scene), nullptr);

    // The exam of a new player: opened, then answered wrong; the question's
    // rows sit on the exam, the explanation's on the wrong answer.
    ASSERT_TRUE(scene->controls.invoke("show ExamPanel"));
    EXPECT_STREQ(app::topMenuPanel(*scene), "ExamPanel");
    EXPECT_TRUE(wanted("ExamQuestion"));
    EXPECT_FALSE(wanted("ExamWhy"));
    scene->object("ExamWrong").SetActive(true);
    EXPECT_TRUE(wanted("ExamWhy"));
    scene->object("Exam").SetActive(false);
    EXPECT_EQ(app::topMenuPanel(*scene), nullptr);
    EXPECT_FALSE(wanted("ExamQuestion"));

    // A shop's card is drawn on its tab in the hangar only.
    EXPECT_FALSE(wanted("IVL.Buy2"));
    ASSERT_TRUE(scene->controls.invoke("ShowHangar"));
    EXPECT_TRUE(wanted("IVL.Buy2"));
    ASSERT_TRUE(scene->controls.invoke("ShowShop", 1));
    EXPECT_FALSE(wanted("IVL.Buy2"));
    EXPECT_TRUE(wanted("NotAvailableMagnia"));
}

}  // namespace ulvaro::test
