/*
 * Answers two questions about the menu's scene: which of its panels is on top at the moment, and
 * for each named scene object, how the menu draws it or why it does not. The first is worked out
 * afresh from the scene's active flags at each call, while the second is a table built once and
 * then handed out by reference. The two meet in the panel rows, most of whose tests call back into
 * the top-panel search, so at most one of those tests holds for a given scene.
 */
#include <cstring>

#include "app/ui/Coverage.h"
#include "app/menu/MenuPanels.h"
#include "menu/DrugsUpdate.h"
#include "platform/Scene.h"

namespace ulvaro::app {

namespace {

// A name the scene does not have counts as not shown, so callers can ask for any name without
// checking for null first.
bool shownIn(const Scene& scene, const char* name) {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

// Taking the name as an array reference limits callers to literals and other char arrays, so a
// null pointer cannot be passed as the name.
template <std::size_t N>
bool onTop(const Scene& scene, const char (&name)[N]) {
    // The top panel is null when no panel is open, and strcmp must not be given null, so that
    // check comes first. The comparison is by characters, because equal literals need not share an
    // address.
    const char* top = topMenuPanel(scene);
    return top && std::strcmp(top, name) == 0;
}

}  // namespace

// Walks kMenuPanels in order and returns the first entry that is shown, so the order of that list
// is the priority: with two panels shown at once, the earlier one wins. Reordering it changes
// which row of the table below passes its test.
const char* topMenuPanel(const Scene& scene) {
    for (const char* panel : kMenuPanels) {
        if (!shownIn(scene, panel)) continue;
        // The exam is open only while the course card offers one.
        if (std::strcmp(panel, "ExamPanel") == 0 && !shownIn(scene, "Exam")) continue;
        return panel;
    }
    // Null means that no panel lies over the menu, and every caller has to allow for it.
    return nullptr;
}

// The table is a function-local static filled by a lambda that runs on the first call only. Later
// calls return the same vector, so references to its rows stay valid for the rest of the run.
const std::vector<Coverage>& menuCoverage() {
    static const std::vector<Coverage> table = [] {
        std::vector<Coverage> t;
        // The helpers capture t by reference and are used only before it is returned. The outer
        // object passed as within always has a row of its own earlier in the table, so renaming an
        // object means changing the rows that name it as well.
        auto drawn = [&t](const char* name, const char* how, const char* within = "") {
            t.push_back({name, how, "", within, nullptr});
        };
        // Fills the third field, the reason, where drawn fills the second. Swapping the two would
        // turn an explanation for not drawing into a claim of drawing.
        auto why = [&t](const char* name, const char* reason) { t.push_back({name, "", reason, "", nullptr}); };
        // The test is a plain function pointer, so the lambdas passed here must capture nothing
        // and get all they need from the scene argument.
        auto panel = [&t](const char* name, const char* how, bool (*when)(const Scene&)) {
            t.push_back({name, how, "", "", when});
        };

        // The title screen and the hangar view.
        drawn("StartPanel", "the title screen");
        drawn("PanelOn1", "the title's column of the player's record", "StartPanel");
        drawn("PanelOn2", "the title's columns of the modes, the cloud panel and the links", "StartPanel");
        drawn("PanelOff1", "the hangar view with its models and shops");
        why("PanelOff0", "shown at every start and hidden by nothing: the menu's backdrop, the colour every frame "
                         "is cleared to");
        why("PanelOff2", "hidden at every start and shown by nothing");
        drawn("HeyPanel", "the greeting over the record", "PanelOn1");
        drawn("Day", "the day in the top bar of every screen, and in the record");
        for (const char* line : {"Saved", "Killed", "RandomSaved", "DeathKilled", "DeathRecord"})
            drawn(line, "a line of the record", "PanelOn1");
        drawn("Progress", "the bar of courses bought in the record", "PanelOn1");
        // The last argument is a pattern for the whole run: one text and one outer object serve
        // all the numbers from the bounds given, here 1 and 5.
        numbered(t, "Carma", 1, 5, {"", "the reputation in the top bar", "", "", nullptr});
        drawn("Money", "the money in the top bar of every screen");
        why("Money1", "shows the money as Money does, which the top bar draws on every screen");

        // Sounds and switches.
        why("Music", "the menu music plays while it is shown");
        why("MusicStart", "a sound: the hangar's greeting after a call plays as it is shown");
        why("BuySound", "a sound: the purchase sound plays each time it is shown anew");
        why("Sound", "a switch: the menu's sounds play while it is shown");

        // The panels over the menu, one drawn at a time.
        panel("Load", "the loading screen", [](const Scene& s) { return onTop(s, "Load"); });
        // The tips carry no test of their own but name Load as their outer object, and the row
        // above holds the test for it.
        numbered(t, "Load", 1, 13, {"", "the tip of the loading screen", "", "Load", nullptr});
        panel("LanguagePanel", "the language choice of a first launch",
              [](const Scene& s) { return onTop(s, "LanguagePanel"); });
        panel("TutorialPanel", "how a shift works", [](const Scene& s) { return onTop(s, "TutorialPanel"); });
        panel("Bonus1", "the offer of the first bonus", [](const Scene& s) { return onTop(s, "Bonus1"); });
        panel("Bonus2", "the offer of the second bonus", [](const Scene& s) { return onTop(s, "Bonus2"); });
        panel("Bonus3", "the offer of the third bonus", [](const Scene& s) { return onTop(s, "Bonus3"); });
        panel("SettingsPanel", "the language and the player's switches",
              [](const Scene& s) { return onTop(s, "SettingsPanel"); });
        panel("ResetConfirm", "the question before the reset", [](const Scene& s) { return onTop(s, "ResetConfirm"); });
        // Needs two objects shown, ExamPanel and Exam, since topMenuPanel passes over the panel
        // without the second. A panel later in the list can then be on top although ExamPanel is
        // still active.
        panel("ExamPanel", "the open exam", [](const Scene& s) { return onTop(s, "ExamPanel"); });
        panel("HistoryPanel", "the History screen: the kept calls page by page, the totals by condition",
              [](const Scene& s) { return onTop(s, "HistoryPanel"); });
        drawn("HistoryDebrief", "a kept call's debrief over the History screen", "HistoryPanel");
        drawn("HistoryStale", "the line that a kept call no longer replays as it was played", "HistoryDebrief");
        drawn("HistoryUnreadable", "the line that a kept call cannot be read, with the reason", "HistoryDebrief");
        // Belongs to the settings panel, not to the History screen, despite the prefix it shares
        // with the rows above.
        drawn("HistoryKeepConfirm", "the question before fewer calls kept drops the oldest", "SettingsPanel");
        // Unlike the other panel rows, this one does not ask for the top panel. It needs three
        // objects shown together, so it can hold while another panel is on top.
        panel("Opacity", "the fade-in over the hangar view after a call", [](const Scene& s) {
            return shownIn(s, "Opacity") && shownIn(s, "MusicStart") && shownIn(s, "PanelOff1");
        });

        // The cloud panel of the title screen.
        why("SaveManager", "carries the cloud-save component, whose state the cloud panel draws");
        drawn("Wait_o", "the cloud panel's waiting line", "PanelOn2");
        drawn("Content_o", "the cloud panel's buttons", "PanelOn2");
        drawn("mySave", "the summary of the cloud's record", "Content_o");
        drawn("SaveDate", "when the cloud's record was saved, under its summary", "Content_o");
        drawn("NoSave", "the cloud panel's line that there is no cloud record", "Content_o");
        drawn("ErrorLoad", "the cloud panel's line that there was nothing to load", "Content_o");
        drawn("CloudUnreadable", "the cloud panel's warning that the saved game cannot be read, with the reason",
              "Content_o");
        drawn("CloudReplaceAsk", "the question before an unreadable saved game is replaced", "CloudUnreadable");
        drawn("CloudBackup", "the line naming where the replaced saved game was kept", "Content_o");

        // The hangar: its camera, its models and its shop tabs.
        drawn("ScaleUI", "the zoom slider under the hangar", "PanelOff1");
        drawn("CameraMove", "the hangar picture, its models placed and scaled from the rig's position", "PanelOff1");
        numbered(t, "Car", 1, 3, {"", "the ambulance in the hangar", "", "PanelOff1", nullptr});
        numbered(t, "Defib", 1, 3, {"", "the defibrillator in the hangar", "", "PanelOff1", nullptr});
        drawn("EquipmentShop", "the equipment tab", "PanelOff1");
        drawn("DrugShop", "the drug tab", "PanelOff1");
        drawn("CourseShop", "the course tab", "PanelOff1");

        // The card's name and a dot go before each part, giving for example Car.Buy2 and Car.Icon.
        // The dot keeps these apart from the hangar's Car models above and the course tab's Level
        // rows below, which use the same words.
        for (const char* card : {"IVL", "Infusion", "BloodStop", "Car", "Defibrill"}) {
            const std::string p = std::string(card) + ".";
            const Coverage part{"", "a part of its equipment card", "", "EquipmentShop", nullptr};
            for (const char* name : {"Buy2", "Kuplenno2", "Buy3", "Kuplenno3", "Before3"}) {
                // A fresh copy for each name, so the shared pattern stays unchanged for the next
                // one.
                Coverage row = part;
                row.name = p + name;
                t.push_back(row);
            }
            numbered(t, p + "Icon", 1, 3, {"", "a level mark beside the card's title", "", "EquipmentShop", nullptr});
            numbered(t, p + "Level", 1, 3, {"", "the card's current level", "", "EquipmentShop", nullptr});
        }
        // These two cards have a different set of parts and no Icon or Level runs, hence a loop of
        // their own. It adds ten rows, from TimeS.PriceO2 to Vinoslivost.Buy.
        for (const char* card : {"TimeS", "Vinoslivost"})
            for (const char* name : {"PriceO2", "PriceO3", "Vinosliv2", "Vinosliv3", "Buy"})
                t.push_back({std::string(card) + "." + name, "a part of its equipment card", "", "EquipmentShop",
                             nullptr});

        // Two rows for each entry of kDrugs, so a drug added there is covered without a change
        // here. For a key K they are NotAvailableK in the drug tab and KuplennoK, which sits
        // within NotAvailableK rather than directly in the tab.
        for (const DrugsUpdate::Drug& d : DrugsUpdate::kDrugs) {
            const std::string offer = std::string("NotAvailable") + d.key;
            t.push_back({offer, "the drug's row in the drug tab", "", "DrugShop", nullptr});
            t.push_back({std::string("Kuplenno") + d.key, "the drug's bought mark in its row", "", offer, nullptr});
        }

        // The course tab and the open exam.
        numbered(t, "Level", 1, 5, {"", "the training level on the course tab", "", "CourseShop", nullptr});
        drawn("VseCpirce", "the line that every course is passed", "CourseShop");
        // The cards and the marks count from 0, while the training levels above count from 1.
        numbered(t, "course", 0, 5, {"", "the card of the bought course", "", "CourseShop", nullptr});
        numbered(t, "courseA", 0, 5, {"", "a mark on the way of the courses", "", "CourseShop", nullptr});
        drawn("Exam", "the exam box of the course tab", "CourseShop");
        drawn("exambutton", "the button that opens the exam", "Exam");
        // Names differ by case alone here: exam with a number is the label on the button, Exam the
        // box around that button. The chain outward is exambutton, Exam, CourseShop, PanelOff1.
        numbered(t, "exam", 0, 5, {"", "the name of the exam on offer", "", "exambutton", nullptr});
        drawn("ExamStep", "which question of the exam this is", "ExamPanel");
        drawn("ExamQuestion", "the question of the open exam", "ExamPanel");
        numbered(t, "ExamAnswer", 1, 4, {"", "an answer button of the open exam", "", "ExamPanel", nullptr});
        drawn("ExamWrong", "the explanation after a wrong answer", "ExamPanel");
        drawn("ExamWhy", "why the answer was wrong", "ExamWrong");
        return t;
    }();
    return table;
}

}  // namespace ulvaro::app
