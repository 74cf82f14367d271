// Which live drawing a frame draws again over the last one, and where the
// kept pixels are copied again: what stays on the screen must be what the
// frame would draw there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/ui/KeptFrame.h"

namespace ulvaro::app::kept {
namespace {

bool copies(const Plan& p, const Rect& r) {
    // Copied where some restored place holds it.
    return std::any_of(p.restore.begin(), p.restore.end(), [&r](const Rect& o) { return o.holds(r); });
}

const Rect kTrace{100, 100, 300, 160}, kReadout{320, 100, 380, 130}, kHint{0, 400, 600, 500};

TEST(KeptFrame, AStillScreenDrawsNothingAndOnlyWhatChangedIsCopied) {
    const std::vector<Piece> before{{1, kTrace}, {2, kReadout}, {3, kHint}};
    const Plan still = planLive(before, before, {}, {});
    EXPECT_TRUE(still.restore.empty());
    EXPECT_EQ(std::count(still.draw.begin(), still.draw.end(), true), 0);

    // The trace moved on: drawn again over its place copied again; the readout and the hint stay.
    const Plan moved = planLive(before, {{9, kTrace}, {2, kReadout}, {3, kHint}}, {}, {});
    EXPECT_EQ(moved.draw, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(moved.restore, std::vector<Rect>{kTrace});

    // A piece gone: its place copied again, nothing else drawn.
    const Plan gone = planLive(before, {{1, kTrace}, {3, kHint}}, {}, {});
    EXPECT_EQ(gone.draw, (std::vector<bool>{false, false}));
    EXPECT_EQ(gone.restore, std::vector<Rect>{kReadout});
}

TEST(KeptFrame, WhatLiesUnderOrOverAChangeIsDrawnAgain) {
    // A plate under a label over a picture, each overlapping the next; the label changes.
    const Rect plate{0, 0, 50, 20}, label{40, 5, 90, 15}, picture{80, 0, 200, 100}, away{300, 300, 310, 310};
    const std::vector<Piece> before{{1, plate}, {2, label}, {3, picture}, {4, away}};
    const Plan p = planLive(before, {{1, plate}, {5, label}, {3, picture}, {4, away}}, {}, {});
    EXPECT_EQ(p.draw, (std::vector<bool>{true, true, true, false}));
    for (const Rect& r : {plate, label, picture}) EXPECT_TRUE(copies(p, r));
    EXPECT_FALSE(copies(p, away));

    // Two pieces alike drawn over each other, and one of them gone: the other is drawn once again.
    const Plan twice = planLive({{7, plate}, {7, plate}}, {{7, plate}}, {}, {});
    EXPECT_EQ(twice.draw, std::vector<bool>{true});
    EXPECT_TRUE(copies(twice, plate));
}

TEST(KeptFrame, KeptWindowsDrawnAgainAndTheDimmedPartTakeWhatLiesOnThem) {
    const std::vector<Piece> before{{1, kTrace}, {2, kReadout}, {3, kHint}};
    // A kept window drawn again under the readout: copied, and the readout drawn over it.
    const Rect card{310, 90, 500, 200};
    const Plan kept = planLive(before, before, {card}, {});
    EXPECT_EQ(kept.draw, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(copies(kept, card));

    // The dimmed part is painted whole: what lies in it is drawn, none of it copied.
    const Rect dimmed{0, 0, 400, 300};
    const Plan dim = planLive(before, {{11, kTrace}, {12, kReadout}, {3, kHint}}, {}, {dimmed});
    EXPECT_EQ(dim.draw, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(dim.restore.empty());
}

TEST(KeptFrame, ThePlaceAMovedWindowLeftIsWhatItNoLongerCovers) {
    // The window's place in the last frame without its place in this one: parts that
    // do not overlap it or one another and together make up the rest.
    const Rect was{100, 100, 300, 200};
    struct Case {
        Rect now;
        double rest;
    };
    for (const Case& c : {Case{{104, 97, 304, 197}, 200 * 100 - 196 * 97}, Case{{400, 100, 600, 200}, 200 * 100},
                          Case{{90, 90, 310, 210}, 0}, Case{{150, 120, 250, 180}, 200 * 100 - 100 * 60},
                          Case{{}, 200 * 100}}) {
        const std::vector<Rect> parts = cut(was, c.now);
        EXPECT_LE(parts.size(), 4u);
        double area = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(was.holds(parts[i]));
            EXPECT_FALSE(parts[i].overlaps(c.now));
            for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(parts[i].overlaps(parts[j]));
            area += parts[i].area();
        }
        EXPECT_EQ(area, c.rest);
    }
}

}  // namespace
}  // namespace ulvaro::app::kept
