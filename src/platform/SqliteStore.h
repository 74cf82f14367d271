#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/PreferenceStore.h"

struct sqlite3;

namespace ulvaro {

// Why a store file could not be opened; the message names the file.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The real progress store: one SQLite file, WAL journal, every write
// committed at once, a batch in one transaction. The file is locked for the
// life of the store so that a second running copy of the game is refused.
class SqliteStore final : public PreferenceStore {
public:
    // Opens or creates the file (and its folder). Throws StoreError when the
    // file is not a database or is in use by another copy of the game.
    explicit SqliteStore(const std::filesystem::path& file);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // $XDG_DATA_HOME/ulvaro/progress.db, falling back to ~/.local/share/ulvaro/.
    static std::filesystem::path defaultPath();
    // $XDG_DATA_HOME/ulvaro (or ~/.local/share/ulvaro).
    static std::filesystem::path defaultDataDir();

    const std::filesystem::path& file() const { return file_; }

    std::int32_t getInt(const std::string& key) const override;
    std::string getString(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t v) override;
    void setString(const std::string& key, const std::string& v) override;
    bool hasKey(const std::string& key) const override;
    void deleteAll() override;
    void save() override;
    void writeAll(const std::vector<Write>& batch) override;
    std::map<std::string, Value> all() const override;

private:
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

}  // namespace ulvaro
