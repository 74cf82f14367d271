#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ulvaro::app {

// Encodes 8-bit RGBA pixels, top row first, as a PNG whose image data is
// stored uncompressed inside the zlib stream (no compression library needed).
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// Writes the PNG; returns an empty string or the problem, naming the file.
std::string writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace ulvaro::app
