#include "platform/Helpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>

namespace ulvaro {

int roundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    // Within the int range, adding and taking away 2^52 leaves the nearest
    // integer, an exact half going to the even one (the rounding of every
    // double sum); `v` is never a value the sum could lose.
    constexpr double k = 4503599627370496.0;
    const double r = v >= 0 ? (v + k) - k : (v - k) + k;
    return static_cast<int>(r);
}

std::int32_t saturatingAdd(std::int32_t value, std::int64_t change) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    // A change as wide as the whole range takes any value to an edge; bounding
    // it there keeps the 64-bit sum itself from overflowing.
    const std::int64_t sum = value + std::clamp(change, lo - hi, hi - lo);
    return static_cast<std::int32_t>(std::clamp(sum, lo, hi));
}

std::string localDateText(std::int64_t msSinceEpoch) {
    if (msSinceEpoch <= 0) return {};
    const auto t = static_cast<std::time_t>(msSinceEpoch / 1000);
    std::tm tm{};
    char buf[32];
    if (!localtime_r(&t, &tm) || std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm) == 0) return {};
    return buf;
}

std::string clockText(double seconds) {
    // A bound far beyond any call keeps the count inside 64 bits.
    constexpr double kBound = 1e15;
    const double s = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, kBound);
    const long long whole = std::llround(s);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld:%02lld", whole / 60, whole % 60);
    return buf;
}

std::string localTimeNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    char buf[40];
    if (!localtime_r(&t, &tm) || std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S%z", &tm) == 0) return {};
    std::string text = buf;
    // ISO 8601 writes the offset with a colon: +0100 is +01:00.
    if (text.size() >= 5) text.insert(text.size() - 2, ":");
    return text;
}

LabelText& LabelText::operator<<(int v) {
    char buf[16];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    out_.append(buf, end);
    return *this;
}

std::string floatText(float v) {
    if (v == 0.0f) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(v));
    return buf;
}

std::optional<int> parseLabelInt(std::string_view text) {
    auto blank = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // One sign at most: "+-7" is not a number.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

namespace {

// The length of the UTF-8 sequence at s[i] (no overlong forms, surrogates or
// code points past U+10FFFF); 0 when the bytes there are not one.
std::size_t sequenceAt(std::string_view s, std::size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return 1;
    std::size_t extra;
    char32_t cp;
    if (b >= 0xC2 && b <= 0xDF) {
        extra = 1;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        extra = 2;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        extra = 3;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    if (i + extra >= s.size()) return 0;  // cut short
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) return 0;
        cp = (cp << 6) | (c & 0x3Fu);
    }
    const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return extra + 1;
}

bool control(unsigned char b) { return (b < 0x20 && b != '\t') || b == 0x7F; }

}  // namespace

std::string wholeCharacters(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequenceAt(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool validText(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = sequenceAt(s, i);
        if (n == 0 || control(static_cast<unsigned char>(s[i]))) return false;
        i += n;
    }
    return true;
}

std::string printable(std::string_view s, std::size_t maxBytes) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size() && i < maxBytes) {
        const auto b = static_cast<unsigned char>(s[i]);
        const std::size_t n = sequenceAt(s, i);
        if (n == 0 || control(b) || b == '\t' || b == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    if (i < s.size()) out += "...";
    return out;
}

std::string_view cutText(std::string_view s, std::size_t maxChars) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size() && chars < maxChars; ++chars) {
        const std::size_t n = sequenceAt(s, i);
        i += n == 0 ? 1 : n;
    }
    return s.substr(0, i);
}

}  // namespace ulvaro
