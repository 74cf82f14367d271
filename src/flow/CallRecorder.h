#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "flow/CallRecord.h"
#include "platform/CallHistory.h"
#include "platform/Controls.h"

namespace ulvaro {

class CallHistory;
class GameScene;
class PreferenceStore;
class SceneHost;
class SeededRandom;

// How many finished calls the history keeps when the player has not said.
inline constexpr std::int64_t kHistoryKeepDefault = 1000;
// The player's choice of "HistoryKeep": a number of calls, or 0 for every call.
std::int64_t historyKeep(const PreferenceStore& store);

// Records each call a host runs: its seed and what it started from, every
// control with the step it came before, the chart's samples and the
// player's actions over game time, and at its end the outcome, the diagnosis
// and the pay. A call that is paid (or ends in a death) is kept in the history
// in the same transaction as its pay and counters, and stands as it was then;
// when the scene goes, its row is completed with the steps and controls up to
// the way out. A call that ends unpaid is kept as it goes. The host tells it
// of each call.
class CallRecorder final : public CallEnding {
public:
    struct Setup {
        CallHistory* history = nullptr;  // where a finished call is kept; none keeps nothing
        SeededRandom* random = nullptr;  // reseeded with each call's seed before the scene is built
        // The seed of each call; without it the random's own seed.
        std::function<std::uint64_t()> nextSeed;
        // The player's local time as the call ends.
        std::function<std::string()> date;
        std::string content;  // what the calls are played with (contentId)
    };
    explicit CallRecorder(Setup setup);

    // The host's hooks: before a game scene is built; once it is wired,
    // before it starts; after each step of it; as it goes, `leaving` by a
    // scene load or the program quitting, else because a run stops before
    // the call does.
    void begin(SceneHost& host);
    void wired(GameScene& scene);
    void afterStep(SceneHost& host);
    void end(SceneHost& host, bool leaving);

    // The pay and counters that end the call, landed with its row.
    bool endCall(const std::vector<PreferenceStore::Write>& writes) override;

    // The call in progress, its debrief as it stands now; nullptr between calls.
    const CallRecord* live();
    // The last call that ended, with its id once the history kept it.
    const std::optional<CallRecord>& last() const { return last_; }
    // The history refused the last call (its store failed).
    bool keepFailed() const { return keepFailed_; }

    // What a control did to the patient, for the chart; none for the rest.
    static std::optional<CallMark::Kind> markOf(const std::string& control);
    // The content key that names a control's mark on the chart.
    static std::string markLabel(const std::string& control);

private:
    void control(const std::string& name, Controls::Value arg);
    void mark(CallMark::Kind kind, const std::string& what);
    void sample();
    void noteDiagnosis();
    void finishRecord(bool leaving, const PreferenceStore& store);

    Setup setup_;
    SceneHost* host_ = nullptr;
    GameScene* scene_ = nullptr;
    std::optional<CallRecord> record_;
    std::optional<CallRecord> last_;
    bool keepFailed_ = false;
    // The call has ended (paid, or a death): its record stands as it was then.
    bool ended_ = false;
    double nextSample_ = 0;
    bool deathMarked_ = false;
    // The conditions the patient had as the result opened, by diagnosis number.
    std::optional<std::array<bool, 22>> had_;
    std::vector<int> wrongPicks_;
};

}  // namespace ulvaro
