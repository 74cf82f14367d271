#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace ulvaro::app {

struct Options {
    bool help = false;
    bool version = false;
    bool verbose = false;  // every log line on stderr, not only warnings and errors
    std::optional<std::string> dataDir;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> script;
    std::optional<std::string> screenshot;
    std::optional<std::string> dumpUi;
    std::optional<long> benchFrames;
    int width = 1280, height = 720;  // the window's size at start
    std::string language;  // "en" or "ru"; empty: from the locale
    bool fullscreen = false;
    bool dev = false;  // shows the money buttons of the menu
};

extern const char* const kUsage;
// The smallest window the game is laid out for.
constexpr int kMinWidth = 1024, kMinHeight = 600;

// Parses the command line; on a bad argument returns the problem and leaves `out` partly filled.
std::optional<std::string> parseOptions(int argc, char** argv, Options& out);

}  // namespace ulvaro::app
