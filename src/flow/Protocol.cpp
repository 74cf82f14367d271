/*
 * Plays a call without a person: playScene alternates one look of a policy with a run of frames,
 * and Protocol is the policy that acts as the medic. Each look either hands an opened result to
 * finish, or resumes a stopped game, treats the patient and then considers the decision. Control
 * and object names become array places at compile time, and those places index what was given,
 * when it was last given and which objects were found. That memory belongs to one call and is not
 * reset here, so each call needs its own Protocol.
 */
#include "flow/Protocol.h"

#include <algorithm>

#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "treatment/Actions.h"

namespace ulvaro {

namespace {

// A medic looks and acts about four times a second of real time.
constexpr std::uint64_t kFramesPerLook = 15;
// Time to stabilise and give the drugs before the decision; a patient who
// cannot be stabilised goes to hospital all the same.
constexpr double kDecideAfter = 20;
// Applies only while FebrillVentrical holds; other patients are decided on at the first look after
// kDecideAfter.
constexpr double kDecideAtLatest = 120;

template <std::size_t N>
constexpr std::size_t placeOf(const char* const (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return i;
    return N;  // not a name of the list: fails the static_assert below
}

// The controls this medic runs once, or now and then, each with its place:
// a look costs no search by name.
constexpr const char* kActs[] = {
    "show VenoznDostup", "show Adrenalin",  "show Amiodaron",    "AutoBreath",      "OxyBreath",
    "Breath",            "show Konikotomiya", "show OchistkaDih", "show Dopamin",    "show Nitro",
    "show Geparin",      "show Morphine",   "show Ketorol",      "show Magnia",     "show Litich",
    "show Insulin",      "show Glukoza",    "show ActivUgol",    "show Promivanie", "show Eufilin",
    "show Streptokinaza", "show Emoxypin",  "show Acizol",       "show StopBleeding", "show Etanzilat",
    "show Cryo",         "show PunkziaPlevr", "show PunkziyaPericarda",
};
// The objects it looks at, found once per call.
constexpr const char* kSeen[] = {
    "ButtonDisable",    "IVL3",           "IVL2",         "Actionkonikotomiya", "KuplennoDopamin",
    "KuplennoNitro",    "KuplennoGeparin", "KuplennoMorpine", "KuplennoMagnia",  "KuplennoLitich",
    "KuplennoInsulin",  "KuplennoGlukoza", "KuplennoActivUgol", "ActionProm",     "KuplennoEufulim",
    "KuplennoStreptokinaza", "KuplennoEmoxypin", "KuplennoAcizol", "KuplennoEtamzilat", "ActionCryo",
    "ActionPlevral",    "ActionPericard",
};
// The arrays in Protocol are sized by these two constants, so adding or removing a name means
// changing its count in the header as well.
static_assert(std::size(kActs) == Protocol::kActCount && std::size(kSeen) == Protocol::kSeenCount);

consteval std::size_t act(std::string_view name) { return placeOf(kActs, name); }
consteval std::size_t seen(std::string_view name) { return placeOf(kSeen, name); }
// One past the last place in kSeen, hence never a valid index into seen_.
constexpr std::size_t kNothing = std::size(kSeen);

// The drug of a condition: its trigger control, and the permit object that
// must be shown (kNothing for the drugs nothing gates).
struct Remedy {
    // A pointer to member lets one loop test a different flag of Sostoyaniya for each row.
    bool Sostoyaniya::*condition;
    std::size_t permit;
    std::size_t control;
};

// One condition may have several rows and one control may serve several conditions. Since once()
// remembers the control and not the row, a patient with both Infarctbool and TELAbool gets "show
// Geparin" a single time.
constexpr Remedy kRemedies[] = {
    {&Sostoyaniya::FibrilationPredserdiybool, kNothing, act("show Amiodaron")},
    {&Sostoyaniya::Stenocardiyabool, seen("KuplennoNitro"), act("show Nitro")},
    {&Sostoyaniya::Infarctbool, seen("KuplennoGeparin"), act("show Geparin")},
    {&Sostoyaniya::Infarctbool, seen("KuplennoMorpine"), act("show Morphine")},
    {&Sostoyaniya::Infarctbool, kNothing, act("show Ketorol")},
    {&Sostoyaniya::GiperCrizbool, seen("KuplennoMagnia"), act("show Magnia")},
    {&Sostoyaniya::Lihoradkabool, seen("KuplennoLitich"), act("show Litich")},
    {&Sostoyaniya::Septicalbool, seen("KuplennoLitich"), act("show Litich")},
    {&Sostoyaniya::GiperGlickbool, seen("KuplennoInsulin"), act("show Insulin")},
    {&Sostoyaniya::GipoGlickbool, seen("KuplennoGlukoza"), act("show Glukoza")},
    {&Sostoyaniya::Poisoningbool, seen("KuplennoActivUgol"), act("show ActivUgol")},
    {&Sostoyaniya::Poisoningbool, seen("ActionProm"), act("show Promivanie")},
    {&Sostoyaniya::HOBLbool, seen("KuplennoEufulim"), act("show Eufilin")},
    {&Sostoyaniya::Infarctbool, seen("KuplennoStreptokinaza"), act("show Streptokinaza")},
    {&Sostoyaniya::TELAbool, seen("KuplennoGeparin"), act("show Geparin")},
    {&Sostoyaniya::TELAbool, seen("KuplennoStreptokinaza"), act("show Streptokinaza")},
    {&Sostoyaniya::ONMKbool, seen("KuplennoEmoxypin"), act("show Emoxypin")},
    {&Sostoyaniya::COpoisoningbool, seen("KuplennoAcizol"), act("show Acizol")},
    {&Sostoyaniya::Bleedingbool, kNothing, act("show StopBleeding")},
    {&Sostoyaniya::Bleedingbool, seen("KuplennoEtamzilat"), act("show Etanzilat")},
    {&Sostoyaniya::InnerBleedingbool, seen("KuplennoEtamzilat"), act("show Etanzilat")},
    {&Sostoyaniya::InnerBleedingbool, seen("ActionCryo"), act("show Cryo")},
    {&Sostoyaniya::PneumoToraksbool, seen("ActionPlevral"), act("show PunkziaPlevr")},
    {&Sostoyaniya::HeartTamponadebool, seen("ActionPericard"), act("show PunkziyaPericarda")},
};

constexpr bool allNamed() {
    for (const Remedy& r : kRemedies)
        if (r.control == std::size(kActs) || r.permit > kNothing) return false;
    return true;
}
static_assert(allNamed(), "every remedy names a control and a permit of the lists");

}  // namespace

// The search by name runs until the object is found, then the pointer is kept; a null result is
// tried again at the next look. Visibility is asked afresh each time, so an object that appears or
// disappears during the call is noticed.
bool Protocol::shown(GameScene& g, std::size_t what) {
    const SceneObject*& o = seen_[what];
    if (!o) o = g.find(kSeen[what]);
    return o && o->activeSelf();
}

// The control is marked before it is invoked and the outcome is not examined, so a press without
// effect still counts. Callers therefore test their permit first.
void Protocol::once(GameScene& g, std::size_t control) {
    if (given_[control]) return;
    given_[control] = true;
    g.controls.invoke(kActs[control]);
}

// An empty last_ entry lets the first press through at once. With a period of 60, a press at 12 s
// of game time blocks the control until 72 s. Callers naming the same control share its entry:
// FebrillVentrical and Anafilact together still give one "show Adrenalin" per 60 s.
void Protocol::every(GameScene& g, std::size_t control, double period, double now) {
    if (last_[control] && now - *last_[control] < period) return;
    last_[control] = now;
    g.controls.invoke(kActs[control]);
}

// Aims at the next multiple of 15: at step 37 it asks for 8 frames and at step 45 for 15, so the
// answer is never 0. The false means a stop of game time does not bring the look forward.
Policy::NextLook Protocol::nextLook(const SceneHost& host) const {
    return {kFramesPerLook - host.steps() % kFramesPerLook, false};
}

// The step test is repeated here because a driver may call onStep before every frame. Opened
// results are handled before the resume, so that unPause is not pressed over them. Treatment time
// counts from the first look that gets past both, with -1 standing for not yet begun.
void Protocol::onStep(SceneHost& host) {
    GameScene* g = host.game();
    if (!g || finished_ || host.steps() % kFramesPerLook != 0) return;
    CentralObject& c = g->central;
    Scheduler& scheduler = host.services().scheduler;
    if (c.results->opened()) {
        finish(*g);
        return;
    }
    // The presentation and the tutorial panels wait at speed 0.
    if (scheduler.speed() == 0) g->controls.invoke("unPause");
    const double now = scheduler.now();
    if (treatingSince_ < 0) treatingSince_ = now;
    treat(*g, now);
    decide(*g, now);
}

// Runs at every look, so each press is either limited by once or every, or meant to repeat about
// four times a second.
void Protocol::treat(GameScene& g, double now) {
    CentralObject& c = g.central;
    const Sostoyaniya& s = *c.sostoyaniya;
    Actions& a = *c.actions;
    once(g, act("show VenoznDostup"));

    if (c.heart->FebrillVentrical) {
        // Compressions while the defibrillator charges; a shock once it is ready.
        if (!shown(g, seen("ButtonDisable")))
            g.controls.invoke("Release");
        else if (!a.charging())
            g.controls.invoke("Charge");
        // Pressed at every look while FebrillVentrical lasts, also in the look that releases the
        // shock or starts the charge.
        g.controls.invoke("Push");
        every(g, act("show Adrenalin"), 60, now);
        // The same entry serves the FibrilationPredserdiybool row of kRemedies, so whichever comes
        // first uses up the only press of the call.
        once(g, act("show Amiodaron"));
    }

    // The best equipment shown wins: AutoBreath is started once, the other two are repeated every
    // 3 s. Each control has its own timer, so going from Breath to OxyBreath does not wait for the
    // old interval.
    if (c.blood->Sp02Real < 92 || c.lungs->Asfiksiya || s.COpoisoningbool) {
        if (shown(g, seen("IVL3")))
            once(g, act("AutoBreath"));
        else if (shown(g, seen("IVL2")))
            every(g, act("OxyBreath"), 3, now);
        else
            every(g, act("Breath"), 3, now);
    }
    // Asfiksiya also meets the test above, so both blocks act in the same look.
    if (c.lungs->Asfiksiya) {
        if (shown(g, seen("Actionkonikotomiya")))
            once(g, act("show Konikotomiya"));
        else
            every(g, act("show OchistkaDih"), 5, now);
    }
    if (c.blood->Anafilact > 0) every(g, act("show Adrenalin"), 60, now);
    // Pressors for a falling pressure.
    if (c.blood->ArtPressureAverage < 60 && shown(g, seen("KuplennoDopamin"))) every(g, act("show Dopamin"), 60, now);

    // kNothing must be tested before shown(), which would otherwise read past the end of seen_. A
    // permit that is not shown yet leaves the control unspent, and a later look tries again.
    for (const Remedy& r : kRemedies)
        if (s.*r.condition && (r.permit == kNothing || shown(g, r.permit))) once(g, r.control);

    // Fluids for a patient who is losing blood, one bag after another.
    if ((s.Bleedingbool || s.InnerBleedingbool) && !a.Infusion && a.PacketBloodAmount > 0)
        g.controls.invoke("StartInfuison");
}

void Protocol::decide(GameScene& g, double now) {
    CentralObject& c = g.central;
    const double treated = now - treatingSince_;
    if (c.mainGame->hospital || treated < kDecideAfter) return;
    if (c.heart->FebrillVentrical && treated < kDecideAtLatest) return;
    g.controls.invoke(c.sostoyaniya->Critical ? "ChooseHospital" : "ChooseHome");
}

// The order matters: conditions are chosen before Diagnos, and ToMenu comes last because it leaves
// the scene whose controls the others need.
void Protocol::finish(GameScene& g) {
    finished_ = true;
    CentralObject& c = g.central;
    Controls& k = g.controls;
    if (!c.brain->BrainDeath) {
        // ConditionFlag is dereferenced unchecked, so it must give a flag for every number from 1
        // to 22.
        for (int n = 1; n <= 22; ++n)
            if (*c.results->ConditionFlag(n)) k.invoke("ChooseState", n);
        k.invoke("Diagnos");
    }
    k.invoke("FinalResult");
    k.invoke("ToMenu");
}

// maxSteps is measured against the host's total step count, not from this call. The last run is
// cut to fit: at step 90 of 100, a request for 15 frames becomes 10. A policy must ask for at
// least one frame, or the loop makes no progress. Without a policy the default NextLook advances
// one frame at a time.
void playScene(SceneHost& host, std::uint64_t maxSteps, Policy* policy, bool stopWhenIdle) {
    Scheduler& scheduler = host.services().scheduler;
    while (host.game() && !host.menuRequested() && host.steps() < maxSteps) {
        Policy::NextLook next;
        if (policy) {
            policy->onStep(host);
            next = policy->nextLook(host);
        }
        host.runFrames(std::min(next.frames, maxSteps - host.steps()), next.orWhenStill);
        if (stopWhenIdle && host.game() && host.scriptDone() && scheduler.speed() == 0) break;
    }
}

}  // namespace ulvaro
