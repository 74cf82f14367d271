/*
 * Checks the treatment actions by pressing scene controls or calling methods, then reading the
 * fields, scene objects and log lines that change. Apart from the first test, time moves only by
 * direct calls of Rhytm05, each worth half a second, so results can be worked out by counting
 * calls. Components are shared within a test, so loops over cases reset what the next case depends
 * on or build a fresh scene. The mode and equipment levels reach the actions through the store,
 * random results through queued draws.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/MainGame.h"
#include "flow/SetUpgrades.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"
#include "treatment/Actions.h"

namespace ulvaro {
namespace {

// A whole scene with scripted draws; ticks are called directly so each one is counted.
struct ActionsTest : ::testing::Test {
    // Must stay the first member: the references below bind to components that exist only once
    // this scene is built.
    test::TestScene t{1, true};
    Actions& a = *t.c().actions;
    Heart& heart = *t.c().heart;
    Blood& blood = *t.c().blood;
    Lungs& lungs = *t.c().lungs;

    // A failed ASSERT leaves only this helper, not the test that called it, so the checks after it
    // still run.
    void control(const std::string& name) { ASSERT_TRUE(t.scene->controls.invoke(name)) << name; }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) a.Rhytm05();
    }
    // Works on a finished scene because the actions look up the stored mode when they are called,
    // not when they are built.
    void setMode(int mode) { t.store.setInt(keys::Mode, mode); }
};

TEST_F(ActionsTest, StartShowsFullBagAndTicksEveryHalfSecond) {
    EXPECT_FLOAT_EQ(a.BloodAmount->textureOffsetX, 0.88f);
    // This is the bag formula at a full volume: 100 * -0.77 / 100 + 0.65 = -0.12.
    EXPECT_FLOAT_EQ(a.BloodAmount->textureOffsetY, -0.12f);

    // Stamina counts the ticks: at 0, 0.5 and 1 s.
    a.Vinoslivost = 50;
    t.c().setUpgrades->Vinoslivost = 1.5f;
    t.scheduler.setSpeed(1);
    t.run(1.0);
    // Three steps of 1.5 on top of 50; without the tick at time 0 it would be 53.
    EXPECT_FLOAT_EQ(a.Vinoslivost, 54.5f);
}

TEST_F(ActionsTest, CompressionCostsStaminaAndIsRefusedAtTwoAndAHalf) {
    struct Case {
        float stamina;
        bool done;
        float left;
    };
    // The limit itself is refused and costs nothing, while 2.6 is enough and leaves 2.6 - 2.5 =
    // 0.1.
    for (const Case& k : {Case{2.5f, false, 2.5f}, Case{2.6f, true, 0.1f}, Case{100, true, 97.5f}}) {
        SCOPED_TRACE(k.stamina);
        a.Vinoslivost = k.stamina;
        // Cleared for each case, so that a refused press cannot pass on the impulse of an earlier
        // one.
        heart.CPRimpulse = false;
        a.TeloAnimation->triggers.clear();
        // The count of rises keeps growing over the cases, so only the difference belongs to this
        // press.
        const auto rises = a.PumpSound->rises();
        control("Push");
        EXPECT_NEAR(a.Vinoslivost, k.left, 1e-6f);
        EXPECT_EQ(heart.CPRimpulse, k.done);
        EXPECT_EQ(a.PumpSound->rises() - rises, k.done ? 1u : 0u);
        EXPECT_EQ(a.TeloAnimation->triggers.size(), k.done ? 1u : 0u);
        if (k.done) {
            EXPECT_EQ(a.TeloAnimation->triggers.back(), "Start");
        }
    }

    // A full bar pays for 39 compressions in a row, then leaves exactly 2.5.
    a.Vinoslivost = 100;
    int done = 0;
    for (int i = 0; i < 45; ++i) {
        heart.CPRimpulse = false;
        a.Push();
        done += heart.CPRimpulse ? 1 : 0;
    }
    // 39 * 2.5 = 97.5, and the 2.5 left is refused, so the last 6 of the 45 tries do nothing.
    // Multiples of 2.5 are exact in float, which allows the exact comparison below.
    EXPECT_EQ(done, 39);
    EXPECT_EQ(a.Vinoslivost, 2.5f);
}

TEST_F(ActionsTest, StaminaRisesByTheEquipmentStepAndMayEndOneStepAbove100) {
    t.c().setUpgrades->Vinoslivost = 1.8f;
    a.Vinoslivost = 99.9f;
    // 99.9 is still short of 100, so the whole 1.8 is added and not cut: 101.7, drawn as a bar
    // scale of 1.017.
    a.Rhytm05();
    EXPECT_FLOAT_EQ(a.Vinoslivost, 101.7f);
    EXPECT_FLOAT_EQ(a.VInoslBar->localScale.x, 1.017f);
    EXPECT_EQ(a.VInoslBar->localScale.y, 1.0f);
    EXPECT_EQ(a.VInoslBar->localScale.z, 1.0f);
    // Above 100 no further step is added, but the surplus is not taken back either.
    ticks(3);
    EXPECT_FLOAT_EQ(a.Vinoslivost, 101.7f);

    // Without stamina equipment nothing is regained.
    t.c().setUpgrades->Vinoslivost = 0;
    a.Vinoslivost = 40;
    ticks(4);
    EXPECT_EQ(a.Vinoslivost, 40.0f);
    EXPECT_FLOAT_EQ(a.VInoslBar->localScale.x, 0.4f);
}

TEST_F(ActionsTest, ElevenSecondChargeCompletesOnThe22ndTick) {
    a.ChargeTime = 11;
    // Switched on by hand so that the completed charge can be seen to switch it off.
    a.ButtonDisable->SetActive(true);
    control("Charge");
    a.Rhytm05();
    EXPECT_EQ(a.ChargePercent->text, "5%");  // 4.55
    // With the first tick that makes 21 * 0.5 = 10.5 of 11 s, one step short of ready.
    ticks(20);
    EXPECT_TRUE(a.charging());
    EXPECT_FALSE(a.ReleasePanel->activeSelf());
    EXPECT_TRUE(a.ChargePercent->activeSelf());
    EXPECT_EQ(a.ChargeSound->rises(), 0u);

    // 22 * 0.5 = 11 s: this single tick writes the final text, hides the label and opens the
    // release panel.
    a.Rhytm05();
    EXPECT_EQ(a.ChargePercent->text, "100%");
    EXPECT_FALSE(a.ChargePercent->activeSelf());
    EXPECT_FALSE(a.charging());
    EXPECT_EQ(a.ChargeSound->rises(), 1u);
    EXPECT_TRUE(a.ChargeSound->activeSelf());
    EXPECT_FALSE(a.ButtonDisable->activeSelf());
    EXPECT_TRUE(a.Electrode->activeSelf());
    EXPECT_TRUE(a.ReleasePanel->activeSelf());
    EXPECT_FALSE(a.FebrilEnable1->activeSelf());
    EXPECT_FALSE(a.FebrilEnable2->activeSelf());
    ASSERT_EQ(a.TeloAnimation->triggers.size(), 1u);
    EXPECT_EQ(a.TeloAnimation->triggers[0], "Wait");

    // Ready stays ready: no further progress, no second completion.
    ticks(3);
    EXPECT_EQ(a.ChargeTimeTemp, 11.0f);
    EXPECT_EQ(a.ChargeSound->rises(), 1u);

    // Pressing again restarts from zero.
    control("Charge");
    a.Rhytm05();
    // One half-second step from 0; had the press kept the old 11, this would not read 0.5.
    EXPECT_EQ(a.ChargeTimeTemp, 0.5f);
}

TEST_F(ActionsTest, ChargeLabelTakesHalvesToEven) {
    // With 100 s to charge, each tick is worth exactly half a percent.
    a.ChargeTime = 100;
    a.Rhytm05();
    EXPECT_EQ(a.ChargePercent->text, "0%");  // idle
    a.Charge();
    struct Case {
        int ticks;
        const char* text;
    };
    // 0.5, 4.5, 5.5 and 6.5 of 100 s: each percentage is an exact half in float.
    int done = 0;
    // Rounding halves up would give 1, 5, 6 and 7 instead of 0, 4, 6 and 6.
    for (const Case& k : {Case{1, "0%"}, Case{9, "4%"}, Case{11, "6%"}, Case{13, "6%"}}) {
        // The case holds the total since the press, so only the missing ticks are run: 1, then 8,
        // 2 and 2.
        ticks(k.ticks - done);
        done = k.ticks;
        EXPECT_EQ(a.ChargePercent->text, k.text) << k.ticks << " ticks";
    }
}

TEST_F(ActionsTest, ReleaseShockKindByEquipmentOrRandomDraw) {
    struct Case {
        int mode;
        int defib;
        float draw;  // queued only in random mode
        bool mono;
        bool bi;
    };
    // Outside random mode, equipment 1 and 2 give the mono shock, 3 the bi shock and other levels
    // none. In mode 2 the equipment is ignored and the draw decides: 0.65 is still mono, 0.66
    // already bi.
    const Case cases[] = {
        {0, 1, 0, true, false}, {0, 2, 0, true, false},     {0, 3, 0, false, true},
        {0, 0, 0, false, false}, {0, 4, 0, false, false},   {1, 3, 0, false, true},
        {2, 3, 0.0f, true, false}, {2, 3, 0.65f, true, false}, {2, 1, 0.66f, false, true},
        {2, 1, 1.0f, false, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " defib " << k.defib << " r " << k.draw);
        setMode(k.mode);
        t.store.setInt(keys::Defib, k.defib);
        heart.DefibMono = heart.DefibBi = false;
        a.ButtonDisable->SetActive(false);
        // No draw used here is negative, so a -1 that survives shows that LittleRandom was left
        // alone.
        a.LittleRandom = -1;
        const auto draws = t.scripted.draws();
        if (k.mode == 2) t.scripted.push(k.draw);
        control("Release");
        EXPECT_EQ(heart.DefibMono, k.mono);
        EXPECT_EQ(heart.DefibBi, k.bi);
        EXPECT_TRUE(a.ButtonDisable->activeSelf());
        EXPECT_EQ(t.scripted.draws() - draws, k.mode == 2 ? 1u : 0u);
        EXPECT_EQ(a.LittleRandom, k.mode == 2 ? k.draw : -1.0f);
    }

    // The last release left it on, so it is switched off to see the control itself switch it on.
    a.ButtonDisable->SetActive(false);
    control("ButtonEnable");
    EXPECT_TRUE(a.ButtonDisable->activeSelf());
}

TEST_F(ActionsTest, BleedingControlReducesTheLossOnceOnly) {
    struct Case {
        int mode;
        int level;
        float draw;  // queued only in random mode
        float factor;
    };
    // Levels 1, 2 and 3 keep 0.8, 0.6 and 0.1 of the loss, and other levels keep all of it. In
    // mode 2 the draw picks among the same three factors, changing over between 0.32 and 0.33 and
    // between 0.65 and 0.66.
    const Case cases[] = {
        {0, 1, 0, 0.8f},     {0, 2, 0, 0.6f},     {0, 3, 0, 0.1f},     {0, 0, 0, 1.0f},
        {0, 4, 0, 1.0f},     {2, 3, 0.32f, 0.8f}, {2, 3, 0.33f, 0.6f}, {2, 1, 0.65f, 0.6f},
        {2, 1, 0.66f, 0.1f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " level " << k.level << " r " << k.draw);
        // The reduction works once per scene, so each case needs a scene of its own.
        test::TestScene fresh{1, true};
        Actions& act = *fresh.c().actions;
        Blood& b = *fresh.c().blood;
        fresh.store.setInt(keys::Mode, k.mode);
        fresh.store.setInt(keys::Blood, k.level);
        b.BloodLoos = 2.0f;
        b.InnerBloodLoos = 0.7f;
        act.AntiBleed->SetActive(false);
        // The 0 is a spare value: the second call must leave it in the queue, which the count of
        // draws confirms.
        if (k.mode == 2) fresh.scripted.push({k.draw, 0.0f});
        const auto draws = fresh.scripted.draws();

        act.StopBleed();
        EXPECT_FLOAT_EQ(b.BloodLoos, 2.0f * k.factor);
        EXPECT_TRUE(act.AntiBleed->activeSelf());
        EXPECT_TRUE(act.Blood);

        // The second bandage changes nothing and draws nothing.
        act.AntiBleed->SetActive(false);
        act.StopBleed();
        // With factor 0.8 the loss stays at 1.6; a second reduction would make it 1.28.
        EXPECT_FLOAT_EQ(b.BloodLoos, 2.0f * k.factor);
        EXPECT_TRUE(act.AntiBleed->activeSelf());
        EXPECT_EQ(b.InnerBloodLoos, 0.7f);
        EXPECT_EQ(fresh.scripted.draws() - draws, k.mode == 2 ? 1u : 0u);
        // Both calls are logged, even the one that changes no loss.
        EXPECT_EQ(fresh.sink.count("StopBleed"), 2u);
    }
}

TEST_F(ActionsTest, OnePacketRunsSeventyStepsThenTheLabelReadsX0) {
    EXPECT_FALSE(a.Struya->activeSelf());
    // The packet label is written by the tick and not by the control, so a tick comes before each
    // check of it.
    a.Rhytm05();
    EXPECT_EQ(a.PacketAmountBlood->text, "x1");

    blood.BloodVolumeActive = 40;
    control("StartInfuison");
    EXPECT_TRUE(a.Struya->activeSelf());
    EXPECT_FALSE(a.StartInfusionButton->activeSelf());
    EXPECT_TRUE(a.Infusion);
    // The start takes the packet at once and turns it into a bag of 100; no blood has moved yet.
    EXPECT_EQ(a.PacketBloodAmount, 0);
    EXPECT_EQ(a.BloodVolume, 100.0f);

    a.Rhytm05();
    EXPECT_EQ(a.PacketAmountBlood->text, "x0");
    // One step moves 0.14 into the circulation and takes 1.43 from the bag.
    EXPECT_FLOAT_EQ(blood.BloodVolumeActive, 40.14f);
    EXPECT_FLOAT_EQ(a.BloodVolume, 98.57f);
    EXPECT_FLOAT_EQ(a.BloodAmount->textureOffsetX, 0.88f);
    EXPECT_FLOAT_EQ(a.BloodAmount->textureOffsetY, 98.57f * -0.77f / 100 + 0.65f);
    EXPECT_FLOAT_EQ(a.BloodProgressBar->localScale.y, 0.9857f);
    EXPECT_EQ(a.BloodPercent->text, "99%");

    ticks(69);  // the 70th step empties the bag
    EXPECT_TRUE(a.Infusion);
    EXPECT_LE(a.BloodVolume, 0.0f);
    // 70 * 1.43 = 100.1, so the last step overshoots the bag by 0.1; the value is not cut at 0,
    // only the label shows 0%.
    EXPECT_NEAR(a.BloodVolume, -0.1f, 1e-3f);
    EXPECT_EQ(a.BloodPercent->text, "0%");
    // 40 + 70 * 0.14 = 49.8, which stays below 53, so every step added its share.
    EXPECT_NEAR(blood.BloodVolumeActive, 49.8f, 1e-3f);
    EXPECT_FALSE(a.StartInfusionButton->activeSelf());

    // The empty bag is noticed one tick late, and that tick gives no more blood.
    a.Rhytm05();  // the next tick ends the packet
    EXPECT_FALSE(a.Infusion);
    EXPECT_TRUE(a.StartInfusionButton->activeSelf());
    EXPECT_NEAR(blood.BloodVolumeActive, 49.8f, 1e-3f);

    // No packet left: only the drip stream shows.
    a.Struya->SetActive(false);
    // Holds the slightly negative rest, to show that a start without a packet does not refill the
    // bag.
    const float bag = a.BloodVolume;
    control("StartInfuison");
    EXPECT_TRUE(a.Struya->activeSelf());
    EXPECT_TRUE(a.StartInfusionButton->activeSelf());
    EXPECT_FALSE(a.Infusion);
    EXPECT_EQ(a.BloodVolume, bag);
    EXPECT_EQ(a.PacketBloodAmount, 0);
    a.Rhytm05();
    EXPECT_EQ(a.PacketAmountBlood->text, "x0");
}

TEST_F(ActionsTest, InfusionAddsOnlyWhileCirculationIsBelow53) {
    struct Case {
        float before;
        float after;
    };
    // The limit is tested before the step is added, so 52.95 still gets its 0.14 and ends above
    // 53, while 53 itself gets nothing.
    for (const Case& k : {Case{45, 45.14f}, Case{52.95f, 53.09f}, Case{53, 53}, Case{60, 60}}) {
        SCOPED_TRACE(k.before);
        // Setting the flag and the bag by hand skips the packet count, so one scene can serve all
        // four cases.
        a.Infusion = true;
        a.BloodVolume = 100;
        blood.BloodVolumeActive = k.before;
        a.Rhytm05();
        EXPECT_FLOAT_EQ(blood.BloodVolumeActive, k.after);
        EXPECT_FLOAT_EQ(a.BloodVolume, 98.57f);  // the bag empties either way
    }
}

TEST_F(ActionsTest, AutomaticVentilationGivesAnOxygenBreathEveryTick) {
    // A trial breath comes first: if it adds nothing, the checks below could not tell on from off,
    // so the test is skipped.
    lungs.OxyStore = 0;
    lungs.OxyBreath();
    if (lungs.OxyStore == 0) GTEST_SKIP() << "the lungs' oxygen breath is not part of this build";

    lungs.OxyStore = 0;
    a.Rhytm05();
    EXPECT_EQ(lungs.OxyStore, 0.0f);  // off until switched on

    control("AutoBreath");
    for (int i = 0; i < 4; ++i) {
        // Emptied before each tick, so 1.3 means exactly one breath in that tick and not a sum.
        lungs.OxyStore = 0;
        a.Rhytm05();
        EXPECT_EQ(lungs.OxyStore, 1.3f) << "tick " << i;
    }
}

TEST_F(ActionsTest, TriggerProceduresApplyTheirEffectAndClosePanels) {
    Lungs& l = lungs;
    Heart& h = heart;
    Blood& b = blood;
    MainGame& game = *t.c().mainGame;
    struct Case {
        const char* control;
        std::function<void()> setup;
        std::function<void()> check;
    };
    // The cases share one scene and run in this order, so each sets up the state it reads. Koniko
    // clears both flags, while Ochistka clears only Asfiksiya and only on a low enough draw.
    const Case cases[] = {
        {"Cryo", [&] { b.InnerBloodLoos = 0.8f; }, [&] { EXPECT_FLOAT_EQ(b.InnerBloodLoos, 0.4f); }},
        {"Koniko", [&] { l.Asfiksiya = l.AsfiksiyaAnaf = true; },
         [&] {
             EXPECT_FALSE(l.Asfiksiya);
             EXPECT_FALSE(l.AsfiksiyaAnaf);
         }},
        {"Ochistka",
         [&] {
             l.Asfiksiya = l.AsfiksiyaAnaf = true;
             t.scripted.push(0.29f);
         },
         [&] {
             EXPECT_FALSE(l.Asfiksiya);
             EXPECT_TRUE(l.AsfiksiyaAnaf);
         }},
        {"Ochistka",
         [&] {
             l.Asfiksiya = true;
             // 0.29 was low enough to clear the flag, 0.3 no longer is.
             t.scripted.push(0.3f);
         },
         [&] { EXPECT_TRUE(l.Asfiksiya); }},
        {"Promiv", [&] { a.Promivanie = false; }, [&] { EXPECT_TRUE(a.Promivanie); }},
        {"PlevralPunct", [&] { l.PneumoToraks = 0.4f; }, [&] { EXPECT_EQ(l.PneumoToraks, 0.95f); }},
        {"PericardPunct", [&] { h.Tamponade = 0.6f; }, [&] { EXPECT_EQ(h.Tamponade, 0.0f); }},
        {"VenoznDostup", [&] { game.VenoznDostup = false; }, [&] { EXPECT_TRUE(game.VenoznDostup); }},
        {"StopBleed", [&] { b.BloodLoos = 1; }, [&] { EXPECT_TRUE(a.AntiBleed->activeSelf()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.control);
        k.setup();
        // Both panels are opened first, since closing them is part of what each control must do.
        a.Block->SetActive(true);
        a.Result->SetActive(true);
        // Emptied after the setup, so the one line counted below comes from this press.
        t.sink.clear();
        control(k.control);
        k.check();
        EXPECT_FALSE(a.Block->activeSelf());
        EXPECT_FALSE(a.Result->activeSelf());
        EXPECT_EQ(t.sink.count(k.control), 1u);
    }

    // Each cryotherapy halves the internal loss again.
    b.InnerBloodLoos = 0.8f;
    control("Cryo");
    control("Cryo");
    EXPECT_FLOAT_EQ(b.InnerBloodLoos, 0.2f);
}

}  // namespace
}  // namespace ulvaro
