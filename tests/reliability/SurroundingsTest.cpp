// Faults of what surrounds the game: a data folder that cannot be written, a
// disk that fails during a call, content files missing or malformed, scripts
// malformed. Each gives a message naming what is wrong and leaves the store as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sched.h>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <optional>

#include "SimRun.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

using test::runSim;
using test::slurp;
using test::TempDir;

// The temporary stream closes at the end of the statement, so the whole text is in the file on
// return. An existing file is replaced.
void writeFile(const std::filesystem::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Opens the store and closes it at once, and returns the message of the StoreError, or an empty
// string when the opening succeeds. Any other exception passes through and fails the test.
std::string storeError(const std::filesystem::path& file) {
    try {
        SqliteStore s(file);
    } catch (const StoreError& e) {
        return e.what();
    }
    return "";
}

// A player's store with some progress, and its bytes to compare against.
std::string makeStore(const std::filesystem::path& file) {
    {
        SqliteStore s(file);
        s.setInt(keys::Money, 777);
        s.setInt(keys::GameEverPlayed, 1);
        s.setString(keys::DeathRecord, "01:02");
    }
    // The block above has closed the store, so the bytes are read with no connection of this
    // process open on the file.
    return slurp(file);
}

TEST(Surroundings, DataFolderThatCannotBeWrittenIsRefusedNamingThePath) {
    TempDir dir;
    writeFile(dir / "plain-file", "x");
    std::vector<std::filesystem::path> places{
        dir / "plain-file" / "ulvaro" / "progress.db",  // a file where the folder should be
        "/proc/self/ulvaro/progress.db",                // a folder nobody may create, root neither
    };
    if (::geteuid() != 0) {  // permissions hold back everybody but root
        std::filesystem::create_directory(dir / "locked");
        ::chmod((dir / "locked").c_str(), 0500);
        places.push_back(dir / "locked" / "progress.db");
    }
    for (const auto& file : places) {
        const std::string message = storeError(file);
        // An opening that succeeds gives an empty message, in which no path is found, so this
        // check fails then too.
        EXPECT_NE(message.find(file.string()), std::string::npos) << file << ": " << message;

        // The message caught in this process is the measure for the simulator: its standard error
        // must be exactly that text behind the program's name, with one line end.
        const auto r = runSim({"call", "--mode", "career", "--store", file.string()}, dir.path());
        EXPECT_EQ(r.status, 1) << file;
        EXPECT_EQ(r.err, "ulvaro-sim: " + message + "\n") << file;
        EXPECT_EQ(r.out, "") << file;
        // Nothing half made may stay behind. For the path that runs through a plain file, exists()
        // answers false instead of throwing.
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
    }
    ::chmod((dir / "locked").c_str(), 0700);
}

// A disk that is full, or may only be read, when the game starts or during
// play: a small file system of its own (in a mount namespace, where the
// system allows one) shows each named as such.
TEST(Surroundings, FullOrReadOnlyDiskIsNamedAsSuch) {
    TempDir dir;
    const std::filesystem::path disk = dir / "disk", results = dir / "results.txt";
    std::filesystem::create_directory(disk);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            ::_exit(77);
        std::ofstream out(results);
        auto attempt = [&](const char* what, const std::filesystem::path& file) {
            try {
                SqliteStore s(file);
                out << what << ": opened\n";
            } catch (const StoreError& e) {
                out << what << ": " << e.what() << "\n";
            }
        };
        // Only looking at the history (the simulator's listing) needs no room and no right to write.
        auto look = [&](const char* what, const std::filesystem::path& file) {
            try {
                SqliteStore s(file, SqliteStore::kLockWait, SqliteStore::Access::Read);
                out << what << ": " << s.callCount() << " calls, money " << s.getInt(keys::Money) << "\n";
            } catch (const StoreError& e) {
                out << what << ": " << e.what() << "\n";
            }
        };
        const auto store = disk / "progress.db", looked = disk / "looked.db";
        {
            SqliteStore l(looked);
            l.setInt(keys::Money, 777);
            CallRow call;
            call.outcome = "left";
            l.keepCall(call, 0);
        }
        std::optional<SqliteStore> s(std::in_place, store);
        s->setInt(keys::Money, 777);
        // Play fills the disk: the first write that finds it full stops the store.
        std::ofstream(disk / "fill", std::ios::binary) << std::string(64 * 1024, 'x');
        std::vector<PreferenceStore::Write> batch;
        for (int i = 0; i < 200; ++i) batch.push_back({"Key" + std::to_string(i), std::string(200, 'v')});
        s->writeAll(batch);
        out << "during play: " << (s->fault() == StoreFault::Full ? "full " : "other ") << s->lastError() << "\n";
        s.reset();
        attempt("full at start", store);
        look("full, only looking", looked);
        attempt("full and new", disk / "new.db");
        ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr);
        attempt("read-only at start", store);
        look("read-only, only looking", looked);
        attempt("read-only and new", disk / "new.db");
        out.close();
        ::_exit(out ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a small disk here";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string got = slurp(results);
    const std::string store = (disk / "progress.db").string(), fresh = (disk / "new.db").string();
    for (const std::string& line : {
             "during play: full progress store " + store + ": \"COMMIT\" failed: the disk is full",
             "full at start: " + store + " cannot be opened: the disk of " + disk.string() +
                 " is full; it was left as it is\n",
             "full and new: cannot create " + fresh + ": the disk is full",
             "read-only at start: " + store + " cannot be opened: its folder " + disk.string() +
                 " may only be read (Read-only file system); it was left as it is\n",
             "read-only and new: cannot create " + fresh + ": the folder may only be read",
             std::string("full, only looking: 1 calls, money 777\n"),
             std::string("read-only, only looking: 1 calls, money 777\n"),
         })
        EXPECT_NE(got.find(line), std::string::npos) << line << "\nnot in:\n" << got;
}

// The simulator run with the largest file it may write cut to 32 KiB, as the
// system's limit (or a disk's largest file) cuts it, on a store whose journal
// already holds more (a copy of the game was stopped before it folded it back
// in): the store's first write during the run fails, as on a disk that fills up.
test::SimResult runSimCut(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                          const std::filesystem::path& store) {
    const pid_t writer = ::fork();
    if (writer == 0) {
        SqliteStore s(store);
        for (int i = 0; i < 12; ++i) s.setInt("Pad" + std::to_string(i), i);
        ::_exit(s.ok() ? 0 : 1);  // no closing: the journal stays as it is
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(std::filesystem::file_size(store.string() + "-wal"), 32768u);
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    rlimit cut = was;
    cut.rlim_cur = 32768;
    auto* const before = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &cut);
    test::SimResult r = runSim(args, scratch);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, before);
    return r;
}

// A write that fails during the call is told and fails the run.
TEST(Surroundings, StoreWriteFailingDuringACallIsToldAndFailsTheRun) {
    TempDir dir;
    const auto file = dir / "progress.db";
    ASSERT_EQ(runSim({"call", "--mode", "career", "--store", file.string(), "--max-seconds", "2"}, dir.path()).status,
              0);
    const int day = SqliteStore(file).getInt(keys::Day);
    const auto other = dir / "other.db";
    std::filesystem::copy_file(file, other);
    const auto r =
        runSimCut({"call", "--mode", "career", "--store", file.string(), "--max-seconds", "2"}, dir.path(), file);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ulvaro-sim: progress store " + file.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the disk could not read or write it"), std::string::npos) << r.err;
    EXPECT_EQ(SqliteStore(file).getInt(keys::Day), day);

    // A batch stops after the call whose write failed, with no totals to print.
    const auto batch =
        runSimCut({"batch", "--mode", "career", "--count", "5", "--store", other.string()}, dir.path(), other);
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("the disk could not read or write it"), std::string::npos) << batch.err;
    EXPECT_NE(batch.err.find("the batch stopped at call 1 of 5"), std::string::npos) << batch.err;
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(SqliteStore(other).getInt(keys::Day), day);
}

TEST(Surroundings, MissingOrMalformedContentNamesFileAndLineAndLeavesTheStore) {
    TempDir dir;
    const auto store = dir / "progress.db";
    const std::string bytes = makeStore(store);
    struct Case {
        const char* name;
        const char* file;     // the file spoiled
        std::string append;   // appended to it; empty: removed, "/": a folder, "0": /dev/zero, "|": a pipe in its place
        std::string message;  // the part after the folder
    };
    const std::string en = slurp(std::filesystem::path(ULVARO_CONTENT_DIR) / "en.txt");
    ASSERT_EQ(en.back(), '\n');
    // The number an appended line will have: a file with 100 line ends gives 101. This holds only
    // because the file ends in a line break, as asserted above; otherwise the text would join the
    // last line.
    const int next = static_cast<int>(std::count(en.begin(), en.end(), '\n')) + 1;
    const Case cases[] = {
        {"missing data", "data.txt", "", "/data.txt: cannot be read"},
        {"missing texts", "en.txt", "", "/en.txt: cannot be read"},
        {"a folder", "data.txt", "/", "/data.txt: is a folder, not a file"},
        // Read to the end, these would fill the memory or wait for ever.
        {"an endless device", "data.txt", "0", "/data.txt: is not a regular file (a device, pipe or socket)"},
        {"a pipe nobody writes", "en.txt", "|", "/en.txt: is not a regular file (a device, pipe or socket)"},
        {"no equals sign", "en.txt", "broken line\n", "/en.txt:" + std::to_string(next) + ": expected `key = value`"},
        {"not UTF-8", "en.txt", "Title = \xC0\xAF\n", "/en.txt:" + std::to_string(next) + ": not UTF-8 text"},
        {"key twice", "data.txt", "Twice = 1\nTwice = 2\n", ""},
    };
    for (const Case& c : cases) {
        // Each case gets a full copy of the content with one file spoiled, so the cases cannot
        // affect one another or the real content.
        const auto content = dir / c.name;
        std::filesystem::create_directory(content);
        for (const char* f : {"data.txt", "en.txt", "ru.txt"})
            std::filesystem::copy_file(std::filesystem::path(ULVARO_CONTENT_DIR) / f, content / f);
        if (c.append.empty() || c.append == "/" || c.append == "0" || c.append == "|") {
            // The file goes first in all four of these cases, since a folder, link or pipe can
            // only be made under a free name. An empty `append` ends here, with the file missing.
            std::filesystem::remove(content / c.file);
            if (c.append == "/") std::filesystem::create_directory(content / c.file);
            if (c.append == "0") std::filesystem::create_symlink("/dev/zero", content / c.file);
            if (c.append == "|") {
                ASSERT_EQ(::mkfifo((content / c.file).c_str(), 0600), 0);
            }
        } else {
            // Appending leaves the earlier lines and their numbers alone, so the first bad line is
            // number `next`.
            std::ofstream(content / c.file, std::ios::app | std::ios::binary) << c.append;
        }

        const auto r = runSim({"call", "--mode", "career", "--store", store.string()}, dir.path(),
                              {"ULVARO_CONTENT_DIR=" + content.string()});
        // Bad content ends the run with 2, while a store that fails ends it with 1.
        EXPECT_EQ(r.status, 2) << c.name;
        // Without a message only the path and a colon are demanded, as for "key twice", whose line
        // number and wording stay open.
        const std::string expected = c.message.empty() ? (content / c.file).string() + ":" : content.string() + c.message;
        // rfind with position 0 matches only at the start, so the error must begin with this text
        // and may go on after it.
        EXPECT_EQ(r.err.rfind("ulvaro-sim: " + expected, 0), 0u) << c.name << ": " << r.err;
        EXPECT_TRUE(slurp(store) == bytes) << c.name << ": the store changed";
    }
}

TEST(Surroundings, MalformedScriptsAreRefusedBeforeTheStoreIsTouched) {
    TempDir dir;
    const auto store = dir / "progress.db";
    const std::string bytes = makeStore(store);
    const auto script = dir / "script.txt";
    // The fault is in the second line of every script, hence ":2:" throughout. Some lie close to a
    // limit: 1001 characters is one more than allowed, while 1e7 reads as a number but is ten
    // times the largest time.
    const std::pair<std::string, std::string> cases[] = {
        {"0 unPause\nsoon Push\n", ":2: 'soon' is not a number of seconds"},
        {"5 Push\n4 Push\n", ":2: time goes backwards"},
        {"0 unPause\n1\n", ":2: a control name is missing"},
        {"0 unPause\n1 Pu\x01sh\n", ":2: control characters in the line"},
        {"0 unPause\n1e7 Push\n", ":2: seconds must be from 0 to 1000000"},
        {"0 unPause\n1 Fly 3\n", ":2: unknown control 'Fly'"},
        {"0 unPause\n" + std::string(1001, 'x') + "\n", ":2: line longer than 1000 characters"},
    };
    for (const auto& [text, message] : cases) {
        writeFile(script, text);
        const auto r = runSim({"call", "--mode", "career", "--store", store.string(), "--script", script.string()},
                              dir.path());
        EXPECT_EQ(r.status, 2) << message;
        // The line break after the message makes the first line of the error end there, so the
        // wording is checked in full.
        EXPECT_EQ(r.err.rfind("ulvaro-sim: " + script.string() + message + "\n", 0), 0u) << r.err;
        EXPECT_TRUE(slurp(store) == bytes) << message << ": the store changed";
    }
    const auto pipe = dir / "pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // These paths fail as a whole, so the messages carry no line number.
    const std::pair<std::filesystem::path, std::string> unreadables[] = {
        {dir / "absent.txt", ": cannot be read"},
        {dir.path(), ": is a folder, not a file"},
        {"/dev/zero", ": is not a regular file"},
        {pipe, ": is not a regular file"}};
    for (const auto& [unreadable, message] : unreadables) {
        const auto r = runSim({"call", "--mode", "career", "--store", store.string(), "--script", unreadable.string()},
                              dir.path());
        EXPECT_EQ(r.status, 2) << unreadable;
        EXPECT_NE(r.err.find(unreadable.string() + message), std::string::npos) << r.err;
    }
    // Compared once after the four runs: a change made by any of them would still show here unless
    // a later one undid it.
    EXPECT_TRUE(slurp(store) == bytes) << "the store changed";
}

}  // namespace
}  // namespace ulvaro
