#include "flow/Debrief.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "cases/Sostoyaniya.h"
#include "flow/CallRecorder.h"
#include "flow/Protocol.h"
#include "flow/Replay.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro {

namespace {

// Below this share of the full volume the circulation has lost too much blood to carry oxygen.
constexpr float kBloodLost = 0.6f;
// A sounding alarm shows for 1.5 s of every 3 s: soundings this close together are one run.
constexpr double kAlarmRun = 2.0;
// Below this gas exchange the lungs, not the heart or the airway, hold the oxygen back.
constexpr float kLungsFailing = 0.5f;

// What the home treatment requires for the conditions that may stay at home.
struct Reward {
    int condition;
    const char* control;
};
constexpr Reward kRewards[] = {
    {15, "show Magnia"},  {19, "show ActivUgol"}, {19, "show Promivanie"}, {11, "show Litich"},
    {7, "show Nitro"},    {3, "show Amiodaron"},  {13, "show Insulin"},
};

// A key of kCauseKeys or kScoreKeys, checked as the game is built.
consteval const char* known(std::string_view name) {
    for (const char* k : kCauseKeys)
        if (name == k) return k;
    for (const char* k : kScoreKeys)
        if (name == k) return k;
    throw "not a key of the debrief";
}

// The first mark with the label of this control (a trigger or its direct control).
const CallMark* firstMark(const CallRecord& call, const std::string& control) {
    const std::string label = CallRecorder::markLabel(control);
    for (const CallMark& m : call.marks)
        if (CallRecorder::markLabel(m.what) == label) return &m;
    return nullptr;
}

// The cause that cost the brain most.
std::optional<Cause> worstLoss(const CallWatch& watch) {
    const CallWatch::Loss* worst = nullptr;
    for (const CallWatch::Loss& l : watch.losses())
        if (!worst || l.reserve > worst->reserve) worst = &l;
    if (!worst) return std::nullopt;
    Cause c{worst->cause, worst->first};
    // A fibrillation is told from when it began.
    const bool byShock = c.key == known("cause.ShockIntoBeatingHeart");
    if (byShock || c.key == known("cause.Fibrillation"))
        for (const CallWatch::Fibrillation& f : watch.fibrillation())
            if (f.byShock == byShock) {
                c.at = f.start;
                break;
            }
    return c;
}

bool paid(const CallRecord& call, PayLine::Kind kind) {
    return std::any_of(call.pay.begin(), call.pay.end(), [kind](const PayLine& p) { return p.kind == kind; });
}

// Whether two calls differing in this action differ in a way that mattered:
// drugs, shocks, the decision and the procedures that treat; not breaths,
// compressions, examinations or the venous access, which changes nothing in the body.
bool matters(const CallMark& m) {
    using K = CallMark::Kind;
    if (m.kind == K::Drug || m.kind == K::Shock || m.kind == K::Decision) return true;
    if (m.kind != K::Procedure) return false;
    const std::string label = CallRecorder::markLabel(m.what);
    return label != "view.Breath" && label != "view.OxyBreath" && label != "view.VenoznDostup";
}

// The marks of a call that matter, each with how many of its kind came before it.
std::vector<std::pair<const CallMark*, int>> counted(const CallRecord& call, std::map<std::string, int>& totals) {
    std::vector<std::pair<const CallMark*, int>> out;
    for (const CallMark& m : call.marks)
        if (matters(m)) out.emplace_back(&m, totals[CallRecorder::markLabel(m.what)]++);
    return out;
}

}  // namespace

void CallWatch::look(const CentralObject& c, double now) {
    const Heart& heart = *c.heart;
    const bool fibrillating = !fibrillation_.empty() && fibrillation_.back().end < 0;
    if (heart.FebrillVentrical && !fibrillating)
        fibrillation_.push_back({now, -1, shocking_ || heart.DefibMono || heart.DefibBi});
    else if (!heart.FebrillVentrical && fibrillating)
        fibrillation_.back().end = now;
    shocking_ = heart.DefibMono || heart.DefibBi;
    critical_ = c.sostoyaniya->Critical;
    if (c.blood->Anafilact > 0 && !allergy_) allergy_ = now;
    const Interface& monitor = *c.interface;
    const SceneObject* const sounding[] = {monitor.Alarm1, monitor.Alarm2, monitor.Alarm3};
    for (int a = 0; a < 3; ++a) {
        if (!sounding[a] || !sounding[a]->activeSelf()) continue;
        const auto last = std::find_if(alarms_.rbegin(), alarms_.rend(), [a](const AlarmSpell& s) { return s.alarm == a; });
        if (last != alarms_.rend() && now - last->end <= kAlarmRun)
            last->end = now;
        else
            alarms_.push_back({a, now, now});
    }

    // The reserve the brain lost since the last look, shared between the
    // stroke and the low saturation by the rates the brain loses it at.
    const float reserve = c.brain->BrainResource;
    if (brain_ && *brain_ > reserve) {
        const double lost = static_cast<double>(*brain_ - reserve);
        const float sat = c.blood->Sp02Real;
        const double stroke = c.sostoyaniya->ONMKbool ? (c.drugs->EmoxypinActive != 0 ? 0.35 : 0.5) : 0.0;
        const double hypoxia = sat < 50 ? 0.3 * (50 - static_cast<double>(sat)) / 50 : 0.0;
        if (stroke > 0) lose(known("cause.Stroke"), lost * stroke / (stroke + hypoxia), now);
        if (hypoxia > 0 || stroke == 0) lose(hypoxiaCause(c), lost * (stroke > 0 ? hypoxia / (stroke + hypoxia) : 1), now);
    }
    brain_ = reserve;
}

// Why the blood carried too little oxygen, first what stops it outright.
const char* CallWatch::hypoxiaCause(const CentralObject& c) const {
    const Lungs& lungs = *c.lungs;
    const Blood& blood = *c.blood;
    const Brain& brain = *c.brain;
    if (c.heart->FebrillVentrical) {
        const bool byShock = !fibrillation_.empty() && fibrillation_.back().byShock;
        return byShock ? known("cause.ShockIntoBeatingHeart") : known("cause.Fibrillation");
    }
    if (lungs.AsfiksiyaAnaf) return known("cause.AllergicAirway");
    if (lungs.Asfiksiya) return known("cause.Airway");
    if (blood.BloodVolumeActive < kBloodLost * blood.bloodmax) return known("cause.BloodLoss");
    if (brain.Glukoze <= -1) return known("cause.Hypoglycaemia");
    if (c.sostoyaniya->Cherepnobool) return known("cause.HeadInjury");
    if (brain.BrainResource <= 85 && !c.actions->Oxy) return known("cause.NoBreathing");
    if (c.sostoyaniya->HeartTamponadebool && c.heart->Tamponade > 0) return known("cause.Tamponade");
    if (blood.ArtPressureAverage <= 10) return known("cause.NoPressure");
    if (lungs.PerfusionEff < kLungsFailing) {
        const std::pair<float, const char*> factors[] = {
            {lungs.TELA, known("cause.Embolism")},      {lungs.PneumoToraks, known("cause.Pneumothorax")},
            {lungs.Otek, known("cause.Oedema")},        {lungs.CO, known("cause.CarbonMonoxide")},
            {lungs.Bronhospazm, known("cause.Bronchospasm")}, {lungs.Septical, known("cause.Sepsis")},
        };
        const auto* worst = std::min_element(std::begin(factors), std::end(factors),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
        if (worst->first < 1) return worst->second;
    }
    return known("cause.LowSaturation");
}

void CallWatch::lose(const char* cause, double reserve, double now) {
    for (Loss& l : losses_)
        if (l.cause == cause) {
            l.reserve += reserve;
            return;
        }
    losses_.push_back({cause, reserve, now});
}

std::optional<Cause> causeOf(const CallRecord& call, const CallWatch& watch) {
    if (call.outcome == "died") return worstLoss(watch).value_or(Cause{known("cause.LowSaturation"), call.gameSeconds});
    if (paid(call, PayLine::Kind::HomeBad)) {
        const CallMark* home = firstMark(call, "ChooseHome");
        return Cause{known("cause.CriticalAtHome"), home ? home->start : call.gameSeconds};
    }
    const auto& spells = watch.fibrillation();
    if (paid(call, PayLine::Kind::HeartNo) && !spells.empty())
        return Cause{spells.back().byShock ? known("cause.ShockIntoBeatingHeart") : known("cause.ArrivedFibrillating"),
                     spells.back().start};
    if (paid(call, PayLine::Kind::BrainNo)) return worstLoss(watch);
    for (const CallWatch::Fibrillation& f : spells)
        if (f.byShock) return Cause{known("cause.ShockIntoBeatingHeart"), f.start};
    if (watch.allergy()) return Cause{known("cause.AllergicReaction"), *watch.allergy()};
    return std::nullopt;
}

std::vector<ScoreItem> scoreOf(const CallRecord& call, const CallWatch& watch) {
    std::vector<ScoreItem> items;
    auto action = [&](const std::string& key, const std::string& control, int condition) {
        const CallMark* m = firstMark(call, control);
        items.push_back({key, control, condition, m != nullptr, m ? m->start : 0});
    };
    for (const DiagnosisLine& d : call.diagnosis) {
        if (d.named == DiagnosisLine::Named::Wrong) continue;
        for (const Reward& r : kRewards)
            if (r.condition == d.number) action(CallRecorder::markLabel(r.control), r.control, d.number);
        const bool named = d.named == DiagnosisLine::Named::Right;
        items.push_back({known("score.Named"), "ChooseState " + std::to_string(d.number), d.number, named,
                         named ? call.gameSeconds : 0});
    }
    // A fibrillating heart costs the hospital pay: the shock that ends it.
    const auto& spells = watch.fibrillation();
    if (!spells.empty()) {
        const bool ended = spells.back().end >= 0;
        items.push_back({known("score.Defibrillated"), "Release", 0, ended, ended ? spells.back().end : 0});
    }
    // Death mode has no case and no decision.
    if (call.mode != 1) {
        if (watch.critical()) {
            action(known("score.Hospital"), "ChooseHospital", 0);
        } else {
            const CallMark* home = firstMark(call, "ChooseHome");
            const CallMark* hospital = firstMark(call, "ChooseHospital");
            const CallMark* decided = home && (!hospital || home->start <= hospital->start) ? home : hospital;
            items.push_back({known("score.Decision"), decided ? decided->what : "ChooseHome", 0, decided != nullptr,
                             decided ? decided->start : 0});
        }
    }
    return items;
}

std::optional<Difference> firstDifference(const CallRecord& yours, const CallRecord& other) {
    std::map<std::string, int> mine, theirs;
    const auto a = counted(yours, mine);
    const auto b = counted(other, theirs);
    const double end = std::min(yours.gameSeconds, other.gameSeconds);
    std::optional<Difference> first;
    auto consider = [&](const std::vector<std::pair<const CallMark*, int>>& list, std::map<std::string, int>& against,
                        bool byYours) {
        for (const auto& [m, k] : list) {
            if (m->start > end || (first && m->start >= first->at)) break;
            if (k < against[CallRecorder::markLabel(m->what)]) continue;
            first = Difference{m->start, byYours, *m};
            break;
        }
    };
    consider(a, theirs, true);
    consider(b, mine, false);
    return first;
}

ProtocolCall playProtocol(const CallRecord& kept, const Content& content, std::uint64_t maxSteps) {
    ProtocolCall out;
    Scheduler scheduler;
    SeededRandom random(kept.seed);
    MemoryStore store;
    writeStart(kept, store);
    scheduler.setSpeed(kept.speed);
    NullSink quiet;
    Log log(quiet);
    CallRecorder recorder(CallRecorder::Setup{nullptr, &random, [seed = kept.seed] { return seed; }, nullptr, kept.content});
    SceneHost host(Services{scheduler, random, log, store, nullptr, &content});
    host.endAtMenu = true;
    host.recorder = &recorder;
    host.loadNow(1);
    // Frame by frame, as the batch's frames would run (the player looks on
    // its own frames): the chart gets every sample and the watch every step.
    Protocol player;
    while (host.game() && !host.menuRequested() && host.steps() < maxSteps) {
        player.onStep(host);
        host.step();
        if (const GameScene* g = host.game()) out.watch.look(g->central, scheduler.now());
    }
    if (host.game() && !recorder.last()) recorder.end(host, false);
    out.record = *recorder.last();
    return out;
}

Debrief debrief(const CallRecord& kept, const Content& content, std::uint64_t protocolSteps) {
    Debrief d;
    Replay replay(kept, content);
    const Scheduler& scheduler = replay.host().services().scheduler;
    while (!replay.done()) {
        replay.step();
        if (const GameScene* g = replay.game()) d.yoursWatch.look(g->central, scheduler.now());
    }
    d.exact = sameCall(replay.finish(), kept);
    d.yours = kept;
    d.protocol = playProtocol(kept, content, protocolSteps);
    d.cause = causeOf(d.yours, d.yoursWatch);
    d.protocolCause = causeOf(d.protocol.record, d.protocol.watch);
    d.score = scoreOf(d.yours, d.yoursWatch);
    d.protocolScore = scoreOf(d.protocol.record, d.protocol.watch);
    d.first = firstDifference(d.yours, d.protocol.record);
    return d;
}

}  // namespace ulvaro
