/*
 * Runs a call from its start to the way out. Start counts the call in the store, applies the
 * settings and branches on the stored mode: 0 career, 1 death, 2 random. The clocks and the
 * investigation bar are scheduler repeats, so speed 0 holds them all. CurrentTime counts down to
 * the results after the hospital choice, but up in death mode. The Career key, absent until
 * LastTutorial writes it, decides whether a career call is the tutorial.
 */
#include "flow/MainGame.h"

#include <cmath>
#include <cstdlib>

#include "cases/GenerateProblem.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/SetUpgrades.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

void show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

std::string twoDigits(int v) {
    const unsigned magnitude = static_cast<unsigned>(std::abs(static_cast<long>(v)));
    std::string digits = std::to_string(magnitude);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string MainGame::ClockText(float t) {
    // The minute is one below the rounded-up one, so the seconds run up to 60: 125 gives
    // ceil(2.08) - 1 = 2 and 5 seconds, 02:05, while 120 gives 01:60.
    const float m = std::ceil(t / 60.0f) - 1.0f;
    const int s = roundHalfEven(static_cast<double>(t - 60.0f * m));
    return twoDigits(roundHalfEven(static_cast<double>(m))) + ":" + twoDigits(s);
}

void MainGame::Start() {
    CentralObject& c = *MainCamera;
    PreferenceStore& store = c.store();
    MusicVar = c.random().range(1, 4);
    if (MusicVar == 1) show(MusicVar1, true);
    if (MusicVar == 2) show(MusicVar2, true);
    if (MusicVar == 3) show(MusicVar3, true);

    {
        // The calls begun and the day move together.
        StoreBatch counted(store);
        addToStored(counted, keys::PlaingGame, 1);
        addToStored(counted, keys::Day, 1);
        counted.commit();
    }
    SetSettings();

    if (store.getInt(keys::Mode) == 0) {
        c.log().info("CareerMode");
        Career();
    }
    if (store.getInt(keys::Mode) == 1) {
        StartShake();
        Death();
    }
    if (store.getInt(keys::Mode) == 2) RandomMode();

    c.scheduler().repeat(0, 0.05, [this] { Rhytm01(); });
    VenoznDostup = false;
    FillAm = 0;
}

void MainGame::SetSwitch(const char* key, SceneObject* off, SceneObject* on, SceneObject* sound) {
    const bool enabled = MainCamera->store().getInt(key) != 0;
    show(off, enabled);
    show(on, !enabled);
    show(sound, enabled);
}

void MainGame::SetSettings() {
    if (MainCamera->store().getInt(keys::Shake) != 0) MainCamera->log().info("Shaking start");
    SetSwitch(keys::Music, MusicOff, MusicOn, Music);
    SetSwitch(keys::Sound, SoundOff, SoundOn, Sound);
    SetSwitch(keys::Pulse, PulseOff, PulseOn, Pulse);
}

void MainGame::Career() {
    CentralObject& c = *MainCamera;
    c.setUpgrades->SetUpgardesF();
    // Without the Career key the call gets a fixed condition in place of a generated one. Both
    // paths leave the scheduler at speed 0, so the call waits until a speed is set again.
    if (c.store().hasKey(keys::Career)) {
        c.generateProblem->Generate();
        c.scheduler().setSpeed(0);
    } else {
        c.sostoyaniya->FibrilationPredserdiy();
        show(c.generateProblem->FeelBad, true);
        show(PatientPanel, false);
        Tutorial();
    }
}

void MainGame::Death() {
    CentralObject& c = *MainCamera;
    c.setUpgrades->SetUpgardesF();
    if (!c.store().hasKey(keys::Death)) c.store().setInt(keys::Death, 1);
    c.scheduler().repeat(0, 1, [this] { Rhytm1Death(); });
    show(Timeer, true);
    show(TimePanel, true);
    // Once Decision is hidden, DecisionOpen refuses both choices, so no countdown can run against
    // the rising clock.
    show(Decision, false);
    CurrentTime = 0;
}

void MainGame::RandomMode() {
    CentralObject& c = *MainCamera;
    c.setUpgrades->SetRandomUpgardesF();
    c.generateProblem->GenerateRandom();
    c.scheduler().setSpeed(0);
}

void MainGame::StartShake() {
    CentralObject& c = *MainCamera;
    if (c.cameraShake) Shake = c.cameraShake->StartShake(0.2f, 0.6f, 0.1f, c.scheduler().now());
}

bool MainGame::DecisionOpen() const {
    // The choice is offered only while its object is shown and the call has no result yet.
    return (!Decision || Decision->activeSelf()) && !MainCamera->results->opened();
}

void MainGame::ChooseHome() {
    if (!DecisionOpen()) return;
    home = true;
    MainCamera->results->StartResults();
}

void MainGame::ChooseHospital() {
    if (!DecisionOpen()) return;
    CentralObject& c = *MainCamera;
    StartShake();
    c.log().info("Button hospital");
    Random& random = c.random();
    if (c.store().getInt(keys::Mode) == 2) {
        // The first draw picks the band and the second the place in it: 0.5 and 0.25 give 180 + 15
        // = 195 seconds. Both are taken before branching, so each band uses two numbers of the
        // sequence.
        const float r = random.value();
        LittleRandom = r;
        const float r2 = random.value();
        if (static_cast<double>(r) < 0.33)
            CurrentTime = 240.0f + 60.0f * r2;
        else if (static_cast<double>(r) < 0.66)
            CurrentTime = 180.0f + 60.0f * r2;
        else
            CurrentTime = 120.0f + 60.0f * r2;
    } else {
        switch (c.store().getInt(keys::Car)) {
            case 1: CurrentTime = 180.0f + 60.0f * random.value(); break;
            case 2: CurrentTime = 138.0f + 60.0f * random.value(); break;
            case 3: CurrentTime = 120.0f + 60.0f * random.value(); break;
            default: break;  // an unknown level keeps the clock as it is
        }
    }
    hospital = true;
    c.scheduler().repeat(0, 1, [this] { Rhytm1(); });
    show(Timeer, true);
    show(TimePanel, true);
    // Hiding Decision also closes the choice: a second press would schedule another Rhytm1, and
    // the clock would lose two seconds each second.
    show(Decision, false);
}

void MainGame::Rhytm1() {
    CurrentTime -= 1.0f;
    if (Timeer) Timeer->text = ClockText(CurrentTime);
    // The drawn time need not be whole, so the end is at or below zero: 180.5 is still 0.5 after
    // 180 ticks and ends the call at -0.5.
    if (CurrentTime <= 0.0f) {
        MainCamera->results->StartResults();
        show(Timeer, false);
    }
}

void MainGame::Rhytm1Death() {
    CurrentTime += 1.0f;
    if (Timeer) Timeer->text = ClockText(CurrentTime);
    if (Timeer2 && Timeer) Timeer2->text = Timeer->text;
}

// Keeps ticking through the call but fills only while Timer is set. With a step of 0.006 the bar
// passes 1 on the 167th tick, about 8.35 seconds of game time; with a FillAmValue of 0 it would
// never finish.
void MainGame::Rhytm01() {
    if (Timer) {
        FillAm += FillAmValue;
        for (SceneObject* bar : {ProgressBarBlue, ProgressBarRed, ProgressBargreen})
            if (bar) bar->fillAmount = FillAm;
    }
    if (FillAm > 1.0f) {
        show(Results, true);
        Timer = false;
        show(ProgressBar, false);
        show(ProgressBarBlue, false);
        show(ProgressBarRed, false);
        FillAm = 0;
    }
}

void MainGame::StartResearch() {
    FillAm = 0;
    Timer = true;
}

void MainGame::NeedVenoznDostup() {
    if (!VenoznDostup) show(VenoznBlock, true);
}

void MainGame::FastSpeed(float speed) {
    NormalSpeed = false;
    MainCamera->scheduler().setSpeed(speed);
    show(PulseSoundBlock, false);
    show(ECG, false);
    show(Spo2, false);
}

void MainGame::Speed() {
    // NormalSpeed is false after Speed2X too, so from either fast speed this returns to 1 instead
    // of going on to 5.
    if (NormalSpeed) {
        show(SpeedObject, true);
        FastSpeed(5);
    } else {
        unPause();
    }
}

void MainGame::Speed2X() {
    show(SpeedObject15, true);
    FastSpeed(2);
}

// Leaves NormalSpeed and the speed objects as they are; unPause then returns to speed 1 even if
// the call was running fast before.
void MainGame::Pause() { MainCamera->scheduler().setSpeed(0); }

void MainGame::unPause() {
    MainCamera->scheduler().setSpeed(1);
    show(SpeedObject, false);
    show(SpeedObject15, false);
    NormalSpeed = true;
    show(PulseSoundBlock, true);
    show(ECG, true);
    show(Spo2, true);
}

void MainGame::SetShake(int mode) {
    MainCamera->store().setInt(keys::Shake, mode);
    SetSettings();
}

void MainGame::SetMusic(int mode) {
    MainCamera->store().setInt(keys::Music, mode);
    SetSettings();
}

void MainGame::SetSound(int mode) {
    MainCamera->store().setInt(keys::Sound, mode);
    SetSettings();
}

void MainGame::SetPulse(int mode) {
    MainCamera->store().setInt(keys::Pulse, mode);
    SetSettings();
}

void MainGame::Tutorial() {
    MainCamera->scheduler().setSpeed(0);
    show(Welcome, true);
}

bool MainGame::TutorialCall() const {
    const PreferenceStore& store = MainCamera->store();
    return store.getInt(keys::Mode) == 0 && !store.hasKey(keys::Career);
}

void MainGame::AmiodarTutorial() {
    if (!TutorialCall()) return;
    MainCamera->scheduler().setSpeed(0);
    show(Amiodaron, true);
}

// Amiodarone in a death or random call must not end a tutorial never given.
void MainGame::LastTutorial() {
    if (!TutorialCall()) return;
    MainCamera->scheduler().setSpeed(0);
    show(HomeTutorial, true);
    // From here TutorialCall is false, so a repeat does nothing and the next career call gets a
    // generated problem.
    MainCamera->store().setInt(keys::Career, 1);
}

void MainGame::ToMenu() {
    CentralObject& c = *MainCamera;
    // The speed outlives the scene, so leaving a paused call would hold the menu's game time
    // still. With SceneHost as the loader, LoadScene only notes the request, and this scene lives
    // until the step ends.
    c.scheduler().setSpeed(1);
    c.store().setInt(keys::Angar, 1);
    if (c.services->loader) c.services->loader->LoadScene(0);
}

}  // namespace ulvaro
