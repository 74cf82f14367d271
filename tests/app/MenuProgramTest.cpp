// The menu as a player meets it: the real program under its own display,
// driven by scripts of scene controls, checked from its widget dump.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "Program.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Helpers.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;

using Values = std::vector<std::pair<const char*, int>>;

// Takes the bytes unchanged, so the result can be compared with a built record. A file that cannot
// be opened gives an empty string rather than an error, and the comparison then fails.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A returning player's progress store in the data folder: first-run values,
// the tutorial panel seen, and these values on top.
void returningPlayer(const fs::path& data, const Values& values = {}) {
    // The store is local, so it is closed before the program under test opens the same file. The
    // given values are written last and win over both the first-run ones and the tutorial flag.
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    for (const auto& [key, value] : values) store.setInt(key, value);
}

// The cloud's saved game: a first-run record with these values on top.
fs::path cloudSave(const fs::path& data, const Values& values) {
    // The record is built from a store in memory, so the local progress in progress.db stays
    // untouched. A test can thus give the cloud and the local store different values and tell
    // which of them is on screen.
    MemoryStore store;
    firstRunInitialisation(store);
    for (const auto& [key, value] : values) store.setInt(key, value);
    const fs::path file = data / "cloud" / (std::string(GPG_CloudSaveSystem::m_saveName) + ".sav");
    fs::create_directories(file.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // the caller reads its write time or starts the program.
    std::ofstream(file, std::ios::binary) << record::build(store);
    return file;
}

// The number of the first wrong answer of the basic exam's first question.
int wrongAnswer() {
    // If the right answer is 1 the result is 2; for any other right answer, say 3, it is 1. The
    // table of visits calls this while it is initialised, so the content is loaded before main
    // runs and a load error there ends the whole test program.
    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
    return content.integerOr("Exam0.1.Right", 1) == 1 ? 2 : 1;
}

// Both flags must be set: the rules show the object and the view really drew it. An object absent
// from the dump counts as not drawn, so a misspelt name fails an EXPECT_TRUE but passes an
// EXPECT_FALSE.
bool drawn(const Played& run, const std::string& object) {
    const Json* o = run.object(object);
    return o && (*o)["shown"].yes() && (*o)["drawn"].yes();
}

// One place of the menu, reached by a script from a prepared data folder,
// with the scene objects that show it was reached.
struct Visit {
    // Becomes part of the test's name and of its data folder, so it must be unique in the table
    // and hold only letters, digits and underscores.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Null leaves
    // the data folder empty, which is what makes a first launch.
    void (*prepare)(const fs::path& data);
    std::string script;
    // Names that drawn() must accept at the end of the run. The list may be empty; the visit is
    // then checked only for its exit status, window width, coverage and layout.
    std::vector<const char*> reached;
};

// Each row starts from its own prepared folder and repeats the steps that lead to its place, so no
// row depends on another. To reach the second bonus, for example, bonus_next stores PlaingGame 17,
// takes bonus 1 and closes its panel. A new row is run at each of the screens listed below, 22
// rows by 5 screens making 110 runs of the program at present.
const Visit kVisits[] = {
    {"first_launch", nullptr, "0.5 ShowTitle\n", {"LanguagePanel", "StartPanel", "Day", "Carma3", "Wait_o"}},
    {"tutorial", nullptr, "0.3 SetLanguage 0\n", {"TutorialPanel", "HeyPanel"}},
    {"title", [](const fs::path& d) { returningPlayer(d); }, "3.5 ShowTitle\n",
     {"PanelOn1", "PanelOn2", "Progress", "DeathRecord", "Content_o", "NoSave"}},
    {"cloud_summary",
     [](const fs::path& d) {
         returningPlayer(d);
         cloudSave(d, {{keys::Day, 40}, {keys::CourseOpened, 2}});
     },
     "3.5 ShowTitle\n", {"mySave", "SaveDate"}},
    {"cloud_nothing_to_load", [](const fs::path& d) { returningPlayer(d); }, "3.5 Load\n", {"ErrorLoad", "NoSave"}},
    {"bonus", [](const fs::path& d) { returningPlayer(d, {{keys::PlaingGame, 17}}); }, "0.5 ShowTitle\n",
     {"Bonus1"}},
    {"bonus_next", [](const fs::path& d) { returningPlayer(d, {{keys::PlaingGame, 17}}); },
     "0.5 Bonus 1\n0.5 close Bonus1\n", {"Bonus2"}},
    {"loading", [](const fs::path& d) { returningPlayer(d); }, "0.5 LoadLevel 1\n", {"Load"}},
    {"reset_confirm", [](const fs::path& d) { returningPlayer(d); }, "0.5 show ResetConfirm\n", {"ResetConfirm"}},
    {"settings", [](const fs::path& d) { returningPlayer(d); }, "0.5 show SettingsPanel\n0.6 SetMusic 0\n",
     {"SettingsPanel"}},
    {"saved_games_empty", [](const fs::path& d) { returningPlayer(d); }, "0.5 showUI\n", {}},
    {"saved_games_listed",
     [](const fs::path& d) {
         returningPlayer(d);
         cloudSave(d, {});
     },
     "0.5 showUI\n", {}},
    {"hangar_equipment", [](const fs::path& d) { returningPlayer(d, {{keys::Money, 5000}}); },
     "0.3 ShowHangar\n0.4 IVL.Buy2F\n0.5 Defibrill.Buy2F\n0.6 Defibrill.Buy3F\n0.7 TimeS.Buy2F\n"
     "0.8 Vinoslivost.Buy2F\n0.9 Vinoslivost.Buy2F\n1.0 ScaleUI 60\n",
     {"EquipmentShop", "IVL.Kuplenno2", "IVL.Buy3", "Infusion.Before3", "Defibrill.Kuplenno3", "Defib3", "Car1",
      "TimeS.PriceO3", "TimeS.Vinosliv2", "Vinoslivost.Vinosliv3", "ScaleUI", "CameraMove"}},
    {"hangar_equipment_all_owned",
     [](const fs::path& d) {
         returningPlayer(d, {{keys::IVL, 3}, {keys::Infusion, 3}, {keys::Blood, 3}, {keys::Car, 3}, {keys::Defib, 3},
                             {keys::Time, 3}, {keys::Vinoslivost, 3}, {keys::Last10, 10}});
     },
     "0.3 ShowHangar\n0.4 ScaleUI 100\n",
     {"Car.Level3", "BloodStop.Kuplenno3", "Car3", "Defib3", "TimeS.Vinosliv3", "Carma5"}},
    {"hangar_drugs",
     [](const fs::path& d) {
         returningPlayer(d, {{keys::Money, 5000}, {keys::Course, 4}, {keys::CourseOpened, 4}});
     },
     "0.3 ShowHangar\n0.4 ShowShop 1\n0.5 BuyMagnia\n0.6 BuyAcizol\n",
     {"DrugShop", "NotAvailableAcizol", "KuplennoMagnia", "KuplennoAcizol"}},
    {"hangar_courses", [](const fs::path& d) { returningPlayer(d); }, "0.3 ShowHangar\n0.4 ShowShop 2\n",
     {"CourseShop", "Exam", "exambutton", "exam0", "course0", "courseA0"}},
    {"hangar_course_bought", [](const fs::path& d) { returningPlayer(d, {{keys::Money, 5000}}); },
     "0.3 ShowHangar\n0.4 ShowShop 2\n0.5 PassExam\n0.6 Buy1F\n", {"exam1", "course1", "courseA1"}},
    {"hangar_course_level", [](const fs::path& d) { returningPlayer(d, {{keys::Course, 2}, {keys::CourseOpened, 2}}); },
     "0.3 ShowHangar\n0.4 ShowShop 2\n", {"Level3", "course2", "courseA2"}},
    {"hangar_courses_passed",
     [](const fs::path& d) { returningPlayer(d, {{keys::Course, 5}, {keys::CourseOpened, 5}}); },
     "0.3 ShowHangar\n0.4 ShowShop 2\n", {"VseCpirce", "course5", "courseA5"}},
    {"exam", [](const fs::path& d) { returningPlayer(d); }, "0.3 ShowHangar\n0.4 ShowShop 2\n0.5 show ExamPanel\n",
     {"ExamPanel", "ExamStep", "ExamQuestion", "ExamAnswer1", "ExamAnswer4"}},
    {"exam_wrong", [](const fs::path& d) { returningPlayer(d); },
     "0.3 ShowHangar\n0.4 ShowShop 2\n0.5 show ExamPanel\n0.6 AnswerExam " + std::to_string(wrongAnswer()) + "\n",
     {"ExamWrong", "ExamWhy", "ExamQuestion"}},
    {"after_call", [](const fs::path& d) { returningPlayer(d, {{keys::Angar, 1}}); }, "0.2 ShowShop 0\n",
     {"PanelOff1", "Opacity", "Car1", "Defib1"}},
};

// A size must fit the 1920x1200 virtual display the tests start; a larger one needs that display
// enlarged too.
struct Screen {
    int width, height;
    const char* lang;
};

// GoogleTest finds these printers by the namespace of their argument, so they must stay beside the
// types. Without them a failure would describe the parameter by its raw bytes.
void PrintTo(const Visit& v, std::ostream* os) { *os << v.name; }
void PrintTo(const Screen& s, std::ostream* os) { *os << s.width << "x" << s.height << " " << s.lang; }

struct MenuVisit : ::testing::TestWithParam<std::tuple<Visit, Screen>> {};

}  // namespace

// Every place of the menu at the usual and the smallest window, in both
// languages: each object the rules show is drawn and none they hide, each
// widget lies inside the window, unclipped, its text no wider than it.
TEST_P(MenuVisit, ShowsWhatTheRulesShowAndFitsTheWindow) {
    // The order matters: scratch empties the folder, prepare fills it, and play starts the program
    // on it.
    const auto& [visit, screen] = GetParam();
    Play p;
    // Language and width keep the screens of one visit apart, as in menu_title_en1280 and
    // menu_title_ru1280. Two screens that differ only in height would share a folder.
    p.data = scratch(std::string("menu_") + visit.name + "_" + screen.lang + std::to_string(screen.width));
    if (visit.prepare) visit.prepare(p.data);
    p.script = visit.script;
    p.lang = screen.lang;
    p.width = screen.width;
    p.height = screen.height;
    const Played run = play(p, visit.name);
    // A failed run may leave no dump, so the test stops here and shows the program's error output
    // instead of a list of misleading faults.
    ASSERT_EQ(run.status, 0) << run.err;
    // Confirms that the window really got the requested width; otherwise the layout would be
    // judged at another size.
    EXPECT_EQ(run.ui["width"].num(), screen.width);
    for (const std::string& f : coverageFaults(run)) ADD_FAILURE() << f;
    for (const std::string& f : layoutFaults(run)) ADD_FAILURE() << f;
    for (const char* object : visit.reached) EXPECT_TRUE(drawn(run, object)) << object << " is not on screen";
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuVisit,
                         ::testing::Combine(::testing::ValuesIn(kVisits),
                                            ::testing::Values(Screen{1280, 720, "en"}, Screen{1280, 720, "ru"},
                                                              Screen{1024, 600, "en"}, Screen{1024, 600, "ru"},
                                                              Screen{1920, 1080, "en"})),
                         [](const auto& run) {
                             // GoogleTest needs unique names made of letters, digits and
                             // underscores, here for example first_launch_en1280. The height is
                             // left out, so a screen added with the same language and width would
                             // clash.
                             const Screen& s = std::get<1>(run.param);
                             return std::string(std::get<0>(run.param).name) + "_" + s.lang +
                                    std::to_string(s.width);
                         });

namespace {

// Fields are separated by white space and counted from 0, so n = 41 reads 42 of them. A record
// with fewer fields gives its last one, not an empty string.
std::string field(const std::string& record, int n) {
    std::istringstream in(record);
    std::string f;
    // The counter is tested before the read; the other way round, field n + 1 would overwrite the
    // wanted one.
    for (int i = 0; i <= n && in >> f; ++i) {
    }
    return f;
}

// An empty argument matches any value. The pointer leads into the run's dump, so it must be
// fetched again once the run variable is assigned a new run.
const Json* first(const Played& run, const std::string& kind, const std::string& object,
                  const std::string& control = "") {
    const auto found = run.widgets(kind, "", object, control);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

// On the title screen the cloud panel reads what the cloud holds, applying
// nothing, and shows its day, course and date; "Load" then applies it and the
// title shows the restored progress.
TEST(MenuCloud, TitleReadsTheCloudAtStartAndLoadAppliesIt) {
    Play p;
    p.data = scratch("menu_cloud_load");
    // Local money is 77 and the cloud's is 900, so the amount on screen tells which progress is in
    // use.
    returningPlayer(p.data, {{keys::Money, 77}});
    const fs::path file = cloudSave(p.data, {{keys::Day, 40}, {keys::CourseOpened, 2}, {keys::Money, 900}});
    // The file's time is on the file clock; it is converted to system time in milliseconds since
    // the epoch, the form passed to localDateText for the expected text.
    const auto savedAt = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::file_clock::to_sys(fs::last_write_time(file)).time_since_epoch())
                             .count();
    p.script = "3.5 ShowTitle\n";
    Played run = play(p, "summary");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Course Opened: 2  Day: 40"));
    EXPECT_TRUE(run.has("Saved " + localDateText(savedAt)));
    EXPECT_TRUE(run.has("Money 77$"));  // read only

    // The second run uses the same folder, so it starts from the progress the first one left and
    // finds the same cloud file.
    p.script = "3.5 Load\n";
    run = play(p, "load");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Day 40"));
    EXPECT_TRUE(run.has("Money 900$"));
    // Read from disk after the program has ended: the restored day must be stored, not merely
    // displayed.
    EXPECT_EQ(SqliteStore(p.data / "progress.db").getInt(keys::Day), 40);
}

// The saved-games screen is left by its close, whether or not it lists a
// saved game; the title takes clicks again.
TEST(MenuCloud, SavedGamesScreenIsLeftWhenClosed) {
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "a saved game listed" : "nothing listed");
        Play p;
        p.data = scratch(std::string("menu_saved_games_close_") + (listed ? "listed" : "empty"));
        returningPlayer(p.data);
        if (listed) cloudSave(p.data, {});
        p.script = "0.5 showUI\n";
        Played run = play(p, "open");
        ASSERT_EQ(run.status, 0) << run.err;
        // The listed game is the only difference between the two rounds: with it there is one
        // select button and creating is disabled, without it there is none and creating is
        // enabled.
        EXPECT_EQ(run.widgets("button", "", "", "SavedGamesSelect").size(), listed ? 1u : 0u);
        ASSERT_NE(first(run, "button", "", "SavedGamesCreate"), nullptr);
        EXPECT_EQ((*first(run, "button", "", "SavedGamesCreate"))["enabled"].yes(), !listed);

        // Each play is a new process that starts without the screen open, so the script has to
        // open it again before closing it.
        p.script = "0.5 showUI\n0.8 SavedGamesClose\n";
        run = play(p, "closed");
        ASSERT_EQ(run.status, 0) << run.err;
        // The missing close button shows that the screen is gone, and the enabled LoadLevel button
        // that the title underneath takes input again.
        EXPECT_EQ(first(run, "button", "", "SavedGamesClose"), nullptr);
        ASSERT_NE(first(run, "button", "", "LoadLevel"), nullptr);
        EXPECT_TRUE((*first(run, "button", "", "LoadLevel"))["enabled"].yes());
    }
}

// "New saved game" makes the game's saved game, holding the local progress,
// and the cloud panel then sums it up.
TEST(MenuCloud, NewSavedGameHoldsTheLocalProgress) {
    Play p;
    p.data = scratch("menu_new_saved_game");
    returningPlayer(p.data, {{keys::Day, 12}, {keys::Money, 345}});
    p.script = "0.5 showUI\n0.8 SavedGamesCreate\n3.5 ShowTitle\n";
    const Played run = play(p, "create");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string saved = readText(p.data / "cloud" / "Ulvaro_save.sav");
    // The local store is read after the run, so this also requires that the progress did not
    // change between the saving and the end of the program.
    EXPECT_EQ(saved, record::build(SqliteStore(p.data / "progress.db")));
    // The day's place in the record is fixed: field 41 counted from 0 must hold the 12 stored
    // above. Moving the fields of the record breaks this check.
    EXPECT_EQ(field(saved, 41), "12");
    EXPECT_EQ(first(run, "button", "", "SavedGamesClose"), nullptr);
    EXPECT_TRUE(run.has("Course Opened: 0  Day: 12"));
    EXPECT_NE(first(run, "text", "SaveDate"), nullptr);
}

// The settings' switches are the store keys the calls read, and the panel
// shows them as kept.
TEST(MenuSettings, SwitchesAreKeptForTheCalls) {
    Play p;
    p.data = scratch("menu_settings_switches");
    returningPlayer(p.data);
    p.script = "0.5 show SettingsPanel\n0.6 SetMusic 0\n0.6 SetSound 0\n0.6 SetPulse 0\n0.6 SetShake 0\n";
    Played run = play(p, "off");
    ASSERT_EQ(run.status, 0) << run.err;
    {
        // The block closes the store before the next launch opens the same database.
        SqliteStore store(p.data / "progress.db");
        for (const char* key : {keys::Music, keys::Sound, keys::Pulse, keys::Shake}) EXPECT_EQ(store.getInt(key), 0) << key;
    }
    // Only shaking is touched this time, so the three other switches can read "off" only if the
    // first run kept them.
    p.script = "0.5 show SettingsPanel\n0.6 SetShake 1\n";
    run = play(p, "again");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* text : {"Music: off", "Sound: off", "Pulse beep: off", "Shaking: on"}) EXPECT_TRUE(run.has(text)) << text;
    EXPECT_FALSE(drawn(run, "Music"));
    EXPECT_EQ(SqliteStore(p.data / "progress.db").getInt(keys::Shake), 1);
}

// The language switch of the settings speaks at once and is kept for the
// next launch.
TEST(MenuSettings, LanguageSwitchSpeaksAtOnceAndIsKept) {
    Play p;
    p.data = scratch("menu_settings_language");
    returningPlayer(p.data);
    p.lang.clear();
    p.env = {"LANG=C.UTF-8", "LC_ALL=", "LC_MESSAGES="};
    p.script = "0.5 show SettingsPanel\n0.6 SetLanguage 1\n";
    Played run = play(p, "switch");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Настройки"));
    EXPECT_TRUE(run.has("Язык"));
    p.script = "0.5 ShowTitle\n";
    run = play(p, "next");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Гараж и магазины"));
}

// The zoom slider moves the hangar's camera rig, and the models follow it.
TEST(MenuHangar, ZoomScalesTheModels) {
    Play p;
    p.data = scratch("menu_zoom");
    returningPlayer(p.data);
    double width[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // The two rounds run the slider's ends, 0 and then 100, each in a fresh process.
        const int percent = i * 100;
        p.script = "0.3 ShowHangar\n0.4 ScaleUI " + std::to_string(percent) + "\n";
        const Played run = play(p, "zoom" + std::to_string(percent));
        ASSERT_EQ(run.status, 0) << run.err;
        const Json* slider = first(run, "slider", "ScaleUI", "ScaleUI");
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ((*slider)["value"].num(), percent);
        const Json* defib = first(run, "image", "Defib1");
        ASSERT_NE(defib, nullptr);
        // A rectangle is left, top, width, height, so index 2 is the drawn width of the model.
        width[i] = (*defib)["rect"][2].num();
    }
    // A ratio rather than exact pixels: a model 100 wide at zoom 0 must be more than 130 wide at
    // zoom 100.
    EXPECT_GT(width[1], 1.3 * width[0]);
}

// Death mode says what it is for: the record is the shortest time until death.
TEST(MenuTitle, DeathModeSaysWhatItIsFor) {
    const struct {
        const char* lang;
        const char* says;
    } cases[] = {{"en", "the shortest time until death"}, {"ru", "самое короткое время до смерти"}};
    for (const auto& c : cases) {
        Play p;
        p.data = scratch(std::string("menu_death_mode_") + c.lang);
        returningPlayer(p.data);
        p.lang = c.lang;
        p.script = "0.3 ShowTitle\n";
        const Played run = play(p, "title");
        ASSERT_EQ(run.status, 0) << run.err;
        bool found = false;
        // The phrase is only part of a longer text, so each text widget is searched for it rather
        // than compared whole.
        for (const Json* w : run.widgets("text"))
            found = found || (*w)["text"].str().find(c.says) != std::string::npos;
        EXPECT_TRUE(found) << c.lang;
        EXPECT_FALSE(run.ui.has("how long does the heart keep going"));
    }
}

}  // namespace ulvaro::test

namespace ulvaro::test {

// The menu's screens from a phone to a 4K monitor, held either way, in both
// languages: the controls a screen is for (the modes, the settings, the way
// between title and hangar, the shop tabs, the zoom, the History's pager and
// close, the exam's answers and close) in full view and a finger's size at
// 915x412; nothing runs off the side (only a tall list scrolls, and only
// down); every label fits its widget.
TEST(MenuSizes, EveryScreenKeepsItsControlsInReach) {
    const struct {
        const char* name;
        std::string script;
        std::vector<std::string> controls;  // each must be on screen, whole
    } screens[] = {
        {"title", "0.3 ShowTitle\n", {"LoadLevel", "show SettingsPanel", "ShowHangar", "show HistoryPanel"}},
        {"hangar", "0.3 ShowHangar\n", {"LoadLevel", "ShowTitle", "ShowShop", "ScaleUI", "show SettingsPanel"}},
        {"settings", "0.3 show SettingsPanel\n", {"SetLanguage", "SetMusic", "close SettingsPanel"}},
        {"history", "0.3 show HistoryPanel\n", {"HistoryPage", "close HistoryPanel"}},
        {"exam", "0.3 ShowHangar\n0.4 ShowShop 2\n0.5 show ExamPanel\n", {"AnswerExam", "close ExamPanel"}},
    };
    const Screen looks[] = {{640, 360, "en"}, {640, 360, "ru"}, {915, 412, "en"}, {915, 412, "ru"},
                            {412, 915, "en"}, {412, 915, "ru"}, {3840, 2160, "en"}};
    for (const auto& s : screens)
        for (const Screen& look : looks) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(look.width) + "x" +
                         std::to_string(look.height) + " " + look.lang);
            Play p;
            p.data = scratch(std::string("menu_sizes_") + s.name + look.lang + std::to_string(look.width));
            returningPlayer(p.data, {{keys::Money, 5000}});
            p.script = s.script;
            p.lang = look.lang;
            p.width = look.width;
            p.height = look.height;
            const Played run = play(p, s.name);
            ASSERT_EQ(run.status, 0) << run.err;
            for (const std::string& control : s.controls) {
                const auto found = run.widgets("", "", "", control);
                EXPECT_FALSE(found.empty()) << control;
                for (const Json* w : found) {
                    EXPECT_TRUE((*w)["visible"].yes()) << control << " '" << (*w)["text"].str() << "' is not in view";
                    if (look.width == 915 && (*w)["enabled"].yes()) {
                        EXPECT_GE((*w)["rect"][2].num(), 40) << control;
                        EXPECT_GE((*w)["rect"][3].num(), 40) << control;
                    }
                }
            }
            for (const Json& w : run.ui["widgets"].array) {
                const Json& r = w["rect"];
                const std::string what = w["kind"].str() + " '" + w["text"].str() + "'";
                EXPECT_TRUE(w["fits"].yes()) << what << " is wider than its widget";
                if (w["kind"].str() == "button" && w["enabled"].yes()) {
                    EXPECT_TRUE(r[0].num() >= -0.5 && r[0].num() + r[2].num() <= look.width + 0.5)
                        << what << " runs off the side";
                }
            }
        }
}

}  // namespace ulvaro::test
