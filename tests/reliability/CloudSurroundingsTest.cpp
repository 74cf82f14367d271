// Faults around the cloud save: a cloud folder missing, unwritable or full, a
// saved game truncated, empty, not UTF-8 or too large, links out of the folder.
// Each is told in the log, and the player's progress store stays as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "SimRun.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/MenuScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/LocalGamesService.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"
#include "support/FullDisk.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;
using test::slurp;

struct CountingLoader final : SceneLoader {
    int loads = 0;
    void LoadScene(int) override { ++loads; }
    void LoadSceneAsync(int) override { ++loads; }
};

void put(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A record another device wrote: a later day, more money.
std::string laterRecord() {
    MemoryStore other;
    firstRunInitialisation(other);
    other.setInt(keys::Day, 99);
    other.setInt(keys::Money, 123456);
    other.setString(keys::DeathRecord, "2:41");
    return record::build(other);
}

// The menu with its cloud save over a player's store with some progress.
struct CloudWorld {
    test::TempDir tmp;
    fs::path cloud = tmp / "cloud";
    fs::path file = cloud / (std::string(GPG_CloudSaveSystem::m_saveName) + ".sav");
    Scheduler scheduler;
    SeededRandom random{7};
    CapturingSink sink;
    Log log{sink};
    MemoryStore store;
    PreferenceStore* progress = &store;  // the store the menu plays on
    CountingLoader loader;
    LocalGamesService games{cloud, &log};
    std::unique_ptr<MenuScene> scene;

    CloudWorld() {
        firstRunInitialisation(store);
        store.setInt(keys::Day, 12);
        store.setInt(keys::Money, 4321);
        store.setInt(keys::Angar, 1);
    }
    void start() {
        scene = std::make_unique<MenuScene>(Services{scheduler, random, log, *progress, &loader, nullptr, &games});
        wireCloud(*scene);
        startCloud(*scene);
        run(0.1);
    }
    void run(double seconds) {
        for (long i = std::lround(seconds * 60); i > 0; --i) {
            games.deliver();
            scheduler.advance(1.0 / 60.0);
        }
    }
    void invoke(const char* control) { ASSERT_TRUE(scene->controls.invoke(control)) << control; }
    bool shown(const char* name) { return scene->find(name)->activeSelf(); }
    bool logged(LogLevel level, const std::string& text) const {
        for (const auto& l : sink.lines())
            if (l.level == level && l.text == text) return true;
        return false;
    }
    std::string service(const std::string& why) const {
        return "Saved game \"Ulvaro_save\" in " + cloud.string() + ": " + why;
    }
};

// Everything under a folder: each entry's path with its kind and content (a
// link's target, a file's bytes), so that a test sees whether anything moved.
std::map<std::string, std::string> snapshot(const fs::path& root) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = fs::relative(p, root).string();
        if (fs::is_symlink(it->symlink_status()))
            out[name] = "link to " + fs::read_symlink(p).string();
        else if (fs::is_regular_file(it->symlink_status()))
            out[name] = slurp(p);
        else
            out[name] = "folder";
    }
    return out;
}

// An expected log line; `service` lines are the games service's, which name the folder.
struct Line {
    LogLevel level;
    std::string text;
    bool service = false;
};

// Each fault is told in the log; a saved game that is there but cannot be
// used is also told on the cloud panel with its reason, and neither applied
// nor written over by a save.
TEST(CloudSurroundings, SavedGameThatCannotBeReadIsToldAndNothingIsApplied) {
    const std::string good = laterRecord();
    const std::string half = good.substr(0, good.size() / 2);
    // The record with another last field, the death-mode record.
    const std::string upToDeathRecord = good.substr(0, good.rfind(' ') + 1);
    const std::string refused = "Cloud save record refused, the one in memory kept: ";
    const Line openRefused{LogLevel::Warning, "Error opening game: BadInputError"};
    const Line linkOut{LogLevel::Warning, "its file is a link out of the cloud folder", true};
    const std::string linkOutWhy = "its file is a link out of the cloud folder";
    const struct Case {
        const char* name;
        std::function<void(CloudWorld&)> spoil;
        std::vector<Line> lines;
        std::string unreadable;  // the reason on the panel; empty: nothing there to lose
    } cases[] = {
        {"cloud folder missing", [](CloudWorld&) {}, {{LogLevel::Info, "No data saved to the cloud yet..."}}, ""},
        {"cloud folder is a plain file", [&](CloudWorld& w) { put(w.cloud, good); },
         {{LogLevel::Warning, "cannot read its file: Not a directory", true},
          {LogLevel::Warning, "Error opening game: InternalError"}},
         "cannot read its file: Not a directory"},
        {"empty", [](CloudWorld& w) { put(w.file, ""); },
         {{LogLevel::Info, "Loaded save string doesn't have any content"}}, ""},
        {"truncated", [&](CloudWorld& w) { put(w.file, half); },
         {{LogLevel::Warning, refused + std::to_string(std::count(half.begin(), half.end(), ' ') + 1) +
                                  " fields instead of 52"}},
         std::to_string(std::count(half.begin(), half.end(), ' ') + 1) + " fields instead of 52"},
        {"death record not UTF-8", [&](CloudWorld& w) { put(w.file, upToDeathRecord + "2:\xC0\xAF"); },
         {{LogLevel::Warning, refused + "field 51 is not UTF-8 text"}}, "field 51 is not UTF-8 text"},
        {"a line end inside the death record", [&](CloudWorld& w) { put(w.file, good + "\r\n0"); },
         {{LogLevel::Warning, refused + "field 51 holds a control character (\"\\x0D\")"}},
         "field 51 holds a control character (\"\\x0D\")"},
        {"a number not UTF-8", [&](CloudWorld& w) { put(w.file, "\xFE" + good.substr(1)); },
         {{LogLevel::Warning, refused + "field 0 \"\\xFE\" is not a 32-bit decimal integer"}},
         "field 0 \"\\xFE\" is not a 32-bit decimal integer"},
        // A saved game of 17 KB, well within the limit, whose text no label could draw.
        {"a death record of 17000 characters",
         [&](CloudWorld& w) { put(w.file, upToDeathRecord + std::string(17000, '9')); },
         {{LogLevel::Warning, refused + "field 51 \"" + std::string(24, '9') + "...\" is not a clock text (mm:ss)"}},
         "field 51 \"" + std::string(24, '9') + "...\" is not a clock text (mm:ss)"},
        // What a terminal would take for a command is shown as text.
        {"a terminal escape in a number", [&](CloudWorld& w) { put(w.file, "\x1B]0;owned\x07" + good.substr(1)); },
         {{LogLevel::Warning, refused + "field 0 \"\\x1B]0;owned\\x07\" is not a 32-bit decimal integer"}},
         "field 0 \"\\x1B]0;owned\\x07\" is not a 32-bit decimal integer"},
        {"larger than 64 KiB",
         [&](CloudWorld& w) { put(w.file, good + std::string(LocalGamesService::kMaxBytes + 1 - good.size(), '0')); },
         {{LogLevel::Warning, "its file is larger than 64 KiB", true},
          {LogLevel::Warning, "Error reading game: InternalError"}},
         "its file is larger than 64 KiB"},
        {"a folder in its place", [](CloudWorld& w) { fs::create_directories(w.file); },
         {{LogLevel::Warning, "its file is not a regular file", true}, openRefused}, "its file is not a regular file"},
        {"a link out of the cloud folder",
         [&](CloudWorld& w) {
             put(w.tmp / "elsewhere.sav", good);
             fs::create_directories(w.cloud);
             fs::create_symlink(w.tmp / "elsewhere.sav", w.file);
         },
         {linkOut, openRefused}, linkOutWhy},
        {"a link to a folder outside",
         [](CloudWorld& w) {
             fs::create_directories(w.cloud);
             fs::create_symlink(w.tmp.path(), w.file);
         },
         {linkOut, openRefused}, linkOutWhy},
        {"a dangling link",
         [](CloudWorld& w) {
             fs::create_directories(w.cloud);
             fs::create_symlink(w.tmp / "gone.sav", w.file);
         },
         {linkOut, openRefused}, linkOutWhy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudWorld w;
        c.spoil(w);
        w.start();
        const auto before = w.store.all();
        w.invoke("Prepare");
        w.run(0.2);
        for (const Line& line : c.lines) {
            const std::string text = line.service ? w.service(line.text) : line.text;
            EXPECT_TRUE(w.logged(line.level, text)) << text;
        }
        EXPECT_EQ(w.shown("CloudUnreadable"), !c.unreadable.empty());
        EXPECT_EQ(w.scene->find("CloudUnreadable")->text, c.unreadable);
        w.invoke("ShowSave");
        EXPECT_TRUE(w.shown("NoSave"));
        w.invoke("Load");
        EXPECT_TRUE(w.shown("ErrorLoad"));
        EXPECT_EQ(w.loader.loads, 0);
        EXPECT_EQ(w.store.all(), before);
        if (c.unreadable.empty()) continue;
        // Neither a save nor the save check writes over it.
        const auto files = snapshot(w.tmp.path());
        w.invoke("Test_Save");
        w.invoke("SaveCheck");
        w.run(2.5);
        EXPECT_TRUE(w.logged(LogLevel::Warning, "Cloud saved game cannot be read (" + c.unreadable +
                                                    "); progress not saved to the cloud until it is replaced."));
        EXPECT_EQ(snapshot(w.tmp.path()), files);
    }
}

TEST(CloudSurroundings, SaveThatCannotBeWrittenIsToldAndTheOldSavedGameKept) {
    using Fault = LocalGamesService::WriteFault;
    const char* kSaveFailed = "Error saving game: InternalError";
    const std::string old = "the saved game before";
    const struct Case {
        const char* name;
        Fault fault;
        std::function<void(CloudWorld&)> spoil;
        std::string why;                                  // the service's reason
        const char* answer;                               // the cloud save's line
        const char* kept;                                 // the file, in the scratch folder, still holding `old`
    } cases[] = {
        {"cloud folder cannot be made", Fault::None,
         [](CloudWorld& w) {
             w.cloud = "/proc/self/ulvaro/cloud";  // nobody may make a folder there, root neither
             w.games.setFolder(w.cloud);
         },
         "cannot create the cloud folder: No such file or directory", kSaveFailed, nullptr},
        {"cloud folder is a plain file", Fault::None, [&](CloudWorld& w) { put(w.cloud, old); },
         "cannot read its file: Not a directory", "Error opening game: InternalError", "cloud"},
        {"cloud folder unwritable", Fault::Create, [&](CloudWorld& w) { put(w.file, old); },
         "cannot create a temporary file: Permission denied", kSaveFailed, "cloud/Ulvaro_save.sav"},
        {"cloud folder full", Fault::PartialWrite, [&](CloudWorld& w) { put(w.file, old); },
         "writing failed: No space left on device", kSaveFailed, "cloud/Ulvaro_save.sav"},
        {"sync fails", Fault::Sync, [&](CloudWorld& w) { put(w.file, old); },
         "syncing failed: Input/output error", kSaveFailed, "cloud/Ulvaro_save.sav"},
        {"saved game is a link out of the cloud folder", Fault::None,
         [&](CloudWorld& w) {
             put(w.tmp / "elsewhere.sav", old);
             fs::create_directories(w.cloud);
             fs::create_symlink(w.tmp / "elsewhere.sav", w.file);
         },
         "its file is a link out of the cloud folder", "Error opening game: BadInputError", "elsewhere.sav"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CloudWorld w;
        c.spoil(w);
        w.games.injectWriteFault(c.fault);
        w.start();
        const auto before = w.store.all();
        w.invoke("Test_Save");
        w.run(0.2);
        EXPECT_TRUE(w.logged(LogLevel::Warning, w.service(c.why))) << c.why;
        EXPECT_TRUE(w.logged(LogLevel::Warning, c.answer)) << c.answer;
        if (c.kept) {
            EXPECT_EQ(slurp(w.tmp / c.kept), old);
        }
        EXPECT_EQ(w.store.all(), before);
        // No temporary file is left beside the saved game.
        if (fs::is_directory(w.cloud)) {
            for (const auto& e : fs::directory_iterator(w.cloud)) EXPECT_EQ(e.path(), w.file);
        }
    }
}

// A disk that fails while the cloud record is applied: nothing lands, the
// load is told as failed and the menu is not reloaded as if it had worked.
TEST(CloudSurroundings, StoreFailingWhileTheRecordIsAppliedLandsNothingAndIsTold) {
    CloudWorld w;
    put(w.file, laterRecord());
    const fs::path file = w.tmp / "progress.db";
    {
        SqliteStore disk(file);
        firstRunInitialisation(disk);
        disk.setInt(keys::Day, 12);
    }
    test::FullDisk full;
    SqliteStore disk(file);
    std::vector<std::string> failures;
    disk.setErrorHandler([&](const std::string& m) { failures.push_back(m); });
    w.progress = &disk;
    w.start();
    const auto before = disk.all();
    w.invoke("Prepare");
    w.run(0.2);
    full.fill();
    w.invoke("Load");
    full.empty();
    EXPECT_TRUE(w.logged(LogLevel::Warning,
                         "Cloud save record not applied: the progress store could not be written; progress left "
                         "unchanged"));
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(w.shown("ErrorLoad"));
    EXPECT_EQ(w.loader.loads, 0);
    EXPECT_EQ(disk.all(), before);
    w.scene.reset();  // before the store it plays on
}

// A linked cloud folder is the player's own choice of where saved games go.
TEST(CloudSurroundings, LinkedCloudFolderIsFollowedAndToldInTheLog) {
    CloudWorld w;
    const fs::path synced = w.tmp / "synced";
    put(synced / "Ulvaro_save.sav", laterRecord());
    fs::create_directory_symlink(synced, w.cloud);
    w.start();
    EXPECT_TRUE(w.logged(LogLevel::Info, "Local games service: saved games in " + w.cloud.string() + ", a link to " +
                                             fs::canonical(synced).string()));
    w.invoke("Prepare");
    w.run(0.2);
    w.invoke("Load");
    EXPECT_EQ(w.loader.loads, 1);
    EXPECT_EQ(w.store.getInt(keys::Day), 99);
    EXPECT_EQ(w.store.getInt(keys::Money), 123456);

    w.store.setInt(keys::Day, 100);
    w.invoke("Test_Save");
    w.run(0.2);
    EXPECT_EQ(slurp(synced / "Ulvaro_save.sav"), record::build(w.store));
    EXPECT_TRUE(fs::is_symlink(w.cloud));
}

}  // namespace
}  // namespace ulvaro
