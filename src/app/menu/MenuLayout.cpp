#include "app/menu/MenuLayout.h"

#include <algorithm>
#include <cmath>

namespace ulvaro::app {

MenuFrame menuFrame(const Metrics& m, float big) {
    MenuFrame f;
    Box all = m.window();
    // A phone held upright cannot hold the name, the day, the money and the
    // reputation in one row.
    f.twoRows = m.portrait || m.width < 36 * m.text;
    const float row = std::max(m.target, big * 1.15f);
    f.bar = all.takeTop(std::floor((f.twoRows ? 2 * row + m.gap : row) + 2 * m.gap));
    f.body = all;
    return f;
}

TitleLayout titleLayout(const Metrics& m, Box body, float line, float statsH, float modesH, float sideH,
                        bool keyLine) {
    TitleLayout t;
    Box b = body.inset(m.gap);
    if (keyLine) {
        t.footer = b.takeBottom(std::ceil(line + m.gap));
        t.footer.h -= m.gap;
        t.footer.y += m.gap;
    }
    // Before the first frame says how tall a board is: a guess in lines.
    const auto known = [&](float h, float lines) { return h > 0 ? h : lines * (line + m.gap); };
    if (m.portrait) {
        const float w = std::min(b.w, std::floor(32 * m.text));
        const float x = b.x + std::floor((b.w - w) / 2);
        float y = b.y;
        for (Box* board : {&t.modes, &t.stats, &t.side}) {
            const float h = board == &t.modes ? known(modesH, 12) : board == &t.stats ? known(statsH, 8) : known(sideH, 8);
            *board = {x, y, w, h};
            y += h + m.gap;
        }
        t.content = y - m.gap - b.y + 2 * m.gap;
        return t;
    }
    const float col = std::floor(std::min((b.w - 2 * m.gap) * 0.3f, 26 * m.text));
    const float mid = std::min(b.w - 2 * col - 2 * m.gap, std::floor(32 * m.text));
    if (mid < 19 * line) {
        // Too narrow for three boards: the modes take the right, the record
        // and the cloud share the left, one over the other.
        Box left = b.takeLeft(std::floor((b.w - m.gap) * 0.4f));
        b.takeLeft(m.gap);
        // The ways to the hangar and the History under them, in full view,
        // and under those the reset and the way out of the game.
        t.nav = left.takeBottom(2 * m.target + m.gap);
        left.takeBottom(m.gap);
        const float mh = std::min(known(modesH, 12), b.h);
        t.modes = {b.x, b.y + b.h - mh, b.w, mh};
        t.stats = left.takeTop(std::floor(std::min(known(statsH, 8), (left.h - m.gap) * 0.5f)));
        left.takeTop(m.gap);
        t.side = left.takeTop(std::min(known(sideH, 8), left.h));
        t.content = body.h;
        return t;
    }
    t.stats = {b.x, b.y, col, std::min(known(statsH, 8), b.h)};
    t.side = {b.x + b.w - col, b.y, col, std::min(known(sideH, 8), b.h)};
    // The modes stand on the forecourt, in the middle.
    const float mh = std::min(known(modesH, 12), b.h);
    t.modes = {b.x + std::floor((b.w - mid) / 2), b.y + b.h - mh, mid, mh};
    t.content = body.h;
    return t;
}

HangarLayout hangarLayout(const Metrics& m, Box body, float line) {
    HangarLayout h;
    Box b = body.inset(m.gap);
    const auto rows = [&](int n) { return static_cast<float>(n) * m.target + static_cast<float>(n - 1) * m.gap; };
    if (m.portrait) {
        h.modeColumns = 2;
        h.heading = b.takeTop(std::ceil(line + m.gap));
        h.modes = b.takeBottom(rows(2));
        b.takeBottom(m.gap);
        h.models = b.takeTop(std::floor(std::min(b.w * 0.55f, b.h * 0.3f)));
        b.takeTop(m.gap);
        h.zoom = b.takeTop(m.target);
        b.takeTop(m.gap);
        h.tabs = b.takeTop(m.target);
        b.takeTop(m.gap);
        h.shop = b;
        return h;
    }
    const float leftW = std::floor(std::clamp(b.w * 0.34f, std::min(b.w * 0.5f, 12 * m.text), 26 * m.text));
    Box left = b.takeLeft(leftW);
    b.takeLeft(m.gap);
    h.tabs = b.takeTop(m.target);
    b.takeTop(m.gap);
    h.shop = b;

    h.heading = left.takeTop(std::ceil(line + m.gap));
    // One mode a row while the models keep a fair picture; two a row where the window is short.
    const float below = m.target + 2 * m.gap;
    h.modeColumns = left.h - below - rows(4) >= left.w * 0.45f ? 1 : 2;
    h.modes = left.takeBottom(rows(h.modeRows()));
    left.takeBottom(m.gap);
    h.zoom = left.takeBottom(m.target);
    left.takeBottom(m.gap);
    h.models = left;
    return h;
}

Box dialogBox(const Metrics& m, float wanted, float content) {
    const float w = std::floor(std::min(wanted, m.width - 2 * m.gap));
    const float h = std::floor(std::min(content, m.height - 2 * m.gap));
    return {std::floor((m.width - w) / 2), std::floor((m.height - h) / 2), w, h};
}

CardGrid cardGrid(int count, ImVec2 room, float cardH, ImVec2 spacing) {
    CardGrid g;
    count = std::max(count, 1);
    g.rows = std::clamp(static_cast<int>((room.y + spacing.y) / std::max(cardH + spacing.y, 1.0f)), 1, count);
    g.columns = (count + g.rows - 1) / g.rows;
    // As few rows as those columns need, the last one as full as the others.
    g.rows = (count + g.columns - 1) / g.columns;
    g.w = std::floor((room.x - static_cast<float>(g.columns - 1) * spacing.x) / static_cast<float>(g.columns));
    return g;
}

int columnsFor(float width, float least, float gap, int most) {
    const int n = static_cast<int>((width + gap) / std::max(least + gap, 1.0f));
    return std::clamp(n, 1, std::max(most, 1));
}

}  // namespace ulvaro::app
