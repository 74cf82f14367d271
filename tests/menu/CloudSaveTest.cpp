#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>

#include "menu/CloudDelay.h"
#include "menu/GPGSAuth.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/MenuScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"
#include "platform/LocalGamesService.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;

// Notes the scene index instead of loading anything. Both kinds of load share one list, so a test
// sees that the menu was reloaded but not by which call.
struct RecordingLoader final : SceneLoader {
    std::vector<int> loads;
    void LoadScene(int index) override { loads.push_back(index); }
    void LoadSceneAsync(int index) override { loads.push_back(index); }
};

std::string fileText(const fs::path& p) {
    // Binary mode keeps line ends as they are in the file. A missing file reads as empty text, so
    // tests of absence ask fs::exists instead.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A record of the first-run store with some fields changed.
std::string cloudRecord(std::initializer_list<std::pair<const char*, int>> values) {
    MemoryStore store;
    // Starting from the first-run values gives the record all its fields; the given values then
    // replace some of them.
    firstRunInitialisation(store);
    for (auto [key, value] : values) store.setInt(key, value);
    return record::build(store);
}

// The order of the members matters. The temporary folder comes first because the file path and the
// service are made from it, and the scene comes last so that it is destroyed before the scheduler,
// stores and service it refers to.
struct CloudSaveTest : ::testing::Test {
    test::TempDir tmp;
    // Must agree with the folder given to the service and with the name under which the game
    // saves, or the tests would look at a file that nobody writes.
    fs::path file = tmp / "cloud" / "Ulvaro_save.sav";
    Scheduler scheduler;
    MemoryStore store;
    CapturingSink sink;
    Log log{sink};
    SeededRandom random{1};
    Content content;
    RecordingLoader loader;
    LocalGamesService games{tmp / "cloud"};
    std::unique_ptr<MenuScene> scene;

    CloudSaveTest() {
        // A constructor cannot use the fatal assertions of gtest, hence the exception when the
        // content does not load.
        if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
        firstRunInitialisation(store);
        games.setPlayerName("Vera");
    }

    void build(PreferenceStore& over, GamesService* service) {
        // The old scene and its pending ticks go before the new one is made, so nothing of the old
        // menu can run during the next part of a test.
        scene.reset();
        scheduler.clear();
        scene = std::make_unique<MenuScene>(Services{scheduler, random, log, over, &loader, &content, service});
        // Only the cloud part of the menu is wired and started here; the title screen test builds
        // the whole menu instead.
        wireCloud(*scene);
        startCloud(*scene);
    }
    // Signed in, with the sign-in lines out of the way.
    void start(PreferenceStore& over) {
        build(over, &games);
        run(0.1);
        sink.clear();
    }
    void start() { start(store); }

    // The main loop: service answers, then one fixed step of game time.
    void run(double seconds) {
        // Rounding keeps the number of steps exact where the product falls just short of a whole
        // number: 1.9 s must be 114 steps, not 113.
        for (long i = std::lround(seconds * 60); i > 0; --i) {
            games.deliver();
            scheduler.advance(1.0 / 60.0);
        }
    }
    // A fatal assertion leaves only this helper: the test is marked as failed but goes on with its
    // next line.
    void invoke(const char* control) { ASSERT_TRUE(scene->controls.invoke(control)) << control; }
    void putCloud(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : sink.lines()) out.push_back(l.text);
        return out;
    }
    // Both the level and the whole text have to match, so a warning that turns into an error is
    // noticed.
    bool logged(LogLevel level, const std::string& text) const {
        for (const auto& l : sink.lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    // The name must exist in the scene, because the result of the search is dereferenced without a
    // check.
    SceneObject& object(const char* name) { return *scene->find(name); }
};

TEST_F(CloudSaveTest, SignInLogsItsAnswer) {
    build(store, &games);
    EXPECT_TRUE(scene->controls.has("showUI"));
    EXPECT_TRUE(sink.lines().empty());  // the answer comes from the main loop
    run(0.1);
    EXPECT_TRUE(sink.contains("логин успешен"));

    // The scene is built again because the sign-in is asked for when the cloud part starts.
    games.setSignInAllowed(false);
    build(store, &games);
    run(0.1);
    EXPECT_TRUE(sink.contains("логин ошибка"));
}

TEST_F(CloudSaveTest, FirstReturnWithoutSavedGameWritesTheLocalRecordTwoSecondsLater) {
    start();
    store.setInt(keys::Day, 7);
    invoke("SaveCheck");
    // 1.9 s stop just short of the two-second delay and the next 0.2 s cross it, which pins the
    // moment of writing from both sides.
    run(1.9);
    EXPECT_FALSE(fs::exists(file));
    run(0.2);
    const std::string local = record::build(store);
    EXPECT_EQ(fileText(file), local);
    EXPECT_EQ(texts(), (std::vector<std::string>{"Loading game progress from the cloud.",
                                                  "SaveGameLoaded, success=Success", "No data saved to the cloud yet...",
                                                  local, "Saving progress to the cloud... filename: Ulvaro_save",
                                                  "Game  written"}));
    EXPECT_EQ(scene->cloudSave->record(), local);
}

TEST_F(CloudSaveTest, LaterCloudDayIsNeverOverwrittenEvenWhenItsReadIsLate) {
    // The cloud stands at day 40. A local day of 39 leaves it alone, while 40 and 41 write over
    // it: an equal day counts as progress to be saved. A late answer must not change the outcome.
    const std::string cloud = cloudRecord({{keys::Day, 40}, {keys::Money, 777}});
    const struct {
        int localDay;
        bool lateRead;
        bool written;
    } cases[] = {{39, false, false}, {40, false, true}, {41, false, true}, {39, true, false}, {40, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "local day " << c.localDay << (c.lateRead ? ", late read" : ""));
        // Put back for each case, since an earlier one may have replaced it with the local record.
        putCloud(cloud);
        store.setInt(keys::Day, c.localDay);
        start();
        invoke("SaveCheck");
        if (c.lateRead) {
            // Only time passes here and no answer is delivered. Writing at this point would be a
            // guess about the cloud, so the save has to wait; the run below brings the answer and
            // with it the decision.
            scheduler.advance(2.5);  // the delay ends before the service has answered
            EXPECT_TRUE(sink.contains("Cloud record not read yet; saving waits for it."));
            EXPECT_FALSE(sink.contains("Saving progress to the cloud... filename: Ulvaro_save"));
        }
        run(2.5);
        EXPECT_EQ(fileText(file), c.written ? record::build(store) : cloud);
        EXPECT_EQ(sink.contains("Game  written"), c.written);
        // The record in memory follows the file: the local one after a write, otherwise the one
        // that was read.
        EXPECT_EQ(scene->cloudSave->record(), c.written ? record::build(store) : cloud);
    }
}

TEST_F(CloudSaveTest, EmptySavedGameKeepsNoRecordAndIsThenWritten) {
    putCloud("");
    start();
    invoke("SaveCheck");
    run(0.5);
    EXPECT_TRUE(sink.contains("Loaded save string doesn't have any content"));
    invoke("ShowSave");
    EXPECT_TRUE(object("NoSave").activeSelf());
    EXPECT_FALSE(object("mySave").activeSelf());
    invoke("Load");
    EXPECT_TRUE(object("ErrorLoad").activeSelf());
    EXPECT_TRUE(loader.loads.empty());
    // Together with the 0.5 s above this passes the two-second delay. An empty saved game holds no
    // progress to lose, so it is written over without asking, unlike an unreadable one.
    run(2);
    EXPECT_EQ(fileText(file), record::build(store));
}

TEST_F(CloudSaveTest, RecordWrittenAndReadBackIsAppliedAndTheMenuReloaded) {
    // Each whole-number field gets a value of its own, so two fields swapped in the record would
    // show. Field 41 becomes 3 x 41 + 1 = 124, the day in the summary below, and field 44 becomes
    // 133. Keys that the record does not carry are skipped.
    for (const keys::Definition& d : keys::table())
        if (d.record != keys::kNoRecord && d.type == keys::Type::Integer) store.setInt(d.name, 3 * d.record + 1);
    store.setString(keys::DeathRecord, "2:41");
    start();
    invoke("Test_Save");
    run(0.2);
    ASSERT_TRUE(sink.contains("Game  written"));

    // Another device: a new player who has just come back from a call.
    MemoryStore other;
    firstRunInitialisation(other);
    other.setInt(keys::Angar, 1);
    other.setInt(keys::Career, 1);
    start(other);
    // Reads the record into memory without applying it; the store changes only with Load.
    invoke("Prepare");
    run(0.2);
    invoke("ShowSave");
    EXPECT_EQ(object("mySave").text, "Course Opened: 133  Day: 124");
    invoke("Load");
    EXPECT_EQ(loader.loads, std::vector<int>{0});
    auto expected = store.all();
    expected[keys::Angar] = 1;  // not carried by the record
    expected[keys::Career] = 1;
    EXPECT_EQ(other.all(), expected);
}

// An editor saved the day-40 record with a line end: it is still the record.
TEST_F(CloudSaveTest, RecordWithLineEndsAfterItsLastFieldIsStillTheRecord) {
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(end));
        const std::string cloud = cloudRecord({{keys::Day, 40}, {keys::Money, 777}}) + end;
        putCloud(cloud);
        // Needed in the second round, because Load has brought the store to day 40. With equal
        // days the save check would write and the line end would be gone from the file.
        store.setInt(keys::Day, 5);
        start();
        invoke("SaveCheck");
        run(2.5);
        EXPECT_EQ(fileText(file), cloud);  // a later day is never written over
        invoke("ShowSave");
        EXPECT_EQ(object("mySave").text, "Course Opened: 0  Day: 40");
        EXPECT_FALSE(object("CloudUnreadable").activeSelf());
        invoke("Load");
        EXPECT_EQ(store.getInt(keys::Day), 40);
        EXPECT_EQ(store.getInt(keys::Money), 777);
    }
}

// A saved game that is no record may be a later day spoilt by hand: it is
// neither shown, applied nor written over. The panel says why, and only the
// player's yes replaces it, the old file kept beside it.
TEST_F(CloudSaveTest, UnreadableSavedGameIsReplacedOnlyOnThePlayersYesAndKept) {
    std::string cloud = cloudRecord({{keys::Day, 90}});
    // Cutting at the last space drops just the final field. The day could still be read from what
    // is left, yet the record is refused as a whole.
    cloud.resize(cloud.rfind(' '));  // 51 fields
    putCloud(cloud);
    start();
    const auto before = store.all();
    invoke("SaveCheck");
    // Long enough for the two-second delay to end, so the save check has had its chance to write.
    run(2.5);
    EXPECT_TRUE(logged(LogLevel::Warning,
                       "Cloud save record refused, the one in memory kept: 51 fields instead of 52"));
    EXPECT_TRUE(logged(LogLevel::Warning, "Cloud record could not be read; progress not saved to the cloud."));
    EXPECT_TRUE(object("CloudUnreadable").activeSelf());
    EXPECT_EQ(object("CloudUnreadable").text, "51 fields instead of 52");
    invoke("ShowSave");
    EXPECT_TRUE(object("NoSave").activeSelf());
    invoke("Load");
    EXPECT_TRUE(object("ErrorLoad").activeSelf());
    // The immediate save is held back as well, not only the delayed one.
    invoke("Test_Save");
    invoke("ReplaceCloudConfirm");  // not asked yet: nothing happens
    run(0.2);
    EXPECT_EQ(fileText(file), cloud);
    EXPECT_EQ(store.all(), before);
    EXPECT_TRUE(loader.loads.empty());

    // The first press only opens the question. Cancelling has to leave the file as it is, and the
    // question can then be asked again.
    invoke("ReplaceCloud");
    EXPECT_TRUE(object("CloudReplaceAsk").activeSelf());
    invoke("ReplaceCloudCancel");
    EXPECT_FALSE(object("CloudReplaceAsk").activeSelf());
    run(0.2);
    EXPECT_EQ(fileText(file), cloud);

    invoke("ReplaceCloud");
    invoke("ReplaceCloudConfirm");
    run(0.2);
    EXPECT_EQ(fileText(file), record::build(store));
    // The old text is compared in full: the copy must hold what the player had, not a repaired
    // record.
    EXPECT_EQ(fileText(file.parent_path() / "Ulvaro_save.sav.bak"), cloud);
    EXPECT_TRUE(logged(LogLevel::Info, "Unreadable cloud saved game kept as Ulvaro_save.sav.bak"));
    EXPECT_FALSE(object("CloudUnreadable").activeSelf());
    EXPECT_FALSE(object("CloudReplaceAsk").activeSelf());
    EXPECT_TRUE(object("CloudBackup").activeSelf());
    EXPECT_EQ(object("CloudBackup").text, "Ulvaro_save.sav.bak");
    EXPECT_EQ(store.all(), before);

    // From then on the save check works as before.
    store.setInt(keys::Day, store.getInt(keys::Day) + 1);
    invoke("SaveCheck");
    run(2.5);
    EXPECT_EQ(fileText(file), record::build(store));
}

TEST_F(CloudSaveTest, FailuresAreLoggedWithTheStatusName) {
    games.setSignInAllowed(false);
    start();
    invoke("Prepare");
    run(0.2);
    EXPECT_TRUE(logged(LogLevel::Warning, "Error opening game: AuthenticationError"));
    // No run is needed before looking at the log: without a sign-in the request is refused on the
    // spot.
    invoke("Test_Save");
    EXPECT_TRUE(logged(LogLevel::Info, "Not authenticated!"));

    // A save check whose read failed does not write over a cloud it has not seen.
    sink.clear();
    invoke("SaveCheck");
    run(2.5);
    EXPECT_TRUE(logged(LogLevel::Warning, "Cloud record could not be read; progress not saved to the cloud."));
    EXPECT_FALSE(fs::exists(file));

    games.setSignInAllowed(true);
    // The player signs in only when the cloud part starts, so the new permission needs a new
    // scene.
    start();
    // The write fails at its last step, the renaming, and must leave no saved game behind that
    // looks complete.
    games.injectWriteFault(LocalGamesService::WriteFault::Rename);
    invoke("Test_Save");
    run(0.2);
    EXPECT_TRUE(logged(LogLevel::Warning, "Error saving game: InternalError"));
    EXPECT_FALSE(fs::exists(file));
    games.injectWriteFault(LocalGamesService::WriteFault::None);

    // One byte above the limit is enough for the service to refuse the read.
    putCloud(std::string(LocalGamesService::kMaxBytes + 1, '1'));
    invoke("Prepare");
    run(0.2);
    EXPECT_TRUE(logged(LogLevel::Warning, "Error reading game: InternalError"));
}

TEST_F(CloudSaveTest, SummaryHasTwoSpacesBeforeDay) {
    putCloud(cloudRecord({{keys::CourseOpened, 3}, {keys::Day, 57}}));
    start();
    // The file exists, but this start does not read it: the panel tells what is known so far, not
    // what the cloud holds.
    invoke("ShowSave");
    EXPECT_TRUE(object("NoSave").activeSelf());  // nothing read yet
    invoke("Prepare");
    run(0.2);
    invoke("ShowSave");
    EXPECT_TRUE(object("mySave").activeSelf());
    EXPECT_EQ(object("mySave").text, "Course Opened: 3  Day: 57");
}

TEST_F(CloudSaveTest, AnswersAfterTheMenuIsGoneAreDropped) {
    putCloud(cloudRecord({{keys::Day, 5}}));
    start();
    // Both requests are still unanswered when the scene goes. The deliveries below run without a
    // menu, and an answer that reached the destroyed scene would use freed memory or leave a line
    // in the log.
    invoke("SaveCheck");
    invoke("Test_Save");
    scene.reset();
    scheduler.clear();
    for (int i = 0; i < 4; ++i) games.deliver();
    EXPECT_FALSE(sink.contains("SaveGameLoaded, success=Success"));
    EXPECT_FALSE(sink.contains("Game  written"));
}

// Closing the screen leaves it, whether or not it lists a saved game: a
// screen that came back on every close kept a player with none there for good.
TEST_F(CloudSaveTest, SavedGamesScreenIsLeftWhenClosed) {
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "a saved game listed" : "nothing listed");
        // Removes the file of the first round; otherwise the second would list a saved game too.
        fs::remove_all(file.parent_path());
        if (listed) putCloud(cloudRecord({}));
        start();
        invoke("showUI");
        run(0.05);
        const SavedGamesScreen* screen = games.screen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title, "Vera's saves");
        EXPECT_EQ(screen->maxDisplayed, 3);
        EXPECT_TRUE(screen->allowCreate && screen->allowDelete);
        EXPECT_EQ(screen->shown.size(), listed ? 1u : 0u);

        invoke("SavedGamesClose");
        run(0.1);
        EXPECT_EQ(games.screen(), nullptr);
    }
    // A choice leaves it too, and nothing else happens.
    putCloud(cloudRecord({}));
    start();
    invoke("showUI");
    run(0.05);
    // Called on the controls directly, because the helper has no parameter for the index of the
    // chosen saved game.
    ASSERT_TRUE(scene->controls.invoke("SavedGamesSelect", 0));
    run(0.1);
    EXPECT_EQ(games.screen(), nullptr);

    // A menu without any service must report the request in the log and carry on.
    build(store, nullptr);
    invoke("showUI");
    EXPECT_TRUE(logged(LogLevel::Error, "Save Game client is null..."));
}

// "New saved game" makes the game's saved game holding the local progress;
// while it exists the service refuses another and nothing is written.
TEST_F(CloudSaveTest, NewSavedGameHoldsTheLocalProgress) {
    store.setInt(keys::Day, 12);
    start();
    invoke("showUI");
    run(0.05);
    invoke("SavedGamesCreate");
    run(0.2);
    EXPECT_EQ(games.screen(), nullptr);
    EXPECT_EQ(fileText(file), record::build(store));
    EXPECT_EQ(scene->cloudSave->record(), record::build(store));

    // Taken before the local day moves to 13, so a write made in spite of the refusal would change
    // the file and be noticed.
    const std::string before = fileText(file);
    store.setInt(keys::Day, 13);
    invoke("showUI");
    run(0.05);
    invoke("SavedGamesCreate");
    run(0.2);
    EXPECT_NE(games.screen(), nullptr);  // refused: the screen stays for another choice
    EXPECT_EQ(fileText(file), before);
}

// What the cloud holds is summed up as soon as it is known, with the date it
// was saved; a summary and "no cloud save" never stand together.
TEST_F(CloudSaveTest, SummaryFollowsWhatBecomesKnown) {
    start();
    invoke("Prepare");
    run(0.2);
    EXPECT_TRUE(object("NoSave").activeSelf());
    EXPECT_FALSE(object("mySave").activeSelf());
    invoke("Load");
    EXPECT_TRUE(object("ErrorLoad").activeSelf());

    store.setInt(keys::Day, 8);
    invoke("Test_Save");
    run(0.2);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_TRUE(object("mySave").activeSelf());
    EXPECT_EQ(object("mySave").text, "Course Opened: 0  Day: 8");
    EXPECT_FALSE(object("NoSave").activeSelf());
    EXPECT_FALSE(object("ErrorLoad").activeSelf());
    // The file's time as the saved-game list reads it (stat, as in the browser build too).
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    const std::int64_t saved = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    EXPECT_EQ(scene->cloudSave->savedAt(), saved);
    EXPECT_TRUE(object("SaveDate").activeSelf());
    EXPECT_EQ(object("SaveDate").text, "Saved " + localDateText(saved));
}

// On the title screen the menu reads what the cloud holds at start, and
// applies and writes nothing; back from a call it runs the save check instead.
TEST_F(CloudSaveTest, TitleScreenReadsTheCloudAtStartAndAppliesNothing) {
    const std::string cloud = cloudRecord({{keys::Day, 40}, {keys::CourseOpened, 2}});
    putCloud(cloud);
    const auto before = store.all();
    scene.reset();
    scheduler.clear();
    // The complete menu is built here, because what happens at start depends on whether the player
    // comes from a call.
    scene = buildMenuScene(Services{scheduler, random, log, store, &loader, &content, &games});
    // Passes both the two seconds of a save check and the three seconds of the panel, so a write
    // would have happened by now if one had been started.
    run(3.1);
    EXPECT_EQ(scene->cloudSave->record(), cloud);
    EXPECT_EQ(store.all(), before);
    EXPECT_EQ(fileText(file), cloud);
    EXPECT_TRUE(object("Content_o").activeSelf());
    EXPECT_EQ(object("mySave").text, "Course Opened: 2  Day: 40");
    EXPECT_TRUE(object("SaveDate").activeSelf());
    EXPECT_FALSE(sink.contains("Saving progress to the cloud... filename: Ulvaro_save"));

    store.setInt(keys::Angar, 1);
    // Day 41 is past the cloud's 40; with an earlier day the save check would rightly leave the
    // file alone and prove nothing.
    store.setInt(keys::Day, 41);
    scene.reset();
    scheduler.clear();
    scene = buildMenuScene(Services{scheduler, random, log, store, &loader, &content, &games});
    run(2.5);
    EXPECT_EQ(fileText(file), record::build(store));
}

TEST_F(CloudSaveTest, CloudPanelShowsItsContentAfterThreeSeconds) {
    build(store, &games);
    // No answer is delivered in this test: the panel opens by time alone, whether or not the
    // service has replied.
    scheduler.advance(2.99);
    EXPECT_TRUE(object("Wait_o").activeSelf());
    EXPECT_FALSE(object("Content_o").activeSelf());
    scheduler.advance(0.01);
    EXPECT_FALSE(object("Wait_o").activeSelf());
    EXPECT_TRUE(object("Content_o").activeSelf());
}

}  // namespace
}  // namespace ulvaro
