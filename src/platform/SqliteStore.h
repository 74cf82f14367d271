#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/CallHistory.h"
#include "platform/PreferenceStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace ulvaro {

// Why a store file could not be opened; the message names the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What kind of trouble stopped the store, for telling the player in their language.
enum class StoreFault { None, Full, ReadOnly, Locked, Disk, Other };

// The real progress store: one SQLite file, WAL journal, every write
// committed and synced at once, a batch in one transaction.
//
// A file is recognised before anything writes to it: the game's own files
// carry its application id and schema version, and anything else is refused
// and left byte for byte as it was. The store holds the database file's own
// lock for its whole life (no sidecar lock file and no shared-memory file), so
// that neither a second running copy of the game nor another program can
// write between the game's writes. A read or write that fails never throws
// into the game: the store keeps the failure (`ok()`, `lastError()`), hands
// it to the error handler once, and from then on writes nothing more.
//
// The same file keeps the history of finished calls in a table of its own,
// each call written whole or not at all.
class SqliteStore final : public PreferenceStore, public CallHistory {
public:
    // The game's own mark in the file's header ("Ulva"), and the version of
    // its tables. A later version that adds a table bumps the version and
    // brings older files up to it when it opens them: version 2 added the
    // history of calls, version 3 the practice branches of a call.
    static constexpr std::int32_t kApplicationId = 0x556C7661;
    static constexpr std::int32_t kSchemaVersion = 3;
    // How long opening waits for a lock another program holds on the file.
    static constexpr std::chrono::milliseconds kLockWait{2000};
    // Calls are numbered well inside what any JSON reader holds exactly; a
    // history edited beyond it (or below 1) is numbered again as it opens.
    static constexpr std::int64_t kCallIdLimit = std::int64_t{1} << 53;

    // Write: the game's own use. Read: only looks (the simulator's listing),
    // on a disk that may only be read as well; every write is refused.
    enum class Access { Write, Read };

    // Opens or creates the file (and its folder). Throws StoreError when the
    // file cannot be created or written, is not a progress store of the game
    // or is in use by another program or running copy of the game.
    explicit SqliteStore(const std::filesystem::path& file, std::chrono::milliseconds lockWait = kLockWait,
                         Access access = Access::Write);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // $XDG_DATA_HOME/ulvaro/progress.db when XDG_DATA_HOME is absolute, else
    // ~/.local/share/ulvaro/progress.db. Throws StoreError when there is no home.
    static std::filesystem::path defaultPath();
    // $XDG_DATA_HOME/ulvaro (or ~/.local/share/ulvaro).
    static std::filesystem::path defaultDataDir();

    const std::filesystem::path& file() const { return file_; }

    bool ok() const override { return fault_ == StoreFault::None; }
    // The whole message of the failure that stopped the store, naming the
    // file; empty while it works.
    const std::string& lastError() const { return lastError_; }
    // The same without the file: what failed and why.
    const std::string& reason() const { return reason_; }
    StoreFault fault() const { return fault_; }
    // Called once, with lastError(), when the store stops.
    void setErrorHandler(std::function<void(const std::string&)> handler) { onError_ = std::move(handler); }

    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override;
    void setString(const std::string& key, const std::string& v) override;
    Presence presence(const std::string& key) const override;
    void deleteAll() override;
    void save() override;
    bool writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override;

    bool keepCall(CallRow& row, std::int64_t keep, const std::vector<Write>& progress = {}) override;
    bool completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) override;
    std::vector<CallRow> calls(std::int64_t offset, std::int64_t count) const override;
    std::vector<CallRow> listing(std::int64_t offset, std::int64_t count) const override;
    std::optional<CallRow> call(std::int64_t id) const override;
    std::int64_t callCount() const override;
    std::vector<CallGroup> callGroups() const override;

    // The whole database as one file's bytes, the last commit included, for a
    // host that keeps its progress as such copies (the browser); empty when it
    // cannot be read.
    std::vector<unsigned char> image() const;
    // Grows with every row a write here changed: a new image is due when it moved.
    std::int64_t changes() const;

private:
    // A file of the current version, of the second (no practice branches
    // yet), of the first (no history yet), or of the game from before it
    // marked its files.
    enum class Found { New, Empty, Ours, Second, Older, Legacy };
    Found recognise() const;
    bool create(bool replaceEmpty) const;
    void openForWriting(Found found);
    void openForReading();
    int openToRead(sqlite3** db) const;
    void renumberCalls();
    void removeUnfinishedCreations() const;
    std::string inUse() const;

    void close() noexcept;
    void fail(const std::string& what) const;
    bool exec(const char* sql) const;
    // Runs one upsert; false (with the failure recorded) when it did not land.
    bool upsert(const std::string& key, const Value& value) const;
    // The stored row of a key, bound and stepped; nullptr when absent or failed.
    sqlite3_stmt* select(const std::string& key) const;

    std::filesystem::path file_;
    std::chrono::milliseconds lockWait_;
    bool readOnly_ = false;
    bool unchanging_ = false;  // read as it lies on a disk nothing can write
    std::function<void()> removeSidecars_;  // of a file only looked at
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* all_ = nullptr;
    sqlite3_stmt* callInsert_ = nullptr;
    sqlite3_stmt* callPrune_ = nullptr;
    sqlite3_stmt* callPage_ = nullptr;
    sqlite3_stmt* callListing_ = nullptr;
    sqlite3_stmt* callOwnCount_ = nullptr;
    sqlite3_stmt* callOne_ = nullptr;
    sqlite3_stmt* callCount_ = nullptr;
    sqlite3_stmt* callGroups_ = nullptr;
    sqlite3_stmt* callComplete_ = nullptr;
    mutable StoreFault fault_ = StoreFault::None;
    mutable std::string lastError_;
    mutable std::string reason_;
    std::function<void(const std::string&)> onError_;
};

// The player's progress store: "progress.db" in `dataDir`, or at
// SqliteStore::defaultPath(). Throws StoreError, naming the file, when it
// cannot be opened for writing: the game then refuses to start rather than
// play a shift it cannot save.
std::unique_ptr<SqliteStore> openProgressStore(const std::optional<std::filesystem::path>& dataDir);

}  // namespace ulvaro
