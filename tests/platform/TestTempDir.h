/*
 * Ties a uniquely named scratch folder to one object's lifetime, so tests get separate paths.
 */
#pragma once
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace ulvaro::test {

// A fresh folder under $ULVARO_TEST_TMP (or the system's), removed afterwards.
class TempDir {
public:
    TempDir() {
        const char* base = std::getenv("ULVARO_TEST_TMP");
        // An empty variable counts as unset.
        const std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path();
        std::filesystem::create_directories(root);
        // mkdtemp overwrites the six X's in this buffer, so path_ is copied only afterwards.
        std::string pattern = (root / "ulvaro-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + root.string());
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, a failed removal doesn't throw from the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Two owners would both delete the folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace ulvaro::test
