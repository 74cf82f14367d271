/*
 * Checks the brain model inside a complete test scene: glucose, pain, the pressure reflex, the
 * oxygen reserve, and death with its bookkeeping in the store. The fixture brings the patient to a
 * neutral state, a test changes a few inputs, and Rhytm05 is mostly called directly, so the other
 * components do not move between ticks. Once the reserve is used up, BrainDeath is set, the
 * scheduler stops and the store counts the loss by game mode. Tables share one patient, so their
 * loops set again whatever an earlier row may have changed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"
#include "treatment/Drugs.h"

namespace ulvaro {
namespace {

// A healthy, conscious patient with nothing given, whatever the call drew.
struct BrainTest : ::testing::Test {
    // Must stay the first member: members are initialised in the order they are declared, and the
    // references below are taken out of this scene.
    test::TestScene t;
    Brain& b = *t.c().brain;
    Blood& blood = *t.c().blood;
    Drugs& drugs = *t.c().drugs;
    Sostoyaniya& sost = *t.c().sostoyaniya;
    Lungs& lungs = *t.c().lungs;

    BrainTest() {
        b.BrainResource = 100;
        b.pain = 0;
        b.Glukoze = 0;
        b.GlukozeK = 0;
        b.Gipogluk = b.Gipergluk = false;
        b.SympaticTemp = b.Sympatic = 0;
        blood.Sp02Real = 95;
        // 80 is the point at which the pressure reflex rests, so ticks leave Sympatic at 0 unless
        // a test changes it.
        blood.ArtPressureD = 80;
        drugs.GlukozaActive = drugs.InsulinActive = drugs.NitroActive = drugs.EmoxypinActive = 0;
        sost.GiperGlickbool = sost.Stenocardiyabool = sost.ONMKbool = sost.Cherepnobool = false;
        lungs.Asfiksiya = lungs.AsfiksiyaAnaf = false;
        t.scheduler.setSpeed(1);
    }

    void die(int mode) {
        // The mode has to be stored before the tick, because that tick decides which counters the
        // death goes to.
        t.store.setInt(keys::Mode, mode);
        b.BrainResource = 0;
        blood.Sp02Real = 50;  // neither costs nor restores reserve
        b.Rhytm05();
    }
};

TEST_F(BrainTest, FallingGlucoseDriftsEveryHalfSecondOfGameTime) {
    b.Gipogluk = true;
    b.GlukozeK = 0.015f;
    // That makes 66 ticks of 0.015, or -0.99, still above -1. The one further tick in the next run
    // brings -1.005.
    t.run(32.5);  // ticks at 0, 0.5, ... 32.5
    EXPECT_GT(b.Glukoze, -1.0f);
    t.run(0.5);
    EXPECT_LT(b.Glukoze, -1.0f);
}

TEST_F(BrainTest, GlucoseRules) {
    struct Case {
        const char* what;
        bool gipo, giper, hyperCondition, angina;
        float glukozaDrug, insulinDrug, nitroDrug, start;
        float expectGlukoze, expectPain;
    };
    // A drug level of exactly 1 stops the drift on its side and leaves the value where it is.
    // Without hyperglycaemia, insulin sets the value outright: 2 becomes -0.5, and with glucose as
    // well -3 becomes 0. Nitro clears pain entirely, but only with angina.
    const Case cases[] = {
        {"falling", true, false, false, false, 0, 0, 0, 0, -0.015f, 12},
        {"falling stopped by glucose", true, false, false, false, 1, 0, 0, -0.3f, -0.3f, 12},
        {"rising", false, true, true, false, 0, 0, 0, 0, 0.015f, 12},
        {"rising stopped by insulin", false, true, true, false, 0, 1, 0, 0.4f, 0.4f, 12},
        {"insulin without hyperglycaemia", false, false, false, false, 0, 1, 0, 2, -0.5f, 12},
        {"insulin and glucose without hyperglycaemia", false, false, false, false, 1, 1, 0, -3, 0, 12},
        {"insulin level other than 1", false, false, false, false, 0, 0.5f, 0, 2, 2, 12},
        {"nitro for angina", false, false, false, true, 0, 0, 0.5f, 0, 0, 0},
        {"nitro without angina", false, false, false, false, 0, 0, 0.5f, 0, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.Gipogluk = c.gipo;
        b.Gipergluk = c.giper;
        b.GlukozeK = 0.015f;
        b.Glukoze = c.start;
        b.pain = 12;
        sost.GiperGlickbool = c.hyperCondition;
        sost.Stenocardiyabool = c.angina;
        drugs.GlukozaActive = c.glukozaDrug;
        drugs.InsulinActive = c.insulinDrug;
        drugs.NitroActive = c.nitroDrug;
        b.Rhytm05();
        EXPECT_FLOAT_EQ(b.Glukoze, c.expectGlukoze);
        b.Rhytm05();  // holds there tick after tick, unless drifting
        // Rows with either drift flag are left out, because an unopposed drift takes a further
        // 0.015 step on the second tick, from -0.015 to -0.03.
        if (!c.gipo && !c.giper) {
            EXPECT_FLOAT_EQ(b.Glukoze, c.expectGlukoze);
        }
        EXPECT_FLOAT_EQ(b.pain, c.expectPain);
    }
}

TEST_F(BrainTest, DeathOutsideDeathModeCountsTheLoss) {
    struct Case {
        int mode, killed, last10, expectKilled, expectLast10;
    };
    constexpr int top = std::numeric_limits<std::int32_t>::max();
    // A counter already at the top (a tampered or restored store) stays there.
    const Case cases[] = {{0, 3, 6, 4, 5}, {2, 0, 2, 1, 1}, {0, 7, 1, 8, 1}, {0, top, 6, top, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " last10 " << c.last10);
        // BrainDeath blocks a second count and a death sets the speed to 0, so both must be undone
        // before the next row.
        b.BrainDeath = false;  // a new patient
        t.scheduler.setSpeed(1);
        t.store.setInt(keys::Killed, c.killed);
        t.store.setInt(keys::Last10, c.last10);
        // These two belong to death mode. Values other than 0 make any write to them in the other
        // modes visible.
        t.store.setInt(keys::DeathKilled, 4);
        t.store.setInt(keys::DeathTime, 1000000);
        die(c.mode);  // a reserve of exactly 0 is death
        EXPECT_TRUE(b.BrainDeath);
        EXPECT_EQ(t.store.getInt(keys::Killed), c.expectKilled);
        EXPECT_EQ(t.store.getInt(keys::Last10), c.expectLast10);
        EXPECT_EQ(t.store.getInt(keys::DeathKilled), 4);
        EXPECT_EQ(t.store.getInt(keys::DeathTime), 1000000);
        EXPECT_EQ(t.scheduler.speed(), 0.0f);
    }
}

TEST_F(BrainTest, DeathIsCountedOnceEvenIfTicksGoOn) {
    t.store.setInt(keys::Killed, 2);
    t.store.setInt(keys::Last10, 6);
    die(0);
    // Death stopped the scheduler. Starting it again lets both the direct call and the scheduled
    // ticks meet a patient who is already dead.
    t.scheduler.setSpeed(1);
    b.BrainResource = -3;
    b.Rhytm05();
    t.run(2);
    EXPECT_EQ(t.store.getInt(keys::Killed), 3);
    EXPECT_EQ(t.store.getInt(keys::Last10), 5);
}

TEST_F(BrainTest, ReserveAboveZeroIsAlive) {
    t.store.setInt(keys::Killed, 2);
    b.BrainResource = 0.001f;
    blood.Sp02Real = 50;
    b.Rhytm05();
    EXPECT_FALSE(b.BrainDeath);
    EXPECT_EQ(t.store.getInt(keys::Killed), 2);
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
}

TEST_F(BrainTest, DeathModeKeepsTheShortestTime) {
    struct Case {
        int storedTime;
        float clock;
        int expectTime;
        const char* expectRecord;
    };
    // The unrounded clock is compared with the stored whole seconds, and it must be strictly less.
    // Only then is it rounded for storing, with halves going to the even number: 124.5 becomes 124
    // and 125.5 becomes 126. Comparing rounded values would miss the last row, where 125.7 beats
    // 126 but is stored as 126 again.
    const Case cases[] = {
        {1000000, 125, 125, "02:05"},  // first record
        {200, 125, 125, "02:05"},
        {125, 125, 125, "old"},     // equal is no new record
        {100, 125, 100, "old"},
        {125, 124.5f, 124, "02:05"},  // a half goes to the even second
        {200, 125.5f, 126, "02:05"},
        {126, 125.7f, 126, "02:05"},  // shorter, though it rounds to the same second
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedTime << " vs " << c.clock);
        b.BrainDeath = false;
        t.scheduler.setSpeed(1);
        t.store.setInt(keys::Killed, 5);
        t.store.setInt(keys::Last10, 6);
        t.store.setInt(keys::DeathKilled, 2);
        t.store.setInt(keys::DeathTime, c.storedTime);
        // A marker no clock would show: if it is still there after the death, no record was
        // written.
        t.store.setString(keys::DeathRecord, "old");
        t.c().mainGame->CurrentTime = c.clock;
        // The stored text is copied from this label, not made from CurrentTime, which is why the
        // row at 124.5 seconds also expects "02:05".
        t.c().mainGame->Timeer2->text = "02:05";
        die(1);
        EXPECT_EQ(t.store.getInt(keys::DeathKilled), 3);
        EXPECT_EQ(t.store.getInt(keys::DeathTime), c.expectTime);
        EXPECT_EQ(t.store.getString(keys::DeathRecord), c.expectRecord);
        EXPECT_EQ(t.store.getInt(keys::Killed), 5);
        EXPECT_EQ(t.store.getInt(keys::Last10), 6);
        EXPECT_EQ(t.scheduler.speed(), 0.0f);
        // A new record lands with the count of its death.
        std::vector<std::string> together{keys::DeathKilled};
        if (std::string(c.expectRecord) != "old") together = {keys::DeathKilled, keys::DeathRecord, keys::DeathTime};
        // Only the last batch is looked at. All three keys must be in it, so a record cannot be
        // stored without the death that set it.
        EXPECT_EQ(t.store.batches.back(), together);
    }
}

TEST_F(BrainTest, ConsciousnessPanelShowsExactlyOne) {
    struct Case {
        float reserve, pain;
        const char* panel;
    };
    // A reserve of 99 or less means unconscious, whatever the pain. Above that the upper limits
    // for pain are 1, 5, 10 and 15, each included in the milder level. The panel is chosen before
    // the tick restores any reserve: at saturation 95 a reserve of 99 would otherwise rise above
    // the limit and show "Net".
    const Case cases[] = {
        {99, 0, "BezSoznaniya"},   {99, 30, "BezSoznaniya"}, {-5, 0, "BezSoznaniya"},
        {99.01f, 0, "Net"},        {100, 1, "Net"},          {100, 1.01f, "Slabaya"},
        {100, 5, "Slabaya"},       {100, 5.01f, "Srednya"},  {100, 10, "Srednya"},
        {100, 10.01f, "Silnaya"},  {100, 15, "Silnaya"},     {100, 15.01f, "OchenSilnaya"},
    };
    const char* panels[] = {"BezSoznaniya", "OchenSilnaya", "Silnaya", "Srednya", "Slabaya", "Net"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reserve << " / " << c.pain);
        b.BrainResource = c.reserve;
        b.pain = c.pain;
        b.Rhytm05();
        for (const char* name : panels)
            EXPECT_EQ(t.scene->object(name).activeSelf(), std::string(name) == c.panel) << name;
    }
}

TEST_F(BrainTest, PainSound) {
    struct Case {
        const char* what;
        float reserve, pain, glukoze;
        bool headInjury, asphyxia, anaphylaxis, sounds;
    };
    // The sound needs a reserve of at least 97, pain of at least 10 and glucose of at least -1,
    // with no head injury and neither kind of asphyxia. Each silent row breaks just one of these
    // conditions. As with the panels, the reserve is judged before it recovers, or 96.99 would
    // pass.
    const Case cases[] = {
        {"pain 10 at reserve 97", 97, 10, 0, false, false, false, true},
        {"reserve below 97", 96.99f, 20, 0, false, false, false, false},
        {"pain below 10", 100, 9.99f, 0, false, false, false, false},
        {"glucose exactly -1", 100, 12, -1, false, false, false, true},
        {"glucose below -1", 100, 12, -1.01f, false, false, false, false},
        {"head injury", 100, 12, 0, true, false, false, false},
        {"asphyxia", 100, 12, 0, false, true, false, false},
        {"anaphylactic airway", 100, 12, 0, false, false, true, false},
    };
    SceneObject& sound = t.scene->object("PainSound");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.BrainResource = c.reserve;
        b.pain = c.pain;
        b.Glukoze = c.glukoze;
        sost.Cherepnobool = c.headInjury;
        lungs.Asfiksiya = c.asphyxia;
        lungs.AsfiksiyaAnaf = c.anaphylaxis;
        b.Rhytm05();
        EXPECT_EQ(sound.activeSelf(), c.sounds);
    }
    // A moaning patient keeps moaning without the sound restarting every tick.
    b.BrainResource = 100;
    b.pain = 12;
    b.Glukoze = 0;
    sost.Cherepnobool = lungs.Asfiksiya = lungs.AsfiksiyaAnaf = false;
    b.Rhytm05();
    // Counted after a tick that already left the sound on, so any further rise would mean it was
    // switched off and on again.
    const auto rises = sound.rises();
    b.Rhytm05();
    EXPECT_EQ(sound.rises(), rises);
}

TEST_F(BrainTest, BaroreflexFollowsTheDiastolic) {
    struct Case {
        float diastolic, firstTemp, firstSympatic, settledTemp, settledSympatic;
    };
    // The target is (80 - diastolic) / 80, and SympaticTemp covers a fifth of the remaining
    // distance per tick. At 60 the target is 0.25 and the first step 0.05. Sympatic is 1.3 times
    // that value, limited to -1 and 1, so 0.05 gives 0.065 while a settled 1 gives 1 and not 1.3.
    const Case cases[] = {
        {80, 0, 0, 0, 0},
        {0, 0.2f, 0.26f, 1, 1},
        {160, -0.2f, -0.26f, -1, -1},
        {60, 0.05f, 0.065f, 0.25f, 0.325f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diastolic);
        b.SympaticTemp = 0;
        blood.ArtPressureD = c.diastolic;
        b.Rhytm05();
        EXPECT_FLOAT_EQ(b.SympaticTemp, c.firstTemp);
        EXPECT_FLOAT_EQ(b.Sympatic, c.firstSympatic);
        // Each tick leaves 0.8 of the gap, so after a hundred more nothing measurable remains. The
        // diastolic holds still meanwhile, because only the brain is ticked.
        for (int i = 0; i < 100; ++i) b.Rhytm05();
        EXPECT_NEAR(b.SympaticTemp, c.settledTemp, 1e-4);
        EXPECT_NEAR(b.Sympatic, c.settledSympatic, 1e-4);
        EXPECT_LE(b.Sympatic, 1.0f);
        EXPECT_GE(b.Sympatic, -1.0f);
    }
}

TEST_F(BrainTest, OxygenAndStrokeMoveTheReserve) {
    struct Case {
        const char* what;
        float saturation, reserve;
        bool stroke;
        float emoxypin, expect;
    };
    // Oxygen changes the reserve by 0.3 * (saturation - 50) / 50, so 0 costs 0.3 and 75 restores
    // 0.15. Growth needs a reserve below 100 but is not cut off there: 99.95 becomes 100.1 and
    // then stays. A stroke costs 0.5, or 0.35 with emoxypin at 1, and adds to hypoxia: 90 - 0.3 -
    // 0.5 = 89.2. The stroke row ends at exactly 99.5, so fullness is judged before the stroke
    // takes its share.
    const Case cases[] = {
        {"no oxygen", 0, 100, false, 0, 99.7f},
        {"half way", 25, 100, false, 0, 99.85f},
        {"exactly 50", 50, 90, false, 0, 90},
        {"recovering", 100, 90, false, 0, 90.3f},
        {"may overshoot 100 once", 75, 99.95f, false, 0, 100.1f},
        {"full stops growing", 100, 100.1f, false, 0, 100.1f},
        {"stroke", 95, 100, true, 0, 99.5f},
        {"stroke with emoxypin", 95, 100, true, 1, 99.65f},
        {"stroke and hypoxia", 0, 90, true, 0, 89.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        blood.Sp02Real = c.saturation;
        b.BrainResource = c.reserve;
        sost.ONMKbool = c.stroke;
        drugs.EmoxypinActive = c.emoxypin;
        b.Rhytm05();
        EXPECT_FLOAT_EQ(b.BrainResource, c.expect);
    }
}

}  // namespace
}  // namespace ulvaro
