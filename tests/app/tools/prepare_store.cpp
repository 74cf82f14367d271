// Spoils a progress file for the program's tests, as a failing disk or an old
// cloud load would have left it:
//   prepare_store FILE fail-writes-of KEY   every later write of KEY fails ("disk is full")
//   prepare_store FILE long-text KEY N      KEY holds a text of N characters
#include <sqlite3.h>

#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fputs("usage: prepare_store FILE fail-writes-of KEY | FILE long-text KEY N\n", stderr);
        return 2;
    }
    const std::string command = argv[2], key = argv[3];
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "prepare_store: %s cannot be opened\n", argv[1]);
        return 1;
    }
    sqlite3_stmt* s = nullptr;
    int rc = SQLITE_ERROR;
    if (command == "fail-writes-of" && argc == 4) {
        // A trigger takes no bound value: the key must be a plain name.
        for (char ch : key)
            if (!std::isalnum(static_cast<unsigned char>(ch))) return 2;
        const std::string sql = "CREATE TRIGGER fail_writes BEFORE UPDATE ON preferences WHEN NEW.key = '" + key +
                                "' BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    } else if (command == "long-text" && argc == 5) {
        const std::string value(static_cast<std::size_t>(std::atol(argv[4])), '9');
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO preferences (key, type, value) VALUES (?1, 'text', ?2) "
                                "ON CONFLICT (key) DO UPDATE SET type = 'text', value = excluded.value",
                                -1, &s, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, value.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
        }
        sqlite3_finalize(s);
    }
    if (rc != SQLITE_OK) std::fprintf(stderr, "prepare_store: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
