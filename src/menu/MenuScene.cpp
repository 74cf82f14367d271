/*
 * Builds the menu scene in two phases: the wiring functions add components, give them their scene
 * objects and prices, and register named controls; then the components are started in a fixed
 * order. From then on a control's name is the way in: its closure calls a component, shows or
 * hides a panel, or writes a setting to the store. Closures and components hold plain pointers and
 * references into the scene, so they are good only while the scene lives.
 */
#include "menu/MenuScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "flow/SceneEffects.h"
#include "menu/Course.h"
#include "menu/DrugsUpdate.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/History.h"
#include "menu/Links.h"
#include "menu/MenuStartScript.h"
#include "menu/Shop.h"
#include "menu/UpgradeCards.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

namespace {

// Turns the scene's reference into the pointer the components keep. They don't own the object, and
// nothing here frees it.
SceneObject* obj(Scene& scene, const std::string& name, bool shown) { return &scene.placed(name, shown); }

// Wires the title screen, the money labels and the settings. `m` refers to the component held by
// the scene, not to a local, so the closures that capture it by reference still work after this
// function returns.
void wireStart(MenuScene& scene) {
    MenuStartScript& m = scene.add<MenuStartScript>();
    scene.menuStart = &m;
    m.services = &scene.services();
    m.StartPanel = obj(scene, "StartPanel", true);
    m.PanelOn1 = obj(scene, "PanelOn1", false);
    m.PanelOn2 = obj(scene, "PanelOn2", false);
    m.TutorialPanel = obj(scene, "TutorialPanel", false);
    m.PanelOff1 = obj(scene, "PanelOff1", false);
    m.PanelOff2 = obj(scene, "PanelOff2", true);
    m.PanelOff0 = obj(scene, "PanelOff0", false);
    m.Bonus1 = obj(scene, "Bonus1", false);
    m.Bonus2 = obj(scene, "Bonus2", false);
    m.Bonus3 = obj(scene, "Bonus3", false);
    m.HeyPanel = obj(scene, "HeyPanel", true);
    m.Day = obj(scene, "Day", true);
    m.Saved = obj(scene, "Saved", true);
    m.Killed = obj(scene, "Killed", true);
    // The array counts from 0 and the object names from 1: `Carma[0]` is "Carma1".
    for (std::size_t i = 0; i < m.Carma.size(); ++i) m.Carma[i] = obj(scene, "Carma" + std::to_string(i + 1), false);
    m.Music = obj(scene, "Music", false);
    m.MusicStart = obj(scene, "MusicStart", false);
    m.SaveManager = obj(scene, "SaveManager", true);
    m.LanguagePanel = obj(scene, "LanguagePanel", false);
    m.Progress = obj(scene, "Progress", true);
    m.DeathKilled = obj(scene, "DeathKilled", true);
    m.DeathRecord = obj(scene, "DeathRecord", true);
    m.RandomSaved = obj(scene, "RandomSaved", true);
    m.Opacity = obj(scene, "Opacity", false);
    m.Load = obj(scene, "Load", false);
    for (std::size_t i = 0; i < m.LoadPictures.size(); ++i)
        m.LoadPictures[i] = obj(scene, "Load" + std::to_string(i + 1), false);

    MainUpgrade& u = scene.add<MainUpgrade>();
    scene.mainUpgrade = &u;
    u.services = &scene.services();
    u.Money = obj(scene, "Money", true);
    u.Money1 = obj(scene, "Money1", true);

    Controls& k = scene.controls;
    // A control used without a number passes 0 on as the mode.
    k.add("LoadLevel", [&m](std::optional<int> mode) { m.LoadLevel(mode.value_or(0)); });
    k.add("Loading", [&m] { m.Loading(); });
    k.add("StartStartScreen", [&m] { m.StartStartScreen(); });
    k.add("Bonus", [&m](std::optional<int> num) { m.Bonus(num.value_or(0)); });
    k.add("TutorialPanelF", [&m] { m.TutorialPanelF(); });
    k.add("Money0", [&m] { m.Money0(); });
    k.add("Money1500", [&m] { m.Money1500(); });
    k.add("Sbros", [&m] { m.Sbros(); });
    // Panels the player opens: the settings and the reset's confirmation.
    SceneObject* settings = obj(scene, "SettingsPanel", false);
    SceneObject* resetConfirm = obj(scene, "ResetConfirm", false);
    // The control is named after its panel, as in "show SettingsPanel". The closure copies the
    // pointer, because the loop variable is gone by the time the control is used.
    for (SceneObject* panel : {settings, resetConfirm})
        k.add("show " + panel->name(), [panel] { panel->SetActive(true); });
    // The game never closes these panels itself; the player does.
    for (SceneObject* panel : {m.LanguagePanel, m.TutorialPanel, m.Bonus1, m.Bonus2, m.Bonus3, settings, resetConfirm})
        k.add("close " + panel->name(), [panel] { panel->SetActive(false); });
    // The player's switches, kept for the calls; the menu's own music and
    // sounds follow them at once.
    SceneObject* sound = obj(scene, "Sound", true);
    // Registers one on/off switch. `key` and `follows` are copied into the inner closure since
    // they end with this call; `follows` may be null for a switch with no object in the menu to
    // turn on or off.
    auto setting = [&k, &m](const char* control, const char* key, SceneObject* follows) {
        k.add(control, [&m, key, follows](std::optional<int> on) {
            // An empty optional differs from both 0 and 1, so a missing number is turned away here
            // along with values such as 2, and reading `*on` below is valid.
            if (on != 0 && on != 1) return;
            m.services->store.setInt(key, *on);
            if (follows) follows->SetActive(*on != 0);
        });
    };
    setting("SetMusic", keys::Music, m.Music);
    setting("SetSound", keys::Sound, sound);
    setting("SetPulse", keys::Pulse, nullptr);
    setting("SetShake", keys::Shake, nullptr);
    // The language panel and the settings: 0 English, 1 Russian. The choice is
    // kept on this machine under its own key; the language panel closes with it.
    k.add("SetLanguage", [&m](std::optional<int> language) {
        // As with the switches, a missing number fails this test too, and the panel then stays
        // open with the old choice kept.
        if (language != 0 && language != 1) return;
        m.services->store.setString(keys::Language, *language == 1 ? "ru" : "en");
        m.LanguagePanel->SetActive(false);
    });
    // The monitor's trace lines, chosen here for the calls to come.
    k.add("ECGsmall", [&m] { m.services->store.setString(keys::TraceLines, "thick"); });
    k.add("ECGbig", [&m] { m.services->store.setString(keys::TraceLines, "thin"); });
    // The size of text and controls, in percent; the window follows it at once.
    k.add("SetUiSize", [&m](std::optional<int> percent) {
        // A size that `isUiSize` refuses is dropped and the stored one stays; it is not rounded to
        // a near one.
        if (percent && keys::isUiSize(*percent)) m.services->store.setInt(keys::UiSize, *percent);
    });
    // Between the title screen and the hangar view with its shops.
    auto view = [&m](bool hangar) {
        // The three title objects and the hangar object are set in opposite ways in one step, so
        // the two views are never both left on by these controls.
        for (SceneObject* title : {m.StartPanel, m.PanelOn1, m.PanelOn2}) title->SetActive(!hangar);
        m.PanelOff1->SetActive(hangar);
    };
    // `view` is a local, so each control takes its own copy.
    k.add("ShowHangar", [view] { view(true); });
    k.add("ShowTitle", [view] { view(false); });
}

template <class Card>
Card* threeLevelCard(MenuScene& scene, const std::string& name) {
    // Fills a card with separate buttons for levels 2 and 3. The card's name prefixes its price
    // keys, objects and controls: "Car" gives "Car.Price2", "Car.Buy2" and "Car.Buy2F". That lets
    // the cards use the same member names without clashing in the scene.
    Card& c = scene.add<Card>();
    c.services = &scene.services();
    const Content* content = scene.services().content;
    const std::string p = name + ".";
    c.Price2 = priceOf(content, (p + "Price2").c_str());
    c.Price3 = priceOf(content, (p + "Price3").c_str());
    c.Buy2 = obj(scene, p + "Buy2", false);
    c.Kuplenno2 = obj(scene, p + "Kuplenno2", false);
    c.Buy3 = obj(scene, p + "Buy3", false);
    c.Kuplenno3 = obj(scene, p + "Kuplenno3", false);
    c.Before3 = obj(scene, p + "Before3", false);
    c.Icon1 = obj(scene, p + "Icon1", true);
    c.Icon2 = obj(scene, p + "Icon2", true);
    c.Icon3 = obj(scene, p + "Icon3", true);
    c.Level1 = obj(scene, p + "Level1", false);
    c.Level2 = obj(scene, p + "Level2", false);
    c.Level3 = obj(scene, p + "Level3", false);
    // One sound object is shared by the shops, so it goes without the card's prefix. It is looked
    // up here, not placed, and so has to exist before the card is built.
    c.BuySound = &scene.object("BuySound");
    scene.controls.add(p + "Buy2F", [&c] { c.Buy2F(); });
    scene.controls.add(p + "Buy3F", [&c] { c.Buy3F(); });
    return &c;
}

template <class Card>
Card* nextLevelCard(MenuScene& scene, const std::string& name) {
    // Fills a card with a single buy button. Both prices are loaded, but only "Buy2F" is
    // registered, since that one control buys whichever level comes next.
    Card& c = scene.add<Card>();
    c.services = &scene.services();
    const Content* content = scene.services().content;
    const std::string p = name + ".";
    c.Price2 = priceOf(content, (p + "Price2").c_str());
    c.Price3 = priceOf(content, (p + "Price3").c_str());
    c.PriceO2 = obj(scene, p + "PriceO2", false);
    c.PriceO3 = obj(scene, p + "PriceO3", false);
    c.Vinosliv2 = obj(scene, p + "Vinosliv2", false);
    c.Vinosliv3 = obj(scene, p + "Vinosliv3", false);
    c.Buy = obj(scene, p + "Buy", true);
    c.BuySound = &scene.object("BuySound");
    scene.controls.add(p + "Buy2F", [&c] { c.Buy2F(); });
    return &c;
}

void wireShops(MenuScene& scene) {
    // Comes first because the cards, the course and the drugs below each take the address of this
    // object.
    obj(scene, "BuySound", false);
    scene.ivl = threeLevelCard<IVL>(scene, "IVL");
    scene.infusion = threeLevelCard<Infusion>(scene, "Infusion");
    scene.bloodStop = threeLevelCard<BloodStop>(scene, "BloodStop");
    scene.car = threeLevelCard<Car>(scene, "Car");
    scene.defibrill = threeLevelCard<Defibrill>(scene, "Defibrill");
    scene.timeS = nextLevelCard<TimeS>(scene, "TimeS");
    scene.vinoslivost = nextLevelCard<Vinoslivost>(scene, "Vinoslivost");

    SetAngarUpgrades& a = scene.add<SetAngarUpgrades>();
    scene.angarUpgrades = &a;
    a.services = &scene.services();
    a.Defib1 = obj(scene, "Defib1", true);
    a.Defib2 = obj(scene, "Defib2", false);
    a.Defib3 = obj(scene, "Defib3", false);
    a.Car1 = obj(scene, "Car1", true);
    a.Car2 = obj(scene, "Car2", false);
    a.Car3 = obj(scene, "Car3", false);

    const Content* content = scene.services().content;
    Course& c = scene.add<Course>();
    scene.course = &c;
    c.services = &scene.services();
    // Prices and levels are numbered from 1, so `Price[0]` reads "Course.Price1"; the course and
    // exam pictures further down are numbered from 0.
    for (std::size_t i = 0; i < c.Price.size(); ++i)
        c.Price[i] = priceOf(content, ("Course.Price" + std::to_string(i + 1)).c_str());
    c.Exam = obj(scene, "Exam", false);
    for (std::size_t i = 0; i < c.Level.size(); ++i) c.Level[i] = obj(scene, "Level" + std::to_string(i + 1), false);
    c.VseCpirce = obj(scene, "VseCpirce", false);
    c.BuySound = &scene.object("BuySound");
    for (std::size_t i = 0; i < c.course.size(); ++i) {
        c.course[i] = obj(scene, "course" + std::to_string(i), false);
        c.courseA[i] = obj(scene, "courseA" + std::to_string(i), false);
        c.exam[i] = obj(scene, "exam" + std::to_string(i), false);
    }
    c.exambutton = obj(scene, "exambutton", false);

    ExamPanel& e = scene.add<ExamPanel>();
    scene.examPanel = &e;
    e.services = &scene.services();
    // The course and the exam panel point at each other, so both must be added before either link
    // can be set.
    e.course = &c;
    c.Questions = &e;
    e.Question = obj(scene, "ExamQuestion", true);
    for (std::size_t i = 0; i < e.Answer.size(); ++i) e.Answer[i] = obj(scene, "ExamAnswer" + std::to_string(i + 1), false);
    e.Wrong = obj(scene, "ExamWrong", false);
    e.Why = obj(scene, "ExamWhy", true);
    e.Step = obj(scene, "ExamStep", true);

    Controls& k = scene.controls;
    // The shop tabs of the hangar view, one shown at a time: 0 equipment, 1 drugs, 2 courses.
    const std::array<SceneObject*, 3> tabs = {obj(scene, "EquipmentShop", true), obj(scene, "DrugShop", false),
                                              obj(scene, "CourseShop", false)};
    k.add("ShowShop", [tabs](std::optional<int> n) {
        // A missing or out-of-range number leaves the shown tab as it is; without this test it
        // would hide all three.
        if (!n || *n < 0 || *n >= static_cast<int>(tabs.size())) return;
        // For 1 the loop turns tab 0 off, tab 1 on and tab 2 off. The closure holds a copy of the
        // array, which is a local here.
        for (std::size_t i = 0; i < tabs.size(); ++i) tabs[i]->SetActive(static_cast<int>(i) == *n);
    });
    // The open exam: only while the course card offers one, and it closes
    // once the exam is passed.
    SceneObject* examOpen = obj(scene, "ExamPanel", false);
    // `Exam` being active is the sign that an exam is on offer. The same object decides here
    // whether the panel must close and below whether it may open.
    auto closeIfPassed = [&c, examOpen] {
        if (!c.Exam->activeSelf()) examOpen->SetActive(false);
    };
    k.add("show ExamPanel", [&c, examOpen] {
        if (c.Exam->activeSelf()) examOpen->SetActive(true);
    });
    k.add("close ExamPanel", [examOpen] { examOpen->SetActive(false); });
    k.add("Buy1F", [&c] { c.Buy1F(); });
    // The course's buy controls have no prefix; a card's has one, as in "Car.Buy2F", so the two
    // names stay apart.
    k.add("Buy2F", [&c] { c.Buy2F(); });
    k.add("Buy3F", [&c] { c.Buy3F(); });
    k.add("Buy4F", [&c] { c.Buy4F(); });
    k.add("Buy5F", [&c] { c.Buy5F(); });
    k.add("PassExam", [&c, closeIfPassed] {
        // The exam is handled first, so that the check after it sees the state this call leaves
        // behind.
        c.PassExam();
        closeIfPassed();
    });
    k.add("AnswerExam", [&e, closeIfPassed](std::optional<int> n) {
        // A missing answer is passed on as 0. The panel is checked after every answer, since any
        // of them may be the one that ends the exam.
        e.AnswerExam(n.value_or(0));
        closeIfPassed();
    });
    k.add("close ExamWrong", [&e] { e.Wrong->SetActive(false); });

    DrugsUpdate& d = scene.add<DrugsUpdate>();
    scene.drugsUpdate = &d;
    d.services = &scene.services();
    for (std::size_t i = 0; i < DrugsUpdate::kCount; ++i) {
        // The drug's key is the tail of its price key, its two objects and its control: a key X
        // gives "DrugsUpdate.PriceX", "NotAvailableX", "KuplennoX" and "BuyX".
        const std::string drug = DrugsUpdate::kDrugs[i].key;
        d.Price[i] = priceOf(content, ("DrugsUpdate.Price" + drug).c_str());
        d.NotAvailable[i] = obj(scene, "NotAvailable" + drug, false);
        d.Kuplenno[i] = obj(scene, "Kuplenno" + drug, false);
        // The index is captured by value, so each button keeps its own drug after the loop has
        // moved on.
        k.add("Buy" + drug, [&d, i] { d.Buy(i); });
    }
    d.BuySound = &scene.object("BuySound");
}

void wireLinks(MenuScene& scene) {
    // Places no scene objects: the component only needs the services, and each control takes no
    // number.
    Links& l = scene.add<Links>();
    scene.links = &l;
    l.services = &scene.services();
    Controls& k = scene.controls;
    k.add("RateApp", [&l] { l.RateApp(); });
    k.add("Facebook", [&l] { l.Facebook(); });
    k.add("VK", [&l] { l.VK(); });
    k.add("ContactMe", [&l] { l.ContactMe(); });
    k.add("MoreGame1", [&l] { l.MoreGame1(); });
    k.add("MoreGame2", [&l] { l.MoreGame2(); });
    k.add("MoreGame3", [&l] { l.MoreGame3(); });
}

// The hangar view's camera rig follows its zoom slider every frame; a
// script sets the slider in percent.
void wireCamera(MenuScene& scene) {
    CameraHandler& rig = scene.add<CameraHandler>();
    scene.cameraHandler = &rig;
    rig.ScaleUI = obj(scene, "ScaleUI", true);
    rig.ScaleUI->sliderValue = 0;
    rig.CameraMove = obj(scene, "CameraMove", true);
    // Runs once at build time so that the rig already matches the slider before the first frame
    // step.
    rig.Update();
    scene.frameSteps.push_back([&rig] { rig.Update(); });
    scene.controls.add("ScaleUI", [&rig](std::optional<int> percent) {
        // The percent is clamped and divided as a float: 40 gives 0.4, 150 gives 1 and a missing
        // number gives 0. The rig itself moves at its next `Update`, not here.
        rig.ScaleUI->sliderValue = static_cast<float>(std::clamp(percent.value_or(0), 0, 100)) / 100.0f;
    });
}

// The History screen: its list over the title, a call's debrief over the list.
void wireHistory(MenuScene& scene) {
    // `History` keeps a reference to the scene's services, not a copy, so it must not outlive the
    // scene.
    History& h = scene.add<History>(scene.services());
    scene.history = &h;
    h.HistoryPanel = obj(scene, "HistoryPanel", false);
    h.HistoryDebrief = obj(scene, "HistoryDebrief", false);
    // These three are made with `labelled`, as `History` writes text into them; the list and the
    // debrief are only shown and hidden.
    h.HistoryStale = &scene.labelled("HistoryStale", false);
    h.HistoryUnreadable = &scene.labelled("HistoryUnreadable", false);
    h.HistoryKeepConfirm = &scene.labelled("HistoryKeepConfirm", false);
    Controls& k = scene.controls;
    k.add("show HistoryPanel", [&h] { h.Open(); });
    k.add("close HistoryPanel", [&h] { h.Close(); });
    // The number goes on unchecked because `Page` clamps it to the pages there are.
    k.add("HistoryPage", [&h](std::optional<int> page) { h.Page(page.value_or(0)); });
    k.add("HistoryRows", [&h](std::optional<int> rows) { h.SetPageSize(rows.value_or(History::kPageSize)); });
    // A kept call's id is 64-bit.
    k.addWide("HistoryOpen", [&h](Controls::Value id) {
        // A missing id is ignored; there is no default call to open, unlike the page and row
        // controls, which fall back on a value.
        if (id) h.OpenCall(*id);
    });
    k.add("close HistoryDebrief", [&h] { h.CloseCall(); });
    k.add("HistoryReplay", [&h] { h.WatchReplay(); });
    // A missing number becomes 0, which `SetKeep` reads as the default number of calls and not as
    // keeping none.
    k.add("SetHistoryKeep", [&h](std::optional<int> calls) { h.SetKeep(calls.value_or(0)); });
    k.add("HistoryKeepYes", [&h] { h.ConfirmKeep(); });
    k.add("close HistoryKeepConfirm", [&h] { h.CancelKeep(); });
}

}  // namespace

std::unique_ptr<MenuScene> buildMenuScene(Services services) {
    // The scene lives on the heap, so the references the wiring stores into it stay valid when the
    // pointer is returned to the caller.
    auto scene = std::make_unique<MenuScene>(services);
    wireStart(*scene);
    wireShops(*scene);
    wireLinks(*scene);
    wireCamera(*scene);
    wireCloud(*scene);
    wireHistory(*scene);
    // The pointer is copied by value, so this has to come after the cloud wiring and before the
    // menu start runs; `wireStart` leaves it null.
    scene->menuStart->CloudSave = scene->cloudSave;

    // Sign-in comes before the save check of the menu start; the cards come
    // after it, so that a first launch already shows the first-run levels.
    startCloud(*scene);
    scene->menuStart->Start();
    // The menu's sounds follow the player's switch, as the call's do.
    scene->object("Sound").SetActive(scene->services().store.getInt(keys::Sound) != 0);
    scene->mainUpgrade->Start();
    scene->ivl->Start();
    scene->infusion->Start();
    scene->bloodStop->Start();
    scene->car->Start();
    scene->defibrill->Start();
    scene->timeS->Start();
    scene->vinoslivost->Start();
    scene->angarUpgrades->Start();
    scene->course->Start();
    scene->drugsUpdate->Start();
    return scene;
}

}  // namespace ulvaro
