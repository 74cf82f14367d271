// The program among hostile files: outputs named after its progress file,
// pictures that are devices, pipes or endless drawings, a pipe for its log.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "Program.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A player with money, past the first launch.
void player(const fs::path& data) {
    fs::create_directories(data);
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    store.setInt(keys::Money, 4321);
}

// The address space of the programs started while it lives is bounded.
class AddressSpaceLimit {
public:
    explicit AddressSpaceLimit(rlim_t bytes) {
        getrlimit(RLIMIT_AS, &old_);
        rlimit lower = old_;
        lower.rlim_cur = std::min(bytes, old_.rlim_max);
        setrlimit(RLIMIT_AS, &lower);
    }
    ~AddressSpaceLimit() { setrlimit(RLIMIT_AS, &old_); }

private:
    rlimit old_{};
};

}  // namespace

// A screenshot or a widget dump named after the progress file, by its own name
// or another, is refused before anything is written; the progress is whole.
TEST(ProgramSurroundings, NoOutputLandsOnTheProgressFile) {
    const fs::path dir = scratch("outputs_on_store");
    const fs::path data = dir / "data";
    player(data);
    fs::create_hard_link(data / "progress.db", dir / "shot.png");
    fs::create_symlink(data / "progress.db", dir / "ui.json");
    const std::string before = bytesOf(data / "progress.db");
    const struct {
        const char* option;
        fs::path file;
    } cases[] = {
        {"--dump-ui", data / "progress.db"},
        {"--dump-ui", data / "progress.db-wal"},
        {"--screenshot", dir / "shot.png"},
        {"--dump-ui", dir / "ui.json"},
    };
    std::ofstream(dir / "script.txt") << "0.2 ShowTitle\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Played run =
            launch({"--data-dir", data.string(), "--script", (dir / "script.txt").string(), c.option, c.file.string()},
                   dir / "run");
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.file.string() + ": is the progress file"), std::string::npos) << run.err;
        EXPECT_EQ(bytesOf(data / "progress.db"), before);
    }
    EXPECT_FALSE(fs::exists(data / "progress.db-wal"));
    SqliteStore store(data / "progress.db");
    EXPECT_EQ(store.getInt(keys::Money), 4321);
}

// Pictures are read as the texts are: an endless device under a bounded
// address space, a pipe nobody writes, a file past the size bound, a drawing
// of more shapes than a picture is allowed. Each is one warning naming its
// file and a plain shape in its place; the game starts and ends as usual.
TEST(ProgramSurroundings, ArtIsReadAsTheTextsAre) {
    const fs::path dir = scratch("hostile_art");
    const fs::path content = dir / "content", art = content / "art";
    fs::copy(ULVARO_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::remove(art / "base.svg");
    fs::create_symlink("/dev/zero", art / "base.svg");
    fs::remove(art / "hangar.svg");
    ASSERT_EQ(mkfifo((art / "hangar.svg").c_str(), 0600), 0);
    std::ofstream(art / "car-1.svg") << "<svg width=\"10\" height=\"10\">" << std::string(5 << 20, ' ') << "</svg>";
    {
        std::ofstream crowd(art / "car-2.svg");
        crowd << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">";
        for (int i = 0; i < 20000; ++i) crowd << "<circle cx=\"" << i % 100 << "\" cy=\"50\" r=\"3\"/>";
        crowd << "</svg>";
    }

    Play p;
    p.data = dir / "data";
    player(p.data);
    p.env = {"ULVARO_CONTENT_DIR=" + content.string()};
    p.script = "0.2 ShowTitle\n";
    display();  // the display starts outside the bound
    Played run;
    {
#ifndef ULVARO_PROGRAM_ASAN_OPTIONS  // the sanitizers' shadow memory alone is larger
        const AddressSpaceLimit bound(6ull << 30);
#endif
        run = play(p, "title");
    }
    ASSERT_EQ(run.status, 0) << run.err;
    for (const auto& [file, reason] : std::initializer_list<std::pair<const char*, const char*>>{
             {"base.svg", "is not a regular file"},
             {"hangar.svg", "is not a regular file"},
             {"car-1.svg", "is larger than 4 MiB"},
             {"car-2.svg", "it has more than 1000 elements"}}) {
        const std::string line = "art: " + (art / file).string() + " cannot be used (";
        const std::size_t at = run.err.find(line);
        ASSERT_NE(at, std::string::npos) << file << "\n" << run.err;
        EXPECT_NE(run.err.find(reason, at), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << "told twice: " << file;
    }
    EXPECT_TRUE(run.has("base (plain)"));
}

// A pipe where the log should be is no log: the game says so and plays on,
// without waiting for a reader.
TEST(ProgramSurroundings, APipeForTheLogDoesNotHoldUpTheStart) {
    Play p;
    p.data = scratch("log_pipe") / "data";
    player(p.data);
    ASSERT_EQ(mkfifo((p.data / "ulvaro.log").c_str(), 0600), 0);
    p.script = "0.2 ShowTitle\n";
    const Played run = play(p, "title");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("ulvaro.log: is not a regular file; playing without a log file"), std::string::npos)
        << run.err;
    EXPECT_TRUE(run.ui.has("widgets"));
}

}  // namespace ulvaro::test
