#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "flow/SceneHost.h"
#include "platform/Random.h"

namespace ulvaro::sim {

// A player who presses any control at any moment, with any whole number, in
// calls of any case. Watches the patient and the monitor after every tick:
// each physiology and drug level must stay finite, each readout well-formed.
class Chaos {
public:
    struct Figures {
        long long calls = 0;
        long long controls = 0;       // controls pressed
        long long checks = 0;         // times the whole patient was checked
        long long nonFinite = 0;      // fields found NaN or infinite
        long long malformed = 0;      // readouts found malformed
        std::vector<std::string> faults;  // the first few, for the report
    };

    Chaos(std::uint64_t seed, Figures& figures) : random_(seed), figures_(figures) {}

    // A new call has loaded in the host: checks follow every tick from now on.
    void attach(SceneHost& host);
    // Before each fixed step: maybe press a random control.
    void onStep(SceneHost& host);
    // Checks the whole patient and monitor now; false when something is wrong.
    bool check(const GameScene& scene, double gameSeconds);

private:
    void fault(std::string what);

    SeededRandom random_;
    Figures& figures_;
    std::vector<std::string> names_;
    bool started_ = false;
};

// A readout the monitor may show: a whole number, two of them split by "/",
// or the dashes shown while nothing is measured; empty before the first reading.
bool wellFormedReadout(const std::string& text);

}  // namespace ulvaro::sim
