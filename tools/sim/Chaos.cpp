/*
 * Presses random controls with ordinary and odd arguments, and checks that the simulation's
 * numbers stay finite and its monitor readouts well formed. attach collects the control names and
 * puts a repeating check on the scene's scheduler; onStep then picks from those names, so it does
 * nothing until attach has seen a loaded game. Tables of member pointers tell the check which
 * floats to read. Findings are counted in full, while only the first few are kept as text.
 */
#include "Chaos.h"

#include <cmath>
#include <limits>
#include <utility>

#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro::sim {

namespace {

// Limits the texts only; the counters go on, so a long run cannot fill memory with messages.
constexpr std::size_t kKeptFaults = 10;
// About one press every half second of real time.
constexpr float kPressChance = 0.03f;

// Whole numbers a button never sends but a script may.
constexpr int kOddArguments[] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), -1000000, -1,
                                 0, 1, 1000000};

// Pairs a printed name with a pointer to a float member, so that one loop can read any component.
// At namespace scope the list's elements live as long as the list itself.
template <class T>
using Fields = std::initializer_list<std::pair<const char*, float T::*>>;

// A float member missing from its table goes unchecked, so new state has to be added here by hand.
// Values that are reached through methods are passed one by one in check.
const Fields<Heart> kHeart = {
    {"HeartResource", &Heart::HeartResource}, {"HeartSimp", &Heart::HeartSimp},   {"Voltage", &Heart::Voltage},
    {"personHR", &Heart::personHR},           {"KVessel", &Heart::KVessel},       {"KVentrical", &Heart::KVentrical},
    {"Infarct", &Heart::Infarct},             {"Infarctnew", &Heart::Infarctnew}, {"Rashod", &Heart::Rashod},
    {"AntiInfarct", &Heart::AntiInfarct},     {"x", &Heart::x},                   {"Tamponade", &Heart::Tamponade},
    {"PumpForceExport", &Heart::PumpForceExport},
};
const Fields<Blood> kBlood = {
    {"Sp02Max", &Blood::Sp02Max},
    {"Sp02", &Blood::Sp02},
    {"Sp02Real", &Blood::Sp02Real},
    {"Rashod", &Blood::Rashod},
    {"BloodVolumeActive", &Blood::BloodVolumeActive},
    {"BloodVolume", &Blood::BloodVolume},
    {"SosudTonus", &Blood::SosudTonus},
    {"ArtPressureS", &Blood::ArtPressureS},
    {"ArtPressureDtemp", &Blood::ArtPressureDtemp},
    {"ArtPressureD", &Blood::ArtPressureD},
    {"ArtPressureAverage", &Blood::ArtPressureAverage},
    {"RandomPressure", &Blood::RandomPressure},
    {"BloodLoos", &Blood::BloodLoos},
    {"InnerBloodLoos", &Blood::InnerBloodLoos},
    {"Septical", &Blood::Septical},
    {"GiperCriz", &Blood::GiperCriz},
    {"Anafilact", &Blood::Anafilact},
    {"bloodmax", &Blood::bloodmax},
};
const Fields<Brain> kBrain = {
    {"BrainResource", &Brain::BrainResource}, {"pain", &Brain::pain},
    {"Glukoze", &Brain::Glukoze},             {"GlukozeK", &Brain::GlukozeK},
    {"Temperature", &Brain::Temperature},     {"SympaticTemp", &Brain::SympaticTemp},
    {"Sympatic", &Brain::Sympatic},
};
// Some names occur in more than one component, such as Septical here and in Blood; check puts the
// component's name in front to keep the reports distinct.
const Fields<Lungs> kLungs = {
    {"OxyStore", &Lungs::OxyStore}, {"TELA", &Lungs::TELA},
    {"Bronhospazm", &Lungs::Bronhospazm}, {"Septical", &Lungs::Septical},
    {"Otek", &Lungs::Otek},         {"CO", &Lungs::CO},
    {"PneumoToraks", &Lungs::PneumoToraks}, {"PerfusionEff", &Lungs::PerfusionEff},
};
const Fields<Drugs> kDrugs = {
    {"AdrenalinActive", &Drugs::AdrenalinActive},
    {"AmiodaraonActive", &Drugs::AmiodaraonActive},
    {"DopaminActive", &Drugs::DopaminActive},
    {"EmoxypinActive", &Drugs::EmoxypinActive},
    {"AcizolActive", &Drugs::AcizolActive},
    {"EtanzilatActive", &Drugs::EtanzilatActive},
    {"EufillinActive", &Drugs::EufillinActive},
    {"GeparinActive", &Drugs::GeparinActive},
    {"LitichActive", &Drugs::LitichActive},
    {"MagniaActive", &Drugs::MagniaActive},
    {"NitroActive", &Drugs::NitroActive},
    {"StreptokinazaActive", &Drugs::StreptokinazaActive},
    {"InsulinActive", &Drugs::InsulinActive},
    {"GlukozaActive", &Drugs::GlukozaActive},
};
// BloodVolume here is a member of Actions, separate from the one in Blood, and both are checked.
const Fields<Actions> kActions = {
    {"InfusionSpeed", &Actions::InfusionSpeed}, {"BloodVolume", &Actions::BloodVolume},
    {"LittleRandom", &Actions::LittleRandom},   {"Vinoslivost", &Actions::Vinoslivost},
    {"ChargeTime", &Actions::ChargeTime},       {"ChargeTimeTemp", &Actions::ChargeTimeTemp},
};

// Accepts one or two dashes or a whole number. The test for an empty string has to come first, as
// front and back need a character. Spaces at either end are refused here, whatever the parser
// would accept.
bool readoutPart(std::string_view s) {
    return s == "-" || s == "--" || (!s.empty() && s.front() != ' ' && s.back() != ' ' && parseLabelInt(s));
}

}  // namespace

// An empty label counts as well formed. "120/80" is split and both halves are tested; "120/" fails
// on its empty second half, and "1/2/3" fails because the rest holds another slash.
bool wellFormedReadout(const std::string& text) {
    if (text.empty()) return true;
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return readoutPart(text);
    const std::string_view rest = std::string_view(text).substr(slash + 1);
    return readoutPart(std::string_view(text).substr(0, slash)) && rest.find('/') == std::string_view::npos &&
           readoutPart(rest);
}

// Later texts are dropped without notice; callers raise the matching counter themselves.
void Chaos::fault(std::string what) {
    if (figures_.faults.size() < kKeptFaults) figures_.faults.push_back(std::move(what));
}

// Returns true if this check found nothing new, by comparing the sum of both counters before and
// after. Earlier findings do not make a later check fail.
bool Chaos::check(const GameScene& scene, double gameSeconds) {
    ++figures_.checks;
    const CentralObject& c = scene.central;
    const long long before = figures_.nonFinite + figures_.malformed;
    const std::string at = " at " + floatText(static_cast<float>(gameSeconds)) + " s";
    // Infinities are reported as well as NaN. The counter goes up even when the text is no longer
    // kept.
    auto finite = [&](const std::string& name, float v) {
        if (std::isfinite(v)) return;
        ++figures_.nonFinite;
        fault(name + " = " + floatText(v) + at);
    };
    auto fields = [&](const char* component, const auto& object, const auto& table) {
        for (const auto& [name, member] : table) finite(std::string(component) + "." + name, object.*member);
    };
    fields("Heart", *c.heart, kHeart);
    fields("Blood", *c.blood, kBlood);
    fields("Brain", *c.brain, kBrain);
    fields("Lungs", *c.lungs, kLungs);
    fields("Drugs", *c.drugs, kDrugs);
    fields("Actions", *c.actions, kActions);
    // These come from accessor methods, so the tables of member pointers cannot hold them.
    finite("Heart.R_vessel_impulse", c.heart->rVesselImpulse());
    finite("Heart.PumpPotention", c.heart->pumpPotention());
    finite("Heart.XVentrical", c.heart->xVentrical());
    finite("Lungs.TimeToBreath", c.lungs->timeToBreath());
    finite("Lungs.OxyK", c.lungs->oxyK());
    finite("Interface.SummSp02", c.interface->SummSp02);

    // What the view draws: no object may be placed, scaled or filled by NaN.
    for (const SceneObject* o : scene.objects()) {
        const Vec3 p = o->position(), s = o->localScale;
        // A report gives the object's name and the value but not which of these properties it was,
        // so one object can appear several times in one check.
        for (float v : {p.x, p.y, p.z, s.x, s.y, s.z, o->fillAmount, o->sliderValue, o->textureOffsetX,
                        o->textureOffsetY, o->trail.widthMultiplier, o->color.r, o->color.g, o->color.b, o->color.a})
            finite(o->name(), v);
    }

    const Interface& m = *c.interface;
    for (const SceneObject* label : {m.HRValue, m.SpO2Value, m.ADs, m.ADmean, m.RRObject}) {
        // A label the scene does not have is skipped and not counted as malformed.
        if (!label || wellFormedReadout(label->text)) continue;
        ++figures_.malformed;
        fault(label->name() + " shows '" + label->text + "'" + at);
    }
    return figures_.nonFinite + figures_.malformed == before;
}

// Needs the scene already loaded; without a game it still counts the call but schedules no check.
void Chaos::attach(SceneHost& host) {
    ++figures_.calls;
    started_ = false;
    GameScene* game = host.game();
    if (!game) return;
    names_ = game->controls.names();
    // The repeating task below keeps plain pointers to this object, the scene and the scheduler,
    // so all three must exist for as long as it can run.
    Scheduler& scheduler = host.services().scheduler;
    // Every tick period is a whole number of 0.05 s and the ticks of an instant
    // were scheduled before this one, so it runs after each of them.
    scheduler.repeat(0, 0.05, [this, game, &scheduler] { check(*game, scheduler.now()); });
}

void Chaos::onStep(SceneHost& host) {
    GameScene* game = host.game();
    if (!game || names_.empty()) return;
    if (!started_) {
        // A player resumes the call first; everything after that is noise.
        started_ = true;
        game->controls.invoke("unPause");
        return;
    }
    // On average 3 of 100 looks lead to a press; the others leave the scene alone.
    if (random_.value() >= kPressChance) return;
    // The upper bound passed is the size itself, so the index relies on range leaving that bound
    // out. The list is known not to be empty from the test at the top.
    const std::string& name = names_[static_cast<std::size_t>(random_.range(0, static_cast<int>(names_.size())))];
    std::optional<int> arg;
    // One draw settles the kind of argument: below 0.3 a small number from -3 to 11, from there to
    // 0.4 one of the odd numbers, and otherwise none. About six presses in ten therefore carry no
    // argument, and a draw of 0.35 picks from the odd list.
    const float kind = random_.value();
    if (kind < 0.3f)
        arg = random_.range(-3, 12);
    else if (kind < 0.4f)
        arg = kOddArguments[random_.range(0, static_cast<int>(std::size(kOddArguments)))];
    // Counts each press made, whether or not the control has any effect with this argument.
    ++figures_.controls;
    game->controls.invoke(name, arg);
}

}  // namespace ulvaro::sim
