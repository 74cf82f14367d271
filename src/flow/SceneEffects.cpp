/*
 * Places the cameras from the zoom slider, toggles a light and logs trigger entries.
 */
#include "flow/SceneEffects.h"

namespace ulvaro {

void CameraMoverGame::Update() {
    if (!ScaleUI || !MainCamera) return;
    MainCamera->SetPosition({-0.1f, 5.0f - ScaleUI->sliderValue, 6.2f * ScaleUI->sliderValue - 20.0f});
}

void CameraHandler::Update() {
    if (!ScaleUI || !CameraMove) return;
    // The slider is reversed: at 1 the rig rests at (-13.3, 3.9, 41.7), at 0 it stands at (-17.1,
    // 1.7, 57.31).
    const float u = 1.0f - ScaleUI->sliderValue;
    CameraMove->SetPosition({-3.8f * u - 13.3f, -2.2f * u + 3.9f, 15.61f * u + 41.7f});
}

void Migalka::ChangeLight() {
    if (MyBool) {
        if (Migal) Migal->SetActive(true);
        MyBool = false;
    } else {
        if (Migal) Migal->SetActive(false);
        MyBool = true;
    }
}

void TriggerDetect::OnTriggerEnter() {
    if (log) log->info("Collider enter trigger");
}

}  // namespace ulvaro
