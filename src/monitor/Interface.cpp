#include "monitor/Interface.h"

#include <string>

#include "cases/Sostoyaniya.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

constexpr float kStep = 0.75f;
constexpr float kRightEdge = 15.4f;
constexpr float kLeftEdge = -46.3f;
constexpr float kEcgBase = 398.8f;
constexpr float kPulseBase = 382.0f;
constexpr float kDepth = -999.9f;

int whole(float v) { return roundHalfEven(v); }

// One sweep step of a trace head; stops the line before the jump back to the
// left edge and resumes it a few ticks after, so no line crosses the screen.
void sweep(SceneObject& head, float height, int& wait, bool& emitting) {
    head.SetPosition({head.position().x + kStep, height, kDepth});
    if (head.position().x > kRightEdge) {
        ++wait;
        head.trail.emitting = false;
        if (wait >= 4) {
            head.SetPosition({kLeftEdge, height, kDepth});
            emitting = false;
        }
    }
    if (!emitting) {
        ++wait;
        if (wait >= 7) {
            head.trail.emitting = true;
            // The new sweep starts where the head stands, not a step later.
            head.SetPosition(head.position());
            emitting = true;
            wait = 0;
        }
    }
}

// Alarms sound in one phase of two: hide, then on the next call restart if
// the condition holds (each rise plays the alarm sound again).
void alarmPhase(SceneObject& alarm, bool& toggle, bool condition) {
    if (!toggle) {
        alarm.SetActive(false);
        toggle = true;
        return;
    }
    if (condition) {
        alarm.SetActive(false);
        alarm.SetActive(true);
    }
    toggle = false;
}

}  // namespace

void Interface::Start() {
    waitHR = 0;
    ImpulseReady = false;
    Scheduler& s = MainCamera->scheduler();
    s.repeat(0.0, 0.2, [this] { Rhytm02(); });
    s.repeat(0.0, 1.5, [this] { Alarm1F(); });
    s.repeat(1.0, 1.5, [this] { Alarm2F(); });
    s.repeat(2.0, 1.5, [this] { Alarm3F(); });
    s.repeat(0.0, 2.0, [this] { Rhytm1(); });
    s.repeat(0.0, 0.5, [this] { Rhytm05(); });
    s.repeat(0.0, 10.0, [this] { RhytmA(); });
    s.repeat(2.0, 10.0, [this] { RhytmB(); });
    s.repeat(4.0, 10.0, [this] { RhytmC(); });
    s.repeat(6.0, 10.0, [this] { RhytmD(); });
    s.repeat(8.0, 10.0, [this] { RhytmE(); });
    s.repeat(0.0, 0.05, [this] { ECG(); });
}

void Interface::ECG() {
    const float voltage = MainCamera->heart->Voltage;
    const float sp02 = MainCamera->blood->Sp02;
    sweep(*SpO2trail, sp02 + kPulseBase, wait2, l2);
    sweep(*ECGtrail, voltage + kEcgBase, wait1, l1);
    BeatDetector();
}

void Interface::ECGsmall() {
    ECGtrail->trail.widthMultiplier = 2.1f;
    SpO2trail->trail.widthMultiplier = 2.1f;
}

void Interface::ECGbig() {
    ECGtrail->trail.widthMultiplier = 0.9f;
    SpO2trail->trail.widthMultiplier = 0.9f;
}

void Interface::BeatDetector() {
    const float voltage = MainCamera->heart->Voltage;
    if (voltage < 3.0f) {
        ImpulseReady = true;
    } else if (!ImpulseReady) {
        return;
    }
    if (!(voltage > 3.0f)) return;

    Blood& blood = *MainCamera->blood;
    const float d = blood.ArtPressureD;
    const float r = MainCamera->random().value();
    blood.ArtPressureS = d + 40.0f * MainCamera->heart->PumpForceExport * d / 80.0f + 4.0f * r - 2.0f;
    HRSummA += 1;
    HRSummB += 1;
    HRSummC += 1;
    HRSummD += 1;
    HRSummE += 1;
    waitHR = 2;
    HRObject->SetActive(true);
    ImpulseReady = false;
    Pressure();
    timer = 4;
}

void Interface::Pressure() {
    const Blood& blood = *MainCamera->blood;
    if (blood.ArtPressureD > 12.0f) {
        LabelText(ADs->text) << whole(blood.ArtPressureS) << "/" << whole(blood.ArtPressureD);
        LabelText(ADmean->text) << whole(blood.ArtPressureAverage);
    } else {
        ADs->text = "--/--";
        ADmean->text = "--";
    }
}

void Interface::Rhytm02() {
    timer -= 0.5f;
    if (timer <= 0.0f) Pressure();
    Blood& blood = *MainCamera->blood;
    if (blood.Sp02Real > 100.0f) blood.Sp02Real = 100.0f;
    SummSp02 += blood.Sp02Real;
    waitHR -= 1;
    if (waitHR < 1.0f) HRObject->SetActive(false);
}

void Interface::Rhytm1() {
    const auto& brain = *MainCamera->brain;
    const Lungs& lungs = *MainCamera->lungs;
    if (brain.BrainResource < 97.0f || brain.Glukoze < -1.0f || MainCamera->sostoyaniya->Cherepnobool ||
        lungs.Asfiksiya || lungs.AsfiksiyaAnaf)
        RRObject->text = "-";
    if (SummSp02 > 980.0f) SummSp02 = 980.0f;
    // The readout runs two points above the mean; a near-zero mean shows as is.
    LabelText(SpO2Value->text) << whole(SummSp02 < 11.0f ? SummSp02 / 10.0f : SummSp02 / 10.0f + 2.0f);
    SummSp02 = 0;
}

void Interface::Rhytm05() {
    const Blood& blood = *MainCamera->blood;
    BloodActive->localScale.x = 1.0f;
    BloodActive->localScale.y = blood.BloodVolumeActive / blood.bloodmax;
    DepoBlood->localScale.x = 1.0f;
    DepoBlood->localScale.y = blood.BloodVolume / 50.0f;
    const float reserve = MainCamera->brain->BrainResource;
    Brain->SetPosition({(100.0f - reserve) / 100.0f * -165.48f + 53.42f, 0.0f, 0.0f});
}

// Each window owns one counter; reading it out every 10 s, staggered by 2 s,
// gives a rate that moves every 2 s over the last 10 s of beats.
void Interface::RhytmA() {
    LabelText(HRValue->text) << whole(6.0f * HRSummA);
    HRSummA = 0;
}
void Interface::RhytmB() {
    LabelText(HRValue->text) << whole(6.0f * HRSummB);
    HRSummB = 0;
}
void Interface::RhytmC() {
    LabelText(HRValue->text) << whole(6.0f * HRSummC);
    HRSummC = 0;
}
void Interface::RhytmD() {
    LabelText(HRValue->text) << whole(6.0f * HRSummD);
    HRSummD = 0;
}
void Interface::RhytmE() {
    LabelText(HRValue->text) << whole(6.0f * HRSummE);
    HRSummE = 0;
}

void Interface::Alarm1F() {
    const auto hr = parseLabelInt(HRValue->text);
    alarmPhase(*Alarm1, Alarm1bool, hr && (*hr <= 48 || *hr > 160));
}

void Interface::Alarm2F() {
    const auto spo2 = parseLabelInt(SpO2Value->text);
    alarmPhase(*Alarm2, Alarm2bool, spo2 && *spo2 < 60);
}

void Interface::Alarm3F() {
    // "--" means no measurable diastolic: always an alarm.
    const auto mean = parseLabelInt(ADmean->text);
    alarmPhase(*Alarm3, Alarm3bool, ADmean->text == "--" || (mean && *mean < 50));
}

void Interface::Breath() {
    const float t = static_cast<float>(MainCamera->scheduler().now());
    a5 = a4;
    a4 = a3;
    a3 = a2;
    a2 = t - firsttime;
    a1 = t - firsttime;
    const auto& brain = *MainCamera->brain;
    const Lungs& lungs = *MainCamera->lungs;
    if (brain.BrainResource > 97.0f && !MainCamera->sostoyaniya->Cherepnobool && !lungs.Asfiksiya &&
        !lungs.AsfiksiyaAnaf) {
        // The newest interval counts twice: 60 / weighted mean of four intervals.
        const float sum = a1 + a2 + a3 + a4 + a5;
        // Breaths all at one instant (time stopped) give no rate; keep the last one.
        if (sum > 0.0f) LabelText(RRObject->text) << whole(300.0f / sum);
    } else {
        RRObject->text = "-";
    }
    firsttime = t;
}

}  // namespace ulvaro
