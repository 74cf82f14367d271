#pragma once
// A progress file read (or edited) past the game's own store, as another
// program would: for tests that must see it to the byte.
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace ulvaro::test {

// Runs `sql` on the file; its rows, each value followed by "|", each row by a line break.
inline std::string rawSql(const std::filesystem::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(p.c_str(), &db);
    std::string out;
    sqlite3_exec(
        db, sql.c_str(),
        [](void* o, int n, char** vals, char**) {
            for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += std::string(vals[i] ? vals[i] : "NULL") + "|";
            *static_cast<std::string*>(o) += "\n";
            return 0;
        },
        &out, nullptr);
    sqlite3_close(db);
    return out;
}

// Every preference with its type and value, as the file holds them.
inline std::string preferences(const std::filesystem::path& store) {
    return rawSql(store, "SELECT key, type, quote(value) FROM preferences ORDER BY key");
}

}  // namespace ulvaro::test
