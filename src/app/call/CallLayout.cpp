#include "app/call/CallLayout.h"

#include <algorithm>
#include <cmath>

namespace ulvaro::app {

namespace {

// The tabs on as few rows as the width allows, each tab as wide as its longest word.
int tabRowsFor(float tabsWidth, float tabLeast, float width, float gap) {
    const int perRow = std::clamp(static_cast<int>((width + gap + 0.5f) / (tabLeast + gap)), 1, kToolGroups);
    int rows = (kToolGroups + perRow - 1) / perRow;
    while (rows < kToolGroups && tabsWidth / static_cast<float>(rows) + 4 * gap > width) ++rows;
    return rows;
}

float rowsHeight(int rows, float row, float gap) { return static_cast<float>(rows) * row + static_cast<float>(rows - 1) * gap; }

// The scene holds the patient, the monitor and the card: in landscape the
// stretcher takes the left of it and the monitor hangs on the wall at the
// right with the card under it; in portrait the monitor spans the top and
// the patient and the card share what is under it.
void splitScene(CallLayout& l) {
    Box s = l.scene;
    if (l.portrait) {
        l.monitor = s.takeTop(std::floor(std::min(s.w / 1.76f, s.h * 0.45f)));
        s.takeTop(l.gap);
    }
    Box left = s.takeLeft(std::floor(l.portrait ? s.w * 0.5f : std::clamp(0.65f * s.h, 0.38f * s.w, 0.55f * s.w)));
    l.zoom = left.takeBottom(l.row);
    l.patient = left;
    s.takeLeft(l.gap);
    if (!l.portrait) {
        // A short window leaves the card its lines; the monitor comes close with a tap.
        l.monitor = s.takeTop(std::floor(std::min(s.w / 1.76f, s.h * 0.42f)));
        s.takeTop(l.gap);
    }
    l.card = s;
}

}  // namespace

DrawerState& openDrawer() {
    static DrawerState open;
    return open;
}

CallLayout callLayout(const Metrics& m, float cell, float tabsWidth, float tabLeast) {
    CallLayout l;
    l.portrait = m.portrait;
    l.row = std::ceil(m.target);
    l.gap = std::floor(m.gap);
    const float g = l.gap, pad = std::floor(g * 0.75f);
    cell = std::max(cell, m.target);
    tabLeast = std::max(tabLeast, m.target);
    Box all = m.window();
    l.barRows = m.portrait ? 2 : 1;
    l.bar = all.takeTop(rowsHeight(l.barRows, l.row, g) + 2 * pad);
    Box body = all.inset(g);
    body.y = l.bar.y + l.bar.h + g;
    body.h = std::max(0.0f, m.height - body.y - g);

    if (!m.portrait) {
        // The drawer: two columns of tools at least, three tabs to a row.
        const float least = 2 * cell + 3 * g;
        // Three columns of tools and three tabs to a row where the window allows.
        const float wanted = std::max({body.w * 0.3f, 3 * tabLeast + 2 * g, 3 * cell + 4 * g});
        // Never wider than the scene beside it.
        const float drawerW = std::floor(std::clamp(wanted, least, std::max(least, std::min(body.w * 0.45f, (body.w - g) * 0.5f - 1))));
        l.columns = std::clamp(static_cast<int>((drawerW + g + 0.5f) / (cell + g)), 2, 4);
        Box drawer = body.takeRight(drawerW);
        body.takeRight(g);
        l.scene = body;
        l.tabRows = tabRowsFor(tabsWidth, tabLeast, drawer.w, g);
        l.tabs = drawer.takeTop(rowsHeight(l.tabRows, l.row, g));
        drawer.takeTop(g);
        l.decide = drawer.takeBottom(l.row);
        drawer.takeBottom(g);
        l.tools = drawer;
    } else {
        l.columns = std::clamp(static_cast<int>((body.w + g) / (cell + g)), 2, 4);
        l.tabRows = tabRowsFor(tabsWidth, tabLeast, body.w, g);
        // The scene as tall as leaves the decision, the tabs and two rows of tools their room.
        const float others = l.row + rowsHeight(l.tabRows, l.row, g) + rowsHeight(2, l.row, g) + 3 * g;
        l.scene = body.takeTop(std::floor(std::clamp(body.h - others, m.height * 0.3f, m.height * 0.55f)));
        body.takeTop(g);
        l.decide = body.takeTop(l.row);
        body.takeTop(g);
        l.tabs = body.takeTop(rowsHeight(l.tabRows, l.row, g));
        body.takeTop(g);
        l.tools = body;
    }
    l.rows = std::max(1, static_cast<int>((l.tools.h + g) / (l.row + g)));
    splitScene(l);
    return l;
}

}  // namespace ulvaro::app
