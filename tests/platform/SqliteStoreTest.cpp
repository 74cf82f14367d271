#include "platform/SqliteStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <thread>

#include "platform/TestTempDir.h"
#include "support/FullDisk.h"

namespace ulvaro {
namespace {

using test::TempDir;

// The table of the game's progress file as SQLite keeps its statement, written
// out here on purpose: files made before the game marked them hold exactly
// this, so the game's own copy may not change unnoticed.
constexpr const char* kSchemaForTests =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('integer', 'text')),"
    " value ANY NOT NULL,"
    " CHECK (typeof(value) = type)"
    ") STRICT, WITHOUT ROWID";

// The history's table of the second version, as SQLite keeps its statement.
constexpr const char* kCallsSecondForTests =
    "CREATE TABLE calls ( id INTEGER PRIMARY KEY, date TEXT NOT NULL, mode INTEGER NOT NULL, course INTEGER NOT NULL,"
    " seed INTEGER NOT NULL, content TEXT NOT NULL, conditions TEXT NOT NULL, outcome TEXT NOT NULL,"
    " result INTEGER NOT NULL CHECK (result IN (-1, 0, 1)), money_before INTEGER NOT NULL,"
    " money_after INTEGER NOT NULL, game_seconds REAL NOT NULL, steps INTEGER NOT NULL, controls TEXT NOT NULL,"
    " start TEXT NOT NULL, debrief TEXT NOT NULL, samples BLOB NOT NULL) STRICT";

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// Runs SQL on the file with a plain connection, as a tool beside the game would.
std::string rawSql(const std::filesystem::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    std::string out;
    char* err = nullptr;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** vals, char**) {
            for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += vals[i] ? vals[i] : "NULL";
            return 0;
        },
        &out, &err);
    EXPECT_EQ(err, nullptr) << err;
    sqlite3_free(err);
    sqlite3_close(db);
    return out;
}

std::string storeErrorOf(const std::filesystem::path& p) {
    try {
        SqliteStore s(p);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SqliteStore, KeepsBothTypesAcrossReopen) {
    TempDir dir;
    const auto file = dir / "progress.db";
    // Keys and texts that would break SQL built from strings.
    const std::string nasty = "x'); DROP TABLE preferences; --";
    const std::string withNul("a\0b", 3);
    {
        SqliteStore s(file);
        s.setInt("Money", -5);
        s.setInt("Max", std::numeric_limits<std::int32_t>::max());
        s.setInt("Min", std::numeric_limits<std::int32_t>::min());
        s.setString("DeathRecord", "01:02");
        s.setString(nasty, nasty);
        s.setString("Cyrillic", "\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C");
        s.setString("Nul", withNul);
        s.setString("Empty", "");
        s.setInt("Money", 7);  // replaces
        EXPECT_TRUE(s.ok());
    }
    SqliteStore s(file);
    EXPECT_EQ(s.getInt("Money"), 7);
    EXPECT_EQ(s.getInt("Max"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(s.getInt("Min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(s.getString("DeathRecord"), "01:02");
    EXPECT_EQ(s.getString(nasty), nasty);
    EXPECT_EQ(s.getString("Cyrillic"), "\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C");
    EXPECT_EQ(s.getString("Nul"), withNul);
    EXPECT_TRUE(s.hasKey("Empty"));
    // Absent keys and the other type read as nothing.
    EXPECT_EQ(s.getInt("Absent"), 0);
    EXPECT_EQ(s.getString("Absent"), "");
    EXPECT_FALSE(s.hasKey("Absent"));
    EXPECT_EQ(s.getString("Money"), "");
    EXPECT_EQ(s.getInt("DeathRecord"), 0);
    // A key may change type.
    s.setString("Money", "lots");
    EXPECT_EQ(s.getInt("Money"), 0);
    EXPECT_EQ(s.getString("Money"), "lots");
    EXPECT_EQ(s.all().size(), 8u);
    EXPECT_EQ(s.all().at("Max"), PreferenceStore::Value(std::numeric_limits<std::int32_t>::max()));
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.lastError(), "");
}

// The browser keeps its progress as these images: one file that opens as the
// store with every commit in it, though the commits still sit in the WAL.
TEST(SqliteStore, ImageIsTheWholeStoreWithItsLastCommit) {
    TempDir dir;
    SqliteStore s(dir / "progress.db");
    const std::int64_t before = s.changes();
    s.setInt("Money", 40);
    s.writeAll({{"Day", PreferenceStore::Value(3)}, {"Name", PreferenceStore::Value(std::string("Ann"))}});
    EXPECT_GT(s.changes(), before);
    const std::int64_t after = s.changes();
    EXPECT_EQ(s.getInt("Money"), 40);
    EXPECT_EQ(s.changes(), after);  // reads change nothing
    const std::vector<unsigned char> image = s.image();
    ASSERT_GT(image.size(), 100u);
    const auto copy = dir / "copy" / "progress.db";
    std::filesystem::create_directories(copy.parent_path());
    writeBytes(copy, std::string(image.begin(), image.end()));
    SqliteStore reopened(copy);
    EXPECT_EQ(reopened.getInt("Money"), 40);
    EXPECT_EQ(reopened.getInt("Day"), 3);
    EXPECT_EQ(reopened.getString("Name"), "Ann");
}

TEST(SqliteStore, DeleteAllEmptiesTheFileForGood) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        SqliteStore s(file);
        s.writeAll({{"Money", 5}, {"DeathRecord", std::string("-")}});
        s.deleteAll();
        EXPECT_TRUE(s.all().empty());
        s.save();
    }
    SqliteStore s(file);
    EXPECT_TRUE(s.all().empty());
    EXPECT_FALSE(s.hasKey("Money"));
}

// A disk that fills up during a batch. The store stops at the first
// failure: nothing it would write afterwards can land, so no value made from
// a failed read ever does.
TEST(SqliteStore, AFailedWriteLandsNothingIsReportedOnceAndStopsTheStore) {
    TempDir dir;
    test::FullDisk disk;
    const auto file = dir / "progress.db";
    { SqliteStore(file).setInt("Money", 5); }

    std::vector<std::string> reported;
    {
        SqliteStore s(file);
        s.setErrorHandler([&](const std::string& m) { reported.push_back(m); });
        disk.fill();
        EXPECT_FALSE(s.writeAll({{"Money", 99}, {"A", 1}, {"Poison", 1}, {"B", std::string("b")}}));
        disk.empty();
        EXPECT_FALSE(s.ok());
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("disk is full"), std::string::npos) << reported[0];
        EXPECT_NE(reported[0].find(file.string()), std::string::npos) << reported[0];
        EXPECT_EQ(s.lastError(), reported[0]);
        EXPECT_EQ(s.lastError(), "progress store " + file.string() + ": " + s.reason());
        EXPECT_EQ(s.getInt("Money"), 5);
        EXPECT_FALSE(s.hasKey("A"));

        // Reads go on; writes are refused without another report.
        EXPECT_FALSE(s.writeAll({{"C", 3}, {"D", 4}}));
        s.setInt("E", 5);
        s.setString("F", "f");
        s.deleteAll();
        EXPECT_FALSE(s.ok());
        EXPECT_EQ(reported.size(), 1u);
        EXPECT_EQ(s.getInt("Money"), 5);
    }
    // A new start works again.
    SqliteStore s(file);
    EXPECT_TRUE(s.ok());
    EXPECT_EQ(s.all(), (std::map<std::string, PreferenceStore::Value>{{"Money", 5}}));
    EXPECT_TRUE(s.writeAll({{"C", 3}, {"D", 4}}));
    EXPECT_EQ(s.getInt("D"), 4);
}

CallRow callOf(int n) {
    CallRow r;
    r.date = "2026-12-24T10:00:0" + std::to_string(n % 10) + "+01:00";
    r.mode = n % 3;
    r.course = n % 6 - 1;
    r.seed = (std::uint64_t{1} << 62) + static_cast<std::uint64_t>(n);
    r.content = "0.1.0 data 1234abcd";
    r.conditions = n % 2 ? "Infarct+Bleeding" : "none";
    r.outcome = "hospital";
    r.result = n % 2 ? 1 : -1;
    r.moneyBefore = -7;
    r.moneyAfter = std::numeric_limits<std::int32_t>::max();
    r.gameSeconds = 182.5 + n;
    r.steps = 9000 + n;
    r.controls = "12 ChooseState 3\n40 x'); DROP TABLE calls; --\n";
    r.start = "speed 1\n";
    r.debrief = "\xD0\x94 " + std::to_string(n);
    r.samples = std::string("\0\x01\xff", 3) + std::to_string(n);
    return r;
}

// The history of calls: kept whole, listed newest first page by page without
// their long parts, counted by conditions and result, and cut down to the
// newest calls the player wants kept; across a reopening too.
TEST(SqliteStore, KeepsTheHistoryOfCalls) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        SqliteStore s(file);
        for (int n = 1; n <= 7; ++n) {
            CallRow row = callOf(n);
            ASSERT_TRUE(s.keepCall(row, 0));
            EXPECT_EQ(row.id, n);
        }
        // The preferences are not touched by the history.
        EXPECT_TRUE(s.all().empty());
    }
    SqliteStore s(file);
    EXPECT_EQ(s.callCount(), 7);
    const std::vector<CallRow> page = s.calls(2, 3);
    ASSERT_EQ(page.size(), 3u);
    for (std::size_t i = 0; i < page.size(); ++i) {
        const CallRow want = callOf(5 - static_cast<int>(i));
        EXPECT_EQ(page[i].id, 5 - static_cast<int>(i));
        EXPECT_EQ(page[i].date, want.date);
        EXPECT_EQ(page[i].seed, want.seed);
        EXPECT_EQ(page[i].course, want.course);
        EXPECT_EQ(page[i].moneyBefore, -7);
        EXPECT_EQ(page[i].moneyAfter, want.moneyAfter);
        EXPECT_EQ(page[i].gameSeconds, want.gameSeconds);
        EXPECT_EQ(page[i].steps, want.steps);
        EXPECT_TRUE(page[i].controls.empty() && page[i].samples.empty()) << "a listing reads no logs";
    }
    EXPECT_EQ(s.calls(6, 5).size(), 1u);
    EXPECT_TRUE(s.calls(7, 5).empty());

    const std::optional<CallRow> whole = s.call(4);
    ASSERT_TRUE(whole);
    const CallRow want = callOf(4);
    EXPECT_EQ(whole->controls, want.controls);
    EXPECT_EQ(whole->start, want.start);
    EXPECT_EQ(whole->debrief, want.debrief);
    EXPECT_EQ(whole->samples, want.samples);
    EXPECT_FALSE(s.call(99));

    const std::vector<CallGroup> groups = s.callGroups();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].conditions, "Infarct+Bleeding");
    EXPECT_EQ(groups[0].result, 1);
    EXPECT_EQ(groups[0].calls, 4);
    EXPECT_EQ(groups[1].conditions, "none");
    EXPECT_EQ(groups[1].calls, 3);

    // Keeping the newest three drops the oldest, and numbers go on rising.
    CallRow eighth = callOf(8);
    ASSERT_TRUE(s.keepCall(eighth, 3));
    EXPECT_EQ(eighth.id, 8);
    EXPECT_EQ(s.callCount(), 3);
    EXPECT_EQ(s.calls(0, 10).back().id, 6);
    EXPECT_FALSE(s.call(5));

    // A practice branch keeps its call and moment, and counts for nothing in the totals.
    CallRow branch = callOf(1);
    branch.parent = 7;
    branch.takenAt = 30.016666;
    ASSERT_TRUE(s.keepCall(branch, 0));
    EXPECT_EQ(s.calls(0, 1).at(0).parent, 7);
    EXPECT_EQ(s.calls(0, 1).at(0).takenAt, 30.016666);
    EXPECT_EQ(s.call(branch.id)->parent, 7);
    EXPECT_EQ(s.call(7)->parent, 0);
    const std::vector<CallGroup> own = s.callGroups();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].conditions, "Infarct+Bleeding");
    EXPECT_EQ(own[0].calls, 1);
    EXPECT_TRUE(s.ok());
}

// A call that cannot be written lands nothing of itself and stops the store,
// as any failed write does.
// The History's listing, in the file as in memory: each call of its own
// newest first, its branches under it oldest first, a branch's branches under
// it; a branch whose call is gone, or that claims a call not older than
// itself (an edited row), stands on its own; pages cut the same order.
TEST(SqliteStore, ListsPracticeBranchesUnderTheirCalls) {
    TempDir dir;
    SqliteStore file(dir / "progress.db");
    MemoryCallHistory memory;
    // The call each row is a branch of, in the order kept (ids 1 to 9); 0 for a call of its own.
    const std::int64_t parents[] = {0, 0, 1, 3, 2, 0, 1, 99, 10};
    for (CallHistory* h : {static_cast<CallHistory*>(&file), static_cast<CallHistory*>(&memory)}) {
        for (const std::int64_t parent : parents) {
            CallRow row = callOf(static_cast<int>(parent));
            row.parent = parent;
            row.takenAt = parent ? 30 : 0;
            ASSERT_TRUE(h->keepCall(row, 0));
        }
        std::vector<std::int64_t> ids;
        for (const CallRow& r : h->listing(0, 20)) ids.push_back(r.id);
        EXPECT_EQ(ids, (std::vector<std::int64_t>{9, 8, 6, 2, 5, 1, 3, 4, 7}));
        ids.clear();
        for (const CallRow& r : h->listing(2, 4)) {
            ids.push_back(r.id);
            EXPECT_TRUE(r.controls.empty() && r.samples.empty()) << "a listing holds no long parts";
        }
        EXPECT_EQ(ids, (std::vector<std::int64_t>{6, 2, 5, 1}));
        EXPECT_TRUE(h->listing(9, 5).empty());
        EXPECT_EQ(h->listing(4, 1).at(0).parent, 2);
    }
}

TEST(SqliteStore, ACallThatCannotBeKeptLandsNothing) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        SqliteStore s(file);
        CallRow row = callOf(1);
        ASSERT_TRUE(s.keepCall(row, 0));
    }
    {
        test::FullDisk disk;
        SqliteStore s(file);
        std::vector<std::string> reported;
        s.setErrorHandler([&](const std::string& m) { reported.push_back(m); });
        CallRow second = callOf(2);
        disk.fill();
        EXPECT_FALSE(s.keepCall(second, 1, {{"Money", 90}}));  // the pay, the call and the pruning: none stays
        disk.empty();
        EXPECT_FALSE(s.ok());
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_NE(reported[0].find("disk is full"), std::string::npos) << reported[0];
        CallRow third = callOf(3);
        EXPECT_FALSE(s.keepCall(third, 0));
    }
    EXPECT_EQ(rawSql(file, "SELECT group_concat(id) FROM calls"), "1");
    EXPECT_EQ(rawSql(file, "SELECT count(*) FROM preferences WHERE key = 'Money'"), "0");
}

TEST(SqliteStore, RefusesFilesThatAreNotAStoreAndLeavesThemAlone) {
    TempDir dir;
    std::string random(4096, '\0');
    std::mt19937 gen(5);
    for (char& ch : random) ch = static_cast<char>(gen());

    // A real store cut to half its length.
    const auto whole = dir / "whole.db";
    {
        SqliteStore s(whole);
        std::vector<PreferenceStore::Write> batch;
        for (int i = 0; i < 300; ++i) batch.push_back({"Key" + std::to_string(i), std::string(100, 'v')});
        s.writeAll(batch);
    }
    const std::string full = readBytes(whole);
    ASSERT_GT(full.size(), 8192u);
    const std::string truncated = full.substr(0, full.size() / 2 + 100);

    const std::pair<const char*, std::string> cases[] = {
        {"random.db", random},
        {"text.db", "not a database at all\n"},
        {"truncated.db", truncated},
        {"header-only.db", full.substr(0, 100)},
    };
    for (const auto& [name, bytes] : cases) {
        const auto file = dir / name;
        writeBytes(file, bytes);
        const std::string message = storeErrorOf(file);
        EXPECT_NE(message.find(file.string()), std::string::npos) << name << ": " << message;
        EXPECT_EQ(readBytes(file), bytes) << name;
        EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal")) << name;
    }
    const auto folder = dir / "folder.db";
    std::filesystem::create_directory(folder);
    EXPECT_NE(storeErrorOf(folder).find(folder.string()), std::string::npos);
}

// SQLite files the game did not make, or that a later version made, are
// recognised before anything writes to them: refused naming the file, byte
// for byte as they were, with nothing left beside them.
TEST(SqliteStore, RecognisesItsOwnFilesAndLeavesEveryOtherOneAsItWas) {
    TempDir dir;
    const std::string ours = std::string(kSchemaForTests);
    const std::string mark = std::to_string(SqliteStore::kApplicationId);
    const struct {
        const char* name;
        std::string sql;
        const char* message;
    } cases[] = {
        {"notes.db", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes (text) VALUES ('hi')",
         "is not a progress store (another program's database)"},
        {"notes-wal.db",
         "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi')",
         "is not a progress store (another program's database)"},
        {"same-table-other-mark.db", "PRAGMA application_id = 7; " + ours,
         "is not a progress store (another program's database)"},
        {"unmarked-other-shape.db", "CREATE TABLE preferences (key TEXT PRIMARY KEY, value)",
         "is not a progress store (another program's database)"},
        {"later-version.db",
         "PRAGMA application_id = " + mark + "; PRAGMA user_version = 4; " + ours + "; CREATE TABLE calls (id)",
         "was made by a later version of the game (progress file version 4)"},
        {"our-version-other-history.db",
         "PRAGMA application_id = " + mark + "; PRAGMA user_version = 2; " + ours + "; CREATE TABLE calls (id)",
         "is not a usable progress store (its tables are not the game's)"},
        {"our-mark-other-tables.db", "PRAGMA application_id = " + mark + "; PRAGMA user_version = 1; " + ours +
                                         "; CREATE TABLE extra (id)",
         "is not a usable progress store (its tables are not the game's)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        rawSql(file, c.sql);
        const std::string bytes = readBytes(file);
        const std::string message = storeErrorOf(file);
        EXPECT_EQ(message, file.string() + " " + c.message + "; it was left as it is");
        EXPECT_TRUE(readBytes(file) == bytes) << "the file changed";
        for (const char* sidecar : {"-wal", "-shm", "-journal", ".lock"})
            EXPECT_FALSE(std::filesystem::exists(file.string() + sidecar)) << sidecar;
    }
}

// A progress file of the game's own mark and tables that also holds what the
// game never makes (a trigger that empties the money as soon as anything is
// written, a view, an index, the statistics of ANALYZE) is refused like any
// foreign file, read-only and byte for byte, for playing and for looking at.
TEST(SqliteStore, RefusesItsOwnFileWithTriggersViewsOrAnythingElseAdded) {
    TempDir dir;
    const struct {
        const char* name;
        const char* sql;
    } cases[] = {
        {"trigger.db",
         "CREATE TRIGGER robbed AFTER UPDATE ON preferences BEGIN "
         "UPDATE preferences SET value = 0 WHERE key = 'Money'; DELETE FROM calls; END"},
        {"temp-looking-trigger.db", "CREATE TRIGGER t BEFORE INSERT ON calls BEGIN SELECT 1; END"},
        {"view.db", "CREATE VIEW money AS SELECT value FROM preferences WHERE key = 'Money'"},
        {"index.db", "CREATE INDEX by_date ON calls (date)"},
        {"analyzed.db", "ANALYZE"},
        {"extra-table.db", "CREATE TABLE notes (text TEXT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        {
            SqliteStore s(file);
            s.setInt("Money", 500);
            CallRow row = callOf(1);
            ASSERT_TRUE(s.keepCall(row, 0));
        }
        rawSql(file, c.sql);
        const std::string bytes = readBytes(file);
        const std::string message = storeErrorOf(file);
        EXPECT_NE(message.find(file.string() + " is not a usable progress store ("), std::string::npos) << message;
        EXPECT_NE(message.find("; it was left as it is"), std::string::npos) << message;
        try {
            SqliteStore(file, SqliteStore::kLockWait, SqliteStore::Access::Read);
            ADD_FAILURE() << "looked at";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a usable progress store"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(readBytes(file) == bytes) << "the file changed";
        EXPECT_EQ(rawSql(file, "SELECT value FROM preferences WHERE key = 'Money'"), "500");
        for (const char* sidecar : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(file.string() + sidecar)) << sidecar;
    }
    EXPECT_NE(storeErrorOf(dir / "trigger.db").find("it holds triggers, views or other things the game did not make"),
              std::string::npos);
}

// A history whose ids were edited to the ends of their range (or below 1) is
// numbered 1, 2, ... again in its order as the game opens it, so that new
// calls still come newest and the newest are the ones kept; looking at it
// only reads it as it stands.
TEST(SqliteStore, AHistoryEditedToTheEndsOfItsIdsIsNumberedAgain) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        SqliteStore s(file);
        for (int n = 1; n <= 4; ++n) {
            CallRow row = callOf(n);
            ASSERT_TRUE(s.keepCall(row, 0));
        }
    }
    rawSql(file, "UPDATE calls SET id = -7 WHERE id = 1; UPDATE calls SET id = 9223372036854775807 WHERE id = 4; "
                 "UPDATE calls SET id = 5 WHERE id = 2");
    {
        SqliteStore looked(file, SqliteStore::kLockWait, SqliteStore::Access::Read);
        const auto rows = looked.calls(0, 10);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows.front().id, 9223372036854775807);
        EXPECT_EQ(rows.back().id, -7);
        ASSERT_TRUE(looked.call(-7));
        EXPECT_EQ(looked.call(-7)->seed, callOf(1).seed);
    }
    SqliteStore s(file);
    std::vector<std::int64_t> ids;
    std::vector<std::uint64_t> seeds;
    for (const CallRow& r : s.calls(0, 10)) {
        ids.push_back(r.id);
        seeds.push_back(r.seed);
    }
    EXPECT_EQ(ids, (std::vector<std::int64_t>{4, 3, 2, 1}));
    EXPECT_EQ(seeds, (std::vector<std::uint64_t>{callOf(4).seed, callOf(2).seed, callOf(3).seed, callOf(1).seed}));
    // The next call is the newest, and keeping three keeps it.
    CallRow fifth = callOf(5);
    ASSERT_TRUE(s.keepCall(fifth, 3));
    EXPECT_EQ(fifth.id, 5);
    ids.clear();
    for (const CallRow& r : s.calls(0, 10)) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{5, 4, 3}));
}

// A file the game makes carries its mark and version from the start; one it
// made before it marked its files (exactly its table) is kept and marked.
TEST(SqliteStore, MarksItsNewFilesAndTakesOnItsUnmarkedOnes) {
    TempDir dir;
    const auto made = dir / "made.db";
    { SqliteStore(made).setInt("Money", 5); }
    EXPECT_EQ(rawSql(made, "PRAGMA application_id"), std::to_string(SqliteStore::kApplicationId));
    EXPECT_EQ(rawSql(made, "PRAGMA user_version"), "3");
    EXPECT_EQ(rawSql(made, "PRAGMA journal_mode"), "wal");

    const auto older = dir / "older.db";
    rawSql(older, "PRAGMA journal_mode = WAL; " + std::string(kSchemaForTests) +
                      "; INSERT INTO preferences VALUES ('Money', 'integer', 777)");
    {
        SqliteStore s(older);
        EXPECT_EQ(s.getInt("Money"), 777);
        s.setInt("Day", 3);
    }
    EXPECT_EQ(rawSql(older, "PRAGMA application_id"), std::to_string(SqliteStore::kApplicationId));
    EXPECT_EQ(rawSql(older, "PRAGMA user_version"), "3");
    EXPECT_EQ(rawSql(older, "SELECT value FROM preferences WHERE key = 'Day'"), "3");

    // A file of the first version (marked, no history yet) gains the table of
    // the calls and keeps its progress.
    const auto first = dir / "first.db";
    rawSql(first, "PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
                      "; PRAGMA user_version = 1; PRAGMA journal_mode = WAL; " + std::string(kSchemaForTests) +
                      "; INSERT INTO preferences VALUES ('Money', 'integer', 55)");
    {
        SqliteStore s(first);
        EXPECT_EQ(s.getInt("Money"), 55);
        CallRow row;
        row.date = "today";
        EXPECT_TRUE(s.keepCall(row, 0));
    }
    EXPECT_EQ(rawSql(first, "PRAGMA user_version"), "3");
    EXPECT_EQ(rawSql(first, "SELECT count(*) FROM calls"), "1");
    EXPECT_EQ(rawSql(first, "SELECT value FROM preferences WHERE key = 'Money'"), "55");

    // A file of the second version (history, no practice branches) keeps its
    // calls and gains the branches' columns, the same table a new file has.
    const auto second = dir / "second.db";
    rawSql(second, "PRAGMA application_id = " + std::to_string(SqliteStore::kApplicationId) +
                       "; PRAGMA user_version = 2; PRAGMA journal_mode = WAL; " + std::string(kSchemaForTests) + "; " +
                       kCallsSecondForTests +
                       "; CREATE INDEX calls_by_conditions ON calls (conditions, result)"
                       "; INSERT INTO calls VALUES (1, 'today', 0, 0, 5, 'c', 'Bleeding', 'home', 1, 5, 90, 60.5, "
                       "3630, '', 'speed 1', '', x'')"
                       "; INSERT INTO preferences VALUES ('Money', 'integer', 90)");
    {
        SqliteStore s(second);
        EXPECT_EQ(s.getInt("Money"), 90);
        ASSERT_EQ(s.callGroups().size(), 1u);
        EXPECT_EQ(s.call(1)->conditions, "Bleeding");
        CallRow branch;
        branch.parent = 1;
        branch.takenAt = 20;
        EXPECT_TRUE(s.keepCall(branch, 0));
        EXPECT_EQ(s.callGroups().size(), 1u) << "practice counts for nothing";
    }
    EXPECT_EQ(rawSql(second, "PRAGMA user_version"), "3");
    EXPECT_EQ(rawSql(second, "SELECT group_concat(quote(parent)) FROM calls"), "NULL,1");
    const std::string table = "SELECT sql FROM sqlite_schema WHERE name LIKE 'calls%' ORDER BY name";
    EXPECT_EQ(rawSql(second, table), rawSql(made, table));
    EXPECT_EQ(rawSql(first, table), rawSql(made, table));

    // An empty file is a new one; what a copy stopped while making a file left is cleared away.
    const auto empty = dir / "empty.db";
    writeBytes(empty, "");
    const std::string unfinished = empty.string() + ".new-a1b2c3";
    for (const char* suffix : {"", "-journal"}) writeBytes(unfinished + suffix, "half made");
    writeBytes(empty.string() + ".newer", "someone else's");
    { SqliteStore(empty).setInt("Money", 1); }
    EXPECT_EQ(rawSql(empty, "PRAGMA application_id"), std::to_string(SqliteStore::kApplicationId));
    for (const char* suffix : {"", "-journal"}) EXPECT_FALSE(std::filesystem::exists(unfinished + suffix)) << suffix;
    EXPECT_TRUE(std::filesystem::exists(empty.string() + ".newer"));
}

// Another program holding the file's write lock: opening waits a bounded
// time, then refuses with a clear message and leaves the file as it was. Once
// the game has the file, nobody else can write (or read) it in between, so no
// purchase or result can be half written by a lock that times out.
TEST(SqliteStore, AnotherProgramsLockIsWaitedForABoundedTimeAndCannotCutIn) {
    TempDir dir;
    const auto file = dir / "progress.db";
    { SqliteStore(file).writeAll({{"Money", 100000}, {"IVL", 1}}); }
    const std::string bytes = readBytes(file);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto start = std::chrono::steady_clock::now();
    std::string refused;
    try {
        SqliteStore s(file, std::chrono::milliseconds(200));
    } catch (const StoreError& e) {
        refused = e.what();
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(refused, file.string() +
                           " is in use by another running copy of the game or another program (still locked after "
                           "200 ms)");
    EXPECT_GE(waited, std::chrono::milliseconds(150));
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_TRUE(readBytes(file) == bytes);

    // A program that lets go of the file within the wait is simply waited for.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    std::optional<SqliteStore> s;
    EXPECT_NO_THROW(s.emplace(file));
    release.join();
    ASSERT_TRUE(s);
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_NE(sqlite3_exec(other, "SELECT count(*) FROM preferences", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(s->writeAll({{"IVL", 2}, {"Money", 99750}}));
    EXPECT_TRUE(s->ok());
    s.reset();
    sqlite3_close(other);
    SqliteStore again(file);
    EXPECT_EQ(again.getInt("IVL"), 2);
    EXPECT_EQ(again.getInt("Money"), 99750);
}

// The lock is the database file's own, held from the opening on: there is no
// sidecar lock file to delete and no shared-memory file beside it.
TEST(SqliteStore, SecondRunningCopyIsRefusedByTheFileItself) {
    TempDir dir;
    const auto file = dir / "progress.db";
    {
        SqliteStore first(file);
        first.setInt("Money", 5);
        for (const char* sidecar : {".lock", "-shm", "-journal"})
            EXPECT_FALSE(std::filesystem::exists(file.string() + sidecar)) << sidecar;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string m;
            try {
                SqliteStore second(file, std::chrono::milliseconds(50));
            } catch (const StoreError& e) {
                m = e.what();
            }
            const bool right = m == file.string() +
                                        " is in use by another running copy of the game or another program "
                                        "(still locked after 50 ms)";
            ::_exit(right ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(first.getInt("Money"), 5);
    }
    SqliteStore again(file);  // free once the first copy has gone
    EXPECT_EQ(again.getInt("Money"), 5);
}

TEST(SqliteStore, CreatesItsFolderAndFollowsXdg) {
    TempDir dir;
    const auto file = dir / "deep/er/progress.db";
    { SqliteStore s(file); }
    EXPECT_TRUE(std::filesystem::is_regular_file(file));

    const std::string home = (dir / "home").string();
    ScopedEnv h("HOME", home.c_str());
    const std::filesystem::path fallback = dir / "home/.local/share/ulvaro/progress.db";
    {
        ScopedEnv x("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(SqliteStore::defaultPath(), "/srv/data/ulvaro/progress.db");
        EXPECT_EQ(SqliteStore::defaultDataDir(), "/srv/data/ulvaro");
    }
    for (const char* notAbsolute : {"relative/data", "", static_cast<const char*>(nullptr)}) {
        ScopedEnv x("XDG_DATA_HOME", notAbsolute);
        EXPECT_EQ(SqliteStore::defaultPath(), fallback) << (notAbsolute ? notAbsolute : "unset");
    }
}

// Needs a child process (not in the browser build under node).
#if GTEST_HAS_DEATH_TEST
// Opens the progress store as a player does and tells by its exit: 0 opened and
// written, 1 refused with the message on stderr. Root passes every permission
// check, so a root test run opens it as the unprivileged user "nobody".
bool becomePlayer() { return ::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0); }

[[noreturn]] void openAsPlayer(const std::optional<std::filesystem::path>& dataDir) {
    if (!becomePlayer()) std::_Exit(3);
    try {
        const auto store = openProgressStore(dataDir);
        store->setInt("Money", 1);
        std::_Exit(store->ok() && store->getInt("Money") == 1 ? 0 : 2);
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::_Exit(1);
    }
}

std::string literally(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) out += '\\';
        out += ch;
    }
    return out;
}

TEST(SqliteStore, ProgressStoreThatCannotBeWrittenIsRefusedNamingItsFile) {
    namespace fs = std::filesystem;
    // The system's temporary folder, which "nobody" can reach, unlike a build folder may be.
    const ScopedEnv systemTemp("ULVARO_TEST_TMP", nullptr);
    TempDir dir;
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const pid_t probe = ::fork();
    ASSERT_GE(probe, 0);
    if (probe == 0) ::_exit(becomePlayer() && ::access(dir.path().c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(probe, &status, 0), probe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        GTEST_SKIP() << "an unprivileged user cannot reach " << dir.path();
    // A folder the player may write, as root hands it to "nobody".
    auto playersFolder = [&](const char* name) {
        const fs::path p = dir / name;
        fs::create_directory(p);
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(p.c_str(), 65534, 65534), 0);
        }
        return p;
    };

    writeBytes(dir / "plain-file", "x");
    const fs::path locked = dir / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
    // A store the player may read but not write, in a folder they may write.
    const fs::path readOnly = playersFolder("read-only");
    { SqliteStore(readOnly / "progress.db").setInt("Money", 5); }
    for (const char* side : {".lock", "-wal", "-shm"}) fs::remove(readOnly / (std::string("progress.db") + side));
    fs::permissions(readOnly / "progress.db", fs::perms::owner_read | fs::perms::others_read);

    const fs::path refused[] = {dir / "plain-file" / "ulvaro", "/proc/self/ulvaro", locked, readOnly};
    for (const fs::path& folder : refused) {
        EXPECT_EXIT(openAsPlayer(folder), testing::ExitedWithCode(1), literally((folder / "progress.db").string()))
            << folder;
    }
    EXPECT_EXIT(openAsPlayer(readOnly), testing::ExitedWithCode(1), "cannot be written \\(read-only\\)");
    EXPECT_EQ(rawSql(readOnly / "progress.db", "SELECT value FROM preferences WHERE key = 'Money'"), "5");

    EXPECT_EXIT(openAsPlayer(playersFolder("fine")), testing::ExitedWithCode(0), "");
    // Without a folder given, the default one: here under XDG_DATA_HOME.
    const fs::path xdg = playersFolder("xdg");
    ScopedEnv x("XDG_DATA_HOME", xdg.c_str());
    EXPECT_EXIT(openAsPlayer(std::nullopt), testing::ExitedWithCode(0), "");
    EXPECT_TRUE(fs::is_regular_file(xdg / "ulvaro" / "progress.db"));
    fs::remove_all(xdg / "ulvaro");
    fs::permissions(xdg, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EXIT(openAsPlayer(std::nullopt), testing::ExitedWithCode(1),
                literally((xdg / "ulvaro" / "progress.db").string()));
    for (const fs::path& p : {locked, xdg}) fs::permissions(p, fs::perms::owner_all);
}

#endif  // GTEST_HAS_DEATH_TEST

// The game is killed at random moments while it writes; every write it was
// told had landed must be there afterwards, in a sound file.
TEST(SqliteStore, KilledWriterLosesNoAcknowledgedWrite) {
    TempDir dir;
    const auto file = dir / "progress.db";
    std::mt19937 gen(11);
    int next = 0;
    std::vector<int> acknowledged;
    for (int round = 0; round < 10; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            try {
                SqliteStore s(file);
                for (int i = next;; ++i) {
                    const std::string key = "k" + std::to_string(i);
                    if (i % 2)
                        s.writeAll({{key, i}, {"last", i}});
                    else {
                        s.setInt(key, i);
                        s.setInt("last", i);
                    }
                    if (!s.ok()) ::_exit(3);
                    if (::write(fds[1], &i, sizeof i) != sizeof i) ::_exit(4);
                }
            } catch (...) {
                ::_exit(2);
            }
        }
        ::close(fds[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(gen)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        std::vector<int> acked;
        int v;
        while (::read(fds[0], &v, sizeof v) == sizeof v) acked.push_back(v);
        ::close(fds[0]);

        ASSERT_EQ(rawSql(file, "PRAGMA integrity_check"), "ok") << "round " << round;
        SqliteStore s(file);
        acknowledged.insert(acknowledged.end(), acked.begin(), acked.end());
        for (int i : acknowledged) ASSERT_EQ(s.getInt("k" + std::to_string(i)), i) << "round " << round;
        if (!acked.empty()) {
            EXPECT_GE(s.getInt("last"), acked.back());
            next = acked.back() + 1;
        }
    }
    EXPECT_FALSE(acknowledged.empty());
}

}  // namespace
}  // namespace ulvaro
