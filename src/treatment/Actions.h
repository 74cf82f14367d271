#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Procedures: what the player does with hands and equipment.
class Actions {
public:
    CentralObject* MainCamera = nullptr;
    bool Promivanie = false;
    int PacketBloodAmount = 1;
    float InfusionSpeed = 1;
    float ChargeTime = 30;

    void Start() {}
};

}  // namespace ulvaro
