// Menu start, statistics, bonuses, the mode buttons and the loading screen.
#include <limits>

#include "flow/SceneHost.h"
#include "menu/MenuStartScript.h"
#include "MenuFixture.h"

namespace ulvaro::test {
namespace {

using Fixture = MenuFixture;

// Starts the menu over a prepared store and checks what it writes, which objects it shows and when
// it asks for a scene. A test fills the store before build(), because the start decides from it
// which view, offers and markers appear; press() then works a control and run() moves game time on
// in 0.05 s steps. With the fixture's loader a scene load is only recorded. Tests that need the
// scene really replaced step a SceneHost instead.
TEST_F(Fixture, FirstLaunchFillsTheStoreWithExactlyTheFirstRunValuesAndOpensTheTitleScreen) {
    build();
    std::map<std::string, PreferenceStore::Value> expected;
    for (const auto& w : firstRunValues()) expected[w.key] = w.value;
    EXPECT_EQ(store.all(), expected);
    EXPECT_FALSE(store.hasKey(keys::Angar));
    EXPECT_FALSE(store.hasKey(keys::Career));
    for (const char* on : {"PanelOn1", "PanelOn2", "PanelOff0", "LanguagePanel", "TutorialPanel", "Music", "Opacity",
                           "Carma3", "StartPanel", "HeyPanel"})
        EXPECT_TRUE(shown(on)) << on;
    for (const char* off : {"PanelOff1", "PanelOff2", "MusicStart", "Bonus1", "Carma1", "Carma2", "Carma4", "Carma5"})
        EXPECT_FALSE(shown(off)) << off;
    EXPECT_EQ(at("Day").text, "1");
    EXPECT_EQ(at("Saved").text, "0");
    EXPECT_EQ(at("Killed").text, "0");
    EXPECT_EQ(at("DeathRecord").text, "-");
    EXPECT_EQ(at("Progress").sliderValue, 0.0f);
    run(0.05);
    EXPECT_EQ(at("Money").text, "5$");
    EXPECT_EQ(at("Money1").text, "5$");
}

TEST_F(Fixture, AStoreWithOlderProgressIsOnlyCompletedAndNeverReinitialised) {
    // This key marks the store as already played, so the start fills in what is missing and leaves
    // the rest alone.
    store.setInt(keys::GameEverPlayed, 1);
    store.setInt(keys::Money, 777);
    store.setInt(keys::Day, 40);
    build();
    // The three keys set above plus Last10, Saved and Killed; one more would mean that first-run
    // values had slipped in.
    EXPECT_EQ(store.all().size(), 6u);
    EXPECT_EQ(store.getInt(keys::Money), 777);
    EXPECT_EQ(store.getInt(keys::Last10), 6);
    EXPECT_TRUE(store.hasKey(keys::Saved));
    EXPECT_TRUE(store.hasKey(keys::Killed));
    EXPECT_FALSE(shown("LanguagePanel"));
    EXPECT_EQ(at("Day").text, "40");
}

// A store that cannot be read at the menu start holds a player's progress
// for all the menu knows: it is never given the first-run values, nothing is
// written to it, and it tells that it failed (the program then stops).
TEST_F(Fixture, AStoreThatCannotBeReadIsNeverTakenForANewOne) {
    // An older store, without "Saved": the older-store step must not write either.
    store.setInt(keys::Day, 50);
    store.setInt(keys::Money, 999);
    store.setInt(keys::Defib, 3);
    store.setInt(keys::GameEverPlayed, 1);
    // The contents and the write count are both taken before reads begin to fail, so the setup's
    // own writes are not counted.
    const auto before = store.all();
    const int writes = store.writes;
    store.readsFail = true;
    build();
    EXPECT_FALSE(store.ok());
    EXPECT_EQ(store.all(), before);
    // The count also catches a write that would leave the contents as they were.
    EXPECT_EQ(store.writes, writes) << "the menu start tried to write";
    EXPECT_FALSE(shown("LanguagePanel"));
}

TEST_F(Fixture, ReturningFromACallOpensTheHangarViewAndFadesInAfterItsDelay) {
    returningPlayer();
    store.setInt(keys::Angar, 1);
    store.setInt(keys::Day, 9);
    build();
    // The start uses the mark up, so the next start opens the title screen again.
    EXPECT_EQ(store.getInt(keys::Angar), 0);
    EXPECT_TRUE(sink.contains("Angar"));
    EXPECT_TRUE(shown("MusicStart"));
    EXPECT_TRUE(shown("PanelOff1"));
    for (const char* off : {"HeyPanel", "StartPanel", "PanelOn1", "PanelOn2", "PanelOff2", "LanguagePanel"})
        EXPECT_FALSE(shown(off)) << off;
    EXPECT_EQ(at("Day").text, "9");

    SceneObject& overlay = at("Opacity");
    // A copy, since overlay is a reference and its colour changes as the fade runs.
    const Color before = overlay.color;
    run(1.25);  // nothing before 1.3 s
    EXPECT_EQ(overlay.color, before);
    EXPECT_EQ(scene->menuStart->alpha, 1.0f);
    run(0.05);  // first step at 1.3 s
    // Each step takes 0.02 off the opacity, so the first leaves 0.98.
    EXPECT_EQ(overlay.color, (Color{1, 1, 1, 0.98f}));
    // Fifty steps of 0.02 add up to the whole opacity; the fiftieth falls at 1.3 + 49 * 0.05 =
    // 3.75 s.
    run(49 * 0.05);  // fifty steps in all
    EXPECT_LT(overlay.color.a, 1e-6f);
    EXPECT_GE(overlay.color.a, 0.0f);
    EXPECT_TRUE(overlay.activeSelf());
    // Single precision leaves a trace of opacity after the fiftieth step, so
    // one more step takes it below 0 and the next hides the overlay.
    run(0.05);
    EXPECT_TRUE(overlay.activeSelf());
    run(0.05);
    EXPECT_FALSE(overlay.activeSelf());
    // The fade must not bring the overlay back once it is hidden.
    run(1);
    EXPECT_FALSE(overlay.activeSelf());
}

TEST_F(Fixture, TheTitleScreenStartsNoFade) {
    returningPlayer();
    build();
    // Well past 3.85 s, when the fade after a call would have hidden the overlay.
    run(5);
    EXPECT_EQ(scene->menuStart->alpha, 1.0f);
    EXPECT_TRUE(shown("Opacity"));
}

TEST_F(Fixture, BonusOffersFollowTheCallsBegunUntilTaken) {
    struct Case {
        int calls;
        std::array<int, 3> taken;
        std::array<bool, 3> offered;
    };
    // Both sides of each threshold are tried: 5 and 6 calls for the first bonus, 11 and 12 for the
    // second, 16 and 17 for the third. An offer stays open as the calls go on, and taking one
    // bonus hides that one alone.
    const Case cases[] = {
        {5, {0, 0, 0}, {false, false, false}},  {6, {0, 0, 0}, {true, false, false}},
        {11, {0, 0, 0}, {true, false, false}},  {12, {0, 0, 0}, {true, true, false}},
        {12, {1, 0, 0}, {false, true, false}},  {16, {0, 0, 0}, {true, true, false}},
        {17, {0, 0, 0}, {true, true, true}},    {17, {1, 1, 0}, {false, false, true}},
        {90, {1, 1, 1}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        // The store outlives each build, so it is emptied and given the first-run values again
        // before each case.
        store.deleteAll();
        returningPlayer();
        store.setInt(keys::PlaingGame, c.calls);
        store.setInt(keys::Bonus1, c.taken[0]);
        store.setInt(keys::Bonus2, c.taken[1]);
        store.setInt(keys::Bonus3, c.taken[2]);
        build();
        EXPECT_EQ(shown("Bonus1"), c.offered[0]);
        EXPECT_EQ(shown("Bonus2"), c.offered[1]);
        EXPECT_EQ(shown("Bonus3"), c.offered[2]);
    }
}

TEST_F(Fixture, OneReputationMarkerForEachLast10) {
    // Entry 0 is a filler so that Last10 can be the index. Two values share a marker, (Last10 + 1)
    // / 2 in whole numbers: 7 gives 4, and 6 gives 3.
    const int marker[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};  // by Last10 1 to 10
    for (int last10 = 1; last10 <= 10; ++last10) {
        SCOPED_TRACE(last10);
        store.deleteAll();
        returningPlayer();
        store.setInt(keys::Last10, last10);
        build();
        // Checks all five markers, so a second one left showing fails as well.
        for (int m = 1; m <= 5; ++m) EXPECT_EQ(shown("Carma" + std::to_string(m)), m == marker[last10]) << m;
    }
}

TEST_F(Fixture, BonusesMoneyButtonsAndTheirLimits) {
    returningPlayer();
    build();
    // Set after build(), so the button has to work from the balance in the store at the time of
    // the press.
    store.setInt(keys::Money, 10);
    press("Bonus", 1);
    // The first bonus is worth 250.
    EXPECT_EQ(store.getInt(keys::Money), 260);
    EXPECT_EQ(store.getInt(keys::Bonus1), 1);
    press("Bonus", 2);
    press("Bonus", 3);
    // The second and third bonus together add 550 to the 260.
    EXPECT_EQ(store.getInt(keys::Money), 810);
    EXPECT_EQ(store.getInt(keys::Bonus2), 1);
    EXPECT_EQ(store.getInt(keys::Bonus3), 1);
    press("Bonus", 1);  // the operation itself never tests the key
    EXPECT_EQ(store.getInt(keys::Money), 1060);
    // A number without a bonus changes nothing.
    for (int other : {0, 4, -1}) press("Bonus", other);
    EXPECT_EQ(store.getInt(keys::Money), 1060);
    press("Money1500");
    // The button adds 1550, whatever its name says: 1060 becomes 2610.
    EXPECT_EQ(store.getInt(keys::Money), 2610);
    press("Money0");
    EXPECT_EQ(store.getInt(keys::Money), 0);
    // A balance at the top of the range stays there instead of wrapping round.
    store.setInt(keys::Money, std::numeric_limits<std::int32_t>::max() - 100);
    press("Money1500");
    // Only 100 was left below the limit, so the sum stops at the largest 32-bit value.
    EXPECT_EQ(store.getInt(keys::Money), std::numeric_limits<std::int32_t>::max());
    press("TutorialPanelF");
    EXPECT_EQ(store.getInt(keys::TutorialPanel), 1);
    EXPECT_TRUE(shown("TutorialPanel"));  // the game does not close it
}

// The money of a bonus lands with the mark that it was taken, or neither does.
TEST_F(Fixture, ABonusLandsWithItsMarkOrNotAtAll) {
    returningPlayer();
    build();
    store.setInt(keys::Money, 10);
    press("Bonus", 2);
    // Mark and money go out in one batch. The names are compared in order, so the mark has to come
    // first.
    EXPECT_EQ(store.batches.back(), (std::vector<std::string>{keys::Bonus2, keys::Money}));
    const auto before = store.all();
    // Makes the very next write fail, the one for the third bonus. An unchanged store then shows
    // that neither half was kept.
    store.failWrite = store.writes + 1;
    press("Bonus", 3);
    EXPECT_EQ(store.all(), before);
    EXPECT_EQ(store.getInt(keys::Bonus3), 0);
}

TEST_F(Fixture, AModeButtonLoadsTheGameSceneOnTheThirdTickAfterIt) {
    // The start timer ticks at 0, 1, 2 ... s of game time.
    for (double pressAt : {0.05, 0.95}) {
        SCOPED_TRACE(pressAt);
        store.deleteAll();
        // The loader belongs to the fixture and would still hold the load of the round before.
        loader.loads.clear();
        returningPlayer();
        random.push(0.0f);  // picture 1
        build();
        run(pressAt);
        press("LoadLevel", 2);
        EXPECT_EQ(store.getInt(keys::Mode), 2);
        EXPECT_TRUE(sink.contains("2"));
        EXPECT_TRUE(shown("Load"));
        EXPECT_TRUE(shown("Load1"));
        // Brings the clock to 2.9 s after the build, just short of the third tick, with Timer at
        // 2.
        run(2.9 - pressAt);
        EXPECT_TRUE(loader.loads.empty());
        EXPECT_EQ(scene->menuStart->Timer, 2);
        run(0.1);
        ASSERT_EQ(loader.loads.size(), 1u);
        EXPECT_EQ(loader.loads[0].index, 1);
        EXPECT_FALSE(loader.loads[0].async);
        // Measured from the build, so the check holds wherever the game clock stood when the round
        // began.
        EXPECT_NEAR(loader.loads[0].at - started, 3.0, 1e-9);
        EXPECT_EQ(scheduler.speed(), 1.0f);
    }
}

TEST_F(Fixture, PressingAgainKeepsThePictureAndTheLastModeWins) {
    returningPlayer();
    // 0.99 * 13 = 12.87 falls in the last of thirteen equal bands, numbered from 1.
    random.push(0.99f);  // picture 13
    build();
    press("LoadLevel", 0);
    EXPECT_TRUE(shown("Load13"));
    run(1.05);  // Timer 1 now: no new picture
    press("LoadLevel", 1);
    EXPECT_TRUE(shown("Load13"));
    // The second press must not draw again; a new draw could swap the picture while it is on
    // screen.
    EXPECT_EQ(random.draws(), 1u);
    // Reaches 3.05 s, past the third tick counted from the build; the second press does not start
    // the wait over.
    run(2);
    ASSERT_FALSE(loader.loads.empty());
    EXPECT_EQ(store.getInt(keys::Mode), 1);
}

TEST_F(Fixture, EachLoadingPictureHasItsDraw) {
    returningPlayer();
    build();
    for (int n = 1; n <= 13; ++n) {
        // Aims at the middle of band n, away from rounding at its edges: n = 7 gives 6.5 / 13 =
        // 0.5.
        random.push((static_cast<float>(n) - 0.5f) / 13.0f);
        // Called directly and with no time passing between calls, so each call draws a new
        // picture.
        scene->menuStart->Loading();
        // Looks at all thirteen, so the picture of the round before must have been hidden.
        for (int p = 1; p <= 13; ++p) EXPECT_EQ(shown("Load" + std::to_string(p)), p == n) << n << " " << p;
    }
}

TEST_F(Fixture, ResetEmptiesTheStoreAndTheReloadedMenuStartsANewPlayer) {
    returningPlayer();
    store.setInt(keys::Career, 1);
    store.setInt(keys::Money, 900);
    store.setInt(keys::Mode, 2);
    SceneHost host(services());
    host.loadNow(0);
    ASSERT_NE(host.menu(), nullptr);
    host.menu()->controls.invoke("Sbros");
    // The control empties the store at once; the first-run values come back only with the reload
    // below.
    EXPECT_TRUE(store.all().empty());
    host.step();  // the reload happens at the end of the step
    // Asked for again, since the reload replaces the scene and a pointer from before the step
    // would be stale.
    ASSERT_NE(host.menu(), nullptr);
    std::map<std::string, PreferenceStore::Value> expected;
    for (const auto& w : firstRunValues()) expected[w.key] = w.value;
    EXPECT_EQ(store.all(), expected);
    EXPECT_TRUE(host.menu()->find("LanguagePanel")->activeSelf());
}

TEST_F(Fixture, TheLanguageChoiceIsKeptApartAndClosesItsPanel) {
    build();
    ASSERT_TRUE(shown("LanguagePanel"));
    // Neither an unknown number nor a missing one is a choice, so no key is written and the panel
    // stays open.
    press("SetLanguage", 5);
    press("SetLanguage");
    EXPECT_FALSE(store.hasKey(keys::Language));
    EXPECT_TRUE(shown("LanguagePanel"));
    press("SetLanguage", 1);
    EXPECT_EQ(store.getString(keys::Language), "ru");
    EXPECT_FALSE(shown("LanguagePanel"));
    // The next start is no first launch: no panel, and the choice stays.
    build();
    EXPECT_FALSE(shown("LanguagePanel"));
    EXPECT_EQ(store.getString(keys::Language), "ru");
    // The language can still be changed after the first launch, with the panel closed: 0 is "en",
    // 1 is "ru".
    press("SetLanguage", 0);
    EXPECT_EQ(store.getString(keys::Language), "en");
}

TEST_F(Fixture, TheTitleScreenAndTheHangarViewSwapBothWays) {
    returningPlayer();
    build();
    press("ShowHangar");
    for (const char* off : {"StartPanel", "PanelOn1", "PanelOn2"}) EXPECT_FALSE(shown(off)) << off;
    EXPECT_TRUE(shown("PanelOff1"));
    press("ShowTitle");
    for (const char* on : {"StartPanel", "PanelOn1", "PanelOn2"}) EXPECT_TRUE(shown(on)) << on;
    EXPECT_FALSE(shown("PanelOff1"));
    // Switching views leaves Angar at 0, so the next start still opens the title screen.
    EXPECT_EQ(store.getInt(keys::Angar), 0);
}

TEST_F(Fixture, TheHostGoesFromTheMenuToTheGameScene) {
    returningPlayer();
    SceneHost host(services());
    host.loadNow(0);
    EXPECT_EQ(host.current(), host.menu());
    host.current()->controls.invoke("LoadLevel", 1);
    // The limit of 240 steps makes a load that never comes fail the next check instead of looping
    // for ever.
    for (int i = 0; i < 4 * 60 && host.currentIndex() == 0; ++i) host.step();
    EXPECT_EQ(host.currentIndex(), 1);
    // The host holds one scene at a time, so the menu is gone once the game scene is in.
    EXPECT_EQ(host.menu(), nullptr);
    ASSERT_NE(host.game(), nullptr);
    EXPECT_EQ(host.current(), host.game());
}

TEST_F(Fixture, EveryMenuOperationIsAControl) {
    build();
    // Controls are found by these exact strings. Several shops have a Buy2F, and the prefix before
    // the dot tells them apart.
    const char* names[] = {"LoadLevel", "Loading", "StartStartScreen", "Bonus", "TutorialPanelF", "Money0",
                           "Money1500", "Sbros", "IVL.Buy2F", "IVL.Buy3F", "Infusion.Buy2F", "Infusion.Buy3F",
                           "BloodStop.Buy2F", "BloodStop.Buy3F", "Car.Buy2F", "Car.Buy3F", "Defibrill.Buy2F",
                           "Defibrill.Buy3F", "TimeS.Buy2F", "Vinoslivost.Buy2F", "Buy1F", "Buy2F", "Buy3F",
                           "Buy4F", "Buy5F", "PassExam", "AnswerExam", "BuyMagnia", "BuyLitich", "BuyInsulin",
                           "BuyMorpine", "BuyEufulim", "BuyEtamzilat", "BuyNitro", "BuyGlukoza",
                           "BuyStreptokinaza", "BuyGeparin", "BuyActivUgol", "BuyEmoxypin", "BuyDopamin",
                           "BuyAcizol", "RateApp", "Facebook", "VK", "ContactMe", "MoreGame1", "MoreGame2",
                           "MoreGame3"};
    // Checks only that the name is registered; nothing is pressed.
    for (const char* n : names) EXPECT_TRUE(scene->controls.has(n)) << n;
}

}  // namespace
}  // namespace ulvaro::test
