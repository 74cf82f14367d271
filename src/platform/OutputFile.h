#pragma once
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ulvaro {

// Why `output` may not be written by a program that keeps its progress in
// `store`: it is the progress file itself, its -wal or -journal, or the same
// file under another name (a link, hard or symbolic). None when it may be.
// The text is "OUTPUT: reason".
std::optional<std::string> storeClash(const std::filesystem::path& output, const std::filesystem::path& store);

// A file a program writes for the player (a trace, an exported script, a
// screenshot): written to a temporary file beside it and renamed into place
// by commit(), so that whatever had the name stays whole until the new file
// is; dropped when never committed. A device or pipe at the name (/dev/null,
// a terminal) is written as it stands.
class OutputFile {
public:
    explicit OutputFile(std::filesystem::path file) : file_(std::move(file)) {}
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // "FILE: cannot be written (reason)" when it cannot be begun.
    std::optional<std::string> open();
    // Where the bytes go once open.
    std::FILE* stream() const { return out_; }
    // Everything written, synced and in place; the error names the file.
    std::optional<std::string> commit();

private:
    std::string failed(int err) const;
    std::optional<std::string> streamOf(int fd);

    std::filesystem::path file_;
    std::filesystem::path temp_;  // empty when written in place
    std::FILE* out_ = nullptr;
};

// A whole output at once, through an OutputFile.
std::optional<std::string> writeOutputFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace ulvaro
