/*
 * Replays a kept call up to a chosen moment, hands the controls to a new script, and turns the
 * result into a record that can be stored as a branch of the original.
 */
#include "flow/TakeOver.h"

#include "flow/Replay.h"
#include "platform/CallHistory.h"

namespace ulvaro {

CallRecord practiceOf(Replay& replay) {
    CallRecord practice = replay.finish();
    if (replay.takenOver()) {
        practice.parent = replay.kept().id;
        practice.takenAt = replay.takenAt();
    }
    return practice;
}

CallRecord playPractice(const CallRecord& kept, const Content& content, double at,
                        const std::vector<ScriptLine>& script, std::uint64_t maxSteps,
                        std::map<std::string, PreferenceStore::Value>* storeAfter) {
    Replay replay(kept, content);
    SceneHost& host = replay.host();
    const Scheduler& scheduler = host.services().scheduler;
    // Every kept control due while game time has not passed the moment.
    while (!replay.done() && !(scheduler.now() > at)) replay.step();
    // A call that ended before the moment skips the take-over, so practiceOf sets no parent and
    // keepPractice will refuse the record.
    if (!replay.done()) {
        replay.takeOver();
        std::vector<ScriptLine> ahead;
        const double now = host.sceneSeconds();
        // The tolerance keeps a line due exactly now: at step 120 the product 120 * (1/60) may
        // round just above 2.0.
        for (const ScriptLine& l : script)
            if (l.seconds + 1e-9 >= now) ahead.push_back(l);
        host.setScript(std::move(ahead));
        // The step count includes the replayed part, so a long replay leaves fewer steps for the
        // script.
        while (!replay.done() && host.steps() < maxSteps && !(host.scriptDone() && scheduler.speed() == 0))
            replay.step();
    }
    CallRecord practice = practiceOf(replay);
    if (storeAfter) *storeAfter = replay.store().all();
    return practice;
}

bool keepPractice(CallHistory& history, CallRecord& practice, const std::string& date, std::int64_t keep) {
    if (practice.parent <= 0) return false;
    practice.date = date;
    CallRow row = toRow(practice);
    if (!history.keepCall(row, keep)) return false;
    practice.id = row.id;
    return true;
}

}  // namespace ulvaro
