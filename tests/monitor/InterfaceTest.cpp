/*
 * Tests the patient monitor by setting fields of the heart, blood, brain and lungs by hand and
 * reading back its labels, traces and alarm objects. The monitor's periodic methods are either
 * called directly or, after Start(), run by the scheduler as its clock advances. ECG() finds beats
 * in the heart's voltage, and each beat feeds the rate windows and the pressure labels. Rhytm02()
 * gathers the saturation samples that Rhytm1() turns into a readout. The alarms judge the label
 * texts, so a label must be filled before its alarm is called.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "support/TestScene.h"

namespace ulvaro {

// Lets the tests reach fields they do not read from the monitor directly. It sits outside the
// unnamed namespace because a type in there would be local to this file and no other file could
// name it.
struct InterfaceProbe {
    static std::vector<float> counters(const Interface& m) {
        return {m.HRSummA, m.HRSummB, m.HRSummC, m.HRSummD, m.HRSummE};
    }
    static float waitHR(const Interface& m) { return m.waitHR; }
    static float& timer(Interface& m) { return m.timer; }
    static bool armed(const Interface& m) { return m.ImpulseReady; }
};

namespace {

// The monitor wired into a game scene over patient components that never
// start: their fields stay where a test puts them and nothing else ticks.
struct Rig {
    // Members are built in this order: the log needs the sink, and the scene is given the
    // scheduler, random source, log and store, so these have to come before it.
    Scheduler scheduler;
    ScriptedRandom random;
    CapturingSink sink;
    Log log{sink};
    MemoryStore store;
    GameScene scene{Services{scheduler, random, log, store}};
    Heart heart;
    Blood blood;
    ulvaro::Brain brain;
    Lungs lungs;
    Sostoyaniya sostoyaniya;
    Interface* m = nullptr;

    Rig() {
        CentralObject& c = scene.central;
        c.heart = &heart;
        c.blood = &blood;
        c.brain = &brain;
        c.lungs = &lungs;
        c.sostoyaniya = &sostoyaniya;
        wireMonitor(scene);
        m = c.interface;
    }

    // Runs game time up to t seconds, every tick due by then included.
    void until(double t) { scheduler.advance(t - scheduler.now() + 1e-7); }

    // Runs one monitor step at this voltage. A beat takes two of them, one below 3 to arm the
    // detector and one above 3.
    void beatAt(float voltage) {
        heart.Voltage = voltage;
        m->ECG();
    }
};

struct Monitor : ::testing::Test, Rig {};

TEST_F(Monitor, BeatIsAnUpwardCrossingOfThreeAfterBeingBelow) {
    blood.ArtPressureD = 80;
    blood.ArtPressureAverage = 93.5f;
    heart.PumpForceExport = 1.2f;
    // The value for the one beat, which adds 4 * 0.25 to the systolic pressure; steps without a
    // beat must draw nothing.
    random.push(0.25f);
    const std::vector<float> start = InterfaceProbe::counters(*m);

    beatAt(5);  // not armed yet at start
    beatAt(2);
    EXPECT_TRUE(InterfaceProbe::armed(*m));
    beatAt(3);  // touching 3 is no beat and keeps the detector armed
    EXPECT_TRUE(InterfaceProbe::armed(*m));
    EXPECT_EQ(InterfaceProbe::counters(*m), start);
    EXPECT_EQ(random.draws(), 0u);
    EXPECT_FALSE(m->HRObject->activeSelf());

    InterfaceProbe::timer(*m) = 0.5f;
    beatAt(3.2f);
    // 80 + 40 * 1.2 * 80 / 80 + 4 * 0.25 - 2
    EXPECT_FLOAT_EQ(blood.ArtPressureS, 127.0f);
    EXPECT_EQ(random.draws(), 1u);
    // The windows start at 9, 7, 5, 3 and 1, and a beat adds one to each of them.
    EXPECT_EQ(InterfaceProbe::counters(*m), (std::vector<float>{10, 8, 6, 4, 2}));
    EXPECT_TRUE(m->HRObject->activeSelf());
    EXPECT_FLOAT_EQ(InterfaceProbe::waitHR(*m), 2.0f);
    EXPECT_FLOAT_EQ(InterfaceProbe::timer(*m), 4.0f);
    EXPECT_EQ(m->ADs->text, "127/80");
    EXPECT_EQ(m->ADmean->text, "94");
    EXPECT_FALSE(InterfaceProbe::armed(*m));

    beatAt(6);  // still high: the same deflection counts once
    beatAt(13);
    EXPECT_EQ(InterfaceProbe::counters(*m), (std::vector<float>{10, 8, 6, 4, 2}));
    beatAt(-1);
    beatAt(7);
    EXPECT_EQ(InterfaceProbe::counters(*m), (std::vector<float>{11, 9, 7, 5, 3}));
}

// Each reading multiplies one window by 6 to get beats per minute, then clears it. The starting
// values 9, 7, 5, 3 and 1 give 54 down to 6; from 10 s on the windows come round again and, with
// no beats, read 0.
TEST_F(Monitor, HeartRateWindowsReadEveryTwoSecondsAndFallToZeroInAsystole) {
    m->Start();
    std::vector<std::string> shown;
    for (double t = 0; t <= 14; t += 2) {
        until(t);
        shown.push_back(m->HRValue->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"54", "42", "30", "18", "6", "0", "0", "0"}));
}

TEST_F(Monitor, HeartRateWindowsCountTheBeatsOfTheLastTenSeconds) {
    m->Start();
    until(1);
    heart.Voltage = 5;  // one beat at 1.05 s, in every window
    until(1.05);
    heart.Voltage = 0;
    until(2);
    EXPECT_EQ(m->HRValue->text, "48");  // (7 + 1) * 6
    // At 8 s the fifth window is read for the first time, so its starting 1 still counts. At 10 s
    // the first window comes round again and holds the beat alone.
    until(8);
    EXPECT_EQ(m->HRValue->text, "12");  // (1 + 1) * 6
    until(10);
    EXPECT_EQ(m->HRValue->text, "6");  // window A restarted at 0 s
    until(12);
    EXPECT_EQ(m->HRValue->text, "0");
}

TEST_F(Monitor, PressureLabels) {
    struct Case {
        float s, d, mean;
        const char* ads;
        const char* adMean;
    };
    // The diastolic pressure decides for both labels: at 12 they show dashes even with a systolic
    // of 40, and at 12.5 the numbers appear.
    const Case cases[] = {
        {40, 12, 20, "--/--", "--"},
        {40, 0, 10, "--/--", "--"},
        {40, 12.5f, 20.5f, "40/12", "20"},  // halves go to the even neighbour
        {120.5f, 80.4f, 93.5f, "120/80", "94"},
        {121.5f, 79.6f, 90.49f, "122/80", "90"},
    };
    for (const Case& k : cases) {
        blood.ArtPressureS = k.s;
        blood.ArtPressureD = k.d;
        blood.ArtPressureAverage = k.mean;
        m->Pressure();
        EXPECT_EQ(m->ADs->text, k.ads) << k.d;
        EXPECT_EQ(m->ADmean->text, k.adMean) << k.d;
    }
}

TEST_F(Monitor, Rhytm02RefreshesPressureAfterQuietCapsAndSamplesSaturation) {
    blood.ArtPressureS = 100;
    blood.ArtPressureD = 60;
    blood.ArtPressureAverage = 73;
    blood.Sp02Real = 104;
    for (int i = 0; i < 7; ++i) m->Rhytm02();
    EXPECT_EQ(m->ADs->text, "");  // 1.4 s without a beat: no refresh yet
    m->Rhytm02();
    EXPECT_EQ(m->ADs->text, "100/60");
    blood.ArtPressureD = 11;
    m->Rhytm02();
    EXPECT_EQ(m->ADs->text, "--/--");  // every 0.2 s from then on
    EXPECT_FLOAT_EQ(blood.Sp02Real, 100.0f);
    // Nine calls added 100 each: the value is cut from 104 to 100 before it is added.
    EXPECT_FLOAT_EQ(m->SummSp02, 900.0f);

    blood.ArtPressureD = 60;
    beatAt(1);
    beatAt(5);
    ASSERT_TRUE(m->HRObject->activeSelf());
    m->Rhytm02();
    EXPECT_TRUE(m->HRObject->activeSelf());
    m->Rhytm02();
    EXPECT_FALSE(m->HRObject->activeSelf());
}

TEST_F(Monitor, SaturationReadoutIsTheTwoSecondMeanPlusTwo) {
    struct Case {
        float sat;
        const char* shown;
    };
    // The readout is capped, so 100 + 2 still shows 100, while 59.5 + 2 = 61.5 rounds to 62. Near
    // zero the 2 is not added: 1.05 reads 1, not 3.
    const Case cases[] = {{98, "100"}, {100, "100"}, {120, "100"}, {50, "52"}, {59.5f, "62"}, {1.05f, "1"}, {0, "0"}};
    for (const Case& k : cases) {
        blood.Sp02Real = k.sat;
        // Ten samples fill the two seconds; Rhytm1() then shows the mean and clears the sum, so
        // each case starts from zero.
        for (int i = 0; i < 10; ++i) m->Rhytm02();
        m->Rhytm1();
        EXPECT_EQ(m->SpO2Value->text, k.shown) << k.sat;
        EXPECT_EQ(m->SummSp02, 0.0f);
    }
}

// Breath() works from the last four intervals, which start at 2 s each, and counts the newest
// twice. That makes five terms, so the rate per minute is 60 * 5 = 300 over their sum.
TEST_F(Monitor, RespiratoryRateWeighsTheNewestIntervalTwice) {
    const std::pair<double, const char*> breaths[] = {
        {3, "25"},  // 300 / (3 + 3 + 2 + 2 + 2)
        {6, "23"},  // 300 / (3 + 3 + 3 + 2 + 2)
        {9, "21"},  // 300 / (3 + 3 + 3 + 3 + 2)
        {10, "27"}, // 300 / (1 + 1 + 3 + 3 + 3)
    };
    for (const auto& [t, shown] : breaths) {
        until(t);
        m->Breath();
        EXPECT_EQ(m->RRObject->text, shown) << t;
    }
}

// Zero intervals push out the starting ones: 300 / 6 = 50, 300 / 4 = 75, 300 / 2 = 150. After that
// the sum is 0, and the last rate stays instead of a division by zero.
TEST_F(Monitor, BreathsAtOneInstantKeepTheLastRate) {
    // Time stopped: the intervals run out to zero and give no rate.
    for (const char* shown : {"50", "75", "150", "150", "150"}) {
        m->Breath();
        EXPECT_EQ(m->RRObject->text, shown);
    }
}

TEST_F(Monitor, RespiratoryReadoutBlanking) {
    struct Case {
        const char* what;
        float reserve, glucose;
        bool cherepno, asfiksiya, anaf;
        bool breathBlanks, tickBlanks;
    };
    // The limits differ between the two methods. A reserve of 97 blanks the readout in Breath()
    // alone and 96.9 in both, while a glucose of -1.5 blanks it in Rhytm1() alone.
    const Case cases[] = {
        {"healthy", 100, 0, false, false, false, false, false},
        {"reserve 97", 97, 0, false, false, false, true, false},
        {"reserve 96.9", 96.9f, 0, false, false, false, true, true},
        {"glucose -1.5", 100, -1.5f, false, false, false, false, true},
        {"head injury", 100, 0, true, false, false, true, true},
        {"asphyxia", 100, 0, false, true, false, true, true},
        {"anaphylaxis", 100, 0, false, false, true, true, true},
    };
    double t = 0;
    for (const Case& k : cases) {
        until(t += 3);
        brain.BrainResource = k.reserve;
        brain.Glukoze = k.glucose;
        sostoyaniya.Cherepnobool = k.cherepno;
        lungs.Asfiksiya = k.asfiksiya;
        lungs.AsfiksiyaAnaf = k.anaf;
        m->Breath();
        EXPECT_EQ(m->RRObject->text == "-", k.breathBlanks) << k.what;
        // A number is put back, so that a dash after Rhytm1() comes from that method and not from
        // Breath().
        m->RRObject->text = "12";
        m->Rhytm1();
        EXPECT_EQ(m->RRObject->text == "-", k.tickBlanks) << k.what;
    }
}

TEST_F(Monitor, AlarmsSoundOnTheirBoundaries) {
    struct Case {
        int alarm;
        const char* text;
        bool sounds;
    };
    // Alarm1 sounds up to 48 and above 160, Alarm2 below 60, and Alarm3 below 50 and on the two
    // dashes of an unreadable pressure. An empty label keeps each of them quiet.
    const Case cases[] = {
        {1, "48", true},  {1, "49", false}, {1, "160", false}, {1, "161", true}, {1, "0", true},
        {1, "", false},   {2, "59", true},  {2, "60", false},  {2, "", false},   {3, "49", true},
        {3, "50", false}, {3, "--", true},  {3, "-", false},   {3, "", false},
    };
    for (const Case& k : cases) {
        // Every call flips the alarm's phase, so a new rig makes each case begin with the hiding
        // one.
        Rig fresh;
        Interface& f = *fresh.m;
        SceneObject* label = k.alarm == 1 ? f.HRValue : k.alarm == 2 ? f.SpO2Value : f.ADmean;
        SceneObject* alarm = k.alarm == 1 ? f.Alarm1 : k.alarm == 2 ? f.Alarm2 : f.Alarm3;
        auto call = [&] { k.alarm == 1 ? f.Alarm1F() : k.alarm == 2 ? f.Alarm2F() : f.Alarm3F(); };
        label->text = k.text;
        call();  // the hiding phase
        EXPECT_EQ(alarm->rises(), 0u);
        call();
        EXPECT_EQ(alarm->activeSelf(), k.sounds) << k.alarm << " '" << k.text << "'";
        EXPECT_EQ(alarm->rises(), k.sounds ? 1u : 0u);
        call();
        EXPECT_FALSE(alarm->activeSelf());
        call();
        EXPECT_EQ(alarm->rises(), k.sounds ? 2u : 0u) << "restarts on every sounding phase";
    }
}

TEST_F(Monitor, ScheduledAlarmsAlternateEveryOneAndAHalfSeconds) {
    blood.Sp02Real = 30;  // reads 32 from 2 s on
    blood.ArtPressureD = 80;
    m->Start();
    const std::pair<double, bool> phases[] = {{2.4, false}, {2.5, true}, {3.9, true}, {4.0, false}, {5.5, true}};
    for (const auto& [t, on] : phases) {
        until(t);
        EXPECT_EQ(m->Alarm2->activeSelf(), on) << t;
    }
    EXPECT_EQ(m->Alarm2->rises(), 2u);
    EXPECT_EQ(m->Alarm1->rises(), 1u);  // 54 at 1.5 s is quiet; 30 (from 4 s) sounds at 4.5 s
}

TEST_F(Monitor, VolumeBarsAndBrainGauge) {
    blood.BloodVolumeActive = 24;
    blood.bloodmax = 48;
    blood.BloodVolume = 100;
    // The gauge moves linearly from -112.06 at 0 to 53.42 at 100, a span of 165.48, so a reserve
    // of 50 lies at -112.06 + 82.74 = -29.32.
    const std::pair<float, float> gauge[] = {{100, 53.42f}, {0, -112.06f}, {50, -29.32f}};
    for (const auto& [reserve, x] : gauge) {
        brain.BrainResource = reserve;
        m->Rhytm05();
        EXPECT_NEAR(m->Brain->position().x, x, 1e-4) << reserve;
        EXPECT_EQ(m->Brain->position().y, 0.0f);
    }
    EXPECT_EQ(m->BloodActive->localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(m->BloodActive->localScale.y, 0.5f);
    EXPECT_EQ(m->DepoBlood->localScale.x, 1.0f);
    EXPECT_FLOAT_EQ(m->DepoBlood->localScale.y, 2.0f);
}

TEST_F(Monitor, TraceWrapStopsTheLineBeforeTheJumpAndResumesAfter) {
    m->ECGtrail->SetPosition({15.0f, 0, 0});
    m->ECGtrail->trail.Clear();
    heart.Voltage = 1.5f;
    struct Step {
        float x;
        int wait;
        bool l1, emitting;
    };
    // Each step moves the head by 0.75. Passing the edge at 15.75 stops emission, two more steps
    // run on undrawn, then the head jumps to -46.3, and emission returns two steps later. With
    // emission still on, the jump would draw a line back across the sweep.
    const Step steps[] = {
        {15.75f, 1, true, false},   {16.5f, 2, true, false},    {17.25f, 3, true, false},
        {-46.3f, 5, false, false},  {-45.55f, 6, false, false}, {-44.8f, 0, true, true},
    };
    for (const Step& s : steps) {
        m->ECG();
        EXPECT_NEAR(m->ECGtrail->position().x, s.x, 1e-4);
        EXPECT_FLOAT_EQ(m->ECGtrail->position().y, 400.3f);
        EXPECT_FLOAT_EQ(m->ECGtrail->position().z, -999.9f);
        EXPECT_EQ(m->wait1, s.wait) << s.x;
        EXPECT_EQ(m->l1, s.l1) << s.x;
        EXPECT_EQ(m->ECGtrail->trail.emitting, s.emitting) << s.x;
    }
    // Only the step that crossed the edge was drawn on the right; the new sweep
    // starts with the sample at -44.8, where emission resumed.
    const Ring<Trail::Point>& points = m->ECGtrail->trail.points;
    ASSERT_EQ(points.size(), 2u);
    EXPECT_NEAR(points[0].pos.x, 15.75f, 1e-4);
    EXPECT_NEAR(points[1].pos.x, -44.8f, 1e-4);
    m->ECG();
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points.back().pos.x, -44.05f, 1e-4);
}

TEST_F(Monitor, TracesSweepAndWrapIndependently) {
    blood.Sp02 = -4;
    int ecgStop = 0, pulseStop = 0;
    // Both heads are wired at the left edge; put the pulse wave 10 steps ahead.
    m->SpO2trail->SetPosition({-46.3f + 7.5f, 382, -999.9f});
    for (int tick = 1; tick <= 90; ++tick) {
        m->ECG();
        if (!ecgStop && !m->ECGtrail->trail.emitting) ecgStop = tick;
        if (!pulseStop && !m->SpO2trail->trail.emitting) pulseStop = tick;
    }
    // From -46.3 the head stands at 15.2 after 82 steps and at 15.95, past the edge, after 83; the
    // ten steps of lead bring the pulse wave to 73.
    EXPECT_EQ(ecgStop, 83);  // a full sweep takes about 4.1 s
    EXPECT_EQ(pulseStop, 73);
    EXPECT_FLOAT_EQ(m->SpO2trail->position().y, 378.0f);
    EXPECT_EQ(m->wait1, 0);
    EXPECT_TRUE(m->l1);

    Rig same;
    for (int tick = 1; tick <= 90; ++tick) {
        same.m->ECG();
        ASSERT_EQ(same.m->wait1, same.m->wait2) << tick;
        ASSERT_EQ(same.m->l1, same.m->l2) << tick;
    }
}

TEST_F(Monitor, LineWidthButtons) {
    EXPECT_TRUE(scene.controls.invoke("ECGsmall"));
    EXPECT_FLOAT_EQ(m->ECGtrail->trail.widthMultiplier, 2.1f);
    EXPECT_FLOAT_EQ(m->SpO2trail->trail.widthMultiplier, 2.1f);
    EXPECT_TRUE(scene.controls.invoke("ECGbig"));
    EXPECT_FLOAT_EQ(m->ECGtrail->trail.widthMultiplier, 0.9f);
    EXPECT_FLOAT_EQ(m->SpO2trail->trail.widthMultiplier, 0.9f);
}

// The first window is read at 0 s with its starting value, 9 * 6 = 54, so the patient's heart has
// no part in it.
TEST(MonitorInGame, FirstHeartRateReadingIsFiftyFourWhateverThePatient) {
    test::TestScene t;
    t.run(0.05);
    EXPECT_EQ(t.c().interface->HRValue->text, "54");
}

}  // namespace
}  // namespace ulvaro
