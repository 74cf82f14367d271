#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// The game camera follows the zoom slider.
class CameraMoverGame {
public:
    SceneObject* ScaleUI = nullptr;     // zoom slider
    SceneObject* MainCamera = nullptr;  // the camera
    void Update();
};

// The camera rig of the hangar view follows the zoom slider.
class CameraHandler {
public:
    SceneObject* ScaleUI = nullptr;
    SceneObject* CameraMove = nullptr;
    void Update();
};

// The ambulance's flashing light.
class Migalka {
public:
    bool MyBool = true;  // the light goes on at the next call
    SceneObject* Migal = nullptr;
    void ChangeLight();
};

// Reports objects entering its trigger volume.
class TriggerDetect {
public:
    Log* log = nullptr;
    void OnTriggerEnter();
};

}  // namespace ulvaro
