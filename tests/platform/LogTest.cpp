// The log's sinks: the terminal's level, and the bounded, time-stamped log file.
#include "platform/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

using test::TempDir;

// A file that cannot be opened gives an empty list, so callers check the size before they take
// front or back. Newlines are stripped: a 64-byte line comes back as 63 characters.
std::vector<std::string> linesOf(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// "2026-12-23 14:05:09.123 [info] "
bool stamped(const std::string& line, const std::string& tag) {
    // In the first 23 characters a 'd' stands for any digit; the rest is matched literally.
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd [" + tag + "] ";
    // The size check comes first, so the loop below can index the line without running past its
    // end.
    if (line.size() < shape.size() || line.compare(23, shape.size() - 23, shape, 23) != 0) return false;
    // Stopping at 23 keeps a letter d inside the tag from being read as a digit place.
    for (std::size_t i = 0; i < 23; ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(line[i])) : line[i] != shape[i]) return false;
    return true;
}

// Lines of 64 bytes with the time stamp: "... [info] line 00042 xxxx...".
std::string message(int n) {
    // Zero padding keeps the number five digits wide, so n must have at most five characters; a
    // longer one would make the unsigned padding count wrap.
    std::string m = "line " + std::string(5 - std::to_string(n).size(), '0') + std::to_string(n) + " ";
    return m + std::string(64 - 31 - 1 - m.size(), 'x');
}

// The digits start at 36, after 31 bytes of prefix and the 5 of "line ". This holds only for info
// lines made by message(); stoi throws on other text there.
int numberOf(const std::string& line) { return std::stoi(line.substr(36, 5)); }

TEST(LogFile, KeepsTheLastBoundOfLinesInTwoFilesAtMost) {
    TempDir dir;
    const auto file = dir / "ulvaro.log";
    constexpr std::uintmax_t kBound = 4096;
    {
        FileSink sink(file, kBound);
        // 300 lines of 64 bytes are 19200 bytes, over four times the bound, so the older file has
        // to be replaced several times.
        for (int i = 0; i < 300; ++i) sink.write(LogLevel::Info, message(i));
        sink.write(LogLevel::Warning, "the last word");
    }
    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files.insert(e.path().filename().string());
    // The exact set also rules out a third generation or a leftover under another name.
    EXPECT_EQ(files, (std::set<std::string>{"ulvaro.log", "ulvaro.log.1"}));
    EXPECT_LE(std::filesystem::file_size(file), kBound);
    EXPECT_LE(std::filesystem::file_size(dir / "ulvaro.log.1"), kBound);

    // The older file and the current one together: the latest lines, in order, without a gap.
    std::vector<std::string> kept = linesOf(dir / "ulvaro.log.1");
    const std::vector<std::string> current = linesOf(file);
    kept.insert(kept.end(), current.begin(), current.end());
    // One line is popped below and back() is read again after that, so two are needed.
    ASSERT_GE(kept.size(), 2u);
    EXPECT_TRUE(stamped(kept.back(), "warning")) << kept.back();
    // The prefix is 34 characters here, since "warning" is three longer than "info".
    EXPECT_EQ(kept.back().substr(34), "the last word");
    // The closing line carries no number and would make numberOf throw.
    kept.pop_back();
    for (const std::string& l : kept) EXPECT_TRUE(stamped(l, "info")) << l;
    EXPECT_EQ(numberOf(kept.back()), 299);
    for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_EQ(numberOf(kept[i]), numberOf(kept[i - 1]) + 1);
    EXPECT_GE(kept.size() * 64, kBound) << "less than the bound kept";
}

TEST(LogFile, ReopenedFileAppendsAndCountsWhatItHeld) {
    TempDir dir;
    const auto file = dir / "ulvaro.log";
    { FileSink(file, 4096).write(LogLevel::Info, message(0)); }
    {
        FileSink sink(file, 4096);
        for (int i = 1; i < 70; ++i) sink.write(LogLevel::Info, message(i));
    }
    // 64 lines of 64 bytes fill the bound exactly; the 65th begins the new file.
    const auto older = linesOf(dir / "ulvaro.log.1"), current = linesOf(file);
    // A sink that ignored the 64 bytes already there would fit 64 more lines after them and leave
    // 65 here.
    ASSERT_EQ(older.size(), 64u);
    EXPECT_EQ(numberOf(older.front()), 0);
    ASSERT_EQ(current.size(), 6u);
    EXPECT_EQ(numberOf(current.front()), 64);

    // Without a bound every line stays in the one file.
    const auto all = dir / "all.log";
    {
        FileSink sink(all);
        for (int i = 0; i < 200; ++i) sink.write(LogLevel::Info, message(i));
    }
    EXPECT_EQ(linesOf(all).size(), 200u);
    EXPECT_FALSE(std::filesystem::exists(dir / "all.log.1"));
}

TEST(LogFile, FailuresAreNamedAndNeverStopTheGame) {
    TempDir dir;
    const auto nowhere = dir / "no" / "such" / "ulvaro.log";
    try {
        FileSink sink(nowhere);
        // Reached only if the constructor does not throw; it must report the missing folder
        // itself.
        ADD_FAILURE() << "opened " << nowhere;
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(nowhere.string()), std::string::npos) << e.what();
    }
    // A full disk: said once on stderr, then the lines are dropped.
    FileSink full("/dev/full");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) full.write(LogLevel::Info, "a line");
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 tests only the start of the text.
    EXPECT_EQ(err.rfind("[warning] log file /dev/full cannot be written", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

// The game's own log is a regular file of its own name in the data folder:
// a link is not followed out of it, a pipe is refused at once, not waited on.
TEST(LogFile, TheDataFolderLogIsOnlyItsOwnRegularFile) {
    TempDir dir;
    const auto file = dir / "ulvaro.log";
    std::ofstream(dir / "elsewhere.txt") << "not the log's";
    const struct {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers. Each puts its
        // obstacle at the log's own path.
        void (*make)(const std::filesystem::path& file, const std::filesystem::path& dir);
        const char* reason;
    } cases[] = {
        {"a link out", [](const auto& f, const auto& d) { std::filesystem::create_symlink(d / "elsewhere.txt", f); },
         "is a link, not the game's own file"},
        {"a dangling link", [](const auto& f, const auto& d) { std::filesystem::create_symlink(d / "new.txt", f); },
         "is a link, not the game's own file"},
        {"a pipe", [](const auto& f, const auto&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, "is not a regular file"},
        {"a folder", [](const auto& f, const auto&) { std::filesystem::create_directory(f); }, "is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(file, dir.path());
        try {
            FileSink sink(file, 4096, FileSink::Place::DataFolder);
            ADD_FAILURE() << "opened";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "log file " + file.string() + ": " + c.reason);
        }
        // Removes a link itself, not its target, and frees the name for the next case.
        std::filesystem::remove(file);
    }
    EXPECT_EQ(linesOf(dir / "elsewhere.txt"), std::vector<std::string>{"not the log's"});
    // Opening through the dangling link with creation allowed would have made this file.
    EXPECT_FALSE(std::filesystem::exists(dir / "new.txt"));
}

// Files larger than the bound from before (a log of another build, a copy
// left there) do not outlive the sink's start: at most twice the bound on disk.
TEST(LogFile, OversizeFilesFromBeforeAreDropped) {
    TempDir dir;
    const auto file = dir / "ulvaro.log", older = dir / "ulvaro.log.1";
    constexpr std::uintmax_t kBound = 4096;
    // Each round makes one file 5 GiB and leaves the other at 100 bytes, so both names are tried
    // as the oversize one.
    for (const auto& [logBytes, olderBytes] :
         std::initializer_list<std::pair<std::uintmax_t, std::uintmax_t>>{{100, 5ull << 30}, {5ull << 30, 100}}) {
        SCOPED_TRACE(std::to_string(logBytes) + " " + std::to_string(olderBytes));
        for (const auto& [f, bytes] : {std::pair{file, logBytes}, std::pair{older, olderBytes}}) {
            // Opening truncates, so the second round starts again from 100 bytes whatever the
            // first left.
            std::ofstream(f) << std::string(99, 'x') << '\n';
            if (bytes > 100) std::filesystem::resize_file(f, bytes);  // sparse: no disk is spent
        }
        {
            FileSink sink(file, kBound, FileSink::Place::DataFolder);
            sink.write(LogLevel::Info, message(1));
        }
        const std::uintmax_t kept =
            std::filesystem::file_size(file) + (std::filesystem::exists(older) ? std::filesystem::file_size(older) : 0);
        EXPECT_LE(kept, 2 * kBound);
        // The new line must be last in the current file, whether or not the old 100 bytes were
        // kept before it.
        EXPECT_EQ(numberOf(linesOf(file).back()), 1);
    }
}

TEST(LogSinks, TerminalShowsItsLevelAndUpWhileTheTeeGetsEveryLine) {
    struct Case {
        LogLevel least;
        const char* shown;
    };
    const Case cases[] = {
        {LogLevel::Info, "[info] i\n[warning] w\n[error] e\n"},
        {LogLevel::Warning, "[warning] w\n[error] e\n"},
        {LogLevel::Error, "[error] e\n"},
    };
    for (const Case& c : cases) {
        // Only this sink gets a level; the log and the tee are given none.
        StderrSink console(c.least);
        CapturingSink captured;
        TeeSink tee;
        tee.add(console);
        tee.add(captured);
        // Declared last, the log is destroyed first, then the tee, then the two sinks they were
        // given.
        Log log(tee);
        testing::internal::CaptureStderr();
        log.info("i");
        log.warning("w");
        log.error("e");
        // The expected text has no time stamp, unlike the file's lines.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.shown);
        // Three lines at each level show that the console's filter does not affect its neighbour.
        EXPECT_EQ(captured.lines().size(), 3u);
    }
}

}  // namespace
}  // namespace ulvaro
