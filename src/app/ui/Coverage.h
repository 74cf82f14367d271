#pragma once
#include <string>
#include <vector>

#include "app/ui/Ui.h"

namespace ulvaro {
class Scene;
}

namespace ulvaro::app {

// What the view owes the rules: for every object of a scene, how the view
// draws it, or why it draws nothing. The program tests hold the view to it.
struct Coverage {
    std::string name;
    // How the view draws the object; empty when it draws nothing for it.
    std::string drawn;
    // Why nothing is drawn, when `drawn` is empty.
    std::string why;
    // Drawn only while the row of this object is drawn too (the panel it sits
    // on); "!Name": only while that object is hidden.
    std::string within;
    // When the view draws it, if not simply while it is shown (and `within` is drawn).
    bool (*when)(const Scene&) = nullptr;
    // And only while this holds of the view: a part of the screen the player
    // opens (a group of the call's tool drawer, its page).
    bool (*open)(const Scene&, const std::string& name) = nullptr;
};

// A row for an object the view draws, and for one it does not.
Coverage drawnAs(std::string name, std::string how, std::string within = "", bool (*when)(const Scene&) = nullptr);
Coverage noForm(std::string name, std::string why);

const std::vector<Coverage>& gameCoverage();
const std::vector<Coverage>& menuCoverage();

// Whether the rules want the row drawn in this state of the scene.
bool wanted(const std::vector<Coverage>& table, const Coverage& row, const Scene& scene);

// Each row's object: wanted by the rules, and drawn by one of the widgets.
std::vector<ObjectState> coverageState(const std::vector<Coverage>& table, const Scene& scene,
                                       const std::vector<Widget>& widgets);

// Rows for the objects Name1 … NameN (a family of numbered objects alike).
void numbered(std::vector<Coverage>& table, const std::string& stem, int from, int to, const Coverage& like);

}  // namespace ulvaro::app
