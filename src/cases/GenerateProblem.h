#pragma once
#include "flow/CentralObject.h"

namespace ulvaro {

// Draws the call's conditions by training level.
class GenerateProblem {
public:
    CentralObject* MainCamera = nullptr;

    SceneObject* FeelBad = nullptr;

    void Start() {}
    void Generate() {}
    void GenerateRandom() {}
};

}  // namespace ulvaro
