// The menu's and the History's regions at every window a player may have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/history/HistoryLayout.h"
#include "app/menu/MenuLayout.h"

namespace ulvaro::app {
namespace {

struct Size {
    float w, h;
};
const Size kSizes[] = {{640, 360},   {915, 412},   {1024, 600}, {1280, 720},
                       {1920, 1080}, {3840, 2160}, {412, 915},  {360, 640}};

struct Named {
    const char* name;
    Box box;
};

bool inside(const Box& b, const Box& in) {
    return b.w >= 0 && b.h >= 0 && b.x >= in.x - 0.5f && b.y >= in.y - 0.5f && b.x + b.w <= in.x + in.w + 0.5f &&
           b.y + b.h <= in.y + in.h + 0.5f;
}
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}

// Each region inside `in`, of some size, and no two of them on one another.
void expectTiled(const std::vector<Named>& regions, const Box& in) {
    for (std::size_t i = 0; i < regions.size(); ++i) {
        SCOPED_TRACE(regions[i].name);
        EXPECT_TRUE(inside(regions[i].box, in));
        EXPECT_GT(regions[i].box.w, 0);
        EXPECT_GT(regions[i].box.h, 0);
        for (std::size_t k = i + 1; k < regions.size(); ++k)
            EXPECT_FALSE(overlap(regions[i].box, regions[k].box)) << "on " << regions[k].name;
    }
}

class EverySize : public ::testing::TestWithParam<Size> {
protected:
    Metrics m = metricsFor(GetParam().w, GetParam().h);
    float line = m.text * 1.2f;
};

TEST_P(EverySize, TitleBoardsStandApartInTheWindow) {
    const MenuFrame f = menuFrame(m, m.big);
    expectTiled({{"bar", f.bar}, {"body", f.body}}, m.window());
    EXPECT_GE(f.bar.h, m.target + 2 * m.gap);
    EXPECT_EQ(f.twoRows, m.portrait || m.width < 600);
    for (bool keys : {false, true}) {
        // Before the first frame, and with boards drawn as tall as a small window's body.
        for (float tall : {0.0f, 0.4f * f.body.h}) {
            SCOPED_TRACE(testing::Message() << "keys " << keys << " boards " << tall);
            const TitleLayout t = titleLayout(m, f.body, line, tall, tall * 1.2f, tall, keys);
            std::vector<Named> boards = {{"stats", t.stats}, {"modes", t.modes}, {"side", t.side}};
            if (keys) boards.push_back({"footer", t.footer});
            if (t.nav.h > 0) {
                boards.push_back({"nav", t.nav});
                EXPECT_GE(t.nav.h, m.target);
            }
            if (!m.portrait) {
                expectTiled(boards, f.body);
                continue;
            }
            // Upright the boards scroll in the body: apart, within its width, all counted in its content.
            Box scrolled = f.body;
            scrolled.h = std::max(f.body.h, t.content);
            expectTiled({boards.begin(), boards.begin() + 3}, scrolled);
        }
    }
}

TEST_P(EverySize, HangarKeepsTheModelsZoomModesAndShopsApart) {
    const MenuFrame f = menuFrame(m, m.big);
    const HangarLayout h = hangarLayout(m, f.body, line);
    expectTiled({{"heading", h.heading}, {"models", h.models}, {"zoom", h.zoom}, {"modes", h.modes}, {"tabs", h.tabs},
                 {"shop", h.shop}},
                f.body);
    EXPECT_GE(h.zoom.h, m.target);
    EXPECT_GE(h.tabs.h, m.target);
    EXPECT_GE(h.modes.h, static_cast<float>(h.modeRows()) * m.target);
    // Three zoom controls side by side, each a finger wide; two mode buttons a row at most.
    EXPECT_GE(h.zoom.w, 3 * m.target);
    EXPECT_GE(h.modes.w / static_cast<float>(h.modeColumns), 2 * m.target);
    EXPECT_GE(h.models.h, m.target);
    EXPECT_GE(h.shop.h, 2 * m.target);
}

TEST_P(EverySize, DialogsStayInTheWindow) {
    for (float wanted : {200.0f, 800.0f, 5000.0f})
        for (float content : {100.0f, 3000.0f}) {
            const Box d = dialogBox(m, wanted, content);
            EXPECT_TRUE(inside(d, m.window().inset(m.gap - 1)));
            EXPECT_LE(d.w, wanted);
        }
}

TEST_P(EverySize, HistoryShowsAsManyRowsAsFit) {
    const float rowLeast = 2 * line + 8;
    const HistoryLayout l = historyLayout(m, m.big, rowLeast);
    expectTiled({{"heading", l.heading}, {"list", l.list}, {"pager", l.pager}, {"totals", l.totals}, {"footer", l.footer}},
                l.panel);
    EXPECT_TRUE(inside(l.panel, m.window()));
    EXPECT_GE(l.rowH, m.target);
    EXPECT_GE(l.rowH, rowLeast);
    EXPECT_GE(l.pager.h, m.target);
    EXPECT_GE(l.footer.h, m.target);
    // Every row inside the list, and one more would not be.
    ASSERT_GE(l.rows, 1);
    EXPECT_LE(l.rowY(l.rows - 1) + l.rowH, l.list.y + l.list.h + 0.5f);
    EXPECT_GT(l.rowY(l.rows) + l.rowH, l.list.y + l.list.h);
    const KeptCallLayout c = keptCallLayout(m, l.list, 10 * line);
    expectTiled({{"lines", c.lines}, {"debrief", c.debrief}}, l.list);
}

INSTANTIATE_TEST_SUITE_P(Menu, EverySize, ::testing::ValuesIn(kSizes), [](const auto& size) {
    return std::to_string(static_cast<int>(size.param.w)) + "x" + std::to_string(static_cast<int>(size.param.h));
});

// A taller window holds more of the History's rows: 1080 lines more than 720.
TEST(HistoryLayoutRows, FollowTheWindow) {
    const float rowLeast = 2 * 17 * 1.2f + 8;
    const HistoryLayout small = historyLayout(metricsFor(1280, 720), 40, rowLeast);
    const HistoryLayout big = historyLayout(metricsFor(1920, 1080, 1, 1, 1), 40, rowLeast);
    EXPECT_GT(big.rows, small.rows);
}

}  // namespace
}  // namespace ulvaro::app
