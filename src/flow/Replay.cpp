#include "flow/Replay.h"

namespace ulvaro {

Replay::Replay(const CallRecord& kept, const Content& content, Log* log)
    : kept_(kept),
      random_(kept.seed),
      ownLog_(quiet_),
      recorder_(CallRecorder::Setup{nullptr, &random_, [seed = kept.seed] { return seed; }, nullptr, kept.content}),
      host_(Services{scheduler_, random_, log ? *log : ownLog_, store_, nullptr, &content}) {
    writeStart(kept_, store_);
    scheduler_.setSpeed(kept_.speed);
    host_.endAtMenu = true;
    host_.recorder = &recorder_;
    host_.loadNow(1);
}

void writeStart(const CallRecord& call, PreferenceStore& store) {
    for (const auto& [key, value] : call.start) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store.setInt(key, *i);
        else
            store.setString(key, std::get<std::string>(value));
    }
}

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
    // A call that stopped without leaving (a simulator run) ends here, as it did.
    if (done() && host_.game()) recorder_.end(host_, false);
}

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
    if (host_.game() && !recorder_.last()) recorder_.end(host_, false);
    return *recorder_.last();
}

bool sameCall(const CallRecord& a, const CallRecord& b) {
    const CallRow x = toRow(a), y = toRow(b);
    return x.outcome == y.outcome && x.result == y.result && x.conditions == y.conditions && x.gameSeconds == y.gameSeconds &&
           x.steps == y.steps && x.moneyBefore == y.moneyBefore && x.moneyAfter == y.moneyAfter &&
           x.debrief == y.debrief && x.samples == y.samples;
}

ReplayCheck checkReplay(const CallRecord& kept, const Content& content, const std::string& contentNow) {
    // A call left open for hours (or a row that says so) is not played through here.
    if (kept.steps > kCheckSteps) return {ReplayCheck::Verdict::Unchecked};
    Replay replay(kept, content);
    if (sameCall(kept, replay.runToEnd())) return {};
    return {kept.content == contentNow ? ReplayCheck::Verdict::Differs : ReplayCheck::Verdict::ContentChanged};
}

}  // namespace ulvaro
