#pragma once

namespace ulvaro {
class Scene;
}

namespace ulvaro::app {

// The menu's panels over its screens, the first one shown on top: only that
// one is drawn, and it covers the rest. The exam counts while the course
// card offers one.
inline constexpr const char* kMenuPanels[] = {"Load",          "ResetConfirm", "ExamPanel", "LanguagePanel",
                                              "TutorialPanel", "Bonus1",       "Bonus2",    "Bonus3",
                                              "SettingsPanel", "HistoryPanel"};

// The panel drawn over the menu now; nullptr when none is shown.
const char* topMenuPanel(const Scene& scene);

}  // namespace ulvaro::app
