#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "flow/SceneHost.h"

namespace ulvaro {
class Sostoyaniya;
}

namespace ulvaro::sim {

// What a player does during a call, once per frame before the frame runs.
class Policy {
public:
    virtual ~Policy() = default;
    virtual void onStep(SceneHost& host) = 0;
};

// "none" or "protocol"; nullptr for another name.
std::unique_ptr<Policy> makePolicy(const std::string& name);

// How a call ended, read from the scene as it closed (or as it stood when the run stopped).
struct CallEnd {
    std::string outcome = "timeout";  // died, home, hospital or timeout
    double gameSeconds = 0;
    Micros gameMicros = 0;
    std::string conditions = "none";
    float difficult = 0;
};

// Condition operations applied to the patient, in order, joined by "+"; "none".
std::string conditionsOf(const Sostoyaniya& s);

// Runs the game scene loaded in the host until it leaves for the menu or
// `maxSteps` frames have run. With `stopWhenIdle` the run also ends once the
// host's script is done and game time stands still (nobody is left to resume).
CallEnd runCall(SceneHost& host, std::uint64_t maxSteps, Policy* policy, bool stopWhenIdle);

}  // namespace ulvaro::sim
