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

    // needed by Actions
    bool VenoznDostup = false;  // venous access established in this call
};

}  // namespace ulvaro
