#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Procedures: what the player does with hands and equipment.
class Actions {
public:
    CentralObject* MainCamera = nullptr;

    void Start() {}
};

}  // namespace ulvaro
