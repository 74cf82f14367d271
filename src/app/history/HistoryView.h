#pragma once
#include "app/ui/Ui.h"
#include "flow/Replay.h"
#include "menu/MenuScene.h"

namespace ulvaro::app {

// The History screen over the title: the kept calls a page at a time, newest
// first, with the totals saved and lost by condition; a call's debrief with
// its replay; and the bar over a replay in the window.
class HistoryView {
public:
    // The screen, while its panel is shown.
    void draw(MenuScene& scene, Ui& ui, ImVec2 display);

    // A kept call watched again in the window: `speed` steps of the call a
    // step of the window (1, 2, 5 or 20), or paused. Its controls:
    // "ReplayPause", "ReplaySpeed" with the speed, "ReplayAgain", "ReplayBack",
    // and "ReplayTakeOver": from there on the call is the player's, as practice.
    static void drawReplayBar(Ui& ui, Replay& replay, int speed, bool paused, ImVec2 display);
    // Once the replayed call is over: its debrief, and whether it played as kept.
    static void drawReplayOver(Ui& ui, Replay& replay, ImVec2 display);

private:
    void drawList(MenuScene& scene, Ui& ui, const struct HistoryLayout& l);
    void drawCall(MenuScene& scene, Ui& ui, Box area);
    // The open call's own lines as tall as they were drawn last.
    float linesHeight_ = 0;
};

// "Replay of call 7", or of a practice branch "Replay of practice 9 (call 7)".
std::string replayTitle(const Ui& ui, const CallRecord& kept);

// A practice branch as the History names it: "practice of call 7 from 0:30".
std::string practiceLine(const Ui& ui, std::int64_t parent, double takenAt);

// What a kept call was, in one line: its mode and course, how it ended, its pay.
std::string callLine(const Ui& ui, int mode, int course, const std::string& outcome, int result, int moneyBefore,
                     int moneyAfter);

}  // namespace ulvaro::app
