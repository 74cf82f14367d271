// The menu's panels, shop tabs, settings and hangar camera as scene state.
#include "flow/SceneHost.h"
#include "MenuFixture.h"

namespace ulvaro::test {
namespace {

using Panels = MenuFixture;

TEST_F(Panels, PanelsOpenAndCloseByTheirControls) {
    returningPlayer();
    build();
    for (const char* panel : {"SettingsPanel", "ResetConfirm"}) {
        SCOPED_TRACE(panel);
        EXPECT_FALSE(shown(panel));
        ASSERT_TRUE(press(std::string("show ") + panel));
        EXPECT_TRUE(shown(panel));
        ASSERT_TRUE(press(std::string("close ") + panel));
        EXPECT_FALSE(shown(panel));
    }
}

// The exam opens only while the course card offers one, and closes once passed.
TEST_F(Panels, TheExamOpensWhileOfferedAndClosesWhenPassed) {
    returningPlayer();
    build();
    ASSERT_TRUE(shown("Exam"));
    press("show ExamPanel");
    EXPECT_TRUE(shown("ExamPanel"));
    press("PassExam");
    EXPECT_FALSE(shown("Exam"));
    EXPECT_FALSE(shown("ExamPanel"));
    press("show ExamPanel");
    EXPECT_FALSE(shown("ExamPanel"));

    // Passed by its answers: the last right one closes it.
    store.setInt(keys::Money, 1000);
    press("Buy1F");
    press("show ExamPanel");
    ASSERT_TRUE(shown("ExamPanel"));
    const int questions = content.integerOr("Exam1.Questions", 0);
    ASSERT_GT(questions, 0);
    for (int n = 1; n <= questions; ++n) press("AnswerExam", content.integerOr("Exam1." + std::to_string(n) + ".Right", 0));
    EXPECT_EQ(store.getInt(keys::Course), 1);
    EXPECT_FALSE(shown("ExamPanel"));
}

TEST_F(Panels, OneShopTabAtATime) {
    returningPlayer();
    build();
    const char* tabs[] = {"EquipmentShop", "DrugShop", "CourseShop"};
    auto open = [&] {
        std::string s;
        for (const char* t : tabs) s += shown(t) ? "1" : "0";
        return s;
    };
    EXPECT_EQ(open(), "100");
    const struct {
        std::optional<int> tab;
        const char* after;
    } cases[] = {{2, "001"}, {1, "010"}, {3, "010"}, {-1, "010"}, {std::nullopt, "010"}, {0, "100"}};
    for (const auto& c : cases) {
        press("ShowShop", c.tab);
        EXPECT_EQ(open(), c.after) << (c.tab ? *c.tab : 99);
    }
}

// The player's switches are the store keys the calls read; the menu's own
// music and sounds follow at once, and a start follows the store.
TEST_F(Panels, SwitchesWriteTheirKeysAndTheMenuFollows) {
    returningPlayer();
    build();
    const struct {
        const char* control;
        const char* key;
        const char* follows;
    } switches[] = {{"SetMusic", keys::Music, "Music"},
                    {"SetSound", keys::Sound, "Sound"},
                    {"SetPulse", keys::Pulse, nullptr},
                    {"SetShake", keys::Shake, nullptr}};
    for (const auto& s : switches) {
        SCOPED_TRACE(s.control);
        ASSERT_TRUE(press(s.control, 0));
        EXPECT_EQ(store.getInt(s.key), 0);
        if (s.follows) {
            EXPECT_FALSE(shown(s.follows));
        }
        press(s.control, 7);
        press(s.control);
        EXPECT_EQ(store.getInt(s.key), 0);  // only 0 and 1 are switch positions
        press(s.control, 1);
        EXPECT_EQ(store.getInt(s.key), 1);
        if (s.follows) {
            EXPECT_TRUE(shown(s.follows));
        }
    }
    store.setInt(keys::Sound, 0);
    build();
    EXPECT_FALSE(shown("Sound"));
}

// The hangar's camera rig follows the zoom slider every frame.
TEST_F(Panels, TheHangarRigFollowsTheZoomEachFrame) {
    returningPlayer();
    SceneHost host(services());
    host.loadNow(0);
    MenuScene& menu = *host.menu();
    const SceneObject& rig = *menu.find("CameraMove");
    EXPECT_EQ(rig.position(), (Vec3{-17.1f, 1.7f, 57.31f}));
    const struct {
        int percent;
        Vec3 at;
    } cases[] = {{100, {-13.3f, 3.9f, 41.7f}}, {150, {-13.3f, 3.9f, 41.7f}}, {-5, {-17.1f, 1.7f, 57.31f}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(menu.controls.invoke("ScaleUI", c.percent));
        host.step();
        EXPECT_NEAR(rig.position().x, c.at.x, 1e-4) << c.percent;
        EXPECT_NEAR(rig.position().y, c.at.y, 1e-4) << c.percent;
        EXPECT_NEAR(rig.position().z, c.at.z, 1e-4) << c.percent;
    }
    menu.controls.invoke("ScaleUI", 50);
    host.step();
    EXPECT_NEAR(rig.position().z, 15.61f * 0.5f + 41.7f, 1e-4);
}

}  // namespace
}  // namespace ulvaro::test
