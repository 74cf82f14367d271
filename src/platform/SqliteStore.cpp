#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace ulvaro {

namespace fs = std::filesystem;

namespace {

// The table as SQLite keeps its statement: what a file of the game must hold.
constexpr const char* kSchema =
    "CREATE TABLE preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('integer', 'text')),"
    " value ANY NOT NULL,"
    " CHECK (typeof(value) = type)"
    ") STRICT, WITHOUT ROWID";

// The finished calls, newest with the highest id; the long parts come last,
// so that a listing reads only the head of each row.
constexpr const char* kCallsSchema =
    "CREATE TABLE calls ("
    " id INTEGER PRIMARY KEY,"
    " date TEXT NOT NULL,"
    " mode INTEGER NOT NULL,"
    " course INTEGER NOT NULL,"
    " seed INTEGER NOT NULL,"
    " content TEXT NOT NULL,"
    " conditions TEXT NOT NULL,"
    " outcome TEXT NOT NULL,"
    " result INTEGER NOT NULL CHECK (result IN (-1, 0, 1)),"
    " money_before INTEGER NOT NULL,"
    " money_after INTEGER NOT NULL,"
    " game_seconds REAL NOT NULL,"
    " steps INTEGER NOT NULL,"
    " controls TEXT NOT NULL,"
    " start TEXT NOT NULL,"
    " debrief TEXT NOT NULL,"
    " samples BLOB NOT NULL"
    ") STRICT";
// Version 3 adds a call's practice branches: the call a branch was taken
// over from and the game time it was taken over at (both NULL for a call of
// its own). The table's statement is kept the way SQLite writes it after
// these columns are added, so a new file and a brought-up one read the same.
constexpr const char* kCallsBranches =
    "ALTER TABLE calls ADD COLUMN parent INTEGER; ALTER TABLE calls ADD COLUMN taken_at REAL";
const std::string kCallsSchemaNow =
    std::string(kCallsSchema).substr(0, std::string_view(kCallsSchema).rfind(") STRICT")) +
    ", parent INTEGER, taken_at REAL) STRICT";
// The totals by condition (of the calls of their own, practice counts for
// nothing) read this index alone, however long the history.
constexpr const char* kCallsIndex = "CREATE INDEX calls_by_conditions ON calls (conditions, result)";
constexpr const char* kCallsOwnIndex =
    "CREATE INDEX calls_own_by_conditions ON calls (conditions, result) WHERE parent IS NULL";
const std::string kCallsIndexNow = std::string("DROP INDEX calls_by_conditions; ") + kCallsOwnIndex;

constexpr const char* kSelect = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM preferences";
constexpr const char* kAll = "SELECT key, type, value FROM preferences ORDER BY key";

constexpr const char* kCallHead =
    "id, date, mode, course, seed, content, conditions, outcome, result, money_before, money_after, game_seconds, steps, "
    "parent, taken_at";
const std::string kCallInsert =
    "INSERT INTO calls (date, mode, course, seed, content, conditions, outcome, result, money_before, money_after, "
    "game_seconds, steps, controls, start, debrief, samples, parent, taken_at) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)";
constexpr const char* kCallComplete = "UPDATE calls SET steps = ?2, controls = ?3 WHERE id = ?1";
// Every call older than the newest ?1.
constexpr const char* kCallPrune =
    "DELETE FROM calls WHERE id <= (SELECT id FROM calls ORDER BY id DESC LIMIT 1 OFFSET ?1)";
const std::string kCallPage = std::string("SELECT ") + kCallHead + " FROM calls ORDER BY id DESC LIMIT ?2 OFFSET ?1";
// The History's order: each call of its own, newest first, followed by its
// branches depth first, oldest first (a path of their ids, each of 19 digits).
// A branch whose call is gone, or that is not newer than it (an edited row),
// stands on its own; so no chain of branches can loop. The calls of their own
// are read from their index and the branches (the rest) looked up one by one,
// so that no long part of a row is read but for the page's rows.
const std::string kCallListing =
    std::string("WITH RECURSIVE own(id) AS (SELECT id FROM calls WHERE parent IS NULL),"
                " branch(id, parent) AS (SELECT c.id, c.parent FROM (SELECT id FROM calls EXCEPT SELECT id FROM own) b"
                " JOIN calls c ON c.id = b.id),"
                " tree(id, root, path) AS (SELECT id, id, '' FROM own"
                " UNION ALL SELECT id, id, '' FROM branch WHERE parent >= id OR parent NOT IN (SELECT id FROM calls)"
                " UNION ALL SELECT b.id, t.root, t.path || printf('%019d', b.id) FROM branch b JOIN tree t"
                " ON b.parent = t.id AND b.id > b.parent) SELECT ") +
    kCallHead + " FROM (SELECT id, root, path FROM tree ORDER BY root DESC, path LIMIT ?2 OFFSET ?1) AS page"
                " JOIN calls USING (id) ORDER BY page.root DESC, page.path";
// Without a branch the History's order is the calls' own.
constexpr const char* kCallOwnCount = "SELECT count(*) FROM calls WHERE parent IS NULL";
const std::string kCallOne =
    std::string("SELECT ") + kCallHead + ", controls, start, debrief, samples FROM calls WHERE id = ?1";
constexpr const char* kCallCount = "SELECT count(*) FROM calls";
constexpr const char* kCallGroups =
    "SELECT conditions, result, count(*) FROM calls WHERE parent IS NULL GROUP BY conditions, result "
    "ORDER BY conditions, result";

// Every SQLite database starts with these 16 bytes.
constexpr std::array<char, 16> kMagic = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

// A file made by the game is first built under this name beside it.
constexpr const char* kCreating = ".new-";

// Resets a statement when leaving scope, so no read stays open and holds back the WAL.
struct Resetting {
    sqlite3_stmt* s;
    ~Resetting() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text64(s, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string side(const fs::path& file, const char* suffix) { return file.string() + suffix; }

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// What went wrong, in words a player can act on: a full disk, a file or folder
// that may only be read and a lock held elsewhere are named as such.
std::pair<StoreFault, std::string> describe(sqlite3* db) {
    if (!db) return {StoreFault::Other, "out of memory"};
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    const std::string message = sqlite3_errmsg(db);
    // The system's error only belongs to failures of the file itself.
    const bool io = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                    primary == SQLITE_READONLY;
    const int err = io ? sqlite3_system_errno(db) : 0;
    if (primary == SQLITE_FULL || err == ENOSPC || err == EDQUOT)
        return {StoreFault::Full, "the disk is full (" + message + ")"};
    if (primary == SQLITE_READONLY || err == EROFS || err == EACCES || err == EPERM)
        return {StoreFault::ReadOnly, "the file or its folder may only be read (" + message + ")"};
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return {StoreFault::Locked, "another program holds a lock on the file (" + message + ")"};
    if (io)
        return {StoreFault::Disk, "the disk could not read or write it (" + message +
                                      (err ? std::string(": ") + std::strerror(err) : std::string()) + ")"};
    return {StoreFault::Other, message};
}

std::string errnoWords(int err) {
    if (err == ENOSPC || err == EDQUOT) return "the disk is full";
    if (err == EROFS || err == EACCES || err == EPERM)
        return "the folder may only be read (" + std::string(std::strerror(err)) + ")";
    return std::strerror(err);
}

// Why a file cannot be opened, when its folder is the reason: a disk that is
// full or may only be read is named as such rather than as a failing file.
std::optional<std::string> folderTrouble(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
        return "its folder " + folder.string() + " may only be read (" + std::strerror(errno) + ")";
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) == 0 && vfs.f_bavail == 0)
        return "the disk of " + folder.string() + " is full";
    return std::nullopt;
}

// Whether a reader's index (32 KiB) cannot be made beside a file: its folder
// may only be read, or its disk has almost no room left.
bool noRoomBeside(const fs::path& file) {
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (::access(folder.c_str(), W_OK) != 0) return true;
    struct statvfs vfs {};
    return ::statvfs(folder.c_str(), &vfs) == 0 && vfs.f_bavail * vfs.f_frsize < (std::uint64_t{1} << 20);
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }
bool isDamaged(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

// The rows of a query of text columns; the result code of its last step.
int rows(sqlite3* db, const char* sql, std::vector<std::vector<std::string>>& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        std::vector<std::string>& row = out.emplace_back();
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            row.emplace_back(t ? t : "");
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What a file says it is: the header's application id and version, and
// everything its schema holds.
struct Identity {
    std::int32_t applicationId = 0;
    std::int32_t version = 0;
    std::vector<std::vector<std::string>> objects;  // type, name and statement, by type and name
};

// Reads only.
int readIdentity(sqlite3* db, Identity& id) {
    std::vector<std::vector<std::string>> app, version;
    int rc = rows(db, "PRAGMA application_id", app);
    if (rc == SQLITE_OK) rc = rows(db, "PRAGMA user_version", version);
    if (rc == SQLITE_OK)
        rc = rows(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY type, name", id.objects);
    if (rc != SQLITE_OK) return rc;
    id.applicationId = app.empty() ? 0 : static_cast<std::int32_t>(std::strtol(app[0][0].c_str(), nullptr, 10));
    id.version = version.empty() ? 0 : static_cast<std::int32_t>(std::strtol(version[0][0].c_str(), nullptr, 10));
    return SQLITE_OK;
}

// The schema of the first version: the preferences alone. A trigger, a view
// or anything else the game did not make is not the game's file.
bool hasFirstTables(const Identity& id) {
    return id.objects == std::vector<std::vector<std::string>>{{"table", "preferences", kSchema}};
}

// The schema of the second version: the preferences, the calls without branches and their index.
bool hasSecondTables(const Identity& id) {
    return id.objects == std::vector<std::vector<std::string>>{{"index", "calls_by_conditions", kCallsIndex},
                                                               {"table", "calls", kCallsSchema},
                                                               {"table", "preferences", kSchema}};
}

// The schema of the current version: the preferences, the calls with their branches, and the index of
// the calls of their own.
bool hasOurTables(const Identity& id) {
    return id.objects == std::vector<std::vector<std::string>>{{"index", "calls_own_by_conditions", kCallsOwnIndex},
                                                               {"table", "calls", kCallsSchemaNow},
                                                               {"table", "preferences", kSchema}};
}

// Whether a schema holds tables (and the game's own indexes) alone.
bool onlyTables(const Identity& id) {
    return std::all_of(id.objects.begin(), id.objects.end(), [](const auto& o) {
        return o[0] == "table" ||
               (o[0] == "index" && (o[1] == "calls_by_conditions" || o[1] == "calls_own_by_conditions"));
    });
}

// Whatever a file holds, the game's connection runs no trigger and no view
// of it, and no function its schema names.
int secure(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    return sqlite3_exec(db, "PRAGMA trusted_schema = OFF", nullptr, nullptr, nullptr);
}

// Reads a file's first bytes without opening it for writing. Throws when the
// file cannot be an SQLite database, so nothing ever touches it.
void checkHeader(const fs::path& file, const struct stat& st) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) throw StoreError(file.string() + " cannot be read: " + errnoWords(errno));
    std::array<char, kMagic.size()> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::read(fd, head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got < head.size() || head != kMagic || st.st_size < 512)
        throw StoreError(file.string() + " is not a progress store (not an SQLite database); it was left as it is");
}

// Sidecar files that a connection may make beside a file; those it made are
// removed again when the file is refused or only looked at.
struct Sidecars {
    explicit Sidecars(const fs::path& file) : wal(side(file, "-wal")), shm(side(file, "-shm")) {
        madeWal = !exists(wal);
        madeShm = !exists(shm);
    }
    void removeMade() const {
        struct stat st {};
        // A WAL that holds writes is never thrown away.
        if (madeWal && ::lstat(wal.c_str(), &st) == 0 && st.st_size == 0) ::unlink(wal.c_str());
        if (madeShm) ::unlink(shm.c_str());
    }
    std::string wal, shm;
    bool madeWal = false, madeShm = false;
};

void syncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return;
    ::fsync(dfd);
    ::close(dfd);
}

}  // namespace

int SqliteStore::openToRead(sqlite3** db) const {
    if (!unchanging_) return sqlite3_open_v2(file_.c_str(), db, SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
    std::string uri = "file:";
    for (const char c : fs::absolute(file_).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
            uri += hex;
        } else {
            uri += c;
        }
    }
    return sqlite3_open_v2((uri + "?immutable=1").c_str(), db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_EXRESCODE, nullptr);
}

SqliteStore::SqliteStore(const fs::path& file, std::chrono::milliseconds lockWait, Access access)
    : file_(file), lockWait_(lockWait), readOnly_(access == Access::Read) {
    if (readOnly_) {
        Found found = Found::New;
        try {
            found = recognise();
        } catch (const StoreError&) {
            // A disk that may only be read, or is full, has no room for the
            // index a reader keeps beside the file; a file with no journal
            // beside it (the game folds it back in as it closes) is then read
            // as it lies.
            struct stat wal {};
            const bool journal = ::stat(side(file_, "-wal").c_str(), &wal) == 0 && wal.st_size > 0;
            if (journal || !noRoomBeside(file_)) throw;
            unchanging_ = true;
            found = recognise();
        }
        if (found == Found::New) throw StoreError(file_.string() + ": no such progress file");
        if (found == Found::Empty) throw StoreError(file_.string() + " holds no progress (an empty file)");
        if (found != Found::Ours)
            throw StoreError(file_.string() + " keeps no history of calls yet (a file of an older version of the game)");
        openForReading();
        return;
    }
    const fs::path folder = file_.parent_path();
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec)
            throw StoreError("cannot create the folder " + folder.string() + " for " + file_.string() + ": " +
                             errnoWords(ec.value()));
    }
    Found found = recognise();
    if (found == Found::New || found == Found::Empty) {
        // Another copy starting at the same moment may have made it first.
        if (!create(found == Found::Empty)) {
            found = recognise();
            if (found == Found::New || found == Found::Empty) throw StoreError("cannot create " + file_.string());
        } else {
            found = Found::Ours;
        }
    }
    openForWriting(found);
    removeUnfinishedCreations();
}

std::string SqliteStore::inUse() const {
    return file_.string() + " is in use by another running copy of the game or another program (still locked after " +
           std::to_string(lockWait_.count()) + " ms)";
}

// Looks at an existing file through a connection that may only read: nothing
// of a file that is not the game's, or of a later version's, is changed.
SqliteStore::Found SqliteStore::recognise() const {
    struct stat st {};
    if (::stat(file_.c_str(), &st) != 0) {
        if (errno == ENOENT) return Found::New;
        throw StoreError(file_.string() + " cannot be read: " + errnoWords(errno));
    }
    if (!S_ISREG(st.st_mode)) throw StoreError(file_.string() + " is not a file");
    struct stat wal {};
    if (st.st_size == 0 && (::stat(side(file_, "-wal").c_str(), &wal) != 0 || wal.st_size == 0)) return Found::Empty;
    checkHeader(file_, st);

    const Sidecars sidecars(file_);
    sqlite3* db = nullptr;
    int rc = openToRead(&db);
    Identity id;
    if (rc == SQLITE_OK) rc = secure(db);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, static_cast<int>(lockWait_.count()));
        rc = readIdentity(db, id);
    }
    const std::string why = rc == SQLITE_OK ? std::string() : folderTrouble(file_).value_or(describe(db).second);
    sqlite3_close(db);
    sidecars.removeMade();

    const std::string kept = "; it was left as it is";
    if (isBusy(rc)) throw StoreError(inUse());
    if (isDamaged(rc)) throw StoreError(file_.string() + " is not a usable progress store (" + why + ")" + kept);
    if (rc != SQLITE_OK) throw StoreError(file_.string() + " cannot be opened: " + why + kept);
    if (id.applicationId == kApplicationId) {
        if (id.version > kSchemaVersion)
            throw StoreError(file_.string() + " was made by a later version of the game (progress file version " +
                             std::to_string(id.version) + ")" + kept);
        if (id.version == kSchemaVersion && hasOurTables(id)) return Found::Ours;
        if (id.version == 2 && hasSecondTables(id)) return Found::Second;
        if (id.version == 1 && hasFirstTables(id)) return Found::Older;
        throw StoreError(file_.string() + " is not a usable progress store (" +
                         (onlyTables(id) ? "its tables are not the game's" : "it holds triggers, views or other things the game did not make") +
                         ")" + kept);
    }
    // Files of the game from before it marked them: exactly its table, no mark.
    if (id.applicationId == 0 && id.version == 0 && hasFirstTables(id)) return Found::Legacy;
    throw StoreError(file_.string() + " is not a progress store (another program's database)" + kept);
}

// Builds a new file under a temporary name and puts it in place whole, so a
// progress file is never seen half made. False when another copy put one
// there first.
bool SqliteStore::create(bool replaceEmpty) const {
    std::string temp = file_.string() + kCreating + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) throw StoreError("cannot create " + file_.string() + ": " + errnoWords(errno));
    ::close(fd);
    auto removeTemp = [&temp] {
        for (const char* suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((temp + suffix).c_str());
    };

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc == SQLITE_OK) rc = secure(db);
    const std::string build = "BEGIN; PRAGMA application_id = " + std::to_string(kApplicationId) +
                              "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kSchema +
                              "; " + kCallsSchema + "; " + kCallsIndex + "; " + kCallsBranches + "; " +
                              kCallsIndexNow + "; COMMIT; PRAGMA journal_mode = WAL";
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, build.c_str(), nullptr, nullptr, nullptr);
    const std::string why = rc == SQLITE_OK ? std::string() : folderTrouble(file_).value_or(describe(db).second);
    // Closing folds the WAL into the file: it is whole before it gets its name.
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_ERROR;
    if (rc != SQLITE_OK) {
        removeTemp();
        throw StoreError("cannot create " + file_.string() + ": " + (why.empty() ? "it could not be closed" : why));
    }
    const int tfd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    const int synced = tfd >= 0 && ::fsync(tfd) == 0 ? 0 : errno;
    if (tfd >= 0) ::close(tfd);
    if (synced != 0) {
        removeTemp();
        throw StoreError("cannot create " + file_.string() + ": " + errnoWords(synced));
    }

    int placed = 0;
    if (replaceEmpty) {
        placed = ::rename(temp.c_str(), file_.c_str()) == 0 ? 0 : errno;
    } else {
        placed = ::link(temp.c_str(), file_.c_str()) == 0 ? 0 : errno;
        // Folders without hard links (some shared or removable disks) take a rename.
        if (placed != 0 && placed != EEXIST && !exists(file_.string()))
            placed = ::rename(temp.c_str(), file_.c_str()) == 0 ? 0 : errno;
    }
    removeTemp();
    if (placed == EEXIST) return false;
    if (placed != 0) throw StoreError("cannot create " + file_.string() + ": " + errnoWords(placed));
    syncFolder(file_.parent_path());
    return true;
}

void SqliteStore::openForWriting(Found found) {
    const Sidecars sidecars(file_);
    bool sound = false;
    try {
        if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr) != SQLITE_OK)
            throw StoreError(file_.string() + " cannot be opened: " +
                             folderTrouble(file_).value_or(describe(db_).second));
        // SQLite falls back to reading only a file it may not write; the game
        // would then play on and lose every purchase and saved patient.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw StoreError(file_.string() + " cannot be written (read-only); it was left as it is");
        if (secure(db_) != SQLITE_OK)
            throw StoreError(file_.string() + " cannot be opened: " + describe(db_).second);
        // Until the file has proved sound, closing must not fold a WAL back into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, static_cast<int>(lockWait_.count()));
        // The first read takes the file's lock and keeps it: no other program
        // can write in between, no sidecar lock can be lost, and the WAL index
        // lives in memory instead of a shared-memory file.
        char* msg = nullptr;
        if (sqlite3_exec(db_, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, &msg) != SQLITE_OK) {
            const std::string why = msg ? msg : sqlite3_errmsg(db_);
            sqlite3_free(msg);
            throw StoreError(file_.string() + " cannot be opened: " + why);
        }

        // Reads only: a damaged file fails here before anything writes to it.
        {
            std::vector<std::vector<std::string>> verdict;
            const int rc = rows(db_, "PRAGMA quick_check", verdict);
            if (isBusy(rc)) throw StoreError(inUse());
            if (rc != SQLITE_OK && !isDamaged(rc))
                throw StoreError(file_.string() + " cannot be opened: " +
                                 folderTrouble(file_).value_or(describe(db_).second) + "; it was left as it is");
            std::string why = rc == SQLITE_OK ? (verdict.empty() ? "" : verdict[0][0]) : describe(db_).second;
            if (rc == SQLITE_OK && verdict.size() > 1) why += " ...";
            if (rc != SQLITE_OK || why != "ok")
                throw StoreError(file_.string() + " is not a usable progress store (" + why +
                                 "); it was left as it is");
        }
        // The file is locked now; it must still be the one looked at.
        Identity id;
        const bool same = readIdentity(db_, id) == SQLITE_OK &&
                          (found == Found::Ours     ? id.applicationId == kApplicationId &&
                                                          id.version == kSchemaVersion && hasOurTables(id)
                           : found == Found::Second ? id.applicationId == kApplicationId && id.version == 2 &&
                                                           hasSecondTables(id)
                           : found == Found::Older ? id.applicationId == kApplicationId && id.version == 1 &&
                                                          hasFirstTables(id)
                                                    : id.applicationId == 0 && id.version == 0 && hasFirstTables(id));
        if (!same) throw StoreError(file_.string() + " changed while it was opened; it was left as it is");
        sound = true;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        auto run = [&](const std::string& sql) {
            char* m = nullptr;
            if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &m) != SQLITE_OK) {
                const std::string why = m ? m : describe(db_).second;
                sqlite3_free(m);
                throw StoreError(file_.string() + " cannot be prepared: " + why);
            }
        };
        // An older file takes on the mark, the history's table and its
        // branches in one transaction: it is the old file or the new one,
        // never between. Nothing it holds is changed.
        if (found == Found::Legacy || found == Found::Older)
            run("BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
                "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kCallsSchema + "; " +
                kCallsIndex + "; " + kCallsBranches + "; " + kCallsIndexNow + "; COMMIT");
        if (found == Found::Second)
            run("BEGIN IMMEDIATE; PRAGMA user_version = " + std::to_string(kSchemaVersion) + "; " + kCallsBranches +
                "; " + kCallsIndexNow + "; COMMIT");
        run("PRAGMA journal_mode = WAL");
        // Every acknowledged write is on the disk.
        run("PRAGMA synchronous = FULL");
        for (auto [sql, stmt] :
             {std::pair{kSelect, &select_}, std::pair{kUpsert, &upsert_}, std::pair{kDeleteAll, &deleteAll_},
              std::pair{kAll, &all_}, std::pair{kCallInsert.c_str(), &callInsert_}, std::pair{kCallPrune, &callPrune_},
              std::pair{kCallPage.c_str(), &callPage_}, std::pair{kCallListing.c_str(), &callListing_},
              std::pair{kCallOne.c_str(), &callOne_}, std::pair{kCallCount, &callCount_},
              std::pair{kCallOwnCount, &callOwnCount_}, std::pair{kCallGroups, &callGroups_},
              std::pair{kCallComplete, &callComplete_}}) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
                throw StoreError(file_.string() + " cannot be prepared: " + sqlite3_errmsg(db_));
        }
        renumberCalls();
    } catch (...) {
        close();
        if (!sound) sidecars.removeMade();
        throw;
    }
}

// Only looks: nothing of the file changes, and a disk that may only be read
// (or is full) serves as well as any.
void SqliteStore::openForReading() {
    auto sidecars = std::make_shared<Sidecars>(file_);
    removeSidecars_ = [sidecars] { sidecars->removeMade(); };
    try {
        int rc = openToRead(&db_);
        if (rc == SQLITE_OK) rc = secure(db_);
        if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db_, static_cast<int>(lockWait_.count()));
        Identity id;
        if (rc == SQLITE_OK) rc = readIdentity(db_, id);
        if (isBusy(rc)) throw StoreError(inUse());
        if (rc != SQLITE_OK)
            throw StoreError(file_.string() + " cannot be read: " + describe(db_).second + "; it was left as it is");
        if (id.applicationId != kApplicationId || id.version != kSchemaVersion || !hasOurTables(id))
            throw StoreError(file_.string() + " changed while it was opened; it was left as it is");
        for (auto [sql, stmt] :
             {std::pair{kSelect, &select_}, std::pair{kAll, &all_}, std::pair{kCallPage.c_str(), &callPage_},
              std::pair{kCallListing.c_str(), &callListing_}, std::pair{kCallOne.c_str(), &callOne_},
              std::pair{kCallCount, &callCount_}, std::pair{kCallOwnCount, &callOwnCount_},
              std::pair{kCallGroups, &callGroups_}}) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
                throw StoreError(file_.string() + " cannot be read: " + sqlite3_errmsg(db_));
        }
    } catch (...) {
        close();
        throw;
    }
}

// Ids far from both ends of their range: a history whose ids were edited
// near the limit (SQLite would then hand out ids at random, and the newest
// call would be pruned by its own keeping) or below 1 is numbered 1, 2, ...
// again in its order, at once and whole.
void SqliteStore::renumberCalls() {
    std::vector<std::vector<std::string>> range;
    if (rows(db_, "SELECT count(*), coalesce(min(id), 1), coalesce(max(id), 1) FROM calls", range) != SQLITE_OK ||
        range.empty())
        throw StoreError(file_.string() + " cannot be read: " + describe(db_).second);
    const long long n = std::atoll(range[0][0].c_str());
    const long long low = std::atoll(range[0][1].c_str()), high = std::atoll(range[0][2].c_str());
    if (low >= 1 && high <= kCallIdLimit) return;
    std::vector<sqlite3_int64> ids;
    ids.reserve(static_cast<std::size_t>(n));
    {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "SELECT id FROM calls ORDER BY id", -1, &s, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            ids.push_back(sqlite3_column_int64(s, 0));
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
        if (rc != SQLITE_DONE) throw StoreError(file_.string() + " cannot be read: " + describe(db_).second);
    }
    // Call k (from 1) takes id k. Those that move down go in rising order and
    // those that move up in falling order: each finds its new id free. The
    // practice branches of a call follow it to its new id.
    sqlite3_stmt* move = nullptr;
    sqlite3_stmt* follow = nullptr;
    bool moved = sqlite3_prepare_v2(db_, "UPDATE calls SET id = ?2 WHERE id = ?1", -1, &move, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(db_, "UPDATE calls SET parent = ?2 WHERE parent = ?1", -1, &follow, nullptr) ==
                     SQLITE_OK &&
                 sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    auto step = [&](std::size_t k) {
        const auto to = static_cast<sqlite3_int64>(k + 1);
        if (!moved || ids[k] == to) return;
        for (sqlite3_stmt* s : {move, follow}) {
            sqlite3_bind_int64(s, 1, ids[k]);
            sqlite3_bind_int64(s, 2, to);
            moved = moved && sqlite3_step(s) == SQLITE_DONE;
            sqlite3_reset(s);
        }
    };
    for (std::size_t k = 0; k < ids.size(); ++k)
        if (ids[k] > static_cast<sqlite3_int64>(k + 1)) step(k);
    for (std::size_t k = ids.size(); k-- > 0;)
        if (ids[k] < static_cast<sqlite3_int64>(k + 1)) step(k);
    const std::string why = moved ? std::string() : describe(db_).second;
    sqlite3_finalize(move);
    sqlite3_finalize(follow);
    if (moved) moved = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!moved) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw StoreError(file_.string() + " cannot be prepared: numbering its calls again failed (" +
                         (why.empty() ? describe(db_).second : why) + ")");
    }
}

// Files left by a copy of the game that was stopped while it made a new file.
void SqliteStore::removeUnfinishedCreations() const {
    const std::string prefix = file_.filename().string() + kCreating;
    std::error_code ec;
    const fs::path folder = file_.parent_path().empty() ? fs::path(".") : file_.parent_path();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string rest = name.substr(prefix.size());
        if (rest.size() < 6 || (rest.size() > 6 && rest.substr(6) != "-journal" && rest.substr(6) != "-wal" &&
                                rest.substr(6) != "-shm"))
            continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() noexcept {
    for (sqlite3_stmt** s : {&select_, &upsert_, &deleteAll_, &all_, &callInsert_, &callPrune_, &callPage_, &callListing_,
                             &callOne_, &callCount_, &callOwnCount_, &callGroups_, &callComplete_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);  // releases the lock
        db_ = nullptr;
    }
    if (removeSidecars_) std::exchange(removeSidecars_, nullptr)();
}

std::filesystem::path SqliteStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) {
        const std::filesystem::path p(xdg);
        if (p.is_absolute()) return p / "ulvaro";
    }
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty() || !home.is_absolute())
        throw StoreError("cannot find the home folder for the progress store (set HOME or XDG_DATA_HOME)");
    return home / ".local" / "share" / "ulvaro";
}

std::filesystem::path SqliteStore::defaultPath() { return defaultDataDir() / "progress.db"; }

std::vector<unsigned char> SqliteStore::image() const {
    if (!db_) return {};
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db_, "main", &size, 0);
    if (!bytes) return {};
    std::vector<unsigned char> out(bytes, bytes + size);
    sqlite3_free(bytes);
    return out;
}

std::int64_t SqliteStore::changes() const { return db_ ? sqlite3_total_changes64(db_) : 0; }

std::unique_ptr<SqliteStore> openProgressStore(const std::optional<std::filesystem::path>& dataDir) {
    return std::make_unique<SqliteStore>(dataDir ? *dataDir / "progress.db" : SqliteStore::defaultPath());
}

void SqliteStore::fail(const std::string& what) const {
    if (!ok()) return;  // the first failure is the one that stopped the store
    auto [fault, why] = describe(db_);
    fault_ = fault;
    reason_ = what + ": " + why;
    lastError_ = "progress store " + file_.string() + ": " + reason_;
    if (onError_) onError_(lastError_);
}

bool SqliteStore::exec(const char* sql) const {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    fail(std::string("\"") + sql + "\" failed");
    return false;
}

sqlite3_stmt* SqliteStore::select(const std::string& key) const {
    bindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return select_;
    if (rc != SQLITE_DONE) fail("reading \"" + key + "\" failed");
    return nullptr;
}

std::int32_t SqliteStore::getInt(const std::string& key) const {
    Resetting r{select_};
    sqlite3_stmt* row = select(key);
    if (!row || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return 0;
    const sqlite3_int64 v = sqlite3_column_int64(row, 1);
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(v);
}

std::string SqliteStore::getString(const std::string& key) const {
    Resetting r{select_};
    sqlite3_stmt* row = select(key);
    if (!row || sqlite3_column_type(row, 1) != SQLITE_TEXT) return {};
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(row, 1))) : std::string();
}

PreferenceStore::Presence SqliteStore::presence(const std::string& key) const {
    Resetting r{select_};
    bindText(select_, 1, key);
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) return Presence::Present;
    if (rc == SQLITE_DONE) return Presence::Absent;
    fail("reading \"" + key + "\" failed");
    return Presence::Unreadable;
}

bool SqliteStore::upsert(const std::string& key, const Value& value) const {
    Resetting r{upsert_};
    bindText(upsert_, 1, key);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_text(upsert_, 2, "integer", -1, SQLITE_STATIC);
        sqlite3_bind_int64(upsert_, 3, *i);
    } else {
        sqlite3_bind_text(upsert_, 2, "text", -1, SQLITE_STATIC);
        bindText(upsert_, 3, std::get<std::string>(value));
    }
    if (sqlite3_step(upsert_) == SQLITE_DONE) return true;
    fail("writing \"" + key + "\" failed");
    return false;
}

// A stopped store writes nothing more: what the game would write now may
// come from a read that failed.
void SqliteStore::setInt(const std::string& key, std::int32_t v) {
    if (ok() && !readOnly_) upsert(key, v);
}

void SqliteStore::setString(const std::string& key, const std::string& v) {
    if (ok() && !readOnly_) upsert(key, v);
}

void SqliteStore::deleteAll() {
    if (!ok() || readOnly_) return;
    Resetting r{deleteAll_};
    if (sqlite3_step(deleteAll_) != SQLITE_DONE) fail("deleting every key failed");
}

// Each write is already synced when it returns; nothing is left to flush.
void SqliteStore::save() {}

bool SqliteStore::writeAll(const std::vector<Write>& batch) {
    if (!ok() || readOnly_) return false;
    if (batch.empty()) return true;
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool landed = true;
    for (const Write& w : batch) {
        if (!upsert(w.key, w.value)) {
            landed = false;
            break;
        }
    }
    if (landed) landed = exec("COMMIT");
    if (!landed) {
        // A failed COMMIT may already have rolled back; only roll back what is still open.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

std::map<std::string, PreferenceStore::Value> SqliteStore::all() const {
    std::map<std::string, Value> out;
    Resetting r{all_};
    int rc;
    while ((rc = sqlite3_step(all_)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(all_, 0));
        std::string key = k ? std::string(k, static_cast<std::size_t>(sqlite3_column_bytes(all_, 0))) : std::string();
        if (sqlite3_column_type(all_, 2) == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(all_, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                out.emplace(std::move(key), static_cast<std::int32_t>(v));
        } else {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(all_, 2));
            out.emplace(std::move(key),
                        t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(all_, 2))) : std::string());
        }
    }
    if (rc != SQLITE_DONE) fail("reading every key failed");
    return out;
}

namespace {

std::string columnText(sqlite3_stmt* s, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

std::string columnBytes(sqlite3_stmt* s, int i) {
    const auto* b = static_cast<const char*>(sqlite3_column_blob(s, i));
    return b ? std::string(b, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

std::int32_t column32(sqlite3_stmt* s, int i) {
    const sqlite3_int64 v = sqlite3_column_int64(s, i);
    return static_cast<std::int32_t>(
        std::clamp<sqlite3_int64>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The head of a row: the columns of kCallHead, in order.
CallRow callHead(sqlite3_stmt* s) {
    CallRow r;
    r.id = sqlite3_column_int64(s, 0);
    r.date = columnText(s, 1);
    r.mode = column32(s, 2);
    r.course = column32(s, 3);
    r.seed = static_cast<std::uint64_t>(sqlite3_column_int64(s, 4));
    r.content = columnText(s, 5);
    r.conditions = columnText(s, 6);
    r.outcome = columnText(s, 7);
    r.result = column32(s, 8);
    r.moneyBefore = column32(s, 9);
    r.moneyAfter = column32(s, 10);
    r.gameSeconds = sqlite3_column_double(s, 11);
    r.steps = sqlite3_column_int64(s, 12);
    r.parent = sqlite3_column_int64(s, 13);  // NULL reads 0: a call of its own
    r.takenAt = sqlite3_column_double(s, 14);
    return r;
}

}  // namespace

bool SqliteStore::keepCall(CallRow& row, std::int64_t keep, const std::vector<Write>& progress) {
    if (!ok() || readOnly_) return false;
    if (!exec("BEGIN IMMEDIATE")) return false;
    bool landed = true;
    for (const Write& w : progress) {
        if (!upsert(w.key, w.value)) {
            landed = false;
            break;
        }
    }
    if (landed) {
        Resetting r{callInsert_};
        int i = 0;
        bindText(callInsert_, ++i, row.date);
        sqlite3_bind_int(callInsert_, ++i, row.mode);
        sqlite3_bind_int(callInsert_, ++i, row.course);
        sqlite3_bind_int64(callInsert_, ++i, static_cast<sqlite3_int64>(row.seed));
        for (const std::string* t : {&row.content, &row.conditions, &row.outcome}) bindText(callInsert_, ++i, *t);
        sqlite3_bind_int(callInsert_, ++i, row.result);
        sqlite3_bind_int(callInsert_, ++i, row.moneyBefore);
        sqlite3_bind_int(callInsert_, ++i, row.moneyAfter);
        sqlite3_bind_double(callInsert_, ++i, row.gameSeconds);
        sqlite3_bind_int64(callInsert_, ++i, row.steps);
        for (const std::string* t : {&row.controls, &row.start, &row.debrief}) bindText(callInsert_, ++i, *t);
        sqlite3_bind_blob64(callInsert_, ++i, row.samples.data(), row.samples.size(), SQLITE_TRANSIENT);
        if (row.parent > 0) {
            sqlite3_bind_int64(callInsert_, ++i, row.parent);
            sqlite3_bind_double(callInsert_, ++i, row.takenAt);
        }
        landed = sqlite3_step(callInsert_) == SQLITE_DONE;
        if (!landed) fail("keeping a call failed");
    }
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
    if (landed && keep > 0) {
        Resetting r{callPrune_};
        sqlite3_bind_int64(callPrune_, 1, keep);
        landed = sqlite3_step(callPrune_) == SQLITE_DONE;
        if (!landed) fail("dropping the oldest calls failed");
    }
    if (landed) landed = exec("COMMIT");
    if (!landed) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    row.id = id;
    return true;
}

bool SqliteStore::completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) {
    if (!ok() || readOnly_) return false;
    Resetting r{callComplete_};
    sqlite3_bind_int64(callComplete_, 1, id);
    sqlite3_bind_int64(callComplete_, 2, steps);
    bindText(callComplete_, 3, controls);
    if (sqlite3_step(callComplete_) == SQLITE_DONE) return true;
    fail("completing call " + std::to_string(id) + " failed");
    return false;
}

std::vector<CallRow> SqliteStore::calls(std::int64_t offset, std::int64_t count) const {
    std::vector<CallRow> out;
    if (!ok()) return out;
    Resetting r{callPage_};
    sqlite3_bind_int64(callPage_, 1, std::max<std::int64_t>(offset, 0));
    sqlite3_bind_int64(callPage_, 2, std::max<std::int64_t>(count, 0));
    int rc;
    while ((rc = sqlite3_step(callPage_)) == SQLITE_ROW) out.push_back(callHead(callPage_));
    if (rc != SQLITE_DONE) fail("reading the calls failed");
    return out;
}

std::vector<CallRow> SqliteStore::listing(std::int64_t offset, std::int64_t count) const {
    if (!ok()) return {};
    std::int64_t own = -1;
    {
        Resetting r{callOwnCount_};
        if (sqlite3_step(callOwnCount_) == SQLITE_ROW) own = sqlite3_column_int64(callOwnCount_, 0);
    }
    if (own == callCount()) return calls(offset, count);
    std::vector<CallRow> out;
    Resetting r{callListing_};
    sqlite3_bind_int64(callListing_, 1, std::max<std::int64_t>(offset, 0));
    sqlite3_bind_int64(callListing_, 2, std::max<std::int64_t>(count, 0));
    int rc;
    while ((rc = sqlite3_step(callListing_)) == SQLITE_ROW) out.push_back(callHead(callListing_));
    if (rc != SQLITE_DONE) fail("reading the calls failed");
    return out;
}

std::optional<CallRow> SqliteStore::call(std::int64_t id) const {
    if (!ok()) return std::nullopt;
    Resetting r{callOne_};
    sqlite3_bind_int64(callOne_, 1, id);
    const int rc = sqlite3_step(callOne_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) fail("reading call " + std::to_string(id) + " failed");
        return std::nullopt;
    }
    CallRow row = callHead(callOne_);
    row.controls = columnText(callOne_, 15);
    row.start = columnText(callOne_, 16);
    row.debrief = columnText(callOne_, 17);
    row.samples = columnBytes(callOne_, 18);
    return row;
}

std::int64_t SqliteStore::callCount() const {
    if (!ok()) return 0;
    Resetting r{callCount_};
    if (sqlite3_step(callCount_) != SQLITE_ROW) {
        fail("counting the calls failed");
        return 0;
    }
    return sqlite3_column_int64(callCount_, 0);
}

std::vector<CallGroup> SqliteStore::callGroups() const {
    std::vector<CallGroup> out;
    if (!ok()) return out;
    Resetting r{callGroups_};
    int rc;
    while ((rc = sqlite3_step(callGroups_)) == SQLITE_ROW)
        out.push_back({columnText(callGroups_, 0), column32(callGroups_, 1), sqlite3_column_int64(callGroups_, 2)});
    if (rc != SQLITE_DONE) fail("reading the totals of the calls failed");
    return out;
}

}  // namespace ulvaro
