/*
 * Holds the help text and turns the command line into an Options. parseOptions() goes through the
 * arguments once from left to right: plain flags set a bool, and the other options take the next
 * argument and check it on the spot. The first bad argument ends the parse with a message for the
 * caller, while an empty result means success. Nothing is printed, opened or started here. When an
 * option is repeated, the last value wins.
 */
#include "app/host/Options.h"

#include <cerrno>
#include <cstdlib>

namespace ulvaro::app {

// The limits and defaults are typed out by hand in this text. Changing kMinWidth, kMinHeight, the
// UI scale bounds or the defaults in Options means changing them here too.
const char* const kUsage =
    "usage: ulvaro [options]\n"
    "\n"
    "Ulvaro: an ambulance medic's shifts. Progress is kept in\n"
    "$XDG_DATA_HOME/ulvaro/progress.db (~/.local/share/ulvaro/ by default), the\n"
    "game's log in ulvaro.log beside it (the last 1 MiB, and ulvaro.log.1 before it).\n"
    "\n"
    "options:\n"
    "  --data-dir DIR        keep progress (and the cloud folder) in DIR instead\n"
    "  --seed N              fix the random source (default: from the clock)\n"
    "  --lang en|ru          language of the game (default: the one chosen in the game,\n"
    "                        else from the locale)\n"
    "  --fullscreen          start in fullscreen (F11 toggles)\n"
    "  --size WxH            the window's size at start (default 1280x720, at least 360x360)\n"
    "  --ui-scale F          draw text and controls at this scale (0.25 to 8) instead of\n"
    "                        the one that follows the window, the display and the setting\n"
    "  --script FILE         play controls: `<seconds since the scene loaded> <control> [int]`\n"
    "                        per line, as ulvaro-sim does\n"
    "  --screenshot FILE     write a PNG of the last frame and quit one second after the script;\n"
    "                        such a run plays four steps a frame, faster than real time\n"
    "  --dump-ui FILE        write the drawn widgets as JSON and quit like --screenshot\n"
    "  --dev                 show the development money buttons in the menu\n"
    "  --bench-frames N      time N frames of a screen (at --size); prints the median and\n"
    "                        99th percentile frame time, peak memory and the time to the\n"
    "                        first frame\n"
    "  --bench-screen S      the screen --bench-frames times: call (default), title, hangar\n"
    "                        or history\n"
    "  --touch-script FILE   play finger events into the window (for tests): per line\n"
    "                        `<seconds> tap X Y`, `pinch X Y FACTOR`, `drag X0 Y0 X1 Y1`,\n"
    "                        `key left|right|home|end` or `wait`, at window points,\n"
    "                        timed as --script\n"
    "  --verbose             print every log line on stderr, not only warnings and errors\n"
    "  --version             show the version and quit\n"
    "  -h, --help            show this help\n"
    "\n"
    "--screenshot and --dump-ui may not name the progress file, its journal or the same file under\n"
    "another name; each is written whole, through a temporary file.\n"
    "\n"
    "Exit status: 0 done, 1 no display or the progress store cannot be used, 2 bad arguments or script\n"
    "(an output named after the progress file too).\n";

namespace {

// Reads a decimal number from lo to hi and accepts it only if the whole string was used: "12a"
// stops at the "a" and gives nothing. Leading blanks and a plus sign pass, as strtoll allows them.
std::optional<long long> whole(const std::string& s, long long lo, long long hi) {
    // strtoll would read an empty string as 0 and leave end at the terminator, which would look
    // like a valid number.
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so an older ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < lo || v > hi) return std::nullopt;
    return v;
}

}  // namespace

std::optional<std::string> parseOptions(int argc, char** argv, Options& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Moves the loop's own i forward, so the value is not read again as an option. It takes
        // the next argument whatever it looks like: "--script --dev" names a script called
        // "--dev".
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (a == "-h" || a == "--help") {
            // Only noted here. Parsing goes on, so a bad argument after --help is still reported.
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else if (a == "--verbose") {
            out.verbose = true;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else if (a == "--dev") {
            out.dev = true;
        } else if (a == "--data-dir" || a == "--seed" || a == "--script" || a == "--screenshot" || a == "--dump-ui" ||
                   a == "--bench-frames" || a == "--lang" || a == "--size" || a == "--ui-scale" ||
                   a == "--bench-screen" || a == "--touch-script") {
            const auto v = value();
            if (!v) return a + " needs a value";
            if (a == "--data-dir") {
                if (v->empty()) return "--data-dir needs a folder";
                out.dataDir = *v;
            } else if (a == "--seed") {
                // The upper bound is the largest signed 64-bit value, so the cast to unsigned
                // below keeps the number as it is.
                const auto n = whole(*v, 0, 9223372036854775807LL);
                if (!n) return "--seed needs a whole number from 0, not '" + *v + "'";
                out.seed = static_cast<std::uint64_t>(*n);
            } else if (a == "--bench-frames") {
                const auto n = whole(*v, 1, 10000000);
                if (!n) return "--bench-frames needs a whole number from 1 to 10000000, not '" + *v + "'";
                out.benchFrames = static_cast<long>(*n);
            } else if (a == "--lang") {
                if (*v != "en" && *v != "ru") return "--lang must be en or ru, not '" + *v + "'";
                out.language = *v;
            } else if (a == "--size") {
                const std::size_t x = v->find('x');
                // "800x600" splits at the first x into 800 and 600. Without an x both stay empty,
                // and in "800x600x2" the height "600x2" is refused by whole(). The cap of 16384
                // also keeps the casts to int in range.
                const auto w = x == std::string::npos ? std::nullopt : whole(v->substr(0, x), kMinWidth, 16384);
                const auto h = x == std::string::npos ? std::nullopt : whole(v->substr(x + 1), kMinHeight, 16384);
                if (!w || !h)
                    return "--size needs WIDTHxHEIGHT of at least " + std::to_string(kMinWidth) + "x" +
                           std::to_string(kMinHeight) + ", not '" + *v + "'";
                out.width = static_cast<int>(*w);
                out.height = static_cast<int>(*h);
            } else if (a == "--ui-scale") {
                char* end = nullptr;
                errno = 0;
                const float f = std::strtof(v->c_str(), &end);
                // The range is tested as a negated "inside" because strtof accepts "nan": each
                // comparison with NaN is false, so the negation refuses it.
                if (v->empty() || *end != '\0' || errno == ERANGE || !(f >= kMinUiScale && f <= kMaxUiScale))
                    return "--ui-scale needs a number from 0.25 to 8, not '" + *v + "'";
                // The lower bound is above 0, so a given scale cannot be mistaken for the default
                // 0, which means none is forced.
                out.uiScale = f;
            } else if (a == "--bench-screen") {
                if (*v != "call" && *v != "title" && *v != "hangar" && *v != "history")
                    return "--bench-screen must be call, title, hangar or history, not '" + *v + "'";
                out.benchScreen = *v;
            } else if (a == "--touch-script") {
                out.touchScript = *v;
            } else if (a == "--script") {
                out.script = *v;
            } else if (a == "--screenshot") {
                out.screenshot = *v;
            } else {
                // --dump-ui is the one name left from the list above. A new option added to that
                // list without its own branch would end up here.
                out.dumpUi = *v;
            }
        } else {
            // Arguments are compared whole, so "--seed=5" and a bare file name end here as well.
            return "unknown option '" + a + "'";
        }
    }
    return std::nullopt;
}

}  // namespace ulvaro::app
