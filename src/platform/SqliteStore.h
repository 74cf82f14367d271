#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ulvaro {

// Why a store file could not be opened; the message names the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The real progress store: one SQLite file, WAL journal, every write
// committed and synced at once, a batch in one transaction. The file is locked
// for the life of the store so that a second running copy of the game is
// refused. A write that fails later (disk full, file made read-only) never
// throws into the game: the store keeps the failure (`ok()`, `lastError()`)
// and hands each one to the error handler once.
class SqliteStore final : public PreferenceStore {
public:
    // Opens or creates the file (and its folder). Throws StoreError when the
    // file cannot be created or written, is not a database or is in use by
    // another copy of the game.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // $XDG_DATA_HOME/ulvaro/progress.db when XDG_DATA_HOME is absolute, else
    // ~/.local/share/ulvaro/progress.db. Throws StoreError when there is no home.
    static std::filesystem::path defaultPath();
    // $XDG_DATA_HOME/ulvaro (or ~/.local/share/ulvaro).
    static std::filesystem::path defaultDataDir();

    const std::filesystem::path& file() const { return file_; }

    // False after an operation failed, until a later write succeeds.
    bool ok() const { return ok_; }
    // The message of the last failure (kept after recovery), empty if none.
    const std::string& lastError() const { return lastError_; }
    // Called once for each failed operation with its message.
    void setErrorHandler(std::function<void(const std::string&)> handler) { onError_ = std::move(handler); }

    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override;
    void setString(const std::string& key, const std::string& v) override;
    bool hasKey(const std::string& key) const override;
    void deleteAll() override;
    void save() override;
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override;

private:
    void close() noexcept;
    void fail(const std::string& what) const;
    void succeeded() const { ok_ = true; }
    bool exec(const char* sql) const;
    // Runs one upsert; false (with the failure recorded) when it did not land.
    bool upsert(const std::string& key, const Value& value) const;
    // The stored row of a key, bound and stepped; nullptr when absent or failed.
    sqlite3_stmt* select(const std::string& key) const;

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    int lockFd_ = -1;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    mutable bool ok_ = true;
    mutable std::string lastError_;
    std::function<void(const std::string&)> onError_;
};

// The player's progress store: "progress.db" in `dataDir`, or at
// SqliteStore::defaultPath(). Throws StoreError, naming the file, when it
// cannot be opened for writing: the game then refuses to start rather than
// play a shift it cannot save.
std::unique_ptr<SqliteStore> openProgressStore(const std::optional<std::filesystem::path>& dataDir);

}  // namespace ulvaro
