// The number text of the call records and traces: the same as the desktop's
// std::to_chars and back, which the browser build cannot use.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "platform/NumberText.h"

namespace ulvaro {
namespace {

// The C++ library's own text where it has one (the desktop's); the browser
// build's has none, and there the test checks the reading back alone.
template <class T>
std::string native(T v) {
#if defined(__cpp_lib_to_chars)
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
#else
    return shortestText(v);
#endif
}

template <class Bits, class T>
T fromBits(Bits b) {
    T v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

// Random bit patterns cover every exponent; the game's own values (steps of
// 1/60 s, tenths, speeds) are where its files live.
TEST(NumberText, WritesWhatToCharsWritesAndReadsItBack) {
    std::mt19937_64 rng(7);
    auto check = [&](auto v) {
        if (!std::isfinite(v)) return;
        const std::string text = shortestText(v);
        ASSERT_EQ(text, native(v)) << "bits of " << text;
        decltype(v) back{};
        ASSERT_TRUE(readNumber(text, back)) << text;
        ASSERT_EQ(back, v) << text;
    };
    for (int i = 0; i < 100000; ++i) {
        check(fromBits<std::uint64_t, double>(rng()));
        check(fromBits<std::uint32_t, float>(static_cast<std::uint32_t>(rng())));
    }
    for (int step = 0; step < 100000; ++step) {
        check(static_cast<double>(step) / 60.0);
        check(static_cast<float>(step) / 10.0f);
        check(static_cast<double>(step) * 0.1);
    }
    for (double v : {0.0, -0.0, 1.0, 0.1, 1e-5, 1e-4, 123456.0, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23, 5e-324,
                     std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 9007199254740993.0,
                     1234567890123456789.0, 0.3, 2.5e-7})
        check(v);
    for (float v : {0.0f, 1e-45f, 3.4028235e38f, 1.17549435e-38f, 16777217.0f, 0.1f, 33554432.0f})
        check(v);
}

TEST(NumberText, ReadsOnlyWhatFromCharsReads) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"0", true, 0},          {"-2.5", true, -2.5},   {"1e3", true, 1000},     {"1E-2", true, 0.01},
        {".5", true, 0.5},       {"5.", true, 5},        {"007", true, 7},        {"1e+2", true, 100},
        {"", false, 0},          {"+1", false, 0},       {" 1", false, 0},        {"1 ", false, 0},
        {"0x10", false, 0},      {"1e", false, 0},       {"1e+", false, 0},       {"-", false, 0},
        {".", false, 0},         {"1..2", false, 0},     {"12a", false, 0},       {"1e999", false, 0},
        {"--1", false, 0},       {"1,5", false, 0},
    };
    for (const Case& c : cases) {
        double v = -123;
        EXPECT_EQ(readNumber(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : -123) << '"' << c.text << '"';
    }
    double v = 0;
    EXPECT_TRUE(readNumber("inf", v) && std::isinf(v));
    EXPECT_TRUE(readNumber("-nan", v) && std::isnan(v));
    float f = 0;
    EXPECT_FALSE(readNumber("1e39", f));
    EXPECT_TRUE(readNumber("0.1", f) && f == 0.1f);
}

}  // namespace
}  // namespace ulvaro
