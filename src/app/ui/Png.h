#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ulvaro::app {

// Writes 8-bit RGBA pixels, top row first, as a PNG; returns an empty string
// or the problem, naming the file.
std::string writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace ulvaro::app
