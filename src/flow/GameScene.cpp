#include "flow/GameScene.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "cases/GenerateProblem.h"
#include "cases/Research.h"
#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "flow/SceneEffects.h"
#include "flow/SetUpgrades.h"
#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro {

namespace {

void wireGameScene(GameScene& scene) {
    wirePhysiology(scene);
    wireMonitor(scene);
    wireActions(scene);
    wireDrugs(scene);
    wireSostoyaniya(scene);
    wireCaseTools(scene);
    wireFlow(scene);
}

// One start tick of the game scene: when its first call falls and how often,
// and the call itself, made directly rather than through a callback.
template <class Call>
struct StartTick {
    double first;
    double period;
    Call call;
};
template <class Call>
StartTick(double, double, Call) -> StartTick<Call>;

// The ticks the components' starts schedule, as startGameScene runs them.
// Each must make the very call its component's start gives the scheduler:
// the test "GameSceneTicks.DirectCallsMatchTheScheduledOnes" plays a call both ways.
constexpr StartTick kHeartImpulse{0, 0.05, [](CentralObject& c) { c.heart->Impulse(); }};
constexpr StartTick kHeartRhytm01{0, 0.1, [](CentralObject& c) { c.heart->Rhytm01(); }};
constexpr StartTick kHeartRhytm05{0, 0.5, [](CentralObject& c) { c.heart->Rhytm05(); }};
constexpr StartTick kBloodImpulse{0, 0.05, [](CentralObject& c) { c.blood->Impulse(); }};
constexpr StartTick kBloodRhytm05{0, 0.5, [](CentralObject& c) { c.blood->Rhytm05(); }};
constexpr StartTick kBrainRhytm05{0, 0.5, [](CentralObject& c) { c.brain->Rhytm05(); }};
constexpr StartTick kLungsRhytm03{0, 0.3, [](CentralObject& c) { c.lungs->Rhytm03(); }};
constexpr StartTick kMonitorRhytm02{0, 0.2, [](CentralObject& c) { c.interface->Rhytm02(); }};
constexpr StartTick kMonitorAlarm1{0, 1.5, [](CentralObject& c) { c.interface->Alarm1F(); }};
constexpr StartTick kMonitorAlarm2{1, 1.5, [](CentralObject& c) { c.interface->Alarm2F(); }};
constexpr StartTick kMonitorAlarm3{2, 1.5, [](CentralObject& c) { c.interface->Alarm3F(); }};
constexpr StartTick kMonitorRhytm1{0, 2, [](CentralObject& c) { c.interface->Rhytm1(); }};
constexpr StartTick kMonitorRhytm05{0, 0.5, [](CentralObject& c) { c.interface->Rhytm05(); }};
constexpr StartTick kMonitorRhytmA{0, 10, [](CentralObject& c) { c.interface->RhytmA(); }};
constexpr StartTick kMonitorRhytmB{2, 10, [](CentralObject& c) { c.interface->RhytmB(); }};
constexpr StartTick kMonitorRhytmC{4, 10, [](CentralObject& c) { c.interface->RhytmC(); }};
constexpr StartTick kMonitorRhytmD{6, 10, [](CentralObject& c) { c.interface->RhytmD(); }};
constexpr StartTick kMonitorRhytmE{8, 10, [](CentralObject& c) { c.interface->RhytmE(); }};
constexpr StartTick kMonitorEcg{0, 0.05, [](CentralObject& c) { c.interface->ECG(); }};
constexpr StartTick kActionsRhytm05{0, 0.5, [](CentralObject& c) { c.actions->Rhytm05(); }};
constexpr StartTick kPatientMe{0, 1, [](CentralObject& c) { c.sostoyaniya->Me(); }};
constexpr StartTick kDeathClock{0, 1, [](CentralObject& c) { c.mainGame->Rhytm1Death(); }};
constexpr StartTick kCallRhytm01{0, 0.05, [](CentralObject& c) { c.mainGame->Rhytm01(); }};

// The scene's start ticks called in scheduling order, one after another,
// each where the compiler can see it: no callback to look up per tick.
template <const auto&... Ticks>
class StartTicks final : public Scheduler::DirectCalls {
public:
    explicit StartTicks(CentralObject& c) : c_(c) {}

    // Whether the schedule holds exactly these ticks (with nothing else).
    static bool match(const std::vector<std::pair<Micros, Micros>>& schedule) {
        const std::pair<Micros, Micros> want[] = {{toMicros(Ticks.first), toMicros(Ticks.period)}...};
        return schedule.size() == sizeof...(Ticks) && std::equal(schedule.begin(), schedule.end(), want);
    }

    std::uint64_t run(std::uint64_t due, const Scheduler& s, std::uint64_t seen) override {
        runEach(due, s, seen, std::make_index_sequence<sizeof...(Ticks)>{});
        return due;
    }

private:
    template <std::size_t... I>
    void runEach(std::uint64_t& due, const Scheduler& s, std::uint64_t seen, std::index_sequence<I...>) {
        // Ticks in order while calls are due and none changed the advance's course.
        (void)(... && (due != 0 && runOne<I, Ticks>(due, s, seen)));
    }
    template <std::size_t I, const auto& Tick>
    bool runOne(std::uint64_t& due, const Scheduler& s, std::uint64_t seen) {
        constexpr std::uint64_t bit = std::uint64_t{1} << I;
        if (!(due & bit)) return true;
        due &= ~bit;
        Tick.call(c_);
        return s.changes() == seen;
    }

    CentralObject& c_;
};

using CallTicks = StartTicks<kHeartImpulse, kHeartRhytm01, kHeartRhytm05, kBloodImpulse, kBloodRhytm05, kBrainRhytm05,
                             kLungsRhytm03, kMonitorRhytm02, kMonitorAlarm1, kMonitorAlarm2, kMonitorAlarm3,
                             kMonitorRhytm1, kMonitorRhytm05, kMonitorRhytmA, kMonitorRhytmB, kMonitorRhytmC,
                             kMonitorRhytmD, kMonitorRhytmE, kMonitorEcg, kActionsRhytm05, kPatientMe, kCallRhytm01>;
// Death mode's clock starts before the call's own tick.
using DeathCallTicks =
    StartTicks<kHeartImpulse, kHeartRhytm01, kHeartRhytm05, kBloodImpulse, kBloodRhytm05, kBrainRhytm05, kLungsRhytm03,
               kMonitorRhytm02, kMonitorAlarm1, kMonitorAlarm2, kMonitorAlarm3, kMonitorRhytm1, kMonitorRhytm05,
               kMonitorRhytmA, kMonitorRhytmB, kMonitorRhytmC, kMonitorRhytmD, kMonitorRhytmE, kMonitorEcg,
               kActionsRhytm05, kPatientMe, kDeathClock, kCallRhytm01>;

// The start ticks run all call long: one table, called directly when the
// starts scheduled exactly the ticks above, else through their callbacks.
void tabulateStartTicks(GameScene& scene) {
    Scheduler& scheduler = scene.services().scheduler;
    const auto schedule = scheduler.schedule();
    Scheduler::DirectCalls* direct = nullptr;
    if (CallTicks::match(schedule))
        direct = &scene.add<CallTicks>(scene.central);
    else if (DeathCallTicks::match(schedule))
        direct = &scene.add<DeathCallTicks>(scene.central);
    scheduler.tabulate(direct);
}

// Every call lays out the same objects and controls: their names are taken
// once from a scene wired on scratch services, and never change after
// (every thread of a batch reads the same one).
const SceneTemplate& gameSceneTemplate() {
    static const SceneTemplate layout = [] {
        Scheduler scheduler;
        SeededRandom random(0);
        NullSink sink;
        Log log(sink);
        MemoryStore store;
        GameScene scene(Services{scheduler, random, log, store});
        wireGameScene(scene);
        return SceneTemplate(scene);
    }();
    return layout;
}

}  // namespace

std::unique_ptr<GameScene> buildGameScene(Services services, const std::function<void(GameScene&)>& beforeStart) {
    auto scene = std::make_unique<GameScene>(services, &gameSceneTemplate());
    wireGameScene(*scene);
    if (beforeStart) beforeStart(*scene);
    startGameScene(*scene);
    tabulateStartTicks(*scene);
    return scene;
}

void startGameScene(GameScene& scene) {
    CentralObject& c = scene.central;
    c.heart->Start();
    c.blood->Start();
    c.brain->Start();
    c.lungs->Start();
    c.interface->Start();
    c.actions->Start();
    c.drugs->Start();
    c.sostoyaniya->Start();
    c.generateProblem->Start();
    c.research->Start();
    c.results->Start();
    c.setUpgrades->Start();
    c.mainGame->Start();
}

void wireFlow(GameScene& scene) {
    CentralObject& c = scene.central;
    MainGame& g = scene.add<MainGame>();
    c.mainGame = &g;
    g.MainCamera = &c;
    auto obj = [&scene](const std::string& name, bool shown) { return &scene.placed(name, shown); };
    g.ShakeOff = obj("ShakeOff", true);
    g.ShakeOn = obj("ShakeOn", false);
    g.MusicOff = obj("MusicOff", true);
    g.MusicOn = obj("MusicOn", false);
    g.Music = obj("Music", false);
    g.SoundOff = obj("SoundOff", true);
    g.SoundOn = obj("SoundOn", false);
    g.Sound = obj("Sound", false);
    g.PulseOff = obj("PulseOff", true);
    g.PulseOn = obj("PulseOn", false);
    g.Pulse = obj("Pulse", false);
    g.Decision = obj("Decision", true);
    g.TimePanel = obj("TimePanel", false);
    g.Timeer = obj("Timeer", false);
    g.Timeer2 = obj("Timeer2", false);
    g.MusicVar1 = obj("MusicVar1", false);
    g.MusicVar2 = obj("MusicVar2", false);
    g.MusicVar3 = obj("MusicVar3", false);
    g.ECG = &scene.object("ECGtrail");
    g.Spo2 = &scene.object("SpO2trail");
    g.SpeedObject = obj("SpeedObject", false);
    g.SpeedObject15 = obj("SpeedObject15", false);
    g.PulseSoundBlock = obj("PulseSoundBlock", true);
    g.VenoznBlock = obj("VenoznBlock", false);
    g.Results = obj("ResearchResults", false);
    g.ProgressBar = obj("ProgressBar", false);
    g.ProgressBarBlue = obj("ProgressBarBlue", true);
    g.ProgressBarRed = obj("ProgressBarRed", true);
    g.ProgressBargreen = obj("ProgressBargreen", true);
    for (SceneObject* bar : {g.ProgressBarBlue, g.ProgressBarRed, g.ProgressBargreen}) bar->fillAmount = 0;
    g.Welcome = obj("Welcome", false);
    g.Amiodaron = obj("AmiodaronTutorial", false);
    g.HomeTutorial = obj("HomeTutorial", false);
    g.PatientPanel = &scene.object("PacientPanel");

    Controls& k = scene.controls;
    k.add("ChooseHome", [&g] { g.ChooseHome(); });
    k.add("StartResearch", [&g] { g.StartResearch(); });
    k.add("NeedVenoznDostup", [&g] { g.NeedVenoznDostup(); });
    k.add("Speed", [&g] { g.Speed(); });
    k.add("Speed2X", [&g] { g.Speed2X(); });
    k.add("Pause", [&g] { g.Pause(); });
    k.add("unPause", [&g] { g.unPause(); });
    k.add("AmiodarTutorial", [&g] { g.AmiodarTutorial(); });
    k.add("ToMenu", [&g] { g.ToMenu(); });
    k.add("SetShake", [&g](std::optional<int> v) { g.SetShake(v.value_or(0)); });
    k.add("SetMusic", [&g](std::optional<int> v) { g.SetMusic(v.value_or(0)); });
    k.add("SetSound", [&g](std::optional<int> v) { g.SetSound(v.value_or(0)); });
    k.add("SetPulse", [&g](std::optional<int> v) { g.SetPulse(v.value_or(0)); });
    // The language, as on the title screen: 0 English, 1 Russian, kept on this machine.
    k.add("SetLanguage", [&scene](std::optional<int> language) {
        if (language != 0 && language != 1) return;
        scene.services().store.setString(keys::Language, *language == 1 ? "ru" : "en");
    });
    // The size of text and controls, as on the title screen.
    k.add("SetUiSize", [&scene](std::optional<int> percent) {
        if (percent && keys::isUiSize(*percent)) scene.services().store.setInt(keys::UiSize, *percent);
    });

    // Equipment and the controls of tools, investigations and bought drugs wait
    // hidden until the call's set-up shows what the player owns.
    SetUpgrades& u = scene.add<SetUpgrades>();
    c.setUpgrades = &u;
    u.MainCamera = &c;
    u.IVL1 = obj("IVL1", false);
    u.IVL2 = obj("IVL2", false);
    u.IVL3 = obj("IVL3", false);
    u.Bleed1 = obj("Bleed1", false);
    u.Bleed2 = obj("Bleed2", false);
    u.Bleed3 = obj("Bleed3", false);
    u.Defib1 = obj("Defib1", false);
    u.Defib2 = obj("Defib2", false);
    u.Defib3 = obj("Defib3", false);
    u.ResearchLungs = obj("ResearchLungs", false);
    u.ResearchHeart = obj("ResearchHeart", false);
    u.ResearchCO = obj("ResearchCO", false);
    u.ResearchInsult = obj("ResearchInsult", false);
    u.ResearchGlukoze = obj("ResearchGlukoze", false);
    u.ActionPlevral = obj("ActionPlevral", false);
    u.ActionPericard = obj("ActionPericard", false);
    u.Actionkonikotomiya = obj("Actionkonikotomiya", false);
    u.ActionCryo = obj("ActionCryo", false);
    u.ActionProm = obj("ActionProm", false);
    for (std::size_t i = 0; i < SetUpgrades::kBoughtDrugs.size(); ++i)
        u.Kuplenno[i] = obj((std::string("Kuplenno") + SetUpgrades::kBoughtDrugs[i]).c_str(), false);
    Results& r = scene.add<Results>();
    c.results = &r;
    r.MainCamera = &c;
    r.BrainDeath = obj("BrainDeath", false);
    r.BrainDeathDeath = obj("BrainDeathDeath", false);
    r.DiagnosPanel = obj("DiagnosPanel", false);
    r.HomeBad = obj("HomeBad", false);
    r.HomeGood = obj("HomeGood", false);
    r.Stavka = obj("Stavka", true);
    r.DiagnosYes = obj("DiagnosYes", false);
    r.DiagnosNo = obj("DiagnosNo", false);
    r.Difficult = obj("Difficult", true);
    r.HelpYes = obj("HelpYes", false);
    r.HelpNo = obj("HelpNo", false);
    r.Hospital = obj("Hospital", false);
    r.StavkaH = obj("StavkaH", true);
    r.DiagnosYesH = obj("DiagnosYesH", false);
    r.DiagnosNoH = obj("DiagnosNoH", false);
    r.DifficultH = obj("DifficultH", true);
    r.HeartYes = obj("HeartYes", false);
    r.HeartNo = obj("HeartNo", false);
    r.BrainYes = obj("BrainYes", false);
    r.BrainNo = obj("BrainNo", false);
    r.RedPanel = obj("RedPanel", false);
    r.NeVseSostoytaniyaTExt = obj("NeVseSostoytaniyaTExt", false);
    r.FinalPanel = obj("FinalPanel", false);
    r.NeVseSostoytaniya = obj("NeVseSostoytaniya", false);
    r.NeVseSostoytaniyaClose = obj("NeVseSostoytaniyaClose", true);
    r.NotPaid = obj("NotPaid", false);
    k.add("ChooseState", [&r](std::optional<int> n) { r.ChooseState(n.value_or(0)); });
    k.add("Diagnos", [&r] { r.Diagnos(); });
    k.add("FinalResult", [&r] { r.FinalResult(); });
    // The notice of a wrong diagnosis leads on to the result, which it then shows.
    k.add("ToFinalResult", [&r] {
        r.NeVseSostoytaniya->SetActive(false);
        r.FinalPanel->SetActive(true);
        r.FinalResult();
    });

    // The zoom slider moves the camera every frame; a script sets it in percent.
    CameraMoverGame& zoom = scene.add<CameraMoverGame>();
    zoom.ScaleUI = &scene.object("ScaleUI");
    zoom.ScaleUI->sliderValue = 0;
    zoom.MainCamera = &scene.object("MainCamera");
    zoom.Update();
    scene.frameSteps.push_back([&zoom] { zoom.Update(); });
    k.add("ScaleUI", [&zoom](std::optional<int> percent) {
        zoom.ScaleUI->sliderValue = static_cast<float>(std::clamp(percent.value_or(0), 0, 100)) / 100.0f;
    });

    // The camera can also look at the monitor close up instead of the patient.
    SceneObject& monitorView = scene.placed("MonitorView", false);
    k.add("show MonitorView", [&monitorView] { monitorView.SetActive(true); });
    k.add("close MonitorView", [&monitorView] { monitorView.SetActive(false); });

    Migalka& light = scene.add<Migalka>();
    light.Migal = obj("Migal", false);
    k.add("ChangeLight", [&light] { light.ChangeLight(); });
    // On the way to hospital the beacon flashes, in game time like the drive.
    bool& flashing = scene.add<bool>(false);
    k.add("ChooseHospital", [&g, &light, &scene, &flashing] {
        g.ChooseHospital();
        if (flashing) return;
        flashing = true;
        scene.services().scheduler.repeat(0, 0.4, [&light] { light.ChangeLight(); });
    });

    // Panels of the call screen that the player opens and closes: the
    // settings, the confirmation before leaving a call, and the tutorial
    // panels, which the game shows but leaves for the player to close.
    for (const char* name : {"SettingsPanel", "LeavePanel"}) {
        SceneObject& panel = scene.placed(name, false);
        k.add(std::string("show ") + name, [&panel] { panel.SetActive(true); });
    }
    for (const char* name : {"SettingsPanel", "LeavePanel", "Welcome", "AmiodaronTutorial", "HomeTutorial"}) {
        SceneObject& panel = scene.object(name);
        k.add(std::string("close ") + name, [&panel] { panel.SetActive(false); });
    }

    TriggerDetect& contact = scene.add<TriggerDetect>();
    contact.log = &c.log();
    k.add("TriggerDetect", [&contact] { contact.OnTriggerEnter(); });
}

}  // namespace ulvaro
