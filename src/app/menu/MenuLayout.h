#pragma once
#include "app/ui/Layout.h"

namespace ulvaro::app {

// Where the menu's screens put their parts, from the window's metrics alone.
// `line` is the height of a line of body text as drawn (ImGui's), which may
// differ a little from `metrics.text`; every row a finger presses is at
// least `metrics.target` high.

// The bar along the top (one row, or two in a narrow window) and the rest.
struct MenuFrame {
    Box bar, body;
    bool twoRows = false;
};
MenuFrame menuFrame(const Metrics& m, float big);

// The title: three boards over the base at dusk (the record, the modes, the
// cloud and the rest), and the keys line at the foot when keys are in use.
// Each board is as tall as it was drawn last (0: not yet known). In portrait
// the boards stand one under the other and `content` is how tall they are
// together: the body scrolls when that is more than it holds.
// The ways to the hangar and to the History close the modes' board, or
// stand in `nav` of their own where the window is short, with the reset and
// the way out of the game in a second row.
struct TitleLayout {
    Box stats, modes, side, footer, nav;
    float content = 0;
};
TitleLayout titleLayout(const Metrics& m, Box body, float line, float statsH, float modesH, float sideH,
                        bool keyLine);

// The hangar: the models with the zoom under them, the modes and the way
// back, and the shops with their tabs. `modeColumns` is how many mode
// buttons stand side by side (two where the window is short).
struct HangarLayout {
    Box heading, models, zoom, modes, tabs, shop;
    int modeColumns = 1;
    int modeRows() const { return modeColumns == 1 ? 4 : 2; }
};
HangarLayout hangarLayout(const Metrics& m, Box body, float line);

// A dialog over the menu: `wanted` wide at most and as tall as its content,
// never beyond the window less a gap on each side; centred.
Box dialogBox(const Metrics& m, float wanted, float content);

// Cards `cardH` high in `room`, every one in view: as many rows as the room
// holds, the columns the `count` cards then need, and how wide each is.
struct CardGrid {
    int columns = 1, rows = 1;
    float w = 0;
};
CardGrid cardGrid(int count, ImVec2 room, float cardH, ImVec2 spacing);

// How many cards of about `least` pixels wide stand side by side in `width`.
int columnsFor(float width, float least, float gap, int most);

}  // namespace ulvaro::app
