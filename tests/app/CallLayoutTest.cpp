// The call's regions over the window sizes the game is played at, from a
// phone held either way to a 4K monitor.
#include "app/call/CallLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace ulvaro::app {
namespace {

float area(const Box& b) { return b.w * b.h; }
bool inside(const Box& inner, const Box& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
}
bool overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
}
Box around(const Box& a, const Box& b) {
    const float x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

TEST(CallLayout, EverySizeHasRoomForTheSceneAndTheDrawer) {
    const struct {
        float w, h;
    } sizes[] = {{640, 360}, {915, 412}, {1024, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}, {412, 915}, {360, 640}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        const Metrics m = metricsFor(s.w, s.h);
        // A tool as wide as its longest word (about nine letters, at the least
        // text size) and its padding; tabs of two words.
        const float cell = 7.5f * m.text, tabs = 30 * m.text, tabLeast = 7.5f * m.text;
        const CallLayout l = callLayout(m, cell, tabs, tabLeast);
        EXPECT_EQ(l.portrait, s.h > s.w);
        const std::vector<std::pair<const char*, Box>> regions = {
            {"bar", l.bar}, {"scene", l.scene}, {"tabs", l.tabs}, {"tools", l.tools}, {"decide", l.decide}};
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const auto& [name, box] = regions[i];
            EXPECT_TRUE(inside(box, m.window())) << name;
            EXPECT_GT(box.w, 0) << name;
            EXPECT_GT(box.h, 0) << name;
            for (std::size_t j = i + 1; j < regions.size(); ++j)
                EXPECT_FALSE(overlap(box, regions[j].second)) << name << " and " << regions[j].first;
        }
        const std::vector<std::pair<const char*, Box>> parts = {
            {"monitor", l.monitor}, {"patient", l.patient}, {"zoom", l.zoom}, {"card", l.card}};
        for (std::size_t i = 0; i < parts.size(); ++i) {
            EXPECT_TRUE(inside(parts[i].second, l.scene)) << parts[i].first;
            EXPECT_GT(area(parts[i].second), 0) << parts[i].first;
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i].second, parts[j].second)) << parts[i].first << " and " << parts[j].first;
        }
        // The tabs on three rows at most beside the scene.
        if (!l.portrait) {
            EXPECT_LE(l.tabRows, 3);
        }
        // The scene is the largest region, larger than the whole drawer too but
        // in portrait, where the drawer takes the rest and scrolls.
        const Box drawer = around(around(l.tabs, l.tools), l.decide);
        for (const Box& other : {l.bar, l.tools}) EXPECT_GT(area(l.scene), area(other));
        if (!l.portrait) {
            EXPECT_GT(area(l.scene), area(drawer));
        }
        // A finger's room for every control: the bar's, the tabs', the decision's, the zoom's, each tool.
        for (const Box& b : {l.bar, l.tabs, l.decide, l.zoom}) EXPECT_GE(b.h + 0.5f, m.target);
        EXPECT_GE(l.row + 0.5f, m.target);
        const float toolW = (l.tools.w - static_cast<float>(l.columns - 1) * l.gap) / static_cast<float>(l.columns);
        EXPECT_GE(toolW + 0.5f, std::min(cell, l.tools.w));
        EXPECT_GE(l.rows, 1);
        if (!l.portrait) {
            // In landscape the tools of a group are all in view: no tool drawer scrolls there.
            EXPECT_GE(l.tools.h + 0.5f, l.row);
            EXPECT_LE(static_cast<float>(l.rows) * (l.row + l.gap) - l.gap, l.tools.h + 0.5f);
        }
        if (s.w == 1920) {
            EXPECT_GE(area(l.scene), 0.3f * s.w * s.h);
        }
    }
}

}  // namespace
}  // namespace ulvaro::app
