#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "flow/CallRecord.h"
#include "platform/PreferenceStore.h"
#include "platform/Script.h"

namespace ulvaro {

class CallHistory;
class Content;
class Replay;

// Taking over a kept call: its controls up to a moment of game time, then
// the player's own, on the same patient exactly as they were then. It is
// practice: it plays on a copy of the progress the call started from, pays
// nothing into the player's progress and counts nothing, and is kept in the
// history as a branch of its call, a call of its own that replays in turn.

// Plays `kept` up to game time `at` (every kept control due by then), then,
// unless the call had ended first, the lines of `script` (real seconds since
// the call's start; lines before the take-over are past and dropped). The
// call goes on until it leaves for the menu, stands still with no line left
// to resume it, or has run `maxSteps` fixed steps in all. Without lines it
// plays on untouched. The record is the practice call, with `takenAt` set
// (`parent` is the kept call's id) when it was taken over. `storeAfter`
// gets the copy of the progress as the practice left it.
CallRecord playPractice(const CallRecord& kept, const Content& content, double at,
                        const std::vector<ScriptLine>& script, std::uint64_t maxSteps,
                        std::map<std::string, PreferenceStore::Value>* storeAfter = nullptr);

// The call a replay has played so far, or to its end, as a practice call:
// a branch of the kept call when it was taken over (Replay::takeOver, where
// a window's replay stands paused), else the plain replay.
CallRecord practiceOf(Replay& replay);

// Keeps a practice call in the history under its call, dated `date`, within
// the player's `keep` (CallRecorder's historyKeep); sets its id. False when
// the history refused it, or it was never taken over (a plain replay is not
// a branch).
bool keepPractice(CallHistory& history, CallRecord& practice, const std::string& date, std::int64_t keep);

}  // namespace ulvaro
