// The call on screen: scripted calls played by the real program, each
// checked from the widgets of its last frame. Every object the rules show is
// drawn and none they hide; every control of the call is on screen, whole, at
// the usual and the smallest window size, in both languages.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "Program.h"
#include "app/ui/Coverage.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;


// One scripted call with its checks. The table below names only the fields that differ from the
// defaults, and designated initialisers require them in the order declared here.
struct Scenario {
    // Appears in the trace of a failing run, together with the window size and the language.
    std::string name;
    // Becomes the number given to LoadLevel: 0 starts a career call, 1 death mode, 2 random mode.
    int mode = 0;         // the mode button of the menu
    // A scenario that sets this replaces the whole kit, not single keys of it: {} leaves the new
    // player's store without any kit.
    Keys keys = kFullKit;  // on top of a new player's store, the tutorial call done
    bool tutorial = false; // keep the tutorial call ahead
    // The call's lines; their times count from the load of the game scene.
    std::string call;
    // Called just for the 1280x720 English run, because many checks compare English text. The
    // default does nothing, which leaves the coverage and layout checks that each run gets.
    std::function<void(const Played&)> check = [](const Played&) {};
    // True adds the four other looks of the list, 1920x1080 in English among them, so such a
    // scenario is played five times instead of once.
    bool everySize = false;  // also 1024x600, and both in Russian
    // Handed to the program, so a scenario whose outcome hangs on a random draw can name a seed
    // that gives it.
    std::uint64_t seed = 5;
};

// Prepares the progress database that the program will open. The order matters: first-run values,
// then the tutorial flags, then the scenario's keys, which win over both. The store is a local
// object and goes away on return, before the caller starts the program.
void writeProgress(const fs::path& data, const Scenario& s) {
    fs::create_directories(data);
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    // Left out for the tutorial scenarios, so the first call played from this store is still the
    // tutorial one.
    if (!s.tutorial) store.setInt(keys::Career, 1);
    for (const auto& [key, value] : s.keys) store.setInt(key, value);
}

// Returns the first widget that fits, or null when none was drawn, so callers assert the pointer
// before they read through it. The list it came from is dropped here; use the pointer only while
// the run it was found in is alive.
const Json* find(const Played& run, const std::string& kind, const std::string& object, const std::string& control = "") {
    const auto found = run.widgets(kind, "", object, control);
    return found.empty() ? nullptr : found.front();
}

std::vector<Scenario> scenarios() {
    return {
        {.name = "presentation",
         .call = "3.5 Pause\n",
         .check =
             [](const Played& r) {
                 // No key was pressed: the labels carry no key hints.
                 EXPECT_TRUE(r.has("Paused: press x1"));
                 EXPECT_TRUE(find(r, "panel", "PacientPanel"));
                 // The x5 toggle says where it goes from normal speed.
                 const Json* toggle = find(r, "button", "", "Speed");
                 ASSERT_TRUE(toggle);
                 EXPECT_EQ((*toggle)["text"].str(), "x5");
                 // The drawer opens at resuscitation, every group a tap away.
                 const auto tabs = r.widgets("button", "", "", "CallGroup");
                 ASSERT_EQ(tabs.size(), 5u);
                 for (const char* tab : {"Resuscitation", "Airway, breathing", "Circulation, procedures", "Drugs",
                                         "Investigations"})
                     EXPECT_TRUE(r.has(tab)) << tab;
                 EXPECT_TRUE(find(r, "button", "", "Push"));
                 // A tap on the monitor brings it close.
                 const Json* monitor = find(r, "button", "", "show MonitorView");
                 ASSERT_TRUE(monitor);
                 EXPECT_GT((*monitor)["rect"][2].num(), 100);
             },
         .everySize = true},
        {.name = "investigations",
         .call = "3.5 unPause\n3.6 Speed\n3.7 ResearchTemperature\n5.0 ResearchGlukoze\n6.3 ResearchLungs\n"
                 "7.6 ResearchHeart\n8.9 ResearchCO\n10.2 ResearchInsult\n",
         .check =
             [](const Played& r) {
                 // Each examination left its finding; the temperature reads in degrees.
                 int findings = 0;
                 for (const Json* w : r.widgets("text"))
                     if ((*w)["text"].str().rfind("Temperature: ", 0) == 0) ++findings;
                 EXPECT_EQ(findings, 1);
                 for (const char* family : {"Glucose: ", "Lungs: ", "Heart: ", "CO test: ", "Stroke test: "}) {
                     bool seen = false;
                     for (const Json* w : r.widgets("text")) seen = seen || (*w)["text"].str().rfind(family, 0) == 0;
                     EXPECT_TRUE(seen) << family;
                 }
                 // The drawer follows to the investigations begun.
                 for (const char* c : {"ResearchTemperature", "ResearchGlukoze", "ResearchLungs", "ResearchHeart",
                                       "ResearchCO", "ResearchInsult"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
             },
         .everySize = true},
        {.name = "examining",
         .call = "3.5 unPause\n3.7 ResearchLungs\n4.5 Pause\n",
         .check =
             [](const Played& r) {
                 const Json* bar = find(r, "bar", "ProgressBargreen");
                 ASSERT_TRUE(bar) << "no investigation bar while it runs";
                 EXPECT_GT((*bar)["value"].num(), 0);
                 EXPECT_LT((*bar)["value"].num(), 100);
                 EXPECT_FALSE(find(r, "text", "AuskulNorm")) << "the finding shows before the bar is full";
             }},
        {.name = "venous notice",
         .call = "3.5 unPause\n3.7 NeedVenoznDostup\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "text", "VenoznBlock")); }},
        {.name = "venous access hides the notice",
         .call = "3.5 unPause\n3.7 NeedVenoznDostup\n4.0 show VenoznDostup\n",
         .check = [](const Played& r) { EXPECT_FALSE(find(r, "text", "VenoznBlock")); }},
        {.name = "ready to shock",
         .call = "3.5 unPause\n3.6 Speed\n3.7 Charge\n7.0 Pause\n",
         .check =
             [](const Played& r) {
                 const Json* shock = find(r, "button", "ReleasePanel", "Release");
                 ASSERT_TRUE(shock);
                 EXPECT_TRUE((*shock)["enabled"].yes());
                 EXPECT_TRUE(find(r, "image", "Electrode"));
                 // Ready is told in words on the full bar, not by its colour alone.
                 const Json& ready = r.widget("Ready to shock");
                 EXPECT_EQ(ready["kind"].str(), "bar");
                 EXPECT_EQ(ready["value"].num(), 100);
             }},
        {.name = "second charge",
         .call = "3.5 unPause\n3.6 Speed\n3.7 Charge\n7.0 Release\n7.5 Charge\n8.3 Pause\n",
         .check =
             [](const Played& r) {
                 // The charge bar runs again after the first shock, and the
                 // button, like the key, may restart it.
                 const Json* bar = find(r, "bar", "ChargePercent");
                 ASSERT_TRUE(bar) << "no charge bar on the second charge";
                 EXPECT_GT((*bar)["value"].num(), 0);
                 EXPECT_LT((*bar)["value"].num(), 100);
                 const Json* charge = find(r, "button", "", "Charge");
                 ASSERT_TRUE(charge);
                 EXPECT_TRUE((*charge)["enabled"].yes());
                 const Json* shock = find(r, "button", "ButtonDisable", "Release");
                 ASSERT_TRUE(shock);
                 EXPECT_FALSE((*shock)["enabled"].yes());
             }},
        {.name = "compressions and the thump",
         .call = "3.5 unPause\n3.6 Push\n3.7 Push\n3.8 Push\n3.9 show Compression\n4.0 Pause\n",
         .check =
             [](const Played& r) {
                 const Json* thump = find(r, "button", "", "show Compression");
                 ASSERT_TRUE(thump);
                 EXPECT_TRUE((*thump)["enabled"].yes());
                 const Json* stamina = find(r, "bar", "VInoslBar");
                 ASSERT_TRUE(stamina);
                 EXPECT_LT((*stamina)["value"].num(), 100);
             }},
        {.name = "x2 says why the traces are off",
         .call = "3.5 unPause\n3.6 Speed2X\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(r.has("Traces are off at x2 and x5. Press x1 to watch the rhythm."));
                 EXPECT_FALSE(find(r, "trace", "ECGtrail"));
                 EXPECT_TRUE(find(r, "button", "SpeedObject15", "Speed2X"));
                 const Json* toggle = find(r, "button", "", "Speed");
                 ASSERT_TRUE(toggle);
                 EXPECT_EQ((*toggle)["text"].str(), "Normal");
             }},
        {.name = "x5",
         .call = "3.5 unPause\n3.6 Speed\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "button", "SpeedObject", "Speed")); }},
        {.name = "transport with the beacon",
         .call = "3.5 unPause\n3.6 ChooseHospital\n3.63 Pause\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "text", "Timeer"));
                 EXPECT_FALSE(find(r, "button", "Decision"));
             }},
        {.name = "zoom",
         .call = "3.5 ScaleUI 100\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(r.has("patient view 100%"));
                 const Json* percent = find(r, "text", "ScaleUI");
                 ASSERT_TRUE(percent);
                 EXPECT_EQ((*percent)["value"].num(), 100);
                 // Closer is as close as it goes; back is a tap away.
                 int in = 0, out = 0;
                 for (const Json* b : r.widgets("button", "", "ScaleUI", "ScaleUI")) {
                     if ((*b)["value"].num() == 100) in += (*b)["enabled"].yes() ? 2 : 1;
                     if ((*b)["value"].num() == 75) out += (*b)["enabled"].yes() ? 2 : 1;
                 }
                 EXPECT_EQ(in, 1) << "the closer button is greyed out at full zoom";
                 EXPECT_EQ(out, 2) << "the back button steps a quarter back";
             }},
        {.name = "the depot drains with a bleeding",
         .call = "3.5 unPause\n3.6 Bleeding\n3.7 Speed\n15.0 Pause\n",
         .check =
             [](const Played& r) {
                 const Json* depot = find(r, "bar", "DepoBlood");
                 ASSERT_TRUE(depot);
                 EXPECT_LT((*depot)["value"].num(), 100);
                 EXPECT_GT((*depot)["value"].num(), 0);
                 // Its name stands beside the bar, which never covers it.
                 const Json& name = r.widget("Reserve");
                 EXPECT_LE(name["rect"][0].num() + name["rect"][2].num(), (*depot)["rect"][0].num());
             }},
        {.name = "a named condition stays chosen",
         .call = "3.5 unPause\n3.6 Bleeding\n3.8 ChooseHome\n4.0 ChooseState 2\n",
         .check =
             [](const Played& r) {
                 for (const Json* b : r.widgets("button", "", "", "ChooseState"))
                     if ((*b)["value"].num() == 2) {
                         EXPECT_FALSE((*b)["enabled"].yes());
                         EXPECT_EQ((*b)["text"].str(), "✓ External bleeding");
                     }
             },
         .everySize = true},
        {.name = "a wrong pick",
         .call = "3.5 unPause\n3.6 ChooseHome\n3.8 ChooseState 22\n4.0 ChooseState 22\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "text", "RedPanel"));
                 EXPECT_TRUE(find(r, "panel", "NeVseSostoytaniya"));
             },
         .everySize = true},
        {.name = "home result",
         .call = "3.5 unPause\n3.6 ChooseHome\n3.8 Diagnos\n4.0 ToFinalResult\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "panel", "FinalPanel")); },
         .everySize = true},
        {.name = "hospital result",
         .call = "3.5 unPause\n3.6 ChooseHospital\n3.7 Speed\n45.0 Diagnos\n45.2 ToFinalResult\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "text", "Hospital")); },
         .everySize = true},
        {.name = "death in a career call",
         .call = "3.5 unPause\n3.6 VentricalFibrillation\n3.7 Speed\n50.0 Pause\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "panel", "BrainDeath")); },
         .everySize = true},
        {.name = "death mode: no complaints, then the end",
         .mode = 1,
         .call = "3.5 Release\n3.6 Speed\n50.0 Pause\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "panel", "BrainDeathDeath"));
                 EXPECT_TRUE(r.has("Complaints and findings: none"));
             },
         .everySize = true,
         .seed = 2},  // a call whose shock starts a fibrillation that kills within the script
        {.name = "every treatment",
         // Venous access first, then every other drug and procedure once.
         .call = [] {
             std::string lines = "3.5 unPause\n3.6 show VenoznDostup\n3.7 StartInfuison\n";
             for (const char* t : {"StopBleeding", "OchistkaDih", "Konikotomiya", "PunkziaPlevr", "PunkziyaPericarda",
                                   "Cryo", "Promivanie", "Compression", "Adrenalin", "atropin", "Amiodaron",
                                   "Ketorol", "Magnia", "Litich", "Insulin", "Morphine", "Eufilin", "Etanzilat",
                                   "Nitro", "Glukoza", "Streptokinaza", "Geparin", "ActivUgol", "Emoxypin",
                                   "Dopamin", "Acizol"})
                 lines += std::string("3.8 show ") + t + "\n";
             // A drug given last: the drawer opens at the drugs.
             return lines + "3.9 show Adrenalin\n4.0 Pause\n";
         }(),
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "image", "AntiBleed"));
                 EXPECT_TRUE(find(r, "image", "Struya"));
                 // The drawer is at the drugs, given last; with the whole kit every
                 // drug has its button, on the drawer's pages; the other groups are
                 // a tap away, and the decision and the speeds always at hand.
                 std::set<std::string> controls;
                 for (const Json* b : r.widgets("button")) controls.insert((*b)["control"].str());
                 const bool paged = !r.widgets("button", "", "", "CallGroupPage").empty();
                 int given = 0;
                 for (const char* t : {"Acizol", "ActivUgol", "Adrenalin", "Amiodaron", "atropin", "Dopamin",
                                       "Emoxypin", "Etanzilat", "Eufilin", "Geparin", "Glukoza", "Insulin", "Ketorol",
                                       "Litich", "Magnia", "Morphine", "Nitro", "Streptokinaza"})
                     given += controls.count(std::string("show ") + t) ? 1 : 0;
                 EXPECT_TRUE(given == 18 || (paged && given > 0)) << given << " drugs";
                 for (const char* c : {"ChooseHome", "ChooseHospital", "Pause", "unPause", "Speed2X", "Speed",
                                       "show SettingsPanel", "show LeavePanel", "CallGroup"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
             },
         .everySize = true},
        {.name = "the resuscitation group",
         .call = "3.5 unPause\n3.6 show VenoznDostup\n3.7 Push\n3.8 Pause\n",
         .check =
             [](const Played& r) {
                 for (const char* c : {"Push", "show Compression", "Charge", "Release"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
                 EXPECT_TRUE(find(r, "button", "Defib3", "Charge")) << "the Charge button stands for the kit";
             },
         .everySize = true},
        {.name = "the airway and breathing group",
         .call = "3.5 unPause\n3.6 Breath\n3.8 Pause\n",
         .check =
             [](const Played& r) {
                 for (const char* c : {"Breath", "OxyBreath", "AutoBreath", "show OchistkaDih", "show Konikotomiya",
                                       "show PunkziaPlevr"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
                 EXPECT_FALSE(find(r, "button", "", "Push")) << "one group at a time";
             },
         .everySize = true},
        {.name = "the circulation group",
         .call = "3.5 unPause\n3.6 Bleeding\n3.7 Speed\n6.0 unPause\n6.1 show VenoznDostup\n6.3 Pause\n",
         .check =
             [](const Played& r) {
                 for (const char* c : {"show StopBleeding", "show VenoznDostup", "show PunkziyaPericarda", "show Cryo",
                                       "show Promivanie"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
                 EXPECT_TRUE(find(r, "bar", "BloodProgressBar"));
             },
         .everySize = true},
        {.name = "an incomplete diagnosis",
         .call = "3.5 unPause\n3.6 Bleeding\n3.7 ChooseHome\n3.9 Diagnos\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "text", "NeVseSostoytaniyaTExt")); },
         .everySize = true},
        {.name = "a critical patient left at home",
         .call = "3.5 unPause\n3.6 VentricalFibrillation\n3.7 ChooseHome\n3.9 Diagnos\n4.1 ToFinalResult\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "text", "HomeBad")); },
         .everySize = true},
        {.name = "the tutorial call to its result",
         .keys = {},
         .tutorial = true,
         .call = "3.5 close Welcome\n3.5 AmiodarTutorial\n3.6 close AmiodaronTutorial\n3.6 unPause\n"
                 "3.8 show VenoznDostup\n4.0 show Amiodaron\n4.1 close HomeTutorial\n4.2 unPause\n4.5 ChooseHome\n"
                 "4.9 ChooseState 3\n5.3 Diagnos\n",
         .check =
             [](const Played& r) {
                 for (const char* line : {"The patient is well at home", "Call pay   +15$", "Diagnosis right: +20$",
                                          "Difficulty   +5$", "Every needed treatment given: +30$", "Money: 75$",
                                          "  • Atrial fibrillation"})
                     EXPECT_TRUE(r.has(line)) << line;
                 const Json* back = find(r, "button", "FinalPanel", "ToMenu");
                 ASSERT_TRUE(back);
                 EXPECT_TRUE((*back)["enabled"].yes());
                 // Under the result the call's controls take no clicks.
                 for (const char* c : {"show Amiodaron", "Pause", "CallGroup"}) {
                     const Json* control = find(r, "button", "", c);
                     ASSERT_TRUE(control) << c;
                     EXPECT_FALSE((*control)["enabled"].yes()) << c;
                 }
             }},
        {.name = "settings",
         .call = "3.5 show SettingsPanel\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "button", "MusicOff", "SetMusic"));
                 for (const char* c : {"SetLanguage", "SetSound", "SetPulse", "SetShake", "ECGsmall", "ECGbig"})
                     EXPECT_TRUE(find(r, "button", "", c)) << c;
             },
         .everySize = true},
        {.name = "leaving asks first",
         .call = "3.5 unPause\n3.6 Pause\n3.7 show LeavePanel\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "button", "LeavePanel", "ToMenu")); },
         .everySize = true},
        {.name = "tutorial",
         .tutorial = true,
         .call = "3.5 close Welcome\n3.6 AmiodarTutorial\n",
         .check = [](const Played& r) { EXPECT_TRUE(find(r, "panel", "AmiodaronTutorial")); },
         .everySize = true},
        {.name = "routine call before the first course",
         .keys = {{keys::Course, -1}},
         .call = "3.5 Pause\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(r.has("A routine call: buy the first course in the hangar to get real emergencies."));
             }},
        {.name = "random mode",
         .mode = 2,
         .call = "3.5 unPause\n3.6 Pause\n",
         .everySize = true},
        {.name = "the monitor close up",
         .call = "3.5 unPause\n3.6 show MonitorView\n",
         .check =
             [](const Played& r) {
                 EXPECT_TRUE(find(r, "button", "MonitorView", "close MonitorView"));
                 EXPECT_TRUE(find(r, "trace", "ECGtrail"));
                 EXPECT_FALSE(find(r, "image", "Telo")) << "the camera looks at the monitor";
                 EXPECT_TRUE(find(r, "button", "", "Push")) << "the controls stay at hand";
             },
         .everySize = true},
        {.name = "the tools of the trigger objects",
         .call = "3.5 unPause\n3.6 show VenoznDostup\n3.7 show Compression\n3.8 show Adrenalin\n",
         .check =
             [](const Played& r) {
                 for (const char* tool : {"syringe at the arm", "fist at the chest", "cannula"})
                     EXPECT_TRUE(r.has(tool)) << tool;
             }},
    };
}

// One window size and language to play a scenario in. The language points at a literal, so copies
// of a Look remain valid.
struct Look {
    int width, height;
    const char* lang;
};

}  // namespace

// The patient's look follows the state: the skin by the blood's oxygen and
// circulation, the eyes by the consciousness panel the rules show. A healthy
// patient of death mode, then a condition, at x5.
TEST(CallScreen, ThePatientLooksAsTheStateIs) {
    // One patient: the condition started by the script, the moment to look, and the look expected
    // then. An empty condition means the healthy patient.
    struct Case {
        const char* condition;
        double until;  // seconds after the scene loaded
        const char* skin;
        // The consciousness panels it may show (a pain is drawn at random) and the eyes of each.
        std::vector<std::pair<const char*, const char*>> panels;
    };
    // The moments differ because each condition shows at its own pace. Infarct is judged at 4.5,
    // with the skin still pink and only the pain in the eyes; Asfiksiya at 15, when the skin is
    // cyanotic; the fibrillation at 40, when it is grey.
    const Case cases[] = {
        {"", 10, "skin pink", {{"Net", "eyes open"}}},
        {"Infarct", 4.5, "skin pink",
         {{"Slabaya", "eyes pain"}, {"Srednya", "eyes pain"}, {"Silnaya", "eyes grimace"},
          {"OchenSilnaya", "eyes grimace"}}},
        {"Asfiksiya", 15, "skin cyanotic", {{"BezSoznaniya", "eyes closed"}}},
        {"VentricalFibrillation", 40, "skin grey", {{"BezSoznaniya", "eyes closed"}}},
    };
    display();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        // Only the store is taken from this default scenario: the full kit, with the tutorial call
        // done. The script is written below.
        Scenario s;
        Play p;
        p.data = scratch(std::string("look-") + c.condition);
        writeProgress(p.data, s);
        const std::string condition = std::string(c.condition).empty() ? "" : "3.5 " + std::string(c.condition) + "\n";
        // The condition starts before time runs, then come unPause and x5. For Infarct the lines
        // are "0.3 LoadLevel 1", "3.5 Infarct", "3.6 unPause", "3.7 Speed" and "4.500000 Pause",
        // since to_string writes six decimals.
        p.script = "0.3 LoadLevel 1\n" + condition + "3.6 unPause\n3.7 Speed\n" + std::to_string(c.until) + " Pause\n";
        const Played r = play(p, "look");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json* skin = find(r, "image", "Telo");
        ASSERT_TRUE(skin);
        EXPECT_EQ((*skin)["text"].str(), c.skin);
        // The pain is random, so any one of the panels may be up. Each panel found must carry its
        // own eyes, and the flag makes sure that at least one was found.
        bool eyes = false;
        for (const auto& [panel, look] : c.panels)
            if (const Json* e = find(r, "image", panel)) {
                EXPECT_EQ((*e)["text"].str(), look) << panel;
                eyes = true;
            }
        EXPECT_TRUE(eyes) << "no eyes drawn for " << c.panels.front().first;
        // Adding 5 steps over "skin ", so "skin cyanotic" asks for "lips cyanotic". An expected
        // skin must therefore begin with exactly those five characters.
        EXPECT_TRUE(r.has(std::string("lips ") + (c.skin + 5)));
    }
}

// A picture missing or broken is one warning naming its file; the call draws
// a plain shape in its place and plays on.
TEST(CallScreen, ABrokenPictureIsToldAndTheCallPlaysOn) {
    // The pictures are spoiled in a copy of the content, because other tests read the original
    // folder.
    const fs::path content = scratch("broken-art") / "content";
    fs::copy(ULVARO_CONTENT_DIR, content, fs::copy_options::recursive);
    const fs::path art = content / "art";
    // Read to the end before the same file is opened again below, since opening it with trunc
    // empties it.
    const std::string skin = [&] {
        std::ifstream in(art / "patient-skin.svg");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // Three kinds of damage, one for each message expected below: a document cut in half, a file
    // that is no SVG, and a missing file. Each temporary stream closes at the end of its
    // statement, so the contents are written before the program starts.
    std::ofstream(art / "patient-skin.svg", std::ios::trunc) << skin.substr(0, skin.size() / 2);
    std::ofstream(art / "stretcher.svg", std::ios::trunc) << "a stretcher, in words\n";
    fs::remove(art / "defib-3.svg");

    Scenario s;
    Play p;
    p.data = scratch("broken-art-call");
    writeProgress(p.data, s);
    // Points this one program at the spoiled copy; the test's own process keeps the real folder.
    p.env = {"ULVARO_CONTENT_DIR=" + content.string()};
    p.script = "0.3 LoadLevel 0\n3.5 unPause\n3.6 Push\n3.7 Push\n3.8 Push\n4.2 Pause\n";
    const Played r = play(p, "call");
    ASSERT_EQ(r.status, 0) << r.err;
    // Each warning is compared with its full path and reason, so one that names the wrong file or
    // the wrong cause fails.
    for (const std::string& line :
         {(art / "patient-skin.svg").string() + " cannot be used (the document is not closed)",
          (art / "stretcher.svg").string() + " cannot be used (it is no SVG document)",
          (art / "defib-3.svg").string() + " cannot be used (it is missing)"}) {
        const std::size_t at = r.err.find(line);
        EXPECT_NE(at, std::string::npos) << line << "\n" << r.err;
        // The second search begins one character after the first hit, so a hit here is a repeat.
        // If the first search found nothing, at + 1 wraps round to 0 and this search finds nothing
        // either, so a missing line is reported once and not as a repeat.
        EXPECT_EQ(r.err.find(line, at + 1), std::string::npos) << "told twice: " << line;
    }
    for (const char* plain : {"stretcher (plain)", "defibrillator 3 (plain)"}) EXPECT_TRUE(r.has(plain)) << plain;
    const Json* body = find(r, "image", "Telo");
    ASSERT_TRUE(body);
    // The body's text also tells the state of the skin, so the mark is looked for inside it
    // instead of comparing the whole text.
    EXPECT_NE((*body)["text"].str().find("(plain)"), std::string::npos);
    // The call goes on: the compression was made, every control is still there.
    const Json* stamina = find(r, "bar", "VInoslBar");
    ASSERT_TRUE(stamina);
    EXPECT_LT((*stamina)["value"].num(), 100);
    // The usual coverage and layout checks apply here too: a plain shape has to count as the
    // object drawn, and must not push a control off the screen.
    for (const std::string& f : coverageFaults(r)) ADD_FAILURE() << f;
    for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
}

// The drawn scene's sounds, as the switches allow: the siren while the
// ambulance drives to hospital, the whine of a charge rising with it, the
// click of a breath given with the bag; none of them with the sounds off.
TEST(CallScreen, TheSceneIsHeardAsTheSwitchesSay) {
    // What should be heard. Siren and whine describe the end of the script: in the paused case the
    // siren started at 3.6 and is expected to be off. Clicks are counted over the whole call, so
    // two breaths give 2.
    struct Case {
        const char* name;
        std::string call;
        bool siren;
        bool whine;
        int clicks;
    };
    // Takes effect at 3.4, after the "SetSound 1" at 3.3 that starts each script and before the
    // first sound of the call.
    const std::string sound0 = "3.4 SetSound 0\n";
    const Case cases[] = {
        {"the drive to hospital", "3.5 unPause\n3.6 ChooseHospital\n", true, false, 0},
        {"a charge", "3.5 unPause\n3.6 Charge\n", false, true, 0},
        {"bag breaths", "3.5 unPause\n3.6 Breath\n3.8 Breath\n", false, false, 2},
        {"paused, the siren stops", "3.5 unPause\n3.6 ChooseHospital\n3.8 Charge\n3.9 Pause\n", false, false, 0},
        {"the sounds off", sound0 + "3.5 unPause\n3.6 ChooseHospital\n3.7 Charge\n3.8 Breath\n", false, false, 0},
    };
    display();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        Play p;
        p.data = scratch(std::string("heard-") + c.name);
        writeProgress(p.data, s);
        // Sounds are switched on by the script itself, so the cases do not depend on what a new
        // store holds.
        p.script = "0.3 LoadLevel 0\n3.3 SetSound 1\n" + c.call;
        const Played r = play(p, "call");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json& heard = r.ui["sounds"];
        EXPECT_EQ(heard["siren"].yes(), c.siren);
        // The whine is a number that rises with the charge, not a switch; anything above 0 counts
        // as heard.
        EXPECT_EQ(heard["whine"].num() > 0, c.whine);
        EXPECT_EQ(heard["played"]["BagClick"].num(), c.clicks);
    }
}

// The settings of the title screen and of a call are one panel: the same
// switches, the language, the trace lines; what is chosen in one holds in
// the other and in the calls to come.
TEST(CallScreen, TheSettingsAreTheSameOnTheTitleAndInACall) {
    const char* const controls[] = {"SetLanguage", "SetMusic", "SetSound", "SetPulse",
                                    "SetShake",    "ECGsmall", "ECGbig"};
    Scenario s;
    Play p;
    // Both programs below use this one folder. The store is prepared once and not rewritten
    // between them, so the second run finds what the first one saved.
    p.data = scratch("settings-everywhere");
    writeProgress(p.data, s);
    display();
    p.script = "0.3 show SettingsPanel\n0.4 ECGsmall\n";
    const Played title = play(p, "title");
    ASSERT_EQ(title.status, 0) << title.err;
    for (const char* c : controls) EXPECT_TRUE(find(title, "button", "", c)) << "title: " << c;

    p.script = "0.3 LoadLevel 0\n3.5 unPause\n3.6 show SettingsPanel\n3.7 SetLanguage 1\n";
    // Cleared so that no language is handed to the second run, and "SetLanguage 1" at 3.7 decides
    // what is on screen.
    p.lang.clear();
    const Played call = play(p, "call");
    ASSERT_EQ(call.status, 0) << call.err;
    for (const char* c : controls) EXPECT_TRUE(find(call, "button", "", c)) << "call: " << c;
    const Json* ecg = find(call, "trace", "ECGtrail");
    ASSERT_TRUE(ecg);
    // The call's own script touches neither ECGsmall nor ECGbig, so the 21 stands for the ECGsmall
    // pressed on the title.
    EXPECT_EQ((*ecg)["value"].num(), 21) << "the thick lines chosen on the title";
    // The view speaks the language chosen in the call at once.
    EXPECT_TRUE(call.has("Настройки"));
}

// Plays the scenarios in their looks on a pool of threads, then judges the results one after
// another on the test's own thread. Workers only play and store what came back; the expectations
// run after all of them have been joined. At the end the drawings reached by the runs are held
// against the coverage table, so a row that no scenario brings up is reported.
TEST(CallScreen, ScriptedCallsDrawWhatTheRulesShow) {
    struct Run {
        const Scenario* scenario;
        Look look;
        std::future<Played> played;
    };
    const std::vector<Scenario> all = scenarios();
    std::vector<Run> runs;
    // The first look must stay 1280x720 in English: a scenario without everySize is played in that
    // one alone, and the scenarios' own checks run on no other.
    const Look looks[] = {
        {1280, 720, "en"}, {1024, 600, "en"}, {1280, 720, "ru"}, {1024, 600, "ru"}, {1920, 1080, "en"}};
    // The runs share the machine with the other tests.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency() / 3);
    // Holds pointers into the vector of scenarios, which must therefore not grow or be moved until
    // the results have been judged.
    std::vector<std::pair<const Scenario*, Look>> todo;
    for (const Scenario& s : all)
        for (const Look& look : looks) {
            // Queued before everySize is looked at, so a scenario always gets its first look: one
            // entry without the flag, five with it.
            todo.emplace_back(&s, look);
            if (!s.everySize) break;
        }
    display();
    // Every progress store is written before any program starts: a store open
    // in one thread while another spawns a program would lend that program
    // its lock until it runs.
    std::vector<fs::path> data(todo.size());
    for (std::size_t i = 0; i < todo.size(); ++i) {
        // One index ties together the task, its folder and its result. The number in the folder
        // name keeps the stores of parallel runs apart.
        data[i] = scratch("call-" + std::to_string(i));
        writeProgress(data[i], *todo[i].first);
    }
    // Atomic, so taking an index and moving on is one step and no two workers play the same task.
    std::atomic<std::size_t> next{0};
    // Given its full size before the threads start. Each worker writes only the elements whose
    // index it drew, so the vector is never resized under them and needs no lock.
    std::vector<Played> results(todo.size());
    std::vector<std::thread> pool;
    // The count is a third of the hardware threads but at least 2: 12 give 4 workers, and an
    // unknown number, reported as 0, still gives 2.
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // A worker stops at the first index past the end. Each one draws exactly one such
            // index, so with 4 workers the counter finishes 4 above the number of tasks.
            for (std::size_t i = next++; i < todo.size(); i = next++) {
                const auto& [s, look] = todo[i];
                Play p;
                p.data = data[i];
                p.seed = s->seed;
                p.lang = look.lang;
                p.width = look.width;
                p.height = look.height;
                p.script = "0.3 LoadLevel " + std::to_string(s->mode) + "\n" + s->call;
                results[i] = play(p, "call");
            }
        });
    // Nothing may read the results before this point; joining also makes the workers' writes
    // visible to this thread.
    for (std::thread& t : pool) t.join();

    // What the rules showed in some run, by how the view draws it.
    std::set<std::string> reached;
    for (std::size_t i = 0; i < todo.size(); ++i) {
        const auto& [s, look] = todo[i];
        const Played& r = results[i];
        SCOPED_TRACE(s->name + " at " + std::to_string(look.width) + "x" + std::to_string(look.height) + " " +
                     look.lang);
        // A failed program leaves no frame worth judging. This ends the whole test, so the runs
        // after it are not looked at.
        ASSERT_EQ(r.status, 0) << r.err;
        // The frame lists one object for each row of the scene's table, and the menu has a table
        // of its own, so the count tells whether the run was still in a call.
        ASSERT_EQ(r.ui["objects"].size(), app::gameCoverage().size()) << "the run did not end in a call";
        // Faults are added without stopping, so one run reports all of its mismatches at once.
        for (const std::string& f : coverageFaults(r)) ADD_FAILURE() << f;
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        if (look.width == 1280 && std::string(look.lang) == "en") s->check(r);
        for (const app::Coverage& row : app::gameCoverage()) {
            const Json* o = r.object(row.name);
            // Collected by drawing and not by object name: where several rows share a drawing, a
            // call that shows one of them is enough for all.
            if (o && (*o)["shown"].yes()) reached.insert(row.drawn);
        }
    }
    // Every drawing of the table was reached by some call; an unpaid call needs a
    // failing progress file, which ProgramStore.AWriteThatFailsDuringPlay… spoils.
    for (const app::Coverage& row : app::gameCoverage())
        if (!row.drawn.empty() && !reached.count(row.drawn) && row.name != "NotPaid")
            ADD_FAILURE() << "no scripted call shows " << row.name << " (" << row.drawn << ")";
}

}  // namespace ulvaro::test

namespace ulvaro::test {

// The ways out of a call: back to base from the result, or leaving the call
// behind its question. A leave pays nothing and counts the patient neither
// saved nor lost; the day of the call was counted when it began.
TEST(CallScreen, WaysBackToBase) {
    struct Case {
        std::string name;
        std::string call;
        // Used as a yes or no and compared with 1 below; the amount itself is not checked.
        int paid;  // more money than before
        int saved;
    };
    const Case cases[] = {
        {"back to base from the result", "3.5 unPause\n3.6 ChooseHome\n3.8 Diagnos\n4.0 ToFinalResult\n4.3 ToMenu\n",
         1, 1},
        {"leaving the call", "3.5 unPause\n3.6 Pause\n3.7 show LeavePanel\n3.9 ToMenu\n", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        s.keys = {};  // before the first course: a routine patient, well at home
        Play p;
        // The reference points into the array, so the difference is the index of the case: the
        // folders are ways-0 and ways-1.
        p.data = scratch("ways-" + std::to_string(&c - cases));
        writeProgress(p.data, s);
        // Read from the prepared store instead of being assumed, so the checks at the end compare
        // before with after.
        int money = 0, day = 0;
        {
            // The inner block closes this store before the program opens the same file.
            SqliteStore before(p.data / "progress.db");
            money = before.getInt(keys::Money);
            day = before.getInt(keys::Day);
        }
        // Back at base the hangar opens and the save check copies the progress
        // to the cloud two seconds later.
        p.script = "0.3 LoadLevel 0\n" + c.call + "5.0 ShowHangar\n";
        // The checks on r.err look for lines of the program's log, so the run is asked to be
        // talkative.
        p.args = {"--verbose"};
        const Played r = play(p, "ways");
        ASSERT_EQ(r.status, 0) << r.err;
        // Here the count must be that of the menu's table, the reverse of the check made on the
        // scripted calls.
        EXPECT_EQ(r.ui["objects"].size(), app::menuCoverage().size()) << "not back in the menu";
        // The two spaces in "Game  written" belong to the text searched for.
        for (const char* line : {"CareerMode", "Game  written"}) EXPECT_NE(r.err.find(line), std::string::npos) << line;
        // Works both ways: the results must be in the log after the paid call and must be absent
        // when the call was left.
        EXPECT_EQ(r.err.find("Results panel") != std::string::npos, c.paid == 1);
        EXPECT_TRUE(fs::exists(p.data / "cloud" / "Ulvaro_save.sav"));
        // Opened only after the program has ended, so it reads the progress as finally saved.
        SqliteStore after(p.data / "progress.db");
        EXPECT_EQ(after.getInt(keys::Day), day + 1);
        EXPECT_EQ(after.getInt(keys::Money) > money, c.paid == 1);
        // Saved and Killed are compared as plain totals, not as differences, because the store
        // began as a new player's.
        EXPECT_EQ(after.getInt(keys::Saved), c.saved);
        EXPECT_EQ(after.getInt(keys::Killed), 0);
    }
}

}  // namespace ulvaro::test
