/*
 * Tables of inputs and expected results pin down the helpers that turn numbers into text and text
 * back into numbers, mostly at the edges: ties, infinities, NaN, the ends of the int range and
 * malformed input. The tests share no state, so their order does not matter. Rounding is checked a
 * second way, against a plain reference formula over many generated values. The last two tests
 * cover escaping and cutting, where bytes and characters have to be told apart.
 */
#include "platform/Helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace ulvaro {
namespace {

TEST(Helpers, RoundHalfEven) {
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Ties go to the even neighbour, so 1.5 and 2.5 both give 2. A value too large for an int
    // stops at the nearer end, and NaN becomes 0.
    const std::pair<double, int> cases[] = {
        {0.5, 0},   {1.5, 2},     {2.5, 2},     {3.5, 4},     {-0.5, 0},    {-1.5, -2},   {-2.5, -2},
        {0.49, 0},  {0.51, 1},    {2.4999, 2},  {-2.51, -3},  {7.0, 7},     {1e300, kMax}, {-1e300, kMin},
        {std::nan(""), 0},        {INFINITY, kMax},           {-INFINITY, kMin},          {2147483646.5, 2147483646},
    };
    for (auto [in, want] : cases) EXPECT_EQ(roundHalfEven(in), want) << in;
}

TEST(Helpers, SaturatingAddStopsAtTheEdgesOfTheStoredRange) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kHuge = std::numeric_limits<std::int64_t>::max();
    // The change is 64 bits wide and may lie far outside the stored range: 20 plus five times kMax
    // must stop at kMax, not wrap round.
    const struct {
        std::int32_t value;
        std::int64_t change;
        std::int32_t want;
    } cases[] = {
        {5, 20, 25},         {5, -20, -15},        {kMax, 1, kMax},        {kMax - 1, 1, kMax},
        {kMax, -1, kMax - 1}, {kMin, -20, kMin},   {kMin + 5, -5, kMin},   {kMin, 1, kMin + 1},
        {0, kHuge, kMax},    {kMin, kHuge, kMax},  {kMax, -kHuge - 1, kMin}, {20, 5LL * kMax, kMax},
    };
    for (const auto& c : cases) EXPECT_EQ(saturatingAdd(c.value, c.change), c.want) << c.value << " + " << c.change;
}

// The rounding by floor and the parity of the floor, as labels were first
// rounded: every value a label may take must come out the same.
TEST(Helpers, RoundHalfEvenAgreesWithFloorAndParity) {
    auto byFloor = [](double v) {
        double f = std::floor(v);
        const double diff = v - f;
        // A tie moves up just when the floor is odd: 3.5 has floor 3 and becomes 4, 2.5 stays at
        // 2, and -2.5 has floor -3 and becomes -2.
        if (diff > 0.5 || (diff == 0.5 && std::fmod(f, 2.0) != 0.0)) f += 1.0;
        // The ends are tested before the cast, because converting a double outside the int range
        // is undefined behaviour.
        if (f >= 2147483647.0) return std::numeric_limits<int>::max();
        if (f <= -2147483648.0) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    };
    std::mt19937_64 gen(13);
    // The wide range runs past both ends of int, so saturation is compared as well as rounding.
    std::uniform_real_distribution<double> wide(-3e9, 3e9), narrow(-300, 300);
    std::uniform_int_distribution<int> whole(-100000, 100000);
    for (int i = 0; i < 200000; ++i) {
        // This is an exact tie; for a positive one, the two nextafter values below lie just under
        // and just over it.
        const double half = whole(gen) + 0.5;
        for (double v : {wide(gen), narrow(gen), static_cast<double>(static_cast<float>(narrow(gen))), half,
                         std::nextafter(half, 0.0), std::nextafter(half, 1e9), -half})
            ASSERT_EQ(roundHalfEven(v), byFloor(v)) << v;
    }
}

TEST(Helpers, FloatTextHasSevenSignificantDigitsAndNoTrailingZeros) {
    const std::pair<float, const char*> cases[] = {
        {36.6f, "36.6"}, {38.0f, "38"},          {0.1f, "0.1"},       {100.0f, "100"},
        {-2.5f, "-2.5"}, {1234567.0f, "1234567"}, {0.0001f, "0.0001"}, {0.0f, "0"},
        {-0.0f, "0"},    {1.0f / 3.0f, "0.3333333"}, {99.99999f, "99.99999"}, {36.55f, "36.55"},
    };
    for (auto [in, want] : cases) EXPECT_EQ(floatText(in), want) << want;
}

TEST(Helpers, LabelTextWritesNumbersAsToStringAndReplacesTheOldText) {
    std::string text = "a much longer old readout than any number";
    for (int v : {0, 7, -7, 120, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        // The same string serves every round, so text left from the round before would show up in
        // the comparison.
        LabelText(text) << "x" << v << "/" << v << "%";
        EXPECT_EQ(text, "x" + std::to_string(v) + "/" + std::to_string(v) + "%");
    }
}

TEST(Helpers, ParseLabelIntNeverThrows) {
    // An empty optional means "not a number", which keeps bad text apart from a real 0.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"54", 54},
        {"-3", -3},
        {"+7", 7},
        {" 12 ", 12},
        {"\t60\n", 60},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"--", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"+-7", std::nullopt},
        {"- 3", std::nullopt},
        {"12a", std::nullopt},
        {"1 2", std::nullopt},
        {"3.5", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
    };
    for (auto [in, want] : cases) EXPECT_EQ(parseLabelInt(in), want) << '"' << in << '"';
}

// Text from a file echoed in a log line cannot drive the terminal or flood it.
// Any game time makes a clock of whole minutes and two digits of seconds.
TEST(Helpers, ClockTextStaysWellFormedAtAnyTime) {
    // Seconds are rounded before they are split, so 59.5 gives 1:00 and not 0:60. Huge times stop
    // at 1e15 seconds, which is 16666666666666 minutes and 40 seconds.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},           {7.4, "0:07"},        {59.5, "1:00"},
        {5999, "99:59"},       {6000, "100:00"},     {600000, "10000:00"},
        {3e9, "50000000:00"},  {-5, "0:00"},         {std::nan(""), "0:00"},
        {1e300, "16666666666666:40"}, {-std::numeric_limits<double>::infinity(), "0:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(clockText(seconds), text) << seconds;
}

TEST(Helpers, PrintableEscapesWhatATerminalWouldObeyAndCutsLongText) {
    const std::pair<std::string, std::string> cases[] = {
        {"2:41", "2:41"},
        {"\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C", "\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C"},  // Cyrillic stays
        {"\x1B[2J\x1B]0;title\x07", "\\x1B[2J\\x1B]0;title\\x07"},
        {"a\tb\nc\rd\x7F", "a\\x09b\\x0Ac\\x0Dd\\x7F"},
        {"\xFE\xC0\xAF", "\\xFE\\xC0\\xAF"},  // not UTF-8
        {"back\\slash", "back\\x5Cslash"},            // an escape cannot be faked
        {std::string("nul\0x", 5), "nul\\x00x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out) << in;
    // The dots come on top of the limit: ten characters are kept and the result is thirteen long.
    EXPECT_EQ(printable(std::string(500, 'x'), 10), std::string(10, 'x') + "...");
}

TEST(Helpers, CutTextNeverSplitsACharacter) {
    const std::string cyrillic = "\xD0\x94\xD0\xB5\xD0\xBD\xD1\x8C";  // four characters, eight bytes
    EXPECT_EQ(cutText(cyrillic, 2), "\xD0\x94\xD0\xB5");
    EXPECT_EQ(cutText(cyrillic, 4), cyrillic);
    EXPECT_EQ(cutText(cyrillic, 40), cyrillic);
    EXPECT_EQ(cutText("abc", 0), "");
    EXPECT_EQ(cutText("\xFE\xFEx", 2), "\xFE\xFE");  // a stray byte counts as one
}

}  // namespace
}  // namespace ulvaro
