// What the simulator writes never lands on the progress file it plays on: a
// trace, a log or an exported script named after the store, its journal or
// the same file by another name is refused before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

#include "reliability/SimRun.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;
using test::runSim;
using test::slurp;

// Plays one career call to fill a store, then runs each case against it: the run must exit with 2,
// name the output and leave the store's bytes as they were.
TEST(SimOutputs, NoOutputLandsOnTheStore) {
    test::TempDir dir;
    const std::string store = (dir / "p.db").string();
    const std::string script = (fs::path(ULVARO_SIM_FIXTURES) / "career.txt").string();
    const auto kept =
        runSim({"call", "--mode", "career", "--seed", "3", "--script", script, "--store", store}, dir.path());
    ASSERT_EQ(kept.status, 0) << kept.err;
    int money = 0;
    {
        // The scope closes this connection before the file is read as bytes and other runs open
        // it.
        SqliteStore s(store);
        money = s.getInt(keys::Money);
        ASSERT_EQ(s.callCount(), 1);
    }
    const std::string before = slurp(store);
    // A hard link is a second name for the same file, with no target to resolve, so comparing
    // paths alone would not catch it.
    fs::create_hard_link(store, dir / "hard.csv");
    fs::create_symlink(store, dir / "soft.txt");

    const std::vector<std::string> call{"call", "--mode", "career", "--seed", "3", "--store", store};
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"--trace", store}, store},
        {{"--trace", (dir / "hard.csv").string()}, (dir / "hard.csv").string()},
        {{"--trace", store + "-journal"}, store + "-journal"},
        {{"--log", store + "-wal"}, store + "-wal"},
        {{"--log", (dir / "soft.txt").string()}, (dir / "soft.txt").string()},
        {{"replay", "--store", store, "--call", "1", "--export", store}, store},
        {{"menu", "--store", store, "--log", (dir / "hard.csv").string()}, (dir / "hard.csv").string()},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // A case that starts with an option gets the whole `call` command put in front, so
        // `--trace X` becomes `call --mode career ... --trace X`; `replay` and `menu` run as they
        // stand.
        if (args.front().rfind("--", 0) == 0) args.insert(args.begin(), call.begin(), call.end());
        SCOPED_TRACE(args.front() + " " + c.output);
        const auto r = runSim(args, dir.path());
        EXPECT_EQ(r.status, 2) << r.err;
        // Searching backwards from position 0 can match only there, so 0 means that the message
        // starts with this text.
        EXPECT_EQ(r.err.rfind("ulvaro-sim: " + c.output + ": is the progress file", 0), 0u) << r.err;
        EXPECT_EQ(slurp(store), before);
    }
    // Looked for before the store is opened again, since SQLite may make such files itself.
    EXPECT_FALSE(fs::exists(store + "-wal"));
    EXPECT_FALSE(fs::exists(store + "-journal"));
    SqliteStore s(store);
    EXPECT_EQ(s.getInt(keys::Money), money);
    EXPECT_EQ(s.callCount(), 1);
}

}  // namespace
}  // namespace ulvaro
