/*
 * Plays a kept call again on its own scheduler, random source and store, then compares the new
 * record with the kept one. The constructor loads the scene, each step presses the due controls
 * before the host advances, and finish closes the recording. checkReplay joins the parts: it
 * rejects damaged or overlong rows, replays the rest and reports where the two records part.
 */
#include "flow/Replay.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "persistence/StoreKeys.h"

namespace ulvaro {

// The store, speed and recorder must be in place before loadNow, which begins the recording and
// builds the scene from them. The speed survives because loading clears the schedule but carries
// the speed over.
Replay::Replay(const CallRecord& kept, const Content& content, Log* log,
               const std::function<void(SceneHost&)>& beforeLoad)
    : kept_(kept),
      random_(kept.seed),
      ownLog_(quiet_),
      recorder_(CallRecorder::Setup{nullptr, &random_, [seed = kept.seed] { return seed; }, nullptr, kept.content}),
      host_(Services{scheduler_, random_, log ? *log : ownLog_, store_, nullptr, &content}) {
    writeStart(kept_, store_);
    scheduler_.setSpeed(kept_.speed);
    host_.endAtMenu = true;
    host_.recorder = &recorder_;
    if (beforeLoad) beforeLoad(host_);
    host_.loadNow(1);
}

// Keys are added or overwritten, none removed, so only an empty store becomes an exact copy.
void writeStart(const CallRecord& call, PreferenceStore& store) {
    for (const auto& [key, value] : call.start) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store.setInt(key, *i);
        else
            store.setString(key, std::get<std::string>(value));
    }
}

// Relies on the controls being sorted by step. Before step 120, an entry for 118 is dropped
// unplayed and two entries for 120 run in their order. A second call before the same step does
// nothing, as next_ has already moved on.
void Replay::feed() {
    GameScene* g = host_.game();
    if (!g || takenOver_) return;
    const std::uint64_t step = host_.stepsInScene();
    while (next_ < kept_.controls.size() && kept_.controls[next_].step <= step) {
        const ControlEntry& e = kept_.controls[next_++];
        if (e.step == step) g->controls.invoke(e.control, e.arg);
    }
}

void Replay::step() {
    if (done()) return;
    feed();
    host_.step();
    if (done()) stop();
}

// A call that stopped in its scene ends here as it did: the controls pressed
// after its last step, then left (the program quit) or merely stopped (a
// simulator run ran out of time).
void Replay::stop() {
    // Leaving the scene ends the recording in the host, so a call that reached the menu must not
    // be ended twice.
    if (!host_.game() || recorder_.last()) return;
    // A call of 500 steps runs steps 0 to 499; a control kept at step 500 is pressed here.
    feed();
    recorder_.end(host_, kept_.outcome == "left");
}

// Taking over lifts the step limit, leaving the menu as the only end.
bool Replay::done() const { return host_.menuRequested() || (!takenOver_ && host_.steps() >= kept_.steps); }

void Replay::takeOver() {
    if (takenOver_ || done()) return;
    takenOver_ = true;
    takenAt_ = scheduler_.now();
}

const CallRecord& Replay::runToEnd() {
    while (!done()) step();
    return finish();
}

const CallRecord& Replay::finish() {
    // A call taken over is the player's own from then on: it merely stops.
    if (takenOver_) {
        if (host_.game() && !recorder_.last()) recorder_.end(host_, false);
    } else {
        stop();
    }
    // A record exists by now: either leaving the scene ended it, or the branch above did.
    return *recorder_.last();
}

// Gives the first difference only, in this order. Game time is compared exactly, without
// tolerance, because a faithful replay repeats the same steps at the same speeds.
std::string whereTheyPart(const CallRecord& kept, const CallRecord& played) {
    const CallRow x = toRow(kept), y = toRow(played);
    if (x.outcome != y.outcome) return "its outcome (" + x.outcome + ", replayed " + y.outcome + ")";
    if (x.result != y.result) return "its result";
    if (x.conditions != y.conditions) return "its conditions";
    if (x.steps != y.steps) return "its steps";
    if (x.gameSeconds != y.gameSeconds) return "its game time";
    if (x.moneyBefore != y.moneyBefore || x.moneyAfter != y.moneyAfter) return "its money";
    if (x.debrief != y.debrief) return "its debrief";
    if (x.samples != y.samples) return "its chart";
    return {};
}

bool sameCall(const CallRecord& a, const CallRecord& b) { return whereTheyPart(a, b).empty(); }

namespace {

// A missing key or one holding a string reads as 0, so a call begun on an empty store agrees with
// mode 0.
std::int32_t startInt(const CallRecord& r, const char* key) {
    const auto it = r.start.find(key);
    const auto* v = it == r.start.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

}  // namespace

// Reports the first contradiction found. The finite test on game time has to be explicit, since
// NaN would pass both comparisons after it.
std::optional<std::string> damageOf(const CallRecord& r) {
    static const char* const kOutcomes[] = {"died", "home", "hospital", "left", "timeout"};
    if (std::find(std::begin(kOutcomes), std::end(kOutcomes), r.outcome) == std::end(kOutcomes))
        return "its outcome is none the game gives";
    if (r.mode < 0 || r.mode > 2) return "its mode " + std::to_string(r.mode) + " is none of the game's";
    if (r.mode != startInt(r, keys::Mode) || r.course != startInt(r, keys::Course) ||
        r.moneyBefore != startInt(r, keys::Money))
        return "its mode, course or money before differ from the store it started from";
    // A control at exactly the last step count is valid: it was pressed after the final step, and
    // stop() plays it.
    if (!r.controls.empty() && r.controls.back().step > r.steps)
        return "its controls run past its " + std::to_string(r.steps) + " steps";
    // Game time runs at most five times as fast as the window's.
    if (!std::isfinite(r.gameSeconds) || r.gameSeconds < 0 ||
        r.gameSeconds > static_cast<double>(r.steps) * SceneHost::kStep * 5 + 1)
        return "its game time does not fit its steps";
    // Summed in 64 bits, so neither the pay lines nor the difference of two 32-bit balances can
    // overflow in ordinary rows.
    std::int64_t paid = 0;
    for (const PayLine& p : r.pay) paid += p.amount;
    const std::int64_t moved = static_cast<std::int64_t>(r.moneyAfter) - r.moneyBefore;
    // Money stops at the ends of its range.
    const bool atEnd = r.moneyAfter == std::numeric_limits<std::int32_t>::max() ||
                       r.moneyAfter == std::numeric_limits<std::int32_t>::min();
    // At a range end the mismatch is accepted: 2147483600 plus a pay of 100 stops at 2147483647, a
    // move of only 47.
    if (paid != moved && !atEnd)
        return "its pay lines add up to " + std::to_string(paid) + "$, its money moved by " + std::to_string(moved) + "$";
    return std::nullopt;
}

ReplayCheck checkRow(const CallRecord& kept) {
    if (auto damage = damageOf(kept)) return {ReplayCheck::Verdict::Damaged, *damage};
    if (kept.steps > kReplaySteps)
        return {ReplayCheck::Verdict::TooLong, "it ran " + std::to_string(kept.steps) + " steps, a replay plays at most " +
                                                   std::to_string(kReplaySteps) + " (a day)"};
    return {};
}

// Content is blamed only when the records differ; a replay that matches is Exact even under
// another content id.
ReplayCheck compareReplay(const CallRecord& kept, const CallRecord& played, const std::string& contentNow) {
    const std::string parts = whereTheyPart(kept, played);
    if (parts.empty()) return {};
    if (kept.content != contentNow)
        return {ReplayCheck::Verdict::ContentChanged, "it was played with " + kept.content + ", the game now runs " +
                                                          contentNow};
    return {ReplayCheck::Verdict::Differs, parts};
}

// A call of exactly kCheckSteps is still played.
ReplayCheck checkReplay(const CallRecord& kept, const Content& content, const std::string& contentNow) {
    if (ReplayCheck row = checkRow(kept); !row.replayable()) return row;
    // A call left open for hours (or a row that says so) is not played through here.
    if (kept.steps > kCheckSteps) return {ReplayCheck::Verdict::Unchecked, {}};
    Replay replay(kept, content);
    // runToEnd returns a reference, so the comparison has to happen while the replay is alive.
    return compareReplay(kept, replay.runToEnd(), contentNow);
}

}  // namespace ulvaro
