/*
 * Works out for each row of a coverage table whether the scene calls for its object to be drawn,
 * and whether a widget drew it. The row makers build the tables; coverageState() takes the first
 * answer from wanted() and the second from the object names the widgets carry, and leaves
 * comparing them to its caller.
 */
#include "app/ui/Coverage.h"

#include <set>

#include "platform/Scene.h"

namespace ulvaro::app {

namespace {

// An object the scene lacks counts as hidden, so "!Name" holds when Name does not exist.
bool shownIn(const Scene& scene, const std::string& name) {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

}  // namespace

Coverage drawnAs(std::string name, std::string how, std::string within, bool (*when)(const Scene&)) {
    Coverage row;
    row.name = std::move(name);
    row.drawn = std::move(how);
    row.within = std::move(within);
    row.when = when;
    return row;
}

Coverage noForm(std::string name, std::string why) {
    Coverage row;
    row.name = std::move(name);
    row.why = std::move(why);
    return row;
}

// Climbs from a row to its panel and on to that panel's own, so a chain of `within` must not lead
// back to itself.
bool wanted(const std::vector<Coverage>& table, const Coverage& row, const Scene& scene) {
    if (row.drawn.empty()) return false;
    // `when` replaces the test that the object is shown, while `open` is asked in addition.
    if (!(row.when ? row.when(scene) : shownIn(scene, row.name))) return false;
    if (row.open && !row.open(scene, row.name)) return false;
    if (row.within.empty()) return true;
    // "!Name": drawn while that object is hidden (the camera looks elsewhere while it is shown).
    if (row.within[0] == '!') return !shownIn(scene, row.within.substr(1));
    // On a panel of the table: drawn while that panel is; else while the object it names is shown.
    for (const Coverage& panel : table)
        if (panel.name == row.within && !panel.drawn.empty()) return wanted(table, panel, scene);
    return shownIn(scene, row.within);
}

std::vector<ObjectState> coverageState(const std::vector<Coverage>& table, const Scene& scene,
                                       const std::vector<Widget>& widgets) {
    std::set<std::string> drawn;
    for (const Widget& w : widgets)
        if (!w.object.empty()) drawn.insert(w.object);
    std::vector<ObjectState> out;
    out.reserve(table.size());
    for (const Coverage& row : table) out.push_back({row.name, wanted(table, row, scene), drawn.count(row.name) != 0});
    return out;
}

// Both ends are included: 1 to 3 adds three rows. `like` must not be a row of `table`, whose
// growth may move its rows.
void numbered(std::vector<Coverage>& table, const std::string& stem, int from, int to, const Coverage& like) {
    for (int i = from; i <= to; ++i) {
        Coverage row = like;
        row.name = stem + std::to_string(i);
        table.push_back(std::move(row));
    }
}

}  // namespace ulvaro::app
