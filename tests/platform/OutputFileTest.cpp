// The files the programs write: never the progress file by any name, always
// whole or not at all.
#include "platform/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OutputFile, TheProgressFileIsRefusedByEveryName) {
    TempDir dir;
    const fs::path store = dir / "progress.db";
    std::ofstream(store) << "progress";
    std::ofstream(dir / "other.csv") << "x";
    fs::create_directory(dir / "sub");
    fs::create_hard_link(store, dir / "sub" / "hard.csv");
    fs::create_symlink(store, dir / "soft.csv");
    fs::create_directory_symlink(dir.path(), dir / "again");
    const std::string at = fs::current_path().string();
    fs::current_path(dir.path());
    const struct {
        fs::path output;
        const char* clash;  // nullptr: may be written
    } cases[] = {
        {store, "is the progress file"},
        {"progress.db", "is the progress file"},
        {"sub/../progress.db", "is the progress file"},
        {dir / "again" / "progress.db", "is the progress file"},
        {dir / "progress.db-wal", "is the progress file's journal"},
        {dir / "again" / "progress.db-journal", "is the progress file's journal"},
        {dir / "sub" / "hard.csv", "under another name"},
        {dir / "soft.csv", "is the progress file"},
        {dir / "other.csv", nullptr},
        {dir / "progress.db-shm2", nullptr},
        {dir / "sub" / "progress.db", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        const auto clash = storeClash(c.output, store);
        if (!c.clash) {
            EXPECT_FALSE(clash) << *clash;
            continue;
        }
        ASSERT_TRUE(clash);
        EXPECT_EQ(clash->rfind(c.output.string() + ": is ", 0), 0u) << *clash;
        EXPECT_NE(clash->find(c.clash), std::string::npos) << *clash;
    }
    // A store not made yet is refused by its name all the same.
    EXPECT_TRUE(storeClash(dir / "new.db", dir / "new.db"));
    fs::current_path(at);
}

// Whatever had the name stays whole until the new file is complete; nothing
// is left beside it either way.
TEST(OutputFile, WrittenWholeOrNotAtAll) {
    TempDir dir;
    const fs::path file = dir / "trace.csv";
    std::ofstream(file) << "old";
    {
        OutputFile out(file);
        ASSERT_FALSE(out.open());
        std::fputs("new, half written", out.stream());
        std::fflush(out.stream());
        EXPECT_EQ(bytesOf(file), "old");
    }  // dropped without a commit
    EXPECT_EQ(bytesOf(file), "old");
    ASSERT_FALSE(writeOutputFile(file, "new"));
    EXPECT_EQ(bytesOf(file), "new");
    // A link to another file is replaced, never written through.
    std::ofstream(dir / "kept.txt") << "kept";
    fs::create_symlink(dir / "kept.txt", dir / "link.txt");
    ASSERT_FALSE(writeOutputFile(dir / "link.txt", "mine"));
    EXPECT_EQ(bytesOf(dir / "kept.txt"), "kept");
    EXPECT_EQ(bytesOf(dir / "link.txt"), "mine");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 3u) << "a temporary file is left";
}

TEST(OutputFile, DevicesArePassedThroughAndPlacesThatCannotBeWrittenAreNamed) {
    TempDir dir;
    EXPECT_FALSE(writeOutputFile("/dev/null", "anything"));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {dir / "pipe", "No such device or address"},  // nobody reads it: refused, not waited on
        {dir.path(), "Is a directory"},
        {dir / "no" / "such.csv", "No such file or directory"},
        {"/dev/full", "No space left on device"},
    };
    for (const auto& c : cases) {
        const auto err = writeOutputFile(c.file, "bytes");
        ASSERT_TRUE(err) << c.file;
        EXPECT_EQ(*err, c.file.string() + ": cannot be written (" + c.reason + ")");
    }
}

}  // namespace
}  // namespace ulvaro
