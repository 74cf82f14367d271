/*
 * Turns a running call into a CallRecord by listening to the scene, then hands it to the history.
 * begin takes the seed and the store's state, wired hooks the scene's controls and conditions, and
 * afterStep and control gather samples and marks as the game runs. finishRecord derives the
 * outcome, diagnosis and pay from the scene and a store, and runs for live, endCall and end alike.
 * Once ended_ is set those derived parts stand, and only controls and the step count still grow
 * until end moves the record to last_.
 */
#include "flow/CallRecorder.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "flow/SceneHost.h"
#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "platform/CallHistory.h"
#include "platform/Helpers.h"
#include "platform/Random.h"

namespace ulvaro {

namespace {

// A chart keeps at most this many samples; a longer call keeps every other
// one and samples half as often from then on.
constexpr std::size_t kMaxSamples = 1200;
// Compressions this close together (seconds of game time) make one band.
constexpr double kBandGap = 3.0;

// Ties a control to its mark. Several controls may share one label, as "show Cryo" and "Cryo"
// share "view.Cryo", and the debrief compares labels, so it takes both for the same action.
struct Action {
    const char* control;
    CallMark::Kind kind;
    const char* label;  // content key
};

// What each control of the patient does, and what names it on the chart.
constexpr Action kActions[] = {
    {"show Adrenalin", CallMark::Kind::Drug, "drug.Adrenalin"},
    {"show atropin", CallMark::Kind::Drug, "drug.atropin"},
    {"show Amiodaron", CallMark::Kind::Drug, "drug.Amiodaron"},
    {"show Ketorol", CallMark::Kind::Drug, "drug.Ketorol"},
    {"show Magnia", CallMark::Kind::Drug, "drug.Magnia"},
    {"show Litich", CallMark::Kind::Drug, "drug.Litich"},
    {"show Insulin", CallMark::Kind::Drug, "drug.Insulin"},
    {"show Morphine", CallMark::Kind::Drug, "drug.Morpine"},
    {"show Eufilin", CallMark::Kind::Drug, "drug.Eufulim"},
    {"show Etanzilat", CallMark::Kind::Drug, "drug.Etamzilat"},
    {"show Nitro", CallMark::Kind::Drug, "drug.Nitro"},
    {"show Glukoza", CallMark::Kind::Drug, "drug.Glukoza"},
    {"show Streptokinaza", CallMark::Kind::Drug, "drug.Streptokinaza"},
    {"show Geparin", CallMark::Kind::Drug, "drug.Geparin"},
    {"show ActivUgol", CallMark::Kind::Drug, "drug.ActivUgol"},
    {"show Emoxypin", CallMark::Kind::Drug, "drug.Emoxypin"},
    {"show Dopamin", CallMark::Kind::Drug, "drug.Dopamin"},
    {"show Acizol", CallMark::Kind::Drug, "drug.Acizol"},
    {"show StopBleeding", CallMark::Kind::Procedure, "view.StopBleeding"},
    {"StopBleed", CallMark::Kind::Procedure, "view.StopBleeding"},
    {"show VenoznDostup", CallMark::Kind::Procedure, "view.VenoznDostup"},
    {"VenoznDostup", CallMark::Kind::Procedure, "view.VenoznDostup"},
    {"show OchistkaDih", CallMark::Kind::Procedure, "view.OchistkaDih"},
    {"Ochistka", CallMark::Kind::Procedure, "view.OchistkaDih"},
    {"show Konikotomiya", CallMark::Kind::Procedure, "view.Konikotomiya"},
    {"Koniko", CallMark::Kind::Procedure, "view.Konikotomiya"},
    {"show PunkziaPlevr", CallMark::Kind::Procedure, "view.PunkziaPlevr"},
    {"PlevralPunct", CallMark::Kind::Procedure, "view.PunkziaPlevr"},
    {"show PunkziyaPericarda", CallMark::Kind::Procedure, "view.PunkziyaPericarda"},
    {"PericardPunct", CallMark::Kind::Procedure, "view.PunkziyaPericarda"},
    {"show Cryo", CallMark::Kind::Procedure, "view.Cryo"},
    {"Cryo", CallMark::Kind::Procedure, "view.Cryo"},
    {"show Promivanie", CallMark::Kind::Procedure, "view.Promivanie"},
    {"Promiv", CallMark::Kind::Procedure, "view.Promivanie"},
    {"Breath", CallMark::Kind::Procedure, "view.Breath"},
    {"OxyBreath", CallMark::Kind::Procedure, "view.OxyBreath"},
    {"AutoBreath", CallMark::Kind::Procedure, "view.AutoBreath"},
    {"StartInfuison", CallMark::Kind::Procedure, "StartInfusionButton"},
    {"Push", CallMark::Kind::Compressions, "view.Push"},
    {"show Compression", CallMark::Kind::Compressions, "view.Thump"},
    {"Release", CallMark::Kind::Shock, "ReleasePanel"},
    {"ResearchTemperature", CallMark::Kind::Investigation, "ResearchTemperature"},
    {"ResearchGlukoze", CallMark::Kind::Investigation, "ResearchGlukoze"},
    {"ResearchLungs", CallMark::Kind::Investigation, "ResearchLungs"},
    {"ResearchHeart", CallMark::Kind::Investigation, "ResearchHeart"},
    {"ResearchCO", CallMark::Kind::Investigation, "ResearchCO"},
    {"ResearchInsult", CallMark::Kind::Investigation, "ResearchInsult"},
    {"StartResearch", CallMark::Kind::Investigation, "view.Investigations"},
    {"ChooseHome", CallMark::Kind::Decision, "view.ChooseHome"},
    {"ChooseHospital", CallMark::Kind::Decision, "view.ChooseHospital"},
};

// The match is exact, case included. The pointer leads into the static table, so it stays valid
// for the whole run.
const Action* actionOf(const std::string& control) {
    for (const Action& a : kActions)
        if (control == a.control) return &a;
    return nullptr;
}

// An absent label or a text that is no integer gives NaN rather than 0, so the chart can tell a
// missing reading from a real zero.
float readout(const SceneObject* label) {
    const std::optional<int> v = label ? parseLabelInt(label->text) : std::nullopt;
    return v ? static_cast<float>(*v) : std::numeric_limits<float>::quiet_NaN();
}

// A key that is missing or holds another type reads as 0, so a fresh store needs no special case.
std::int32_t intIn(const std::map<std::string, PreferenceStore::Value>& values, const char* key) {
    const auto it = values.find(key);
    const auto* v = it == values.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

// The pay of a result line written "+30$".
int payOf(const SceneObject* label) {
    // "+30$" loses its plus and its dollar sign and parses as 30; a missing label or any other
    // unreadable text pays 0.
    if (!label) return 0;
    std::string_view t = label->text;
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (!t.empty() && t.back() == '$') t.remove_suffix(1);
    return parseLabelInt(t).value_or(0);
}

bool on(const SceneObject* o) { return o && o->activeSelf(); }

}  // namespace

// Maps the stored choice to the limit the history takes: a negative value becomes 0 (keep every
// call), 0 becomes the default of 1000, and 250 stays 250.
std::int64_t historyKeep(const PreferenceStore& store) {
    const std::int32_t chosen = store.getInt(keys::HistoryKeep);
    if (chosen < 0) return 0;
    return chosen == 0 ? kHistoryKeepDefault : chosen;
}

CallRecorder::CallRecorder(Setup setup) : setup_(std::move(setup)) {}

std::optional<CallMark::Kind> CallRecorder::markOf(const std::string& control) {
    const Action* a = actionOf(control);
    return a ? std::optional(a->kind) : std::nullopt;
}

// A death is marked without a control behind it, so it is named here and not in the table. A
// control the table lacks is returned under its own name.
std::string CallRecorder::markLabel(const std::string& control) {
    if (control == "death") return "view.BrainDeath";
    const Action* a = actionOf(control);
    return a ? a->label : control;
}

void CallRecorder::begin(SceneHost& host) {
    host_ = &host;
    // Until wired sets the new scene, the other hooks see null here and do nothing.
    scene_ = nullptr;
    record_.emplace();
    CallRecord& r = *record_;
    Services& s = host.services();
    // The seed comes from nextSeed if given, else from the random's own seed, else it is 0.
    // Reseeding even with the random's own seed restarts its sequence, so the scene is built from
    // a known point that a replay can reach again.
    r.seed = setup_.nextSeed ? setup_.nextSeed() : setup_.random ? setup_.random->seed() : 0;
    if (setup_.random) setup_.random->reseed(r.seed);
    r.content = setup_.content;
    r.speed = s.scheduler.speed();
    // Copied before the call can write anything: finishRecord later compares the money and the
    // saved and killed counters with this copy.
    r.start = s.store.all();
    r.mode = intIn(r.start, keys::Mode);
    r.course = intIn(r.start, keys::Course);
    r.moneyBefore = intIn(r.start, keys::Money);
    nextSample_ = 0;
    ended_ = false;
    deathMarked_ = false;
    had_.reset();
    wrongPicks_.clear();
}

void CallRecorder::wired(GameScene& scene) {
    if (!record_) return;
    scene_ = &scene;
    scene.controls.onInvoke = [this](const std::string& name, Controls::Value arg) { control(name, arg); };
    Sostoyaniya& patient = *scene.central.sostoyaniya;
    // Another listener (the simulator's statistics) hears the conditions too.
    patient.OnCondition = [this, before = std::move(patient.OnCondition)](const char* operation) {
        if (before) before(operation);
        if (ended_) return;
        CallRecord& r = *record_;
        r.conditions = r.conditions == "none" ? std::string(operation) : r.conditions + "+" + operation;
    };
}

void CallRecorder::control(const std::string& name, Controls::Value arg) {
    if (!record_ || !host_ || !scene_) return;
    // Logged ahead of every other check, since a replay needs each control, including those that
    // leave no mark and those after the end.
    record_->controls.push_back({host_->stepsInScene(), name, arg});
    // After its end the call only gathers the controls of the way out.
    if (ended_) return;
    // The result may have opened since the last step's look. The flags must be copied before a
    // right pick clears one, or that condition would be missing from had_.
    noteDiagnosis();
    const Results& results = *scene_->central.results;
    // A pick that finds its condition not there (or named already) counts wrong.
    if (name == "ChooseState" && results.opened() && !results.paid() && arg && *arg >= 1 && *arg <= 22) {
        // A flag still true means the pick is right and needs no note, as finishRecord finds it by
        // comparing had_ with the flags. Repeated wrong picks are each listed.
        const bool* flag = results.ConditionFlag(static_cast<int>(*arg));
        if (flag && !*flag) wrongPicks_.push_back(static_cast<int>(*arg));
    }
    if (const Action* a = actionOf(name)) mark(a->kind, name);
}

void CallRecorder::mark(CallMark::Kind kind, const std::string& what) {
    const double now = host_->services().scheduler.now();
    std::vector<CallMark>& marks = record_->marks;
    if (kind == CallMark::Kind::Compressions) {
        // Looks back for the newest compressions, skipping other marks, so a drug given meanwhile
        // does not split the band. Presses at 10, 12 and 15 s make one band from 10 to 15; the
        // next at 18.5 s is 3.5 s after its end and starts another.
        for (auto it = marks.rbegin(); it != marks.rend(); ++it) {
            if (it->kind != kind) continue;
            if (now - it->end <= kBandGap) {
                it->end = now;
                return;
            }
            break;
        }
    }
    marks.push_back({kind, now, now, what});
}

void CallRecorder::afterStep(SceneHost& host) {
    if (!record_ || !scene_ || ended_) return;
    noteDiagnosis();
    const double now = host.services().scheduler.now();
    // The small tolerance absorbs rounding in the summed step times: a clock reading 0.9999999999
    // still takes the sample due at 1.
    if (now + 1e-9 >= nextSample_) {
        sample();
        nextSample_ += record_->samplePeriod;
    }
    if (!deathMarked_ && scene_->central.brain->BrainDeath) {
        deathMarked_ = true;
        record_->marks.push_back({CallMark::Kind::Death, now, now, "death"});
    }
}

void CallRecorder::sample() {
    CallRecord& r = *record_;
    const CentralObject& c = scene_->central;
    const Interface& m = *c.interface;
    r.samples.push_back({readout(m.HRValue), readout(m.SpO2Value), readout(m.ADmean), readout(m.RRObject),
                         c.brain->BrainResource, c.blood->BloodVolumeActive});
    if (r.samples.size() < kMaxSamples) return;
    // Thinning in place works because the source index 2i is never below the target i, so no
    // sample is overwritten before it is read. At the limit, 1200 samples become 600.
    for (std::size_t i = 0; i < r.samples.size() / 2; ++i) r.samples[i] = r.samples[2 * i];
    r.samples.resize(r.samples.size() / 2);
    r.samplePeriod *= 2;
    nextSample_ = static_cast<double>(r.samples.size()) * r.samplePeriod;
}

// The conditions the patient had are those still to name as the result opens.
void CallRecorder::noteDiagnosis() {
    const Results& results = *scene_->central.results;
    // Only the first look after opening counts: later picks clear flags, and a second copy would
    // lose the conditions already named.
    if (had_ || !results.opened()) return;
    had_.emplace();
    for (int n = 1; n <= 22; ++n) (*had_)[static_cast<std::size_t>(n - 1)] = *results.ConditionFlag(n);
}

// May run many times for one call, as live asks for it at will, so it overwrites its fields and
// rebuilds both lists. The store is a parameter because endCall passes one that already includes
// the pay.
void CallRecorder::finishRecord(bool leaving, const PreferenceStore& store) {
    CallRecord& r = *record_;
    const CentralObject& c = scene_->central;
    const Results& res = *c.results;
    const bool died = c.brain->BrainDeath;
    // Death outranks everything, even an opened result. "left" needs a scene load before the
    // result opened; a call that merely stops there reads "timeout".
    r.outcome = died                 ? "died"
                : res.opened()       ? (c.mainGame->home ? "home" : c.mainGame->hospital ? "hospital" : "timeout")
                : leaving            ? "left"
                                     : "timeout";
    r.difficult = c.sostoyaniya->difficult;
    r.gameSeconds = host_->services().scheduler.now();
    r.steps = host_->stepsInScene();
    r.moneyAfter = store.getInt(keys::Money);
    // Compares counters with those at the start: Saved going from 4 to 5 gives 1, Killed rising
    // gives -1, and neither rising gives 0.
    r.result = store.getInt(keys::Saved) > intIn(r.start, keys::Saved)     ? 1
               : store.getInt(keys::Killed) > intIn(r.start, keys::Killed) ? -1
                                                                           : 0;
    r.clock = r.mode == 1 && c.mainGame->Timeer2 ? c.mainGame->Timeer2->text : std::string();

    // The diagnosis: each condition the patient had, named or missed, then the wrong picks.
    r.diagnosis.clear();
    for (int n = 1; n <= 22; ++n) {
        // Without had_ the result never opened, so nothing could be named and each flag still set
        // is a miss. With it, if the patient had 7 and 12 and only flag 7 was cleared, 7 is Right
        // and 12 is Missed.
        const bool had = had_ ? (*had_)[static_cast<std::size_t>(n - 1)] : *res.ConditionFlag(n);
        if (had)
            r.diagnosis.push_back({n, *res.ConditionFlag(n) ? DiagnosisLine::Named::Missed
                                                             : DiagnosisLine::Named::Right});
    }
    for (int n : wrongPicks_) r.diagnosis.push_back({n, DiagnosisLine::Named::Wrong});

    // The pay, line by line as the result panel shows it.
    using K = PayLine::Kind;
    r.pay.clear();
    auto line = [&r](K kind, int amount) { r.pay.push_back({kind, amount}); };
    if (died) {
        line(r.mode == 1 ? K::DeathMode : K::Died, 0);
    } else if (!res.paid()) {
        // Left is used only if the result never opened; an opened but unpaid result is Unfinished
        // even when the scene is being left.
        line(res.opened() ? K::Unfinished : leaving ? K::Left : K::Unfinished, 0);
    } else if (on(res.NotPaid)) {
        line(K::NotPaid, 0);
    } else if (on(res.HomeBad)) {
        // The amount here is the net change in money, so it depends on the store passed in already
        // holding the pay.
        line(K::HomeBad, r.moneyAfter - r.moneyBefore);
    } else {
        // The home and hospital panels have their own labels, so this choice decides which set is
        // read below.
        const bool home = on(res.HomeGood);
        line(K::Base, payOf(home ? res.Stavka : res.StavkaH));
        if (on(home ? res.DiagnosYes : res.DiagnosYesH))
            line(K::DiagnosisRight, Results::kDiagnosisRight);
        else
            line(K::DiagnosisWrong, 0);
        // Rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
        line(K::Difficulty, roundHalfEven(static_cast<double>(r.difficult)));
        if (home) {
            if (on(res.HelpYes))
                line(K::HelpYes, Results::kHomeTreatmentGiven);
            else
                line(K::HelpNo, 0);
        } else {
            line(on(res.HeartYes) ? K::HeartYes : K::HeartNo, on(res.HeartYes) ? Results::kHeartYes : Results::kHeartNo);
            line(on(res.BrainYes) ? K::BrainYes : K::BrainNo, on(res.BrainYes) ? Results::kBrainYes : Results::kBrainNo);
        }
    }
}

const CallRecord* CallRecorder::live() {
    if (!record_ || !scene_) return nullptr;
    // An open call is worked out afresh on each request, while an ended one is returned as it was
    // kept. The pointer is into record_, so it must not be held past end or the next begin.
    if (!ended_) finishRecord(false, host_->services().store);
    return &*record_;
}

bool CallRecorder::endCall(const std::vector<PreferenceStore::Write>& writes) {
    if (!host_) return false;
    PreferenceStore& store = host_->services().store;
    // With no call being recorded, or one already ended, the writes still have to reach the store,
    // just without a row.
    if (!record_ || !scene_ || ended_) return store.writeAll(writes);
    // The call as it stands once these writes have landed, in the step it ends in.
    StoreBatch after(store);
    // The batch lets finishRecord read the money and counters as they will be, before the real
    // store is touched.
    after.writeAll(writes);
    finishRecord(false, after);
    CallRecord& r = *record_;
    // The current step is not counted yet while it runs, hence the one added.
    r.steps = host_->stepsInScene() + 1;
    // Setting ended_ below makes afterStep return early, so a death in this same step has to be
    // marked now. The flag also keeps a retry after a failed landing from marking it twice.
    if (!deathMarked_ && scene_->central.brain->BrainDeath) {
        deathMarked_ = true;
        const double now = host_->services().scheduler.now();
        r.marks.push_back({CallMark::Kind::Death, now, now, "death"});
    }
    if (setup_.date) r.date = setup_.date();
    bool landed = true;
    if (setup_.history) {
        CallRow row = toRow(r);
        // Row and writes go in together, so the pay cannot land without its call. The id is taken
        // only on success, and end relies on a nonzero id to know there is a row to complete.
        landed = setup_.history->keepCall(row, historyKeep(store), writes);
        if (landed) r.id = row.id;
    } else {
        landed = store.writeAll(writes);
    }
    keepFailed_ = !landed;
    // A pay that did not land leaves the call open, to be kept (or not) as it goes.
    ended_ = landed;
    return landed;
}

void CallRecorder::end(SceneHost& host, bool leaving) {
    // A call that never got a wired scene has nothing worth keeping; it is dropped and last_ still
    // holds the call before it.
    if (!record_ || !scene_) {
        record_.reset();
        return;
    }
    CallRecord& r = *record_;
    // The listener captures this recorder and writes to record_, which is about to be emptied.
    scene_->controls.onInvoke = nullptr;
    if (ended_) {
        // Kept at its end: the way out completes it.
        r.steps = host.stepsInScene();
        if (setup_.history && r.id != 0 && !setup_.history->completeCall(r.id, static_cast<std::int64_t>(r.steps),
                                                                          controlLog(r.controls)))
            keepFailed_ = true;
    } else {
        // A scene load ends the call; a run that merely stops leaves it unfinished.
        finishRecord(leaving, host.services().store);
        if (setup_.date) r.date = setup_.date();
        // Clears a failure left by endCall, since the call now gets a new attempt, this time
        // without any pay writes.
        keepFailed_ = false;
        if (setup_.history) {
            CallRow row = toRow(r);
            if (setup_.history->keepCall(row, historyKeep(host.services().store)))
                r.id = row.id;
            else
                keepFailed_ = true;
        }
    }
    last_ = std::move(record_);
    // Moving from an optional leaves it engaged with an emptied record, so the reset is what makes
    // the hooks and live see that no call is running.
    record_.reset();
    scene_ = nullptr;
}

}  // namespace ulvaro
