#pragma once
#include <string>
#include <vector>

// How the view brings a call to a game speed with the call's own controls.
namespace ulvaro::app::call {

// The controls that set `speed` (0, 1, 2 or 5) when the call is `fast` (at
// x2 or x5, or paused from one). The x5 control goes back to x1 from a fast
// speed, so from there x1 comes first.
inline std::vector<std::string> controlsToSpeed(int speed, bool fast) {
    switch (speed) {
        case 0: return {"Pause"};
        case 2: return {"Speed2X"};
        case 5: return fast ? std::vector<std::string>{"unPause", "Speed"} : std::vector<std::string>{"Speed"};
        default: return {"unPause"};
    }
}

}  // namespace ulvaro::app::call
