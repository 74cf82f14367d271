#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Json.h"

namespace ulvaro::test {

// Store keys and their values, to start a run from.
using Keys = std::vector<std::pair<std::string, int>>;
// A player's whole kit: every piece of equipment at its top level, every drug
// permit and every course.
extern const Keys kFullKit;

// One run of the game program under a virtual display of its own: a script
// of controls, then the widgets of its last frame.
struct Play {
    std::filesystem::path data;  // the data folder (progress store, cloud folder)
    std::string script;          // its lines, as in a script file
    std::uint64_t seed = 1;
    std::string lang = "en";  // empty: no --lang, the language the player chose
    int width = 1280, height = 720;
    std::vector<std::string> args;  // further options
    bool screenshot = false;        // also keep a PNG beside the dump
    std::vector<std::string> env;   // further NAME=value
};

struct Played {
    int status = -1;
    std::string output;  // what the program printed on stdout
    std::string err;  // what the program printed on stderr
    Json ui;          // the --dump-ui file; null when none was written
    std::filesystem::path png;

    // The widgets whose fields hold these values (an empty value matches all).
    std::vector<const Json*> widgets(const std::string& kind = "", const std::string& text = "",
                                     const std::string& object = "", const std::string& control = "") const;
    // The one widget of that text; fails the test when there is none.
    const Json& widget(const std::string& text) const;
    bool has(const std::string& text) const { return !widgets("", text).empty(); }
    // The coverage state of a scene object in the last frame.
    const Json* object(const std::string& name) const;
};

// The virtual display the runs share; it dies with the thread that first asks
// for it, so a test that plays from threads of its own asks for it first.
const std::string& display();

// A fresh folder for one test under the tests' scratch folder.
std::filesystem::path scratch(const std::string& name);

// Runs the program; `name` names the run's files in its data folder.
Played play(const Play& p, const std::string& name);
// Runs every play on a few threads (the machine is shared with the other tests), in order.
std::vector<Played> playAll(const std::vector<Play>& plays, const std::string& name);
// Runs the program with exactly these arguments, under the tests' display
// unless `display` is false, with the environment's NAME=value `env` added;
// `files` is where stdout and stderr are kept meanwhile.
Played launch(const std::vector<std::string>& args, const std::filesystem::path& files,
              const std::vector<std::string>& env = {}, bool display = true);

// Everything the player can use must be on screen and readable: each widget
// inside the window, not clipped by its window, its text no wider than it.
// Returns the faults, one line each.
std::vector<std::string> layoutFaults(const Played& run);
// Each object the rules show drawn, none that they hide; each scene name the
// view asked for known to the scene.
std::vector<std::string> coverageFaults(const Played& run);

}  // namespace ulvaro::test
