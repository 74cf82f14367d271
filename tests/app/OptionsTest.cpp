/*
 * Checks how command-line arguments become an Options value and which message comes back when they
 * are wrong. The tests go through parse, which builds a C-style argument array, calls parseOptions
 * and hands back its optional message. An empty optional means success, and the fields are then
 * compared; a filled one is compared with the exact text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/Options.h"

namespace {

using ulvaro::app::Options;
using ulvaro::app::parseOptions;

// Fills the caller's Options and returns the parser's message. Taking args by value gives each
// call its own writable strings for the char* array.
std::optional<std::string> parse(std::vector<std::string> args, Options& o) {
    // The first slot holds the program's name, as in main, so the insertion must come before any
    // pointer is taken: it moves the strings.
    args.insert(args.begin(), "ulvaro");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(Options, EveryOptionLandsInItsField) {
    Options o;
    EXPECT_EQ(parse({"--data-dir", "/tmp/u", "--seed", "18446744", "--script", "s.txt", "--screenshot", "a.png",
                     "--dump-ui", "a.json", "--lang", "ru", "--fullscreen", "--bench-frames", "600", "--dev", "--verbose",
                     "--version", "--size", "360x640", "--ui-scale", "1.5", "--bench-screen", "history",
                     "--touch-script", "t.txt"},
                    o),
              std::nullopt);
    EXPECT_EQ(o.dataDir, "/tmp/u");
    EXPECT_EQ(o.seed, 18446744u);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.dumpUi, "a.json");
    EXPECT_EQ(o.language, "ru");
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.benchFrames, 600);
    EXPECT_TRUE(o.dev);
    EXPECT_TRUE(o.verbose);
    EXPECT_TRUE(o.version);
    EXPECT_EQ(o.width, 360);
    EXPECT_EQ(o.height, 640);
    EXPECT_FLOAT_EQ(o.uiScale, 1.5f);
    EXPECT_EQ(o.benchScreen, "history");
    EXPECT_EQ(o.touchScript, "t.txt");
    // A fresh Options, so that help is seen to be set by -h alone.
    Options h;
    EXPECT_EQ(parse({"-h"}, h), std::nullopt);
    EXPECT_TRUE(h.help);
}

TEST(Options, BadArgumentsAreNamed) {
    // Each row pairs arguments with the full expected message. The twenty nines exceed the largest
    // 64-bit number, 18446744073709551615, and must be refused, not wrapped. For nan every ordered
    // comparison is false, so a check for too small or too large alone would let it through.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-1"}, "--seed needs a whole number from 0, not '-1'"},
        {{"--seed", "12x"}, "--seed needs a whole number from 0, not '12x'"},
        {{"--seed", "99999999999999999999"}, "--seed needs a whole number from 0, not '99999999999999999999'"},
        {{"--bench-frames", "0"}, "--bench-frames needs a whole number from 1 to 10000000, not '0'"},
        {{"--lang", "de"}, "--lang must be en or ru, not 'de'"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--size", "359x600"}, "--size needs WIDTHxHEIGHT of at least 360x360, not '359x600'"},
        {{"--size", "1280"}, "--size needs WIDTHxHEIGHT of at least 360x360, not '1280'"},
        {{"--ui-scale", "0.1"}, "--ui-scale needs a number from 0.25 to 8, not '0.1'"},
        {{"--ui-scale", "nan"}, "--ui-scale needs a number from 0.25 to 8, not 'nan'"},
        {{"--ui-scale", "2x"}, "--ui-scale needs a number from 0.25 to 8, not '2x'"},
        {{"--bench-screen", "shop"}, "--bench-screen must be call, title, hangar or history, not 'shop'"},
        {{"--windowed"}, "unknown option '--windowed'"},
        {{"stray"}, "unknown option 'stray'"},
    };
    for (const auto& [args, message] : cases) {
        Options o;
        EXPECT_EQ(parse(args, o), message) << args[0];
    }
}

}  // namespace
