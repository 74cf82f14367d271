#pragma once
#include "app/ui/Layout.h"

namespace ulvaro::app {

// Where the parts of a call go in a window. The drawn scene (the monitor on
// its wall, the patient on the stretcher, his kit) is the largest, and the
// patient card hangs in it beside the patient; the tool drawer holds the
// group tabs, the tools of the open group and, at its foot, the decision.
// The bar over all carries the clock, the speeds, the settings and the way
// out. In portrait the scene is on top, the drawer under it, and only the
// tools scroll.
struct CallLayout {
    Box bar;
    Box scene;    // the inside of the ambulance: monitor, patient and zoom together
    Box monitor;  // within the scene
    Box patient;  // within the scene: the stretcher and the kit beside it
    Box zoom;     // within the scene, under the patient
    Box card;     // within the scene
    Box tabs;
    Box tools;
    Box decide;
    int barRows = 1;  // the bar's controls on one row, or two in portrait
    int tabRows = 1;
    int columns = 2;  // of the tools
    int rows = 1;     // of the tools that fit without scrolling
    float row = 40;   // the height of a control
    float gap = 8;
    bool portrait = false;
};

// The tool drawer's groups, as a medic reaches for them, in the order of their tabs.
enum class ToolGroup { Resuscitation, Airway, Circulation, Drugs, Investigations };
inline constexpr int kToolGroups = 5;
// What the drawer shows in the frame being drawn: its group, and of a
// group longer than the drawer the page (each page holds `perPage` tools and
// the way to the next; 0: the whole group at once). The coverage of the call
// holds the view to drawing what is in it.
struct DrawerState {
    ToolGroup group = ToolGroup::Resuscitation;
    int page = 0;
    int perPage = 0;
};
DrawerState& openDrawer();

// A trigger object and the object that shows it was bought (none: always carried).
struct Carried {
    const char* trigger;
    const char* shownBy;
};
// The drugs, in the order of their buttons in the drawer.
inline constexpr Carried kDrugs[] = {
    {"Adrenalin", nullptr},        {"atropin", nullptr},
    {"Amiodaron", nullptr},        {"Ketorol", nullptr},
    {"Magnia", "KuplennoMagnia"},  {"Litich", "KuplennoLitich"},
    {"Insulin", "KuplennoInsulin"}, {"Morphine", "KuplennoMorpine"},
    {"Eufilin", "KuplennoEufulim"}, {"Etanzilat", "KuplennoEtamzilat"},
    {"Nitro", "KuplennoNitro"},    {"Glukoza", "KuplennoGlukoza"},
    {"Streptokinaza", "KuplennoStreptokinaza"}, {"Geparin", "KuplennoGeparin"},
    {"ActivUgol", "KuplennoActivUgol"}, {"Emoxypin", "KuplennoEmoxypin"},
    {"Dopamin", "KuplennoDopamin"}, {"Acizol", "KuplennoAcizol"},
};

// `cell` is the least width of a tool (its longest word and its padding),
// `tabsWidth` what the group tabs need side by side, `tabLeast` the width of
// the widest tab's longest word.
CallLayout callLayout(const Metrics& m, float cell, float tabsWidth, float tabLeast);

}  // namespace ulvaro::app
