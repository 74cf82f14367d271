/*
 * Checks a scene against what was drawn of it: each table row gives its object's name, whether the
 * object should be on screen now, and whether some widget carries that name.
 */
#include "app/Coverage.h"

#include <set>

#include "platform/Scene.h"

namespace ulvaro::app {

namespace {

bool shownIn(const Scene& scene, const std::string& name) {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

}  // namespace

// A row with nothing in `drawn` is never wanted; `when`, where set, replaces the test of the
// active flag.
bool wanted(const Coverage& row, const Scene& scene, const std::vector<Coverage>* table) {
    if (row.drawn.empty()) return false;
    if (row.when) return row.when(scene);
    if (!shownIn(scene, row.name)) return false;
    if (row.within.empty()) return true;
    // A panel inside a panel: drawn while the outer one is.
    if (table)
        for (const Coverage& panel : *table)
            if (panel.name == row.within && !panel.drawn.empty()) return wanted(panel, scene, table);
    // An outer panel with no drawn row in the table is judged by its own flag.
    return shownIn(scene, row.within);
}

std::vector<ObjectState> coverageState(const std::vector<Coverage>& table, const Scene& scene,
                                       const std::vector<Widget>& widgets) {
    std::set<std::string> drawn;
    for (const Widget& w : widgets)
        if (!w.object.empty()) drawn.insert(w.object);
    std::vector<ObjectState> out;
    out.reserve(table.size());
    for (const Coverage& row : table) out.push_back({row.name, wanted(row, scene, &table), drawn.count(row.name) != 0});
    return out;
}

// Both ends count: stem "s" from 1 to 3 adds s1, s2 and s3.
void numbered(std::vector<Coverage>& table, const std::string& stem, int from, int to, const Coverage& like) {
    for (int i = from; i <= to; ++i) {
        Coverage row = like;
        row.name = stem + std::to_string(i);
        table.push_back(std::move(row));
    }
}

}  // namespace ulvaro::app
