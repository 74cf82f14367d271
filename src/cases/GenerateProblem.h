#pragma once
#include <optional>
#include <string>

#include "scene/CentralObject.h"

namespace ulvaro {

class Sostoyaniya;

// Decides what happened to the patient of a new call: by the training
// level it shows a call reason and applies the conditions of the record.
class GenerateProblem {
public:
    CentralObject* MainCamera = nullptr;
    // Call reasons.
    SceneObject* DTP = nullptr;                // road accident
    SceneObject* Fire = nullptr;
    SceneObject* Padenie = nullptr;            // fall
    SceneObject* UdarTokom = nullptr;          // electric shock
    SceneObject* Utoplenie = nullptr;          // drowning
    SceneObject* NapadenieSOrujiem = nullptr;  // armed assault
    SceneObject* PoteryaSoznaniya = nullptr;   // loss of consciousness
    SceneObject* FeelBad = nullptr;            // feels unwell; also the tutorial call

    void Start() {}
    // Career call: stops game time and draws the case of the stored course.
    void Generate();
    // Random mode: the highest level's draw.
    void GenerateRandom();
    void Generate0();
    void Generate1();
    void Generate2();
    void Generate3();
    void Generate4();
    void Generate5();

    // Name of the call-reason object shown, "none" when none is.
    std::string shownReason() const;

private:
    using Condition = void (Sostoyaniya::*)();
    struct Injury {
        std::optional<float> bleeding, head, pneumo;
        float finalP;
        Condition final;
    };

    float r();
    Sostoyaniya& patient();
    void apply(Condition c);
    void show(SceneObject* reason);
    void drowning();
    void injury(const Injury& d);
    void fire(float head, float inner);
};

}  // namespace ulvaro
