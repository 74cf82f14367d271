#pragma once
#include <map>
#include <set>
#include <string>

#include "CallRun.h"

namespace ulvaro::sim {

// A plain, sensible medic: resumes the call, treats what the monitor and the
// case show with the equipment and drugs at hand, takes critical patients to
// hospital and leaves the others at home, names the patient's conditions and
// goes back to the menu.
class Protocol final : public Policy {
public:
    void onStep(SceneHost& host) override;

private:
    void treat(GameScene& g, double now);
    void decide(GameScene& g, double now);
    void finish(GameScene& g);
    // Runs a control once per call.
    void once(GameScene& g, const std::string& control);
    // Runs a control at most every `period` seconds of game time.
    void every(GameScene& g, const std::string& control, double period, double now);

    std::uint64_t frames_ = 0;
    bool finished_ = false;
    double treatingSince_ = -1;
    std::set<std::string> given_;
    std::map<std::string, double> last_;
};

}  // namespace ulvaro::sim
