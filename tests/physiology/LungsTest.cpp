/*
 * Puts healthy lungs into one abnormal state at a time and checks what a single Rhytm03, Breath or
 * OxyBreath call makes of it. Rhytm03 works out perfusion from blood pressure and six factors,
 * moves those factors, sets the hypoxic drive from saturation and takes a breath once the timer
 * passes a threshold. Breaths refill OxyStore unless the airway is blocked. Tests share the
 * fixture's starting values, so loops over several cases must reset what the previous case
 * changed.
 */
#include <gtest/gtest.h>

#include "cases/Sostoyaniya.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"
#include "treatment/Drugs.h"

namespace ulvaro {

// Gives write access to two members that Lungs otherwise shows through timeToBreath() and oxyK().
// It stands outside the unnamed namespace, where the same name would be a different type from
// ulvaro::LungsProbe.
struct LungsProbe {
    static float& timeToBreath(Lungs& l) { return l.TimeToBreath; }
    static float& oxyK(Lungs& l) { return l.OxyK; }
};

namespace {

// Healthy lungs under a scripted random source, whatever the call drew.
struct LungsTest : ::testing::Test {
    test::TestScene t{1, true};
    // These references point into the scene's own objects. Members are initialised in the order
    // they are declared, so t has to stay above them.
    Lungs& lungs = *t.c().lungs;
    Blood& blood = *t.c().blood;
    Brain& brain = *t.c().brain;
    Drugs& drugs = *t.c().drugs;
    Sostoyaniya& sost = *t.c().sostoyaniya;

    LungsTest() {
        // With the six factors at 1 their product is 1, so PerfusionEff depends on the pressure
        // alone: 1.09 at the mean of 90 set below.
        lungs.TELA = lungs.Bronhospazm = lungs.Septical = lungs.Otek = lungs.CO = lungs.PneumoToraks = 1;
        lungs.Asfiksiya = lungs.AsfiksiyaAnaf = false;
        lungs.OxyStore = 1;
        LungsProbe::timeToBreath(lungs) = 0;
        blood.ArtPressureAverage = 90;
        blood.Sp02Real = 95;
        brain.BrainResource = 100;
        brain.Glukoze = 0;
        noDrugs();
        sost.Cherepnobool = false;
        t.scheduler.setSpeed(1);
    }

    void noDrugs() {
        drugs.AcizolActive = drugs.LitichActive = drugs.StreptokinazaActive = drugs.EufillinActive = 0;
    }

    // One tick with the breathing timer set so that it reads `timer` when tested.
    void tickAt(float timer, float r) {
        // Rhytm03 adds its 0.3 before it tests the timer, so the value is planted one tick short.
        LungsProbe::timeToBreath(lungs) = timer - 0.3f;
        t.scripted.push(r);
        lungs.Rhytm03();
    }
};

TEST_F(LungsTest, TicksEveryThreeTenthsOfASecond) {
    t.run(0.9);  // ticks at 0, 0.3, 0.6, 0.9; far too soon for a breath
    EXPECT_FLOAT_EQ(lungs.timeToBreath(), 1.2f);
}

TEST_F(LungsTest, PerfusionFactorFromMeanPressure) {
    struct Case {
        float map, expect;
    };
    // Up to 10 there is no perfusion, up to and including 70 it is pressure / 100, and above that
    // 1 + pressure / 1000. Hence the jump from 0.7 at 70 to 1.07001 at 70.01.
    const Case cases[] = {{-20, 0}, {5, 0}, {10, 0}, {10.5f, 0.105f}, {50, 0.5f},
                          {70, 0.7f}, {70.01f, 1.07001f}, {90, 1.09f}, {200, 1.2f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        blood.ArtPressureAverage = c.map;
        lungs.Rhytm03();
        EXPECT_FLOAT_EQ(lungs.PerfusionEff, c.expect);
    }
}

TEST_F(LungsTest, PerfusionEffIsTheProductBeforeTheFactorsMove) {
    lungs.TELA = 0.5f;
    lungs.Bronhospazm = 0.8f;
    lungs.Septical = 0.6f;
    lungs.Otek = 0.5f;
    lungs.CO = 0.9f;
    lungs.PneumoToraks = 0.8f;
    drugs.StreptokinazaActive = drugs.EufillinActive = drugs.LitichActive = drugs.AcizolActive = 7;
    // The same call both reads and moves the factors: TELA enters the product as 0.5 although it
    // leaves the tick at 0.6.
    lungs.Rhytm03();
    EXPECT_FLOAT_EQ(lungs.PerfusionEff, 1.09f * 0.5f * 0.8f * 0.6f * 0.5f * 0.9f * 0.8f);
    EXPECT_FLOAT_EQ(lungs.PneumoToraks, 0.797f);
    EXPECT_FLOAT_EQ(lungs.TELA, 0.6f);
}

TEST_F(LungsTest, EachFactorRecoversOnlyUnderItsDrug) {
    struct Case {
        const char* what;
        float Lungs::*factor;
        float Drugs::*drug;
    };
    const Case cases[] = {
        {"carbon monoxide / acizol", &Lungs::CO, &Drugs::AcizolActive},
        {"septic lung / lytic mixture", &Lungs::Septical, &Drugs::LitichActive},
        {"embolism / streptokinase", &Lungs::TELA, &Drugs::StreptokinazaActive},
        {"bronchospasm / eufillin", &Lungs::Bronhospazm, &Drugs::EufillinActive},
    };
    float Lungs::*factors[] = {&Lungs::CO, &Lungs::Septical, &Lungs::TELA, &Lungs::Bronhospazm, &Lungs::Otek};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        noDrugs();
        for (auto f : factors) lungs.*f = 0.5f;
        drugs.*(c.drug) = 7;
        lungs.Rhytm03();
        for (auto f : factors) EXPECT_FLOAT_EQ(lungs.*f, f == c.factor ? 0.6f : 0.5f);

        // The last step may carry it past 1; there it stays.
        lungs.*(c.factor) = 0.99f;
        lungs.Rhytm03();
        EXPECT_FLOAT_EQ(lungs.*(c.factor), 1.09f);
        lungs.Rhytm03();
        EXPECT_FLOAT_EQ(lungs.*(c.factor), 1.09f);
    }
    // Oedema has no cure here, whatever is given.
    drugs.AcizolActive = drugs.LitichActive = drugs.StreptokinazaActive = drugs.EufillinActive = 7;
    lungs.Rhytm03();
    EXPECT_FLOAT_EQ(lungs.Otek, 0.5f);
}

TEST_F(LungsTest, PneumothoraxKeepsWorsening) {
    lungs.PneumoToraks = 1;  // none: never changes
    for (int i = 0; i < 50; ++i) lungs.Rhytm03();
    EXPECT_EQ(lungs.PneumoToraks, 1.0f);

    lungs.PneumoToraks = 0.9f;
    lungs.Rhytm03();
    EXPECT_FLOAT_EQ(lungs.PneumoToraks, 0.897f);

    lungs.PneumoToraks = 0.95f;  // a puncture, which wears off again
    int ticks = 0;
    // Each tick takes off 0.003, so 0.95 needs 317 ticks, about 95 s, and ends near -0.001. Below
    // 0 the decline stops, so the overshoot stays under one step. The cap of 1000 keeps a decline
    // that stalls from hanging the test.
    while (lungs.PneumoToraks > 0 && ticks < 1000) {
        lungs.Rhytm03();
        ++ticks;
    }
    EXPECT_NEAR(ticks * 0.3, 95.0, 0.5);
    const float bottom = lungs.PneumoToraks;
    EXPECT_GT(bottom, -0.003f);
    lungs.Rhytm03();
    EXPECT_EQ(lungs.PneumoToraks, bottom);
}

TEST_F(LungsTest, HypoxicDrive) {
    struct Case {
        float saturation, oxyK;
    };
    // The drive is (100 - saturation) / 20, held at 1: 95 gives 5 / 20 = 0.25, and anything from
    // 80 down gives 1.
    const Case cases[] = {{20, 1}, {80, 1}, {90, 0.5f}, {95, 0.25f}, {100, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saturation);
        blood.Sp02Real = c.saturation;
        lungs.Rhytm03();
        EXPECT_FLOAT_EQ(lungs.oxyK(), c.oxyK);
    }
}

TEST_F(LungsTest, SpontaneousBreathWhenTheTimerPassesTheThreshold) {
    struct Case {
        float saturation, reserve, r, timer;
        bool breathes;
    };
    // T = 4.28 - 2 x oxyK + 0.2 x (100 - reserve) + 0.5 r fits these rows. At saturation 95 and r
    // = 0.5 that is 4.28 - 0.5 + 0.25 = 4.03, so a timer of 4.0 waits and 4.1 breathes.
    const Case cases[] = {
        {100, 100, 0, 4.2f, false},  // T = 4.28
        {100, 100, 0, 4.3f, true},
        {100, 100, 0, 4.28f, true},  // 4.28 in single precision lies just above the double threshold
        {100, 100, 1, 4.7f, false},  // T = 4.78
        {100, 100, 1, 4.8f, true},
        {80, 100, 0, 2.2f, false},   // T = 2.28
        {80, 100, 0, 2.3f, true},
        {100, 90, 0, 6.2f, false},   // T = 6.28
        {100, 90, 0, 6.3f, true},
        {95, 100, 0.5f, 4.0f, false},  // T = 4.03
        {95, 100, 0.5f, 4.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.saturation << " " << c.reserve << " r " << c.r << " t " << c.timer);
        blood.Sp02Real = c.saturation;
        brain.BrainResource = c.reserve;
        lungs.OxyStore = 0.5f;
        const auto draws = t.scripted.draws();
        tickAt(c.timer, c.r);
        EXPECT_EQ(t.scripted.draws(), draws + 1);
        EXPECT_EQ(lungs.timeToBreath() == 0, c.breathes);
        EXPECT_FLOAT_EQ(lungs.OxyStore, c.breathes ? 0.5f + 0.2f * lungs.oxyK() + 0.01f : 0.5f);
    }
}

TEST_F(LungsTest, NoOwnBreathingAtReserve85OrLess) {
    for (float reserve : {85.0f, 40.0f, -1.0f}) {
        SCOPED_TRACE(reserve);
        brain.BrainResource = reserve;
        lungs.OxyStore = 0.5f;
        const auto draws = t.scripted.draws();
        // Far beyond the thresholds of the test above, so only the reserve can be holding the
        // breath back.
        LungsProbe::timeToBreath(lungs) = 100;
        lungs.Rhytm03();
        EXPECT_EQ(t.scripted.draws(), draws);  // not even a draw
        EXPECT_FLOAT_EQ(lungs.timeToBreath(), 100.3f);
        EXPECT_FLOAT_EQ(lungs.OxyStore, 0.5f);
    }
}

TEST_F(LungsTest, LostBreathStillResetsTheTimer) {
    struct Case {
        const char* what;
        float glukoze;
        bool headInjury, asphyxia, anaphylaxis, breathes;
    };
    const Case cases[] = {
        {"glucose just above -1", -0.99f, false, false, false, true},
        {"glucose exactly -1", -1, false, false, false, false},
        {"head injury", 0, true, false, false, false},
        {"asphyxia", 0, false, true, false, false},
        {"anaphylactic airway", 0, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brain.Glukoze = c.glukoze;
        sost.Cherepnobool = c.headInjury;
        lungs.Asfiksiya = c.asphyxia;
        lungs.AsfiksiyaAnaf = c.anaphylaxis;
        lungs.OxyStore = 1.3f;  // any breath, even one moving no air, caps it at 1
        // At saturation 95 and r = 0 the threshold is 4.28 - 0.5 = 3.78, so a timer of 10 makes a
        // breath due in each row.
        tickAt(10, 0);
        EXPECT_EQ(lungs.timeToBreath(), 0.0f);
        EXPECT_FLOAT_EQ(lungs.OxyStore, c.breathes ? 1.0f : 1.3f);
    }
}

TEST_F(LungsTest, BreathRefillsByTheHypoxicDrive) {
    struct Case {
        float oxyK, before, after;
    };
    // A breath adds 0.2 x oxyK + 0.01 and then caps the store at 1: 0 + 0.05 + 0.01 = 0.06 in the
    // third row, while 0.9 + 0.21 = 1.11 is cut to 1.
    const Case cases[] = {{1, 0.5f, 0.71f}, {0, 0.5f, 0.51f}, {0.25f, 0, 0.06f}, {1, 0.9f, 1}, {0, 1.3f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.oxyK << " " << c.before);
        LungsProbe::oxyK(lungs) = c.oxyK;
        lungs.OxyStore = c.before;
        lungs.Breath();
        EXPECT_FLOAT_EQ(lungs.OxyStore, c.after);
    }
}

TEST_F(LungsTest, OxygenBreathAndTheBlockedAirway) {
    LungsProbe::oxyK(lungs) = 1;
    lungs.OxyStore = 0.4f;
    // Adds 0.9 with no cap, 0.4 + 0.9 = 1.3; the ordinary breath that follows brings the store
    // back to 1.
    lungs.OxyBreath();
    EXPECT_FLOAT_EQ(lungs.OxyStore, 1.3f);
    lungs.Breath();
    EXPECT_FLOAT_EQ(lungs.OxyStore, 1.0f);

    for (bool anaphylaxis : {false, true}) {
        SCOPED_TRACE(anaphylaxis);
        lungs.Asfiksiya = !anaphylaxis;
        lungs.AsfiksiyaAnaf = anaphylaxis;
        lungs.OxyStore = 0.4f;
        lungs.OxyBreath();
        EXPECT_FLOAT_EQ(lungs.OxyStore, 0.4f);
        lungs.Breath();  // the bag moves no air
        EXPECT_FLOAT_EQ(lungs.OxyStore, 0.4f);
    }
}

TEST_F(LungsTest, OverdrawnStoreIsLiftedToZero) {
    lungs.OxyStore = -0.02f;
    // The timer reads only 0.3 in this tick, so no breath is due and the lift to 0 is the tick's
    // own doing.
    lungs.Rhytm03();
    EXPECT_EQ(lungs.OxyStore, 0.0f);
}

}  // namespace
}  // namespace ulvaro
