/*
 * Plays a whole call by pressing the scene's named controls. On every fifteenth frame onStep looks
 * at the scene: once the results are open it names the conditions and leaves, otherwise it resumes
 * a paused game, treats, then decides where the patient goes. The steps share the time of the
 * first look, from which the decision delays run, and the records of controls already used, which
 * stop a drug being repeated at each look. Nothing clears this state, so one object serves one
 * call.
 */
#include "Protocol.h"

#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "treatment/Actions.h"

namespace ulvaro::sim {

namespace {

// A medic looks and acts about four times a second of real time.
constexpr std::uint64_t kFramesPerLook = 15;
// Time to stabilise and give the drugs before the decision; a patient who
// cannot be stabilised goes to hospital all the same.
constexpr double kDecideAfter = 20;
constexpr double kDecideAtLatest = 120;

// An object the scene does not have counts as not shown, so a permit that is missing simply
// withholds its drug.
bool shown(GameScene& g, const char* name) {
    const SceneObject* o = g.find(name);
    return o && o->activeSelf();
}

// The drug of a condition: its trigger control, and the permit object that
// must be shown (nullptr for the drugs nothing gates).
struct Remedy {
    // A pointer to a member, not a value: the table is fixed at compile time and treat applies it
    // to the current patient with s.*r.condition.
    bool Sostoyaniya::*condition;
    const char* permit;
    const char* control;
};

// A condition may have several rows, and treat tries them all. Rows of different conditions may
// name the same control: with Infarctbool and TELAbool both set, "show Geparin" still runs once,
// because once() goes by the control's name.
constexpr Remedy kRemedies[] = {
    {&Sostoyaniya::FibrilationPredserdiybool, nullptr, "show Amiodaron"},
    {&Sostoyaniya::Stenocardiyabool, "KuplennoNitro", "show Nitro"},
    {&Sostoyaniya::Infarctbool, "KuplennoGeparin", "show Geparin"},
    {&Sostoyaniya::Infarctbool, "KuplennoMorpine", "show Morphine"},
    {&Sostoyaniya::Infarctbool, nullptr, "show Ketorol"},
    {&Sostoyaniya::GiperCrizbool, "KuplennoMagnia", "show Magnia"},
    {&Sostoyaniya::Lihoradkabool, "KuplennoLitich", "show Litich"},
    {&Sostoyaniya::Septicalbool, "KuplennoLitich", "show Litich"},
    {&Sostoyaniya::GiperGlickbool, "KuplennoInsulin", "show Insulin"},
    {&Sostoyaniya::GipoGlickbool, "KuplennoGlukoza", "show Glukoza"},
    {&Sostoyaniya::Poisoningbool, "KuplennoActivUgol", "show ActivUgol"},
    {&Sostoyaniya::Poisoningbool, "ActionProm", "show Promivanie"},
    {&Sostoyaniya::HOBLbool, "KuplennoEufulim", "show Eufilin"},
    {&Sostoyaniya::Infarctbool, "KuplennoStreptokinaza", "show Streptokinaza"},
    {&Sostoyaniya::TELAbool, "KuplennoGeparin", "show Geparin"},
    {&Sostoyaniya::TELAbool, "KuplennoStreptokinaza", "show Streptokinaza"},
    {&Sostoyaniya::ONMKbool, "KuplennoEmoxypin", "show Emoxypin"},
    {&Sostoyaniya::COpoisoningbool, "KuplennoAcizol", "show Acizol"},
    {&Sostoyaniya::Bleedingbool, nullptr, "show StopBleeding"},
    {&Sostoyaniya::Bleedingbool, "KuplennoEtamzilat", "show Etanzilat"},
    {&Sostoyaniya::InnerBleedingbool, "KuplennoEtamzilat", "show Etanzilat"},
    {&Sostoyaniya::InnerBleedingbool, "ActionCryo", "show Cryo"},
    {&Sostoyaniya::PneumoToraksbool, "ActionPlevral", "show PunkziaPlevr"},
    {&Sostoyaniya::HeartTamponadebool, "ActionPericard", "show PunkziyaPericarda"},
};

}  // namespace

// insert reports false for a name already in the set, so a repeated request does nothing.
void Protocol::once(GameScene& g, const std::string& control) {
    if (given_.insert(control).second) g.controls.invoke(control);
}

// The first request runs at once, as no time is stored yet. With a period of 60, a run at 10 s
// holds back further ones until 70 s. The time is kept by control name, so two reasons for "show
// Adrenalin" in the same look give one dose.
void Protocol::every(GameScene& g, const std::string& control, double period, double now) {
    auto it = last_.find(control);
    if (it != last_.end() && now - it->second < period) return;
    last_[control] = now;
    g.controls.invoke(control);
}

void Protocol::onStep(SceneHost& host) {
    GameScene* g = host.game();
    // The counter moves only while there is a game scene; looks fall on frames 0, 15, 30 and so
    // on.
    if (!g || finished_ || frames_++ % kFramesPerLook != 0) return;
    CentralObject& c = g->central;
    Scheduler& scheduler = host.services().scheduler;
    if (c.results->opened()) {
        finish(*g);
        return;
    }
    // The presentation and the tutorial panels wait at speed 0.
    if (scheduler.speed() == 0) g->controls.invoke("unPause");
    const double now = scheduler.now();
    // The starting value -1 means no look has been made yet.
    if (treatingSince_ < 0) treatingSince_ = now;
    treat(*g, now);
    decide(*g, now);
}

void Protocol::treat(GameScene& g, double now) {
    CentralObject& c = g.central;
    const Sostoyaniya& s = *c.sostoyaniya;
    Actions& a = *c.actions;
    once(g, "show VenoznDostup");

    if (c.heart->FebrillVentrical) {
        // Compressions while the defibrillator charges; a shock once it is ready.
        if (!shown(g, "ButtonDisable"))
            g.controls.invoke("Release");
        else if (!a.charging())
            g.controls.invoke("Charge");
        // Pressed at each look during fibrillation, whatever the defibrillator is doing.
        g.controls.invoke("Push");
        every(g, "show Adrenalin", 60, now);
        once(g, "show Amiodaron");
    }

    // The best breathing aid on show is used: IVL3 is switched on once, the others are repeated
    // every 3 s.
    if (c.blood->Sp02Real < 92 || c.lungs->Asfiksiya || s.COpoisoningbool) {
        if (shown(g, "IVL3"))
            once(g, "AutoBreath");
        else if (shown(g, "IVL2"))
            every(g, "OxyBreath", 3, now);
        else
            every(g, "Breath", 3, now);
    }
    if (c.lungs->Asfiksiya) {
        if (shown(g, "Actionkonikotomiya"))
            once(g, "show Konikotomiya");
        else
            every(g, "show OchistkaDih", 5, now);
    }
    if (c.blood->Anafilact > 0) every(g, "show Adrenalin", 60, now);
    // Pressors for a falling pressure.
    if (c.blood->ArtPressureAverage < 60 && shown(g, "KuplennoDopamin")) every(g, "show Dopamin", 60, now);

    // The permit is tested before once(), so a drug whose permit is not shown yet is not marked as
    // given and can follow at a later look.
    for (const Remedy& r : kRemedies)
        if (s.*r.condition && (!r.permit || shown(g, r.permit))) once(g, r.control);

    // Fluids for a patient who is losing blood, one bag after another.
    if ((s.Bleedingbool || s.InnerBleedingbool) && !a.Infusion && a.PacketBloodAmount > 0)
        g.controls.invoke("StartInfuison");
}

void Protocol::decide(GameScene& g, double now) {
    CentralObject& c = g.central;
    const double treated = now - treatingSince_;
    // With the first look at 5 s, the decision can come from 25 s, or from 125 s while the
    // ventricles still fibrillate.
    if (c.mainGame->hospital || treated < kDecideAfter) return;
    if (c.heart->FebrillVentrical && treated < kDecideAtLatest) return;
    g.controls.invoke(c.sostoyaniya->Critical ? "ChooseHospital" : "ChooseHome");
}

void Protocol::finish(GameScene& g) {
    finished_ = true;
    CentralObject& c = g.central;
    Controls& k = g.controls;
    // After brain death no conditions are named and only the closing controls run.
    if (!c.brain->BrainDeath) {
        for (int n = 1; n <= 22; ++n)
            if (*c.results->ConditionFlag(n)) k.invoke("ChooseState", n);
        k.invoke("Diagnos");
    }
    k.invoke("FinalResult");
    k.invoke("ToMenu");
}

}  // namespace ulvaro::sim
