#include "platform/SqliteStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace ulvaro {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS preferences ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type TEXT NOT NULL CHECK (type IN ('integer', 'text')),"
    " value ANY NOT NULL,"
    " CHECK (typeof(value) = type)"
    ") STRICT, WITHOUT ROWID";

constexpr const char* kSelect = "SELECT type, value FROM preferences WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteAll = "DELETE FROM preferences";
constexpr const char* kAll = "SELECT key, type, value FROM preferences ORDER BY key";

// Every SQLite database starts with these 16 bytes.
constexpr std::array<char, 16> kMagic = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                         'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};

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

// Reads a file's first bytes without opening it for writing. Throws when the
// file exists and cannot be a database, so nothing ever touches it.
void checkHeader(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT) return;
        throw StoreError(file.string() + " cannot be read: " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw StoreError(file.string() + " is not a file");
    if (st.st_size == 0) return;  // a new database
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw StoreError(file.string() + " cannot be read: " + std::strerror(errno));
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

}  // namespace

SqliteStore::SqliteStore(const std::filesystem::path& file) : file_(file) {
    // Sidecar files SQLite makes on opening; removed again if the file is refused.
    std::vector<std::filesystem::path> madeHere;
    bool sound = false;
    try {
        const std::filesystem::path folder = file_.parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            if (ec) throw StoreError("cannot create the folder " + folder.string() + " for " + file_.string() + ": " +
                                     ec.message());
        }

        // A sidecar lock: SQLite's own locks come and go with each transaction,
        // this one lasts as long as the running game.
        const std::string lockPath = file_.string() + ".lock";
        lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockFd_ < 0)
            throw StoreError("cannot lock " + file_.string() + " (" + lockPath + "): " + std::strerror(errno));
        while (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR) continue;
            if (errno == EWOULDBLOCK) throw StoreError(file_.string() + " is in use by another running copy of the game");
            throw StoreError("cannot lock " + file_.string() + ": " + std::strerror(errno));
        }

        // A hot rollback journal means the game died while creating the file;
        // SQLite undoes that itself, so the half-written header is no reason to refuse.
        if (!std::filesystem::exists(file_.string() + "-journal")) checkHeader(file_);

        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path side = file_.string() + suffix;
            if (!std::filesystem::exists(side)) madeHere.push_back(std::move(side));
        }
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE;
        if (sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr) != SQLITE_OK)
            throw StoreError(file_.string() + " cannot be opened: " +
                             (db_ ? sqlite3_errmsg(db_) : std::string("out of memory")));
        // SQLite falls back to reading only a file it may not write; the game
        // would then play on and lose every purchase and saved patient.
        if (sqlite3_db_readonly(db_, "main") == 1)
            throw StoreError(file_.string() + " cannot be written (read-only); it was left as it is");
        // Until the file has proved sound, closing must not fold a WAL back into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db_, 2000);

        // Reads only: a damaged file fails here before anything writes to it.
        {
            sqlite3_stmt* check = nullptr;
            int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
            std::string verdict;
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(check);
                if (rc == SQLITE_ROW) {
                    const auto* t = sqlite3_column_text(check, 0);
                    verdict = t ? reinterpret_cast<const char*>(t) : "";
                    rc = sqlite3_step(check);
                    if (rc == SQLITE_ROW) verdict += " ...";
                }
            }
            const std::string why = rc == SQLITE_DONE ? verdict : sqlite3_errmsg(db_);
            sqlite3_finalize(check);
            if (rc != SQLITE_DONE || verdict != "ok")
                throw StoreError(file_.string() + " is not a usable progress store (" + why + "); it was left as it is");
        }
        sound = true;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        auto run = [&](const char* sql) {
            char* msg = nullptr;
            if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
                const std::string why = msg ? msg : sqlite3_errmsg(db_);
                sqlite3_free(msg);
                throw StoreError(file_.string() + " cannot be prepared: " + why);
            }
        };
        run("PRAGMA journal_mode = WAL");
        // Every acknowledged write is on the disk.
        run("PRAGMA synchronous = FULL");
        run(kSchema);
        for (auto [sql, stmt] : {std::pair{kSelect, &select_}, std::pair{kUpsert, &upsert_},
                                 std::pair{kDeleteAll, &deleteAll_}, std::pair{kAll, &all_}}) {
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
                throw StoreError(file_.string() + " cannot be prepared: " + sqlite3_errmsg(db_));
        }
    } catch (...) {
        close();
        std::error_code ec;
        if (!sound)
            for (const auto& side : madeHere) std::filesystem::remove(side, ec);
        throw;
    }
}

SqliteStore::~SqliteStore() { close(); }

void SqliteStore::close() noexcept {
    for (sqlite3_stmt** s : {&select_, &upsert_, &deleteAll_, &all_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    if (lockFd_ >= 0) {
        ::close(lockFd_);  // releases the lock
        lockFd_ = -1;
    }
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

std::unique_ptr<SqliteStore> openProgressStore(const std::optional<std::filesystem::path>& dataDir) {
    return std::make_unique<SqliteStore>(dataDir ? *dataDir / "progress.db" : SqliteStore::defaultPath());
}

void SqliteStore::fail(const std::string& what) const {
    ok_ = false;
    lastError_ = "progress store " + file_.string() + ": " + what + ": " + sqlite3_errmsg(db_);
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

bool SqliteStore::hasKey(const std::string& key) const {
    Resetting r{select_};
    return select(key) != nullptr;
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

void SqliteStore::setInt(const std::string& key, std::int32_t v) {
    if (upsert(key, v)) succeeded();
}

void SqliteStore::setString(const std::string& key, const std::string& v) {
    if (upsert(key, v)) succeeded();
}

void SqliteStore::deleteAll() {
    Resetting r{deleteAll_};
    if (sqlite3_step(deleteAll_) == SQLITE_DONE)
        succeeded();
    else
        fail("deleting every key failed");
}

// Each write is already synced when it returns; nothing is left to flush.
void SqliteStore::save() {}

bool SqliteStore::writeAll(const std::vector<Write>& batch) {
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
    succeeded();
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

}  // namespace ulvaro
