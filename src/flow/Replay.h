#pragma once
#include <cstddef>
#include <functional>
#include <optional>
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
    // `beforeLoad` sets up the host before the call's scene is built.
    Replay(const CallRecord& kept, const Content& content, Log* log = nullptr,
           const std::function<void(SceneHost&)>& beforeLoad = {});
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
    void stop();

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
// Where a replayed call parts from the kept one ("its outcome", "its chart"
// ...); empty when it is the same call.
std::string whereTheyPart(const CallRecord& kept, const CallRecord& played);

// Steps a replay plays at most: a day of the window's time, longer than any
// call of the simulator. A desktop call left open longer is not replayed.
inline constexpr std::uint64_t kReplaySteps = 24ull * 3600 * 60;

// What is wrong with a kept call that no call of the game leaves behind (an
// edited or damaged row): its columns against what it started from, its
// controls against its steps, its time, its pay against its money. None
// when nothing is.
std::optional<std::string> damageOf(const CallRecord& kept);

// Whether a kept call can still be watched as it was played, and if not, which
// of these holds: the game or its content changed since (the versions
// differ), the row is damaged (`why` says what is wrong), or this very build
// plays it otherwise (a fault of the game; `why` says where they part).
struct ReplayCheck {
    // Unchecked: too long to play through at once; its replay tells at its end.
    // TooLong: longer than any replay plays.
    enum class Verdict { Exact, Unchecked, ContentChanged, Damaged, TooLong, Differs };
    Verdict verdict = Verdict::Exact;
    std::string why;
    bool replayable() const { return verdict == Verdict::Exact || verdict == Verdict::Unchecked; }
};
// Steps a check plays through at most: an hour of the window's time, a few
// hundredths of a second to play.
inline constexpr std::uint64_t kCheckSteps = 216000;
// The check of a kept call before it is played: damaged, too long, or fit to play.
ReplayCheck checkRow(const CallRecord& kept);
// A kept call against its replay. `contentNow` is what the game is played with
// now (contentId).
ReplayCheck compareReplay(const CallRecord& kept, const CallRecord& played, const std::string& contentNow);
// The row checked, then the call replayed to its end without a window (when
// not longer than kCheckSteps) and compared.
ReplayCheck checkReplay(const CallRecord& kept, const Content& content, const std::string& contentNow);

}  // namespace ulvaro
