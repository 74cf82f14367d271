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
    std::string benchScreen = "call";  // what --bench-frames times: call, title, hangar or history
    float uiScale = 0;                 // --ui-scale: the UI scale forced; 0 follows the window
    std::optional<std::string> touchScript;  // finger events played into the window, for the tests
    int width = 1280, height = 720;  // the window's size at start
    std::string language;  // "en" or "ru"; empty: from the locale
    bool fullscreen = false;
    bool dev = false;  // shows the money buttons of the menu
};

extern const char* const kUsage;
// The smallest window the game is laid out for.
constexpr int kMinWidth = 360, kMinHeight = 360;
// The UI scales --ui-scale accepts.
constexpr float kMinUiScale = 0.25f, kMaxUiScale = 8;

// Parses the command line; on a bad argument returns the problem and leaves `out` partly filled.
std::optional<std::string> parseOptions(int argc, char** argv, Options& out);

}  // namespace ulvaro::app
