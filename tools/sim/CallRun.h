#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flow/Protocol.h"
#include "flow/SceneHost.h"

namespace ulvaro {
class PreferenceStore;
class Sostoyaniya;
}

namespace ulvaro::sim {

using ulvaro::Policy;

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

// The condition operations applied to one patient, in order: the case
// statistics, kept here rather than in the game.
class ConditionLog {
public:
    // From now on the operations applied to this patient.
    void listen(Sostoyaniya& patient);
    // The patient of every game scene the host builds from now on, each new
    // scene starting a new list.
    void listen(SceneHost& host);
    // Joined by "+"; "none".
    std::string text() const;

private:
    std::vector<std::string> applied_;
};

// A new player's store gets the first-run values, as the first menu start
// would; one that could not be read is not new. False when the store failed
// (the store has told why).
bool prepareStore(PreferenceStore& store);

// How a call ended, as its scene stands.
CallEnd endOf(const GameScene& g, const Scheduler& scheduler, const ConditionLog& conditions);

// Runs the game scene loaded in the host until it leaves for the menu or
// `maxSteps` frames have run. With `stopWhenIdle` the run also ends once the
// host's script is done and game time stands still (nobody is left to resume).
// `conditions` listens to the host's scenes.
CallEnd runCall(SceneHost& host, const ConditionLog& conditions, std::uint64_t maxSteps, Policy* policy,
                bool stopWhenIdle);

}  // namespace ulvaro::sim
