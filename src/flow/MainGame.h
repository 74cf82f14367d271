#pragma once
#include <string>

#include "scene/CentralObject.h"

namespace ulvaro {

// The call cycle: starts the call in its mode, keeps the call clock, times
// the investigations, owns speed, pause, settings, tutorial and the way out.
class MainGame {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* ShakeOff = nullptr;
    SceneObject* ShakeOn = nullptr;
    SceneObject* MusicOff = nullptr;
    SceneObject* MusicOn = nullptr;
    SceneObject* Music = nullptr;
    SceneObject* SoundOff = nullptr;
    SceneObject* SoundOn = nullptr;
    SceneObject* Sound = nullptr;
    SceneObject* PulseOff = nullptr;
    SceneObject* PulseOn = nullptr;
    SceneObject* Pulse = nullptr;
    SceneObject* Decision = nullptr;
    SceneObject* TimePanel = nullptr;
    SceneObject* Timeer = nullptr;
    SceneObject* Timeer2 = nullptr;
    SceneObject* MusicVar1 = nullptr;
    SceneObject* MusicVar2 = nullptr;
    SceneObject* MusicVar3 = nullptr;
    int MusicVar = 0;
    bool home = false;
    bool hospital = false;
    SceneObject* ECG = nullptr;
    SceneObject* Spo2 = nullptr;
    SceneObject* SpeedObject = nullptr;
    SceneObject* SpeedObject15 = nullptr;
    SceneObject* PulseSoundBlock = nullptr;
    float LittleRandom = 0;
    float CurrentTime = 0;  // remaining transport time, or elapsed time in death mode
    SceneObject* VenoznBlock = nullptr;
    bool VenoznDostup = false;
    SceneObject* Results = nullptr;  // panel of an investigation's result
    SceneObject* ProgressBarBlue = nullptr;
    SceneObject* ProgressBarRed = nullptr;
    SceneObject* ProgressBargreen = nullptr;
    float FillAm = 0;
    bool Timer = false;
    float FillAmValue = 0;
    SceneObject* ProgressBar = nullptr;
    SceneObject* Welcome = nullptr;
    SceneObject* Amiodaron = nullptr;
    SceneObject* HomeTutorial = nullptr;
    SceneObject* PatientPanel = nullptr;
    CameraShake::Instance* Shake = nullptr;

    void Start();
    void SetSettings();
    void Career();
    void Death();
    void RandomMode();
    void StartShake();
    void ChooseHome();
    void ChooseHospital();
    void Rhytm1();
    void Rhytm1Death();
    void Rhytm01();
    void StartResearch();
    void NeedVenoznDostup();
    void Speed();
    void Speed2X();
    void Pause();
    void unPause();
    void SetShake(int mode);
    void SetMusic(int mode);
    void SetSound(int mode);
    void SetPulse(int mode);
    void Tutorial();
    void AmiodarTutorial();
    void LastTutorial();
    void ToMenu();

    bool normalSpeed() const { return NormalSpeed; }

    // The call clock's mm:ss text; a whole minute reads as the previous one with 60 seconds.
    static std::string ClockText(float t);

private:
    void SetSwitch(const char* key, SceneObject* off, SceneObject* on, SceneObject* sound);
    void FastSpeed(float speed);
    bool DecisionOpen() const;
    // The tutorial call: career mode before "Career" is written.
    bool TutorialCall() const;

    bool NormalSpeed = true;
};

}  // namespace ulvaro
