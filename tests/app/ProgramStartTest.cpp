// How the program starts, and the ways it refuses to.
#include <gtest/gtest.h>

#include <fstream>

#include "Program.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& p, std::size_t count) {
    std::ifstream in(p, std::ios::binary);
    std::string s(count, '\0');
    in.read(s.data(), static_cast<std::streamsize>(count));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

// A first launch opens the title screen under the language panel; the rest
// of the menu takes no clicks meanwhile, and the money buttons need --dev.
TEST(ProgramStart, FirstLaunchAsksForTheLanguageOverTheTitle) {
    Play p;
    p.data = scratch("start_first_launch");
    p.seed = 3;
    p.screenshot = true;
    p.script = "0.5 ShowTitle\n";
    const Played run = play(p, "first");
    ASSERT_EQ(run.status, 0) << run.err;
    // The rules' lines go to the log file with their time, not to the terminal.
    EXPECT_EQ(run.err.find("[info]"), std::string::npos) << run.err;
    const std::string log = readBytes(p.data / "ulvaro.log", 1 << 20);
    EXPECT_NE(log.find("[info] random seed 3"), std::string::npos) << log;
    EXPECT_TRUE(log.size() > 24 && log[4] == '-' && log[10] == ' ' && log[13] == ':' && log[19] == '.') << log;
    EXPECT_EQ(readBytes(run.png, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_FALSE(run.widgets("panel", "LanguagePanel").empty());
    for (const char* text : {"English", "Русский", "Day 1", "Death-mode record: -", "Reputation: fair"})
        EXPECT_TRUE(run.has(text)) << text;
    EXPECT_FALSE(run.widget("Career")["enabled"].yes());
    EXPECT_FALSE(run.has("Money to 0"));
    // The links ship without addresses, so none is drawn.
    EXPECT_FALSE(run.has("Rate the game"));
    EXPECT_FALSE(run.has("Links"));
    EXPECT_TRUE(fs::exists(p.data / "progress.db"));
}

// A cloud save that is no record: the cloud panel says why and asks before it
// replaces it; on a yes the old file is kept beside the new one.
TEST(ProgramStart, AnUnreadableCloudSaveIsReplacedOnlyOnAYes) {
    Play p;
    p.data = scratch("start_unreadable_cloud");
    fs::create_directories(p.data / "cloud");
    std::ofstream(p.data / "cloud" / "Ulvaro_save.sav") << "not a record\n";
    p.script = "0.3 ShowTitle\n3.5 ReplaceCloud\n";
    Played run = play(p, "unreadable");
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* text : {"The cloud save cannot be read (3 fields instead of 52). It is left as it is, and your "
                             "progress is not copied to the cloud until you replace it.",
                             "Replace", "Keep it"})
        EXPECT_TRUE(run.has(text)) << text;
    EXPECT_EQ(readBytes(p.data / "cloud" / "Ulvaro_save.sav", 100), "not a record\n");

    p.script = "0.3 ShowTitle\n3.5 ReplaceCloud\n3.8 ReplaceCloudConfirm\n";
    run = play(p, "replaced");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Replaced. The old file is kept as Ulvaro_save.sav.bak in the cloud folder."));
    EXPECT_EQ(readBytes(p.data / "cloud" / "Ulvaro_save.sav.bak", 100), "not a record\n");
    EXPECT_EQ(readBytes(p.data / "cloud" / "Ulvaro_save.sav", 9), "1 1 1 1 1");
}

// --verbose prints the rules' lines on the terminal too.
TEST(ProgramStart, VerbosePrintsEveryLine) {
    Play p;
    p.data = scratch("start_verbose");
    p.seed = 8;
    p.script = "0.3 ShowTitle\n";
    p.args = {"--verbose"};
    const Played run = play(p, "verbose");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("[info] random seed 8"), std::string::npos) << run.err;
}

// A log file at its bound (1 MiB of an older shift) becomes ulvaro.log.1
// whole, and the new run's lines begin a fresh ulvaro.log.
TEST(ProgramStart, AFullLogIsKeptAsTheOlderOne) {
    Play p;
    p.data = scratch("start_full_log");
    p.seed = 9;
    p.script = "0.3 ShowTitle\n";
    {
        std::ofstream older(p.data / "ulvaro.log", std::ios::binary);
        for (int i = 0; i < 16384; ++i) older << "2026-01-02 03:04:05.678 [info] a line of an older shift, padded\n";
    }
    const Played run = play(p, "full");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(fs::file_size(p.data / "ulvaro.log.1"), 1048576u);
    const std::string fresh = readBytes(p.data / "ulvaro.log", 1 << 20);
    EXPECT_EQ(fresh.find("older shift"), std::string::npos);
    EXPECT_NE(fresh.find("random seed 9"), std::string::npos);
}

// The language chosen on a first launch is kept: the next launch speaks it
// without --lang.
TEST(ProgramStart, TheChosenLanguageIsKept) {
    Play p;
    p.data = scratch("start_language_kept");
    p.lang.clear();
    p.script = "0.3 SetLanguage 1\n";
    Played run = play(p, "choose");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(run.widgets("panel", "TutorialPanel").empty());
    EXPECT_TRUE(run.has("Как проходит смена"));
    EXPECT_TRUE(run.widgets("panel", "LanguagePanel").empty());

    p.script = "0.3 ShowTitle\n";
    p.args = {"--dev"};
    run = play(p, "again");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.has("Гараж и магазины"));
    EXPECT_TRUE(run.has("Деньги в 0"));
}

// Without a sound device the game plays silent and says so once.
TEST(ProgramStart, WithoutSoundItPlaysSilent) {
    Play p;
    p.data = scratch("start_silent");
    p.env = {"SDL_AUDIODRIVER=none"};
    p.script = "0.3 ShowTitle\n";
    const Played run = play(p, "silent");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(occurrences(run.err, "playing silent"), 1u) << run.err;
}

// What the program refuses: each with its status and the reason, touching nothing.
TEST(ProgramStart, RefusesWithTheReason) {
    const fs::path dir = scratch("start_refusals");
    fs::create_directories(dir / "bad");
    std::ofstream(dir / "bad" / "progress.db") << "these are not the rows you are looking for\n";
    std::ofstream(dir / "unknown.txt") << "0.1 ShowHangar\n0.2 Teleport\n";
    const struct {
        const char* what;
        std::vector<std::string> args;
        bool display;
        int status;
        const char* says;
        bool onStdout;
    } cases[] = {
        {"no display", {"--data-dir", (dir / "data").string()}, false, 1, "no display", false},
        {"not a progress store", {"--data-dir", (dir / "bad").string()}, true, 1, "is not a progress store", false},
        {"a data folder nobody may make", {"--data-dir", "/proc/self/ulvaro"}, true, 1, "/proc/self/ulvaro/progress.db",
         false},
        {"a bad seed", {"--seed", "many"}, true, 2, "--seed needs a whole number", false},
        {"an unknown control",
         {"--data-dir", (dir / "data").string(), "--script", (dir / "unknown.txt").string(), "--screenshot",
          (dir / "unknown.png").string()},
         true, 2, "unknown.txt:2: the scene has no control 'Teleport'", false},
        {"--help", {"--help"}, true, 0, "--data-dir DIR", true},
        {"--help tells of --verbose", {"--help"}, true, 0, "--verbose", true},
        {"--version", {"--version"}, true, 0, "ulvaro 0.", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Played run = launch(c.args, dir / "run", {}, c.display);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE((c.onStdout ? run.output : run.err).find(c.says), std::string::npos) << run.err << run.output;
    }
    std::ifstream kept(dir / "bad" / "progress.db");
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "these are not the rows you are looking for");
}

}  // namespace ulvaro::test
