#pragma once
#include "scene/CentralObject.h"

namespace ulvaro {

// Neurological reserve and death, pain, glucose, temperature, the
// consciousness indicator and the baroreflex sympathetic tone.
class Brain {
public:
    CentralObject* MainCamera = nullptr;
    float BrainResource = 100;
    float pain = 0;
    float Glukoze = 0;
    float GlukozeK = 0;
    bool Gipogluk = false;
    bool Gipergluk = false;
    SceneObject* BezSoznaniya = nullptr;
    SceneObject* OchenSilnaya = nullptr;
    SceneObject* Silnaya = nullptr;
    SceneObject* Srednya = nullptr;
    SceneObject* Slabaya = nullptr;
    SceneObject* Net = nullptr;
    bool BrainDeath = false;
    float Temperature = 36.6f;
    SceneObject* PainSound = nullptr;
    float SympaticTemp = 0;
    float Sympatic = 0;

    void Start();
    void Rhytm05();

private:
    // Records the death in the store and opens the result.
    void Die();
};

}  // namespace ulvaro
