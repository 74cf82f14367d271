#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// Bedside investigations: each examination shows its finding on the result
// panel; the call cycle's progress bar decides when the panel is revealed.
class Research {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* Gipoglick = nullptr;
    SceneObject* Giperglick = nullptr;
    SceneObject* NormGlick = nullptr;
    SceneObject* Temp = nullptr;
    SceneObject* AuskulNorm = nullptr;
    SceneObject* AuskulBad = nullptr;
    SceneObject* AuskulHeartNorm = nullptr;
    SceneObject* AuskulHeartBad = nullptr;
    SceneObject* COBad = nullptr;
    SceneObject* CONorm = nullptr;
    SceneObject* ONMKBad = nullptr;
    SceneObject* ONMKNorm = nullptr;

    void Start() {}

    void CheckGlukoze();
    void Temperature();
    void Auskultaciya();
    void AuskultaciyaHeart();
    void CO();
    void ONMK();
};

}  // namespace ulvaro
