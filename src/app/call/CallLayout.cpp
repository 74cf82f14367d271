#include "app/call/CallLayout.h"

#include <algorithm>
#include <cmath>

namespace ulvaro::app {

namespace {

// The tabs on as few rows as the width allows.
int tabRowsFor(float tabsWidth, float width, float gap) {
    for (int rows = 1; rows < 5; ++rows)
        if (tabsWidth / static_cast<float>(rows) + 4 * gap <= width) return rows;
    return 5;
}

float rowsHeight(int rows, float row, float gap) { return static_cast<float>(rows) * row + static_cast<float>(rows - 1) * gap; }

// The monitor and the patient share the scene: side by side when it is wide
// enough for both, else the monitor on the wall above the stretcher.
void splitScene(CallLayout& l) {
    Box s = l.scene;
    if (s.w >= 0.95f * s.h) {
        Box left = s.takeLeft(std::floor(s.w * 0.5f));
        l.zoom = left.takeBottom(l.row);
        l.patient = left;
        s.takeLeft(l.gap);
        l.monitor = s;
    } else {
        l.monitor = s.takeTop(std::floor(s.h * 0.42f));
        l.zoom = s.takeBottom(l.row);
        l.patient = s;
    }
}

}  // namespace

CallLayout callLayout(const Metrics& m, float cell, float tabsWidth) {
    CallLayout l;
    l.portrait = m.portrait;
    l.row = std::ceil(m.target);
    l.gap = std::floor(m.gap);
    const float g = l.gap, pad = std::floor(g * 0.75f);
    cell = std::max(cell, m.target);
    Box all = m.window();
    l.barRows = m.portrait ? 2 : 1;
    l.bar = all.takeTop(rowsHeight(l.barRows, l.row, g) + 2 * pad);
    Box body = all.inset(g);
    body.y = l.bar.y + l.bar.h + g;
    body.h = std::max(0.0f, m.height - body.y - g);

    if (!m.portrait) {
        // The drawer: two columns of tools at least, more on a wide window.
        const float least = 2 * cell + 3 * g;
        const float drawerW = std::floor(std::clamp(body.w * 0.28f, least, std::max(least, body.w * 0.42f)));
        l.columns = std::clamp(static_cast<int>((drawerW - g) / (cell + g)), 2, 4);
        Box drawer = body.takeRight(drawerW);
        body.takeRight(g);
        const float cardW = std::floor(std::max(body.w * 0.25f, 10.5f * m.text));
        // The scene keeps its room: a window too narrow for three columns sets the card under it.
        l.cardBelow = body.w - cardW - g < 0.9f * body.h;
        if (l.cardBelow) {
            l.card = body.takeBottom(std::floor(body.h * 0.3f));
            body.takeBottom(g);
        } else {
            l.card = body.takeRight(cardW);
            body.takeRight(g);
        }
        l.scene = body;
        l.tabRows = tabRowsFor(tabsWidth, drawer.w, g);
        l.tabs = drawer.takeTop(rowsHeight(l.tabRows, l.row, g));
        drawer.takeTop(g);
        l.decide = drawer.takeBottom(l.row);
        drawer.takeBottom(g);
        l.tools = drawer;
    } else {
        l.columns = std::clamp(static_cast<int>((body.w + g) / (cell + g)), 2, 4);
        l.tabRows = tabRowsFor(tabsWidth, body.w, g);
        // The scene as tall as leaves the card, the decision, the tabs and two rows of tools their room.
        const float card = std::floor(m.height * 0.13f);
        const float others = card + l.row + rowsHeight(l.tabRows, l.row, g) + rowsHeight(2, l.row, g) + 4 * g;
        l.scene = body.takeTop(std::floor(std::clamp(body.h - others, m.height * 0.25f, m.height * 0.4f)));
        body.takeTop(g);
        l.card = body.takeTop(card);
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
