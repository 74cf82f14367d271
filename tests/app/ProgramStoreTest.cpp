// The program and its progress file when things go wrong: a disk that fails
// during play, texts of any length from the file or the cloud, scripts that
// are no files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <fstream>

#include "Program.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;

// A new player's progress file, past the first launch.
void newPlayer(const fs::path& data) {
    fs::create_directories(data);
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
}

// Spoils the file behind the game's back, as a failing disk or an old cloud load would.
void spoil(const fs::path& data, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A run whose files may not grow beyond 256 KiB, as a system's limit (or a
// disk's largest file) cuts them: on a store that holds a text of 1 MiB, the
// call's pay (whose row keeps everything the call started from) is the first
// write that cannot land.
Played playCut(const Play& p) {
    {
        SqliteStore store(p.data / "progress.db");
        store.setString("Pad", std::string(1 << 20, 'p'));
    }
    display();  // started before the limit: it is not the program's
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit cut = was;
    cut.rlim_cur = 256 * 1024;
    auto* const before = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &cut);
    Played run = play(p, "failing");
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, before);
    return run;
}

// The tutorial call to its result, where the call is paid.
const char* const kCallToResult =
    "0.5 LoadLevel 0\n3.5 close Welcome\n3.5 AmiodarTutorial\n3.6 close AmiodaronTutorial\n3.6 unPause\n"
    "3.8 show VenoznDostup\n4.0 show Amiodaron\n4.1 close HomeTutorial\n4.2 unPause\n4.5 ChooseHome\n"
    "4.9 ChooseState 3\n5.3 Diagnos\n";

}  // namespace

// A disk that fails during play: the write of the call's pay is refused. The
// player is told at once over the call, in their language, with the file and
// the reason; the call is not paid, and the program ends with status 1.
TEST(ProgramStore, AWriteThatFailsDuringPlayIsToldAndNothingIsPaid) {
    const struct {
        const char* lang;
        std::vector<std::string> texts;
    } cases[] = {
        {"en",
         {"Your progress is not being saved", "This call was not paid: the progress file cannot keep it.",
          "Play on without saving"}},
        {"ru", {"Прогресс не сохраняется", "Этот вызов не оплачен: файл прогресса не может его сохранить."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        Play p;
        p.data = scratch(std::string("store_failing_") + c.lang);
        newPlayer(p.data);
        p.lang = c.lang;
        p.seed = 3;
        p.script = kCallToResult;
        const Played run = playCut(p);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::string file = (p.data / "progress.db").string();
        EXPECT_NE(run.err.find("ulvaro: progress store " + file + ": "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the disk could not read or write it"), std::string::npos) << run.err;
        EXPECT_FALSE(run.widgets("panel", "StoreFailure").empty());
        for (const std::string& text : c.texts) EXPECT_TRUE(run.has(text)) << text;
        EXPECT_TRUE(run.object("NotPaid") && (*run.object("NotPaid"))["drawn"].yes());
        bool named = false, unpaid = false;
        for (const Json* w : run.widgets("text")) {
            named = named || (*w)["text"].str().find(file) != std::string::npos;
            unpaid = unpaid || (*w)["text"].str().find(": 5$") != std::string::npos;
        }
        EXPECT_TRUE(named) << "the panel does not name the file";
        EXPECT_TRUE(unpaid) << "the money is not the new player's 5$";
        // Under the failure panel the result takes no clicks.
        for (const Json* b : run.widgets("button", "", "", "ToMenu")) EXPECT_FALSE((*b)["enabled"].yes());
        for (const std::string& f : coverageFaults(run)) ADD_FAILURE() << f;
    }
}

// A death-mode record of 17000 characters: in the file (as an older cloud load
// left it) the title draws it cut short; in a cloud saved game (17 KB, under
// the limit) the record is refused whole and the game plays on.
TEST(ProgramStore, TextsOfAnyLengthAreCutOrRefused) {
    Play p;
    p.data = scratch("store_long_text");
    newPlayer(p.data);
    spoil(p.data, "UPDATE preferences SET value = '" + std::string(17000, '9') + "' WHERE key = 'DeathRecord'");
    p.script = "0.3 ShowTitle\n";
    Played run = play(p, "title");
    ASSERT_EQ(run.status, 0) << run.err;
    bool cut = false;
    for (const Json* w : run.widgets("text")) {
        const std::string& t = (*w)["text"].str();
        if (t.rfind("Death-mode record: 999", 0) == 0) cut = t.size() < 100 && t.find("…") != std::string::npos;
    }
    EXPECT_TRUE(cut) << "the long death record is not cut short";

    std::string record;
    {
        SqliteStore store(p.data / "progress.db");
        store.setString(keys::DeathRecord, "-");
        record = record::build(store);
    }
    fs::create_directories(p.data / "cloud");
    std::ofstream(p.data / "cloud" / "Ulvaro_save.sav")
        << record.substr(0, record.rfind(' ') + 1) + std::string(17000, '7');
    p.script = "0.3 Prepare\n1.0 Load\n";
    run = play(p, "load");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Cloud save record refused, the one in memory kept: field 51"), std::string::npos)
        << run.err;
    p.script = "0.3 ShowTitle\n";
    run = play(p, "again");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Day 1"));
}

// Only a regular file of a sane size is a script: no endless device, no pipe
// that nobody writes, no folder.
TEST(ProgramStore, OnlyAFileIsAScript) {
    const fs::path dir = scratch("store_scripts");
    const fs::path pipe = dir / "pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string script;
        const char* reason;
    } cases[] = {
        {"/dev/zero", "is not a regular file"},
        {pipe.string(), "is not a regular file"},
        {dir.string(), "is a folder, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const Played run = launch({"--data-dir", (dir / "data").string(), "--script", c.script}, dir / "run");
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.script + ": " + c.reason), std::string::npos) << run.err;
    }
}

}  // namespace ulvaro::test
