#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// The call cycle.
class MainGame {
public:
    CentralObject* MainCamera = nullptr;
    float CurrentTime = 0;              // the call clock, seconds of game time
    SceneObject* Timeer2 = nullptr;     // the clock's mm:ss label

    void Start() {}

    // needed by Research
    void StartResearch();
};

}  // namespace ulvaro
