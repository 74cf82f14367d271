#pragma once
#include <cstddef>
#include <string>

#include "flow/CallRecord.h"
#include "flow/CallRecorder.h"
#include "flow/SceneHost.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro {

// A kept call played again: its seed, a copy of the store it started from
// and its controls at their steps. The player's progress is never touched;
// the replay's own recorder records what it plays, to compare with the kept call.
class Replay {
public:
    // `log` hears the replayed call's lines; by default nobody does.
    Replay(const CallRecord& kept, const Content& content, Log* log = nullptr);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    SceneHost& host() { return host_; }
    GameScene* game() { return host_.game(); }
    const CallRecord& kept() const { return kept_; }
    CallRecorder& recorder() { return recorder_; }
    // The copy of the store the replay plays on.
    const MemoryStore& store() const { return store_; }

    // Runs the kept controls due before the next step; a driver that steps
    // the host itself calls it first.
    void feed();
    // The due controls, then one step.
    void step();
    // The call left for the menu, or (not taken over) ran as many steps as it did.
    bool done() const;
    // Plays on to the end and gives the replayed call.
    const CallRecord& runToEnd();
    // Ends the recording where the call stands (unless it has ended) and gives it.
    const CallRecord& finish();

    // From the next step on the kept controls are no longer played: the call
    // is the player's (or a script's), through the scene's controls, and goes
    // on until it leaves for the menu. The progress is as untouched as before.
    void takeOver();
    bool takenOver() const { return takenOver_; }
    // The game time it was taken over at.
    double takenAt() const { return takenAt_; }

private:
    CallRecord kept_;
    Scheduler scheduler_;
    SeededRandom random_;
    MemoryStore store_;
    NullSink quiet_;
    Log ownLog_;
    CallRecorder recorder_;
    SceneHost host_;
    std::size_t next_ = 0;
    bool takenOver_ = false;
    double takenAt_ = 0;
};

// Writes every key of the store as the call began into `store` (a copy to play on).
void writeStart(const CallRecord& call, PreferenceStore& store);

// Whether two records are of the same call: the same end, diagnosis, pay,
// marks and chart.
bool sameCall(const CallRecord& a, const CallRecord& b);

// Whether a kept call can still be watched as it was played.
struct ReplayCheck {
    // Unchecked: too long to play through at once; its replay tells at its end.
    enum class Verdict { Exact, Unchecked, ContentChanged, Differs };
    Verdict verdict = Verdict::Exact;
    bool replayable() const { return verdict == Verdict::Exact || verdict == Verdict::Unchecked; }
};
// Steps a check plays through at most: an hour of the window's time, a few
// hundredths of a second to play.
inline constexpr std::uint64_t kCheckSteps = 216000;
// Replays the call to its end, without a window, and compares. `content` is
// what the game is played with now (contentId): a call that differs was
// played with other content, or (the same content) with other rules.
ReplayCheck checkReplay(const CallRecord& kept, const Content& content, const std::string& contentNow);

}  // namespace ulvaro
