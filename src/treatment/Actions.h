#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Procedures: what the player does with hands and equipment.
class Actions {
public:
    CentralObject* MainCamera = nullptr;

    void Start() {}

    // needed by Drugs
    void StopBleed();
    void VenoznDostup();
    void Cryo();
    void Koniko();
    void Ochistka();
    void Promiv();
    void PlevralPunct();
    void PericardPunct();
};

}  // namespace ulvaro
