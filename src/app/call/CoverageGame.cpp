/*
 * Builds one fixed table that tells, for the objects of a call's scene, what the call view draws
 * for each or why it draws nothing. The table is made once, but the conditions in its rows are
 * plain functions that read the scene at the moment they are asked. Rows of the tool drawer also
 * depend on openDrawer(), the shared state that GameView::drawTools rewrites with each frame, so
 * their answer is that of the drawer last drawn. The conditions repeat tests made in GameView's
 * drawing code, and a change to either side has to be carried over to the other.
 */
#include "app/call/CallLayout.h"
#include "app/ui/Coverage.h"
#include "flow/GameScene.h"
#include "flow/MainGame.h"
#include "treatment/Actions.h"

namespace ulvaro::app {

namespace {

// The cast is unchecked: the conditions take a plain Scene to fit the table, and must be asked
// only about a GameScene.
const GameScene& game(const Scene& scene) { return static_cast<const GameScene&>(scene); }

// A name the scene lacks counts as not shown, so the conditions built on this need no null test of
// their own.
bool on(const Scene& scene, const char* name) {
    const SceneObject* o = scene.find(name);
    return o && o->activeSelf();
}

// True with a kit of any level. The Shock button and the charge bar rest on it, since drawTools
// adds them only when one of the three is shown.
bool defibrillator(const Scene& s) { return on(s, "Defib1") || on(s, "Defib2") || on(s, "Defib3"); }
// The same flag by which drawCard chooses between the investigation bar and the findings, so the
// rows for those two can't hold together.
bool examining(const Scene& s) { return game(s).central.mainGame->Timer; }
// The tools of a group are drawn while the drawer shows that group.
template <ToolGroup G>
bool inDrawer(const Scene&, const std::string&) {
    // The object's name is not needed here, but the parameter stays so that this and onDrugPage
    // fit the same function pointer. The group is a template argument because such a pointer can't
    // carry a captured value.
    return openDrawer().group == G;
}
// A bought drug's button, on its page of the drugs: the drugs carried, in
// their order, a page of them at a time.
bool onDrugPage(const Scene& s, const std::string& name) {
    const DrawerState& d = openDrawer();
    if (d.group != ToolGroup::Drugs) return false;
    // Position of the drug among the carried ones, counted from 0; drugs not carried take no
    // place.
    int at = 0;
    for (const Carried& c : kDrugs) {
        // A perPage of 0 means the drugs are not split, so each is on the one page. Otherwise
        // whole division gives the page: a drawer of 6 cells keeps one for the way on and stores
        // 5, so the eighth carried drug has at = 7 and 7 / 5 = 1, the second page.
        if (c.shownBy && name == c.shownBy) return d.perPage == 0 || at / d.perPage == d.page;
        // A drug without shownBy is carried in any case and takes a place. This must stay the
        // filter of drawTools, or the pages counted here drift from those drawn.
        if (!c.shownBy || on(s, c.shownBy)) ++at;
    }
    // Reached when no entry of kDrugs is shown by this name.
    return false;
}

// The kit of level N: drawn beside the stretcher, and while the camera is on
// the monitor by its button in the open group of the drawer.
const char* const kVentilation[] = {"IVL1", "IVL2", "IVL3"};
const char* const kDefibrillator[] = {"Defib1", "Defib2", "Defib3"};
// N counts from 0 while the names count from 1: ventilation<0> tests IVL1. Each level needs a
// function of its own because a row holds a bare function pointer.
template <int N>
bool ventilation(const Scene& s) {
    // With IVL2 shown and the monitor close up, this is false while Circulation is open and true
    // once Airway is, where the breath button stands for the kit.
    return on(s, kVentilation[N]) && (!on(s, "MonitorView") || openDrawer().group == ToolGroup::Airway);
}
template <int N>
bool defibrillatorKit(const Scene& s) {
    // As for the ventilation, but the button that stands for the kit is Charge, which drawTools
    // puts in the Resuscitation group.
    return on(s, kDefibrillator[N]) && (!on(s, "MonitorView") || openDrawer().group == ToolGroup::Resuscitation);
}

}  // namespace

const std::vector<Coverage>& gameCoverage() {
    // The lambda runs on the first call only, and the language makes that safe against two threads
    // arriving together. Nothing about a scene may be read while the table is built, as the rows
    // serve later scenes too.
    static const std::vector<Coverage> table = [] {
        std::vector<Coverage> t;
        auto draw = [&t](const std::string& name, const char* how, const char* within = "") {
            t.push_back(drawnAs(name, how, within));
        };
        auto none = [&t](const std::string& name, const char* why) { t.push_back(noForm(name, why)); };
        // The condition is a function pointer, so a lambda passed here must capture nothing.
        auto when = [&t](const std::string& name, const char* how, bool (*f)(const Scene&), const char* within = "") {
            t.push_back(drawnAs(name, how, within, f));
        };
        // A row of the tool drawer: drawn while its group is open.
        auto tool = [&t](const std::string& name, const char* how, bool (*group)(const Scene&, const std::string&),
                         bool (*f)(const Scene&) = nullptr) {
            // A null condition leaves the row with no test beyond its name and the open group.
            t.push_back(drawnAs(name, how, "", f));
            // Sets the row pushed just above, so nothing may be added between the two. The test of
            // the drawer is kept apart from the condition because it takes the object's name as
            // well.
            t.back().open = group;
        };
        // The Drugs group has no such alias: its rows use onDrugPage, which tests the group itself
        // before the page.
        constexpr auto resuscitation = inDrawer<ToolGroup::Resuscitation>;
        constexpr auto airway = inDrawer<ToolGroup::Airway>;
        constexpr auto circulation = inDrawer<ToolGroup::Circulation>;
        constexpr auto investigations = inDrawer<ToolGroup::Investigations>;

        // The monitor.
        draw("ECGtrail", "the ECG trace; off at x2 and x5, when the monitor says so instead");
        draw("SpO2trail", "the pulse-wave trace; off at x2 and x5, as the ECG");
        draw("HRValue", "the heart-rate readout");
        draw("HRObject", "the heart beside the heart rate that lights on each beat");
        draw("SpO2Value", "the saturation readout");
        draw("SpO2Max", "the top of the saturation window, beside the readout");
        draw("SpO2Min", "the foot of the saturation window, beside the readout");
        draw("ADs", "the blood-pressure readout");
        draw("ADmean", "the mean pressure in brackets after the blood pressure");
        draw("RRObject", "the breathing-rate readout");
        for (const char* alarm : {"Alarm1", "Alarm2", "Alarm3"})
            draw(alarm, "a red flash behind its readout (heart rate, saturation, pressure)");
        draw("BloodActive", "the blood-volume bar at the foot of the monitor");
        draw("DepoBlood", "the reserve bar beside it, full at a scale of 2");
        draw("BrainMarker", "the brain gauge at the foot of the monitor");

        // The patient on the stretcher, in the scene unless the camera looks at the monitor close up.
        const char* inScene = "!MonitorView";
        // Carries no inScene, unlike the patient and the card, because it is drawn in just the
        // case that leaves those out.
        draw("MonitorView", "the monitor close up over the scene, with its way back to the patient");
        draw("Telo", "the patient in layers: skin by the blood, clothes, wounds when its material is the blood",
             inScene);
        // GameView::draw reads the triggers "Start" and "Wait" from this object and then clears
        // them, so each is acted on once.
        none("TeloAnimation", "carries the animation triggers: the rescuer's hands on a compression, the pads");
        draw("MainCamera", "the view of the patient, drawn closer as the camera comes in", inScene);
        draw("ScaleUI", "the zoom buttons under the patient, with its percent (also pinch, the mouse wheel and + -)",
             inScene);
        draw("Migal", "the blue light of the beacon over the patient view", inScene);
        draw("AntiBleed", "the bandages on the wounds", inScene);
        draw("Electrode", "the defibrillator pads on the chest, cabled to the defibrillator", inScene);
        draw("BloodAmount", "the drip bag on its hook, filled to its level", inScene);
        draw("Struya", "the drip line from the bag to the arm", inScene);
        for (const char* c : {"BezSoznaniya", "OchenSilnaya", "Silnaya", "Srednya", "Slabaya", "Net"})
            draw(c, "the patient's eyes, and the line of consciousness and pain on the patient card", inScene);
        // GameView::sounds compares the count of rises with the one it last saw; the first sight
        // of the object only stores the count and plays nothing.
        none("PainSound", "a sound: the patient moans each time it rises");

        // The patient card.
        for (const char* r : {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                              "PoteryaSoznaniya", "FeelBad"})
            draw(r, "the call reason at the head of the patient card", inScene);
        draw("PacientPanel", "the identity block of the patient card", inScene);
        draw("Age", "the age, in the identity block", "PacientPanel");
        draw("GenderM", "the gender, beside the age", "PacientPanel");
        draw("GenderF", "the gender, beside the age", "PacientPanel");
        // The view looks for names, backgrounds and portraits with its own loops from 1 to 14, so
        // a longer range has to be changed there too.
        numbered(t, "Name", 1, 14, drawnAs("", "the patient's name, in the identity block", "PacientPanel"));
        numbered(t, "About", 1, 14, drawnAs("", "the patient's background, under the name", "PacientPanel"));
        numbered(t, "Avatar", 1, 14, drawnAs("", "the patient's portrait, beside the name", "PacientPanel"));
        draw("Symptoms", "the complaints and findings line (\"none\" when nothing was added)", inScene);
        // The number ties a mark to its condition through kMarkers in GameView.cpp, which counts
        // from 0: s3 is kMarkers[2], "TELAbool". Reordering either side would name the wrong
        // conditions on the result.
        numbered(t, "s", 1, 22,
                 drawnAs("", "a mark per condition to name on the card; named on the result and death panels",
                         inScene));
        for (const char* s : {"S_Pulse", "S_HolodniyPot", "S_BlednayaKoja", "S_Odishka", "S_BolVGrudi",
                              "S_KashelSMokrotoy", "S_BoleznLegkih", "S_Slabost", "S_ProblemiSRechyu",
                              "S_Onemenie", "RvotaKrovu", "S_Jajda", "S_ZabilInsulin", "S_Oznob", "S_Toshnota",
                              "S_Golovokrug", "S_GolovnayaBol", "S_RozovayaPena", "S_BagrovoeLico",
                              "S_SinushnayaKoja", "S_Udushe", "S_BolVGrudiPriVdohe", "S_BilObmorok", "S_Rvota",
                              "S_BolVJivote"})
            none(s, "a phrase the rules copy into the symptom line, where it is drawn");

        // Investigations.
        for (const char* r : {"ResearchGlukoze", "ResearchTemperature", "ResearchLungs", "ResearchHeart",
                              "ResearchCO", "ResearchInsult"})
            tool(r, "an investigation button of the drawer; it runs the bar and the examination", investigations);
        // Both tests are needed, as in drawCard: the fill object may be shown with no
        // investigation running, and then no bar is drawn.
        when("ProgressBargreen", "the investigation bar on the card while an investigation runs",
             [](const Scene& s) { return on(s, "ProgressBargreen") && examining(s); }, inScene);
        none("ProgressBar", "the rules only hide it; the bar is drawn from the green fill while it runs");
        none("ProgressBarBlue", "a fill the rules hide after the first investigation; the green one is drawn");
        none("ProgressBarRed", "a fill the rules hide after the first investigation; the green one is drawn");
        when("ResearchResults", "the findings on the card, once no bar runs over them",
             [](const Scene& s) { return on(s, "ResearchResults") && !examining(s); }, inScene);
        for (const char* f : {"Gipoglick", "Giperglick", "NormGlick", "AuskulNorm", "AuskulBad", "AuskulHeartNorm",
                              "AuskulHeartBad", "COBad", "CONorm", "ONMKBad", "ONMKNorm"})
            draw(f, "a finding, listed under the findings", "ResearchResults");
        // Judged by its text and not by whether it is shown, as drawCard does; the first find
        // keeps a missing object from being dereferenced.
        when("Temp", "the temperature, first of the findings",
             [](const Scene& s) { return s.find("Temp") && !s.find("Temp")->text.empty(); }, "ResearchResults");

        // The call: clock, speeds, decision.
        draw("TimePanel", "the clock's place at the left of the top bar");
        draw("Timeer", "the clock's time, in its place", "TimePanel");
        // The death-mode panel reads the text without asking whether the object is shown.
        none("Timeer2", "a hidden copy of the death-mode clock; its text is read onto the death panel");
        draw("SpeedObject", "the x5 toggle lit up");
        draw("SpeedObject15", "the x2 button lit up");
        draw("Decision", "the buttons Treat at home and Take to hospital");
        // On a rise of HRObject the beep plays only if this and Pulse are both shown.
        none("PulseSoundBlock", "the pulse beep's gate: heard, not seen");
        for (const char* sound : {"Music", "Sound", "Pulse", "MusicVar1", "MusicVar2", "MusicVar3"})
            none(sound, "a sound object: the music, the effects or the beep play while it is shown");
        // The names run against the label: drawSettings writes On while MusicOff is shown, and
        // otherwise Off under the tag of MusicOn. Sound and Pulse work alike.
        for (const char* state : {"MusicOff", "MusicOn", "SoundOff", "SoundOn", "PulseOff", "PulseOn"})
            draw(state, "its switch in the settings, showing on or off", "SettingsPanel");
        none("ShakeOff", "the game never switches it; the shaking switch shows the setting it reads");
        none("ShakeOn", "the game never switches it; the shaking switch shows the setting it reads");

        // Equipment and treatment.
        // The kit stands beside the stretcher; the camera on the monitor, its button in the drawer stands for it.
        bool (*const ventilations[])(const Scene&) = {ventilation<0>, ventilation<1>, ventilation<2>};
        bool (*const defibrillators[])(const Scene&) = {defibrillatorKit<0>, defibrillatorKit<1>, defibrillatorKit<2>};
        // Names and conditions are paired by index, so i = 1 joins IVL2 to ventilation<1>. The
        // arrays of functions are spelled out because a loop variable can't be a template
        // argument.
        for (int i = 0; i < 3; ++i) {
            when(kVentilation[i], "the ventilation kit beside the patient; close up on the monitor, the bag breath "
                                  "button of its group in the drawer",
                 ventilations[i]);
            when(kDefibrillator[i], "the defibrillator beside the stretcher; close up on the monitor, the Charge "
                                    "button of its group in the drawer",
                 defibrillators[i]);
        }
        // Each wound shown gets its own button, though all of them run the same control.
        for (const char* bleed : {"Bleed1", "Bleed2", "Bleed3"}) tool(bleed, "the Stop the bleeding button", circulation);
        tool("VInoslBar", "the stamina bar beside the compression", resuscitation);
        tool("ButtonDisable", "the Shock button greyed out", resuscitation, [](const Scene& s) {
            return on(s, "ButtonDisable") && defibrillator(s);
        });
        // There is a single Shock button, and ButtonDisable wins when both objects are shown, so
        // this row has to rule it out.
        tool("ReleasePanel", "the Shock button ready, in red", resuscitation, [](const Scene& s) {
            return on(s, "ReleasePanel") && !on(s, "ButtonDisable") && defibrillator(s);
        });
        tool("ChargePercent", "the charge bar with its percent, also during every later charge", resuscitation,
             [](const Scene& s) {
                 // Either sign is enough, as in drawTools: a charge under way draws the bar even
                 // when ChargePercent itself is not shown.
                 return (on(s, "ChargePercent") || game(s).central.actions->charging()) && defibrillator(s);
             });
        none("FebrilEnable1", "a part of the defibrillator the rules hide once charged; the charge bar tells");
        none("FebrilEnable2", "a part of the defibrillator the rules hide once charged; the charge bar tells");
        none("PumpSound", "a sound: a compression is heard each time it rises");
        none("BagSound", "a sound: a breath given with the bag clicks, and the bag is squeezed, each time it rises");
        none("ChargeSound", "a sound: the finished charge is heard when it rises");
        tool("BloodProgressBar", "the bag bar", circulation);
        tool("BloodPercent", "the bag's percent beside its bar", circulation);
        tool("PacketAmountBlood", "the packets left, beside the percent", circulation);
        // With no packet left the button is still drawn, disabled and with the reason in its
        // label, so the row needs no test of the packets.
        tool("StartInfusionButton", "the Start transfusion button", circulation);
        draw("VenoznBlock", "the notice at the head of the patient card that venous access comes first", inScene);
        none("Result", "a panel the rules hide with every treatment and nothing shows; findings have their own");
        for (const char* a : {"ActionPlevral", "Actionkonikotomiya"}) tool(a, "its procedure button", airway);
        for (const char* a : {"ActionPericard", "ActionCryo", "ActionProm"}) tool(a, "its procedure button", circulation);
        // These names must match shownBy in kDrugs, or onDrugPage finds no page for them.
        // drawTools cuts the first 8 letters to get the label's key: KuplennoMagnia gives
        // "drug.Magnia".
        for (const char* d : {"KuplennoMagnia", "KuplennoLitich", "KuplennoInsulin", "KuplennoMorpine",
                              "KuplennoEufulim", "KuplennoEtamzilat", "KuplennoNitro", "KuplennoGlukoza",
                              "KuplennoStreptokinaza", "KuplennoGeparin", "KuplennoActivUgol", "KuplennoEmoxypin",
                              "KuplennoDopamin", "KuplennoAcizol"})
            tool(d, "its drug button, on its page of the drugs", onDrugPage);
        for (const char* trigger : {"Acizol", "ActivUgol", "Adrenalin", "Amiodaron", "atropin", "Dopamin",
                                    "Emoxypin", "Etanzilat", "Eufilin", "Geparin", "Glukoza", "Insulin", "Ketorol",
                                    "Litich", "Magnia", "Morphine", "Nitro", "Streptokinaza", "Compression", "Cryo",
                                    "Konikotomiya", "OchistkaDih", "Promivanie", "PunkziaPlevr",
                                    "PunkziyaPericarda", "StopBleeding", "VenoznDostup"})
            none(trigger, "a trigger object: it acts and hides itself at once; its button shows it, and its tool "
                          "shows for a moment where it acted");

        // Panels over the call.
        for (const char* panel : {"Welcome", "AmiodaronTutorial", "HomeTutorial"})
            draw(panel, "a tutorial panel, until the player closes it");
        draw("SettingsPanel", "the settings panel, opened from the top bar");
        draw("LeavePanel", "the question whether to leave the call, from the top bar or Esc");
        draw("BrainDeath", "the panel of a patient who died");
        draw("BrainDeathDeath", "the panel of the end of a death-mode call");
        // The notice of a wrong diagnosis does not end this row: the panel stays drawn beneath it,
        // out of reach, and only the final result removes it.
        when("DiagnosPanel", "the diagnosis panel, until the final result covers it",
             [](const Scene& s) { return on(s, "DiagnosPanel") && !on(s, "FinalPanel"); });
        draw("RedPanel", "the warning of a wrong pick on the diagnosis panel", "DiagnosPanel");
        when("NeVseSostoytaniya", "the notice of a wrong or incomplete diagnosis, until the final result",
             [](const Scene& s) { return on(s, "NeVseSostoytaniya") && !on(s, "FinalPanel"); });
        draw("NeVseSostoytaniyaTExt", "its line that not every condition was named", "NeVseSostoytaniya");
        none("NeVseSostoytaniyaClose", "its way back to the diagnosis, which the rules hide whenever the notice shows");
        draw("FinalPanel", "the final result panel");
        draw("NotPaid", "the line of the failure panel (or its strip) that the call was not paid");
        draw("HomeBad", "the heading of a patient who died at home", "FinalPanel");
        draw("HomeGood", "the heading of a patient well at home", "FinalPanel");
        draw("Hospital", "the heading of a patient delivered to hospital", "FinalPanel");
        for (const char* pay : {"Stavka", "DiagnosYes", "DiagnosNo", "Difficult", "HelpYes", "HelpNo"})
            draw(pay, "a pay line of the home result", "HomeGood");
        // drawResult forms the first four names by adding an H to those of the home result, so
        // Stavka becomes StavkaH; the heart and brain lines take none.
        for (const char* pay : {"StavkaH", "DiagnosYesH", "DiagnosNoH", "DifficultH", "HeartYes", "HeartNo",
                                "BrainYes", "BrainNo"})
            draw(pay, "a pay line of the hospital result", "Hospital");
        return t;
    }();
    return table;
}

}  // namespace ulvaro::app
