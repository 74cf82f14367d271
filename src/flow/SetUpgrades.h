#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Fits out the call's equipment from the bought upgrades.
class SetUpgrades {
public:
    CentralObject* MainCamera = nullptr;
    float Vinoslivost = 0;  // stamina regained per 0.5 s

    void Start() {}
    void SetUpgardesF() {}
    void SetRandomUpgardesF() {}
};

}  // namespace ulvaro
