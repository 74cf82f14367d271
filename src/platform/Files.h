#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace ulvaro {

// Content files and scripts are small; anything larger was not meant for the game.
inline constexpr std::size_t kMaxTextFileBytes = 4 * 1024 * 1024;

// Reads a whole text file the game was pointed at (content, a script) into
// `out`. Only a regular file of at most `maxBytes` is read: a folder, a
// device such as /dev/zero, a pipe or a larger file is refused without
// reading it, and a pipe without waiting for a writer. The error is
// "FILE: reason".
std::optional<std::string> readTextFile(const std::filesystem::path& file, std::string& out,
                                        std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace ulvaro
