#include "platform/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

// Only a regular file of a bounded size is read: a device without end, a pipe
// nobody writes and a folder are refused without waiting or filling memory.
TEST(Files, ReadsOnlyRegularFilesOfABoundedSize) {
    test::TempDir dir;
    const auto small = dir / "small.txt", large = dir / "large.txt", pipe = dir / "pipe";
    std::ofstream(small, std::ios::binary) << std::string(1000, 'a');
    std::ofstream(large, std::ios::binary) << std::string(1001, 'a');
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string text = "kept";
    EXPECT_EQ(readTextFile(small, text, 1000), std::nullopt);
    EXPECT_EQ(text, std::string(1000, 'a'));

    const std::pair<std::filesystem::path, std::string> refused[] = {
        {large, ": is larger than 1000 bytes"},
        {"/dev/zero", ": is not a regular file (a device, pipe or socket)"},
        {pipe, ": is not a regular file (a device, pipe or socket)"},
        {dir.path(), ": is a folder, not a file"},
        {dir / "absent.txt", ": cannot be read (No such file or directory)"},
    };
    for (const auto& [file, why] : refused) {
        text = "kept";
        EXPECT_EQ(readTextFile(file, text, 1000), file.string() + why);
        EXPECT_EQ(text, "kept") << file;
    }
    // A file that reports no size (as those of /proc do) is still read, and only up to the limit.
    EXPECT_EQ(readTextFile("/proc/self/status", text), std::nullopt);
    EXPECT_NE(text.find("Name:"), std::string::npos);
    EXPECT_NE(readTextFile("/proc/self/status", text, 10), std::nullopt);
}

}  // namespace
}  // namespace ulvaro
