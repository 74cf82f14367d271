// One call in the game scene: start in each mode, tutorial, clocks, transport,
// speed controls, investigation bar, settings and the way back.
#include <gtest/gtest.h>

#include "CallScene.h"
#include "cases/GenerateProblem.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "flow/SceneEffects.h"
#include "flow/SceneHost.h"
#include "flow/SetUpgrades.h"
#include "monitor/Interface.h"
#include "physiology/Brain.h"
#include "platform/Helpers.h"

namespace ulvaro {
namespace {

using test::CallScene;

// A stored Career of 1 means the tutorial call is done. Without it the first career call is the
// tutorial, which applies a fixed condition and opens its own panels.
auto withCareer = [](PreferenceStore& s) { s.setInt(keys::Career, 1); };

// Day and PlaingGame each go up by one as the scene starts, before the player presses anything.
// The call then waits at speed 0 until it is resumed.
TEST(CallStart, CareerCountsTheCallDrawsACaseAndWaitsPaused) {
    CallScene t(0, [](PreferenceStore& s) {
        s.setInt(keys::Career, 1);
        s.setInt(keys::Course, 2);
        s.setInt(keys::PlaingGame, 7);
        s.setInt(keys::Day, 30);
    }, 5);
    EXPECT_EQ(t.key(keys::PlaingGame), 8);
    EXPECT_EQ(t.key(keys::Day), 31);
    // Both counters must go to the store in one batch, Day first. Two separate writes, or another
    // batch after this one, would fail here.
    EXPECT_EQ(t.store.batches.back(), (std::vector<std::string>{keys::Day, keys::PlaingGame}));
    EXPECT_TRUE(t.sink.contains("CareerMode"));
    EXPECT_FALSE(t.applied.empty());
    EXPECT_NE(t.c().generateProblem->shownReason(), "none");
    EXPECT_EQ(t.scheduler.speed(), 0.0f);
    // At speed 0 five seconds of running leave game time at 0, so nothing in the patient's state
    // can move before the player resumes.
    t.run(5);
    EXPECT_EQ(t.scheduler.now(), 0.0);
    EXPECT_FALSE(t.shown("Welcome"));
    EXPECT_EQ(t.c().mainGame->MusicVar >= 1 && t.c().mainGame->MusicVar <= 3, true);
}

// With no Career stored, the call pauses three times: at the start with Welcome, at
// AmiodarTutorial, and at "show Amiodaron". The last step also writes Career = 1, so the next
// career call is an ordinary one. Each pause needs its own unPause before the next press.
TEST(CallStart, FirstCareerCallIsTheTutorialEndedByAmiodarone) {
    CallScene t(0);
    Sostoyaniya& s = *t.c().sostoyaniya;
    EXPECT_TRUE(s.FibrilationPredserdiybool);
    EXPECT_EQ(t.applied, std::vector<std::string>{"FibrilationPredserdiy"});
    EXPECT_TRUE(t.c().generateProblem->FeelBad->activeSelf());
    EXPECT_FALSE(t.shown("PacientPanel"));
    EXPECT_TRUE(t.shown("Welcome"));
    EXPECT_EQ(t.scheduler.speed(), 0.0f);

    t.press("unPause");
    t.press("AmiodarTutorial");
    EXPECT_TRUE(t.shown("AmiodaronTutorial"));
    EXPECT_EQ(t.scheduler.speed(), 0.0f);
    t.press("unPause");
    t.press("show Amiodaron");
    EXPECT_TRUE(t.shown("HomeTutorial"));
    EXPECT_EQ(t.scheduler.speed(), 0.0f);
    EXPECT_EQ(t.key(keys::Career), 1);

    // Once the tutorial is done amiodarone and its panel no longer pause the call.
    t.obj("AmiodaronTutorial").SetActive(false);
    // Both panels are hidden by hand, because otherwise the checks below could not tell a panel
    // left open from one opened again.
    t.obj("HomeTutorial").SetActive(false);
    t.press("unPause");
    t.press("show Amiodaron");
    t.press("AmiodarTutorial");
    // The speed is still 1 after both presses, so neither of them paused the call a second time.
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    EXPECT_FALSE(t.shown("HomeTutorial"));
    EXPECT_FALSE(t.shown("AmiodaronTutorial"));
}

// Only the tutorial call ends the tutorial: amiodarone given in a death or a
// random call of a new player leaves the tutorial for the first career call.
TEST(CallStart, AmiodaroneOutsideTheCareerEndsNoTutorial) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        CallScene t(mode, {}, 6);
        t.press("unPause");
        t.press("AmiodarTutorial");
        t.press("show Amiodaron");
        // This checks that the key is absent, not just its value. Even a Career written as 0 would
        // fail.
        EXPECT_FALSE(t.store.hasKey(keys::Career));
        EXPECT_EQ(t.scheduler.speed(), 1.0f);
        EXPECT_FALSE(t.shown("HomeTutorial"));
        EXPECT_FALSE(t.shown("AmiodaronTutorial"));
    }
}

TEST(CallStart, RandomModeAndUnknownModes) {
    // Random mode draws a case and waits paused like a career call, but does not log CareerMode.
    CallScene random(2, {}, 3);
    EXPECT_FALSE(random.applied.empty());
    EXPECT_EQ(random.scheduler.speed(), 0.0f);
    EXPECT_FALSE(random.sink.contains("CareerMode"));

    CallScene none(7);  // no mode: no case, no equipment, not paused
    EXPECT_TRUE(none.applied.empty());
    EXPECT_EQ(none.scheduler.speed(), 1.0f);
    EXPECT_FALSE(none.shown("IVL1"));
    EXPECT_EQ(none.c().mainGame->FillAmValue, 0.0f);
}

TEST(CallClock, TextTakesAWholeMinuteAsTheLastOneWithSixtySeconds) {
    // The expected texts fit minutes = ceil(t / 60) - 1, with the remaining seconds rounded. For
    // 120 that gives minute 1 and 60 seconds, "01:60"; for 125 minute 2 and 5 seconds. Zero falls
    // into minute -1 with 60 seconds, hence "-01:60", and -5 leaves 55 seconds there. 59.7 stays
    // in minute 0 but its seconds round up to 60.
    const std::pair<float, const char*> cases[] = {
        {1, "00:01"}, {59, "00:59"}, {59.7f, "00:60"}, {60, "00:60"}, {61, "01:01"},
        {120, "01:60"}, {125, "02:05"}, {0.4f, "00:00"}, {0, "-01:60"}, {-5, "-01:55"},
    };
    for (const auto& [t, text] : cases) EXPECT_EQ(MainGame::ClockText(t), text) << t;
}

// Death mode starts running at once, with no condition applied and no Decision shown. The clock
// adds one per tick, and the brain's death stops the call and settles the record.
TEST(DeathMode, ClockCountsUpFromTheFirstTickAndTheRecordKeepsTheShortest) {
    CallScene t(1, {}, 2);
    MainGame& g = *t.c().mainGame;
    EXPECT_EQ(t.key(keys::Death), 1);
    EXPECT_TRUE(t.shown("Timeer"));
    EXPECT_TRUE(t.shown("TimePanel"));
    EXPECT_FALSE(t.shown("Decision"));
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    EXPECT_TRUE(t.applied.empty());
    ASSERT_EQ(t.scene->cameraShake.shakes().size(), 1u);
    EXPECT_EQ(t.scene->cameraShake.shakes()[0]->magnitude, 0.2f);
    EXPECT_EQ(t.scene->cameraShake.shakes()[0]->roughness, 0.6f);
    EXPECT_EQ(t.scene->cameraShake.shakes()[0]->fadeIn, 0.1f);

    std::vector<std::string> texts;
    for (int second = 0; second < 62; ++second) {
        // The 0.01 s step catches only the immediate tick, and each later second brings one more.
        // So texts[i] shows i + 1 seconds, and after 62 rounds the clock stands at 62 with 61.01 s
        // of game time gone.
        t.scheduler.advance(second == 0 ? 0.01 : 1.0);  // the first tick comes at once
        texts.push_back(t.obj("Timeer").text);
        ASSERT_EQ(t.obj("Timeer2").text, texts.back());
    }
    EXPECT_EQ(texts[0], "00:01");
    EXPECT_EQ(texts[58], "00:59");
    EXPECT_EQ(texts[59], "00:60");
    EXPECT_EQ(texts[60], "01:01");

    // Death at the next brain tick with the clock at 62 s: the first record.
    t.c().brain->BrainResource = 0;
    // The next clock tick would come at 62 s of game time, and this run would reach 62.51 s. The
    // clock still reads 62 afterwards, so the death must stop it before that tick.
    t.run(1.5);
    ASSERT_TRUE(t.c().brain->BrainDeath);
    EXPECT_EQ(g.CurrentTime, 62.0f);
    // The record is kept twice, as seconds and as text: 62 s is "01:02". The two must stay in
    // step.
    EXPECT_EQ(t.key(keys::DeathTime), 62);
    EXPECT_EQ(t.store.getString(keys::DeathRecord), "01:02");
    EXPECT_EQ(t.key(keys::DeathKilled), 1);
    // A death in this mode opens its own panel instead of BrainDeath and the results.
    EXPECT_TRUE(t.shown("BrainDeathDeath"));
    EXPECT_FALSE(t.shown("BrainDeath"));
    EXPECT_FALSE(t.sink.contains("Results panel"));
    EXPECT_EQ(t.scheduler.speed(), 0.0f);

    // A longer call keeps the shorter record.
    CallScene longer(1, [](PreferenceStore& s) {
        s.setInt(keys::DeathTime, 40);
        s.setString(keys::DeathRecord, "00:40");
    });
    // Fifty seconds put the clock beyond the stored 40, so this death must leave both record keys
    // alone. DeathKilled still goes up, because deaths are counted whether or not they set a
    // record.
    longer.run(50);
    longer.c().brain->BrainResource = 0;
    longer.run(1);
    ASSERT_TRUE(longer.c().brain->BrainDeath);
    EXPECT_EQ(longer.key(keys::DeathTime), 40);
    EXPECT_EQ(longer.store.getString(keys::DeathRecord), "00:40");
    EXPECT_EQ(longer.key(keys::DeathKilled), 1);
}

TEST(Transport, TimeByAmbulanceLevelOrByTheRandomModeDraw) {
    struct Case {
        int mode, car;
        std::vector<float> draws;
        float time;
    };
    const Case cases[] = {
        {0, 1, {0.5f}, 210},      {0, 2, {0.0f}, 138},       {0, 2, {1.0f}, 198},
        {0, 3, {0.5f}, 150},      {0, 9, {}, 0},         {2, 1, {0.5f, 0.0f}, 180},
        {2, 3, {0.5f, 1.0f}, 240}, {2, 1, {0.32f, 0.5f}, 270}, {2, 1, {0.33f, 0.5f}, 210},
        {2, 1, {0.66f, 0.5f}, 150},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " car " << k.car << " draws " << k.draws.size());
        CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) { s.setInt(keys::Car, k.car); });
        // The mode is stored only after the scene was built without one, so the scripted draws are
        // left for the transport choice, which must read the mode when the button is pressed.
        t.store.setInt(keys::Mode, k.mode);
        for (float d : k.draws) t.scripted.push(d);
        t.press("ChooseHospital");
        MainGame& g = *t.c().mainGame;
        EXPECT_EQ(g.CurrentTime, k.time);
        // The number of draws is part of the contract: one by level, two in random mode, none for
        // the unknown level 9. An extra draw would shift every random value after it.
        EXPECT_EQ(t.scripted.draws(), k.draws.size());
        if (k.mode == 2) {
            EXPECT_EQ(g.LittleRandom, k.draws[0]);
        }
        EXPECT_TRUE(g.hospital);
        EXPECT_TRUE(t.sink.contains("Button hospital"));
        EXPECT_FALSE(t.shown("Decision"));
        EXPECT_TRUE(t.shown("TimePanel"));
        EXPECT_TRUE(t.shown("Timeer"));
        EXPECT_EQ(t.scene->cameraShake.shakes().size(), 1u);
    }
}

// The first tick comes at once, so 138 s run out 137 s after the choice. At 136.96 s there have
// been 137 ticks and one second is left; at 137.01 s the 138th tick reaches zero, hides the clock
// and opens the result.
TEST(Transport, CountdownOpensTheResultOnTheTickThatReachesZero) {
    CallScene t(CallScene::kNoMode, [](PreferenceStore& s) { s.setInt(keys::Car, 2); });
    t.scripted.push(0.0f);  // 138 s
    t.press("ChooseHospital");
    t.scheduler.advance(0.01);
    EXPECT_EQ(t.obj("Timeer").text, "02:17");
    t.run(136.95);
    EXPECT_FALSE(t.c().results->opened());
    EXPECT_EQ(t.obj("Timeer").text, "00:01");
    t.run(0.05);
    EXPECT_TRUE(t.c().results->opened());
    EXPECT_EQ(t.c().mainGame->CurrentTime, 0.0f);
    EXPECT_FALSE(t.shown("Timeer"));
    EXPECT_EQ(t.scheduler.speed(), 0.0f);
    EXPECT_TRUE(t.shown("DiagnosPanel"));
}

// An unknown level leaves a time of 0, so the first tick already ends the transport and the player
// is not stuck waiting.
TEST(Transport, UnknownLevelEndsAtTheFirstTickAndTheChoiceIsMadeOnce) {
    CallScene t(CallScene::kNoMode, [](PreferenceStore& s) { s.setInt(keys::Car, 0); });
    t.press("ChooseHospital");
    t.scheduler.advance(0.01);
    EXPECT_TRUE(t.c().results->opened());

    // A second press while the transport runs starts no second countdown, and
    // home can no longer be chosen.
    CallScene u(CallScene::kNoMode, [](PreferenceStore& s) { s.setInt(keys::Car, 3); });
    u.scripted.push(0.5f);
    u.press("ChooseHospital");
    u.press("ChooseHospital");
    u.press("ChooseHome");
    u.run(10);
    // Ten seconds hold eleven ticks, counting the immediate one, so 150 becomes 139. A second
    // countdown running alongside would have taken off more.
    EXPECT_EQ(u.c().mainGame->CurrentTime, 150.0f - 11.0f);
    EXPECT_FALSE(u.c().mainGame->home);
    EXPECT_FALSE(u.c().results->opened());
}

// Speed goes to 5 from normal speed and back to 1 from 5 or 2. Speed2X sets 2 and leaves
// SpeedObject as it was, which is why both objects show after Speed then Speed2X. A pause hides
// both objects but does not forget an earlier Speed2X: the next Speed then gives 1, not 5. The
// traces and the pulse sound object are hidden at 2 and 5 and shown at 0 and 1.
TEST(Speed, ControlsFollowTheTable) {
    struct Case {
        std::vector<const char*> presses;
        float speed;
        bool speedObject, speedObject15, traces;
    };
    const Case cases[] = {
        {{"Speed"}, 5, true, false, false},
        {{"Speed", "Speed"}, 1, false, false, true},
        {{"Speed2X"}, 2, false, true, false},
        {{"Speed2X", "Speed"}, 1, false, false, true},
        {{"Speed", "Speed2X"}, 2, true, true, false},
        {{"Pause"}, 0, false, false, true},
        {{"Pause", "Speed"}, 5, true, false, false},
        {{"Speed2X", "Pause", "Speed"}, 1, false, false, true},
        {{"Speed", "unPause"}, 1, false, false, true},
        {{"Speed", "Speed2X", "unPause"}, 1, false, false, true},
    };
    for (const Case& k : cases) {
        CallScene t(CallScene::kNoMode);
        std::string seq;
        for (const char* p : k.presses) {
            t.press(p);
            seq += std::string(p) + " ";
        }
        SCOPED_TRACE(seq);
        EXPECT_EQ(t.scheduler.speed(), k.speed);
        EXPECT_EQ(t.shown("SpeedObject"), k.speedObject);
        EXPECT_EQ(t.shown("SpeedObject15"), k.speedObject15);
        for (const char* o : {"ECGtrail", "SpO2trail", "PulseSoundBlock"}) EXPECT_EQ(t.shown(o), k.traces) << o;
    }
}

TEST(Investigation, BarCompletesAfterTheTicksOfEachTimeLevel) {
    const std::pair<int, int> cases[] = {{1, 167}, {2, 125}, {3, 91}};
    for (const auto& [time, ticks] : cases) {
        const int level = time;  // a lambda takes no structured binding before clang 16
        SCOPED_TRACE(level);
        CallScene t(CallScene::kNoMode, [&](PreferenceStore& s) { s.setInt(keys::Time, level); });
        t.c().setUpgrades->SetUpgardesF();
        MainGame& g = *t.c().mainGame;
        t.press("Pause");  // the test runs the ticks itself
        // The bar is switched on by hand so that finding it hidden at the end proves that
        // completion hid it.
        t.obj("ProgressBar").SetActive(true);
        t.obj("ProgressBargreen").SetActive(false);
        t.press("StartResearch");
        // Fifty ticks are fewer than the 91 of the fastest level, so the bar is partly filled and
        // not complete when the second start must empty it.
        for (int i = 0; i < 50; ++i) g.Rhytm01();
        t.press("StartResearch");  // a new investigation starts the bar again
        EXPECT_EQ(g.FillAm, 0.0f);
        int n = 0;
        // The limit of 1000 turns a bar that does not fill into a failed count instead of an
        // endless loop.
        while (!t.shown("ResearchResults") && n < 1000) {
            g.Rhytm01();
            ++n;
            // The completing tick resets FillAm to 0, so the red bar is compared with it only on
            // the ticks before.
            if (n < ticks) {
                ASSERT_EQ(t.obj("ProgressBarRed").fillAmount, g.FillAm);
            }
        }
        EXPECT_EQ(n, ticks);
        EXPECT_FALSE(g.Timer);
        EXPECT_EQ(g.FillAm, 0.0f);
        for (const char* o : {"ProgressBar", "ProgressBarBlue", "ProgressBarRed"}) EXPECT_FALSE(t.shown(o)) << o;
        EXPECT_FALSE(t.shown("ProgressBargreen"));  // keeps its state
    }
    // In game time: 8.35 s at the first level.
    CallScene t(CallScene::kNoMode, [](PreferenceStore& s) { s.setInt(keys::Time, 1); });
    t.c().setUpgrades->SetUpgardesF();
    // This uses up the ticks due at the very start. The 8.3 s after the press then hold 166 ticks,
    // one short of completion, and the last 0.05 s brings the 167th.
    t.run(0.05);
    t.press("StartResearch");
    t.run(8.3);
    EXPECT_FALSE(t.shown("ResearchResults"));
    t.run(0.05);
    EXPECT_TRUE(t.shown("ResearchResults"));

    // Without a known level the bar never fills.
    CallScene never(CallScene::kNoMode);
    never.press("StartResearch");
    never.run(120);
    EXPECT_FALSE(never.shown("ResearchResults"));
}

// The notice is closed by hand between the presses, so it would have to open again to be seen once
// access has been given.
TEST(Venous, NoticeOnlyWithoutAccess) {
    CallScene t(CallScene::kNoMode);
    t.press("NeedVenoznDostup");
    EXPECT_TRUE(t.shown("VenoznBlock"));
    t.obj("VenoznBlock").SetActive(false);
    t.press("show VenoznDostup");
    t.press("NeedVenoznDostup");
    EXPECT_FALSE(t.shown("VenoznBlock"));
}

TEST(Settings, SwitchesFollowTheStore) {
    CallScene t(CallScene::kNoMode);
    // Fresh store: everything on.
    EXPECT_TRUE(t.shown("MusicOff"));
    EXPECT_FALSE(t.shown("MusicOn"));
    EXPECT_TRUE(t.shown("Music"));
    EXPECT_TRUE(t.sink.contains("Shaking start"));
    // Each name serves as the store key, as the object that is switched, and as the stem of its
    // two buttons. The Off button shows while the setting is 1 and the On button while it is 0.
    const std::pair<const char*, const char*> switches[] = {
        {"SetMusic", "Music"}, {"SetSound", "Sound"}, {"SetPulse", "Pulse"}};
    for (const auto& [control, name] : switches) {
        SCOPED_TRACE(control);
        const std::string n = name;
        t.press(control, 0);
        EXPECT_EQ(t.store.getInt(name), 0);
        EXPECT_FALSE(t.shown(n + "Off"));
        EXPECT_TRUE(t.shown(n + "On"));
        EXPECT_FALSE(t.shown(n));
        t.press(control, 1);
        EXPECT_TRUE(t.shown(n + "Off"));
        EXPECT_FALSE(t.shown(n + "On"));
        EXPECT_TRUE(t.shown(n));
    }
    // The scene already logged "Shaking start" when it opened, so the log must be emptied before
    // its absence can mean anything.
    t.sink.clear();
    t.press("SetShake", 0);
    EXPECT_EQ(t.key(keys::Shake), 0);
    EXPECT_FALSE(t.sink.contains("Shaking start"));
    EXPECT_TRUE(t.shown("ShakeOff"));  // the game never switches these
}

// The readouts of a career call's first 20 s, loaded after `menuSeconds` in
// the menu (none: loaded first, as the simulator does); the random draws start
// alike at the load.
std::vector<std::string> firstReadouts(double menuSeconds) {
    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
    MemoryStore store;
    firstRunInitialisation(store);
    withCareer(store);
    store.setInt(keys::TutorialPanel, 1);
    Scheduler scheduler;
    SeededRandom random(11);
    NullSink sink;
    Log log(sink);
    SceneHost host(Services{scheduler, random, log, store, nullptr, &content});
    if (menuSeconds > 0) host.loadNow(0);
    while (host.menu() && host.sceneSeconds() < menuSeconds) host.step();
    // Steps in the menu may have drawn random numbers. Seeding again right before the load makes
    // the call's draws the same for each menu length, so a difference in the readouts can come
    // only from time carried over.
    random = SeededRandom(11);
    host.loadNow(1);
    EXPECT_EQ(scheduler.now(), 0.0);
    // A career call starts paused, so it must be resumed before the readouts can change.
    host.game()->controls.invoke("unPause");
    const Interface& m = *host.game()->central.interface;
    std::vector<std::string> out;
    while (host.sceneSeconds() < 20) {
        host.step();
        out.push_back(m.RRObject->text + " " + m.HRValue->text + " " + m.SpO2Value->text + " " + m.ADs->text);
    }
    return out;
}

// Only the store passes between scenes: the first breath interval of a call
// counts from the call's start, not from the start of the menu before it.
TEST(CallStart, GameTimeStartsAtTheLoadHoweverLongTheMenuWas) {
    const std::vector<std::string> simulated = firstReadouts(0);
    // The whole lists are compared, one readout per step, so a shift of a single step anywhere in
    // the 20 s fails.
    for (double menu : {0.5, 60.0, 300.0}) EXPECT_EQ(firstReadouts(menu), simulated) << menu << " s in the menu";
    // The breathing rate is the text before the first space of the last readout. A text that is no
    // number becomes 0 and fails the lower bound of 8.
    const int rate = parseLabelInt(simulated.back().substr(0, simulated.back().find(' '))).value_or(0);
    EXPECT_GE(rate, 8);
    EXPECT_LE(rate, 30);
}

// The career call is still paused when the player leaves, so ToMenu must set the speed back to 1
// itself. Angar = 1 is stored for the menu, and scene 0 is loaded exactly once.
TEST(Flow, ToMenuResumesAndOpensTheHangar) {
    CallScene t(0, withCareer, 4);
    t.press("ToMenu");
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    EXPECT_EQ(t.key(keys::Angar), 1);
    EXPECT_EQ(t.loader.loads, std::vector<int>{0});
}

// The slider only stores a value; the camera moves on the next frame. From 50 to 100 its z goes
// from -16.9 to -13.8.
TEST(SceneEffects, ZoomSliderLightAndTrigger) {
    CallScene t(CallScene::kNoMode);
    t.press("ScaleUI", 50);
    t.scene->frame();
    const Vec3 p = t.obj("MainCamera").position();
    EXPECT_FLOAT_EQ(p.x, -0.1f);
    EXPECT_FLOAT_EQ(p.y, 4.5f);
    EXPECT_FLOAT_EQ(p.z, -16.9f);
    t.press("ScaleUI", 100);
    t.press("Pause");
    t.scene->frame();  // the camera follows while the game is paused
    EXPECT_FLOAT_EQ(t.obj("MainCamera").position().z, -13.8f);

    EXPECT_FALSE(t.shown("Migal"));
    // Migal starts hidden and each press flips it, so two presses bring back the first state.
    t.press("ChangeLight");
    EXPECT_TRUE(t.shown("Migal"));
    t.press("ChangeLight");
    EXPECT_FALSE(t.shown("Migal"));

    t.press("TriggerDetect");
    EXPECT_TRUE(t.sink.contains("Collider enter trigger"));
}

// The hangar camera has its own handler, tested here without a scene, so both objects must be
// linked before Update() reads the slider and places the rig. Its slider is tested at 0 and 1,
// unlike the 50 and 100 of the game scene, and z goes from 57.31 down to 41.7 as the view moves
// in.
TEST(SceneEffects, HangarCameraRig) {
    SceneObject slider("ScaleUI"), rig("CameraMove");
    CameraHandler h;
    h.ScaleUI = &slider;
    h.CameraMove = &rig;
    const std::pair<float, Vec3> cases[] = {{1, {-13.3f, 3.9f, 41.7f}}, {0, {-17.1f, 1.7f, 57.31f}}};
    for (const auto& [v, want] : cases) {
        slider.sliderValue = v;
        h.Update();
        EXPECT_FLOAT_EQ(rig.position().x, want.x);
        EXPECT_FLOAT_EQ(rig.position().y, want.y);
        EXPECT_FLOAT_EQ(rig.position().z, want.z);
    }
}

}  // namespace
}  // namespace ulvaro
