#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Draws the call's conditions by training level.
class GenerateProblem {
public:
    CentralObject* MainCamera = nullptr;

    void Start() {}
};

}  // namespace ulvaro
