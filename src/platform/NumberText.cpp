#include "platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ulvaro {

namespace {

template <class T>
T readBack(const char* s) {
    if constexpr (sizeof(T) == sizeof(float))
        return std::strtof(s, nullptr);
    else
        return std::strtod(s, nullptr);
}

// The digits of the shortest text that reads back as `v` (v finite, not zero,
// positive) and its decimal exponent: v ~ d.ddd x 10^exp.
template <class T>
std::string shortestDigits(T v, int& exp) {
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char buf[48];
    for (int digits = 1;; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        if (digits == kMaxDigits || readBack<T>(buf) == v) break;
    }
    // buf is "d.ddde+XX" or "de+XX".
    const char* e = std::strchr(buf, 'e');
    exp = std::atoi(e + 1);
    std::string d;
    for (const char* p = buf; p < e; ++p)
        if (*p != '.') d.push_back(*p);
    while (d.size() > 1 && d.back() == '0') d.pop_back();
    return d;
}

template <class T>
std::string shortest(T v) {
    if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
    std::string sign = std::signbit(v) ? "-" : "";
    if (std::isinf(v)) return sign + "inf";
    if (v == 0) return sign + "0";
    int exp = 0;
    const std::string d = shortestDigits(std::fabs(v), exp);
    const int n = static_cast<int>(d.size());

    std::string sci = d.substr(0, 1);
    if (n > 1) sci += "." + d.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
    sci += e;

    std::string fixed;
    if (exp >= n - 1) {
        // A whole number is written out exactly, as to_chars does, not as its digits and zeros.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(v)));
        fixed = whole;
    } else if (exp >= 0) {
        fixed = d.substr(0, static_cast<std::size_t>(exp + 1)) + "." + d.substr(static_cast<std::size_t>(exp + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + d;
    }
    return sign + (fixed.size() <= sci.size() ? fixed : sci);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

bool sameWord(std::string_view s, std::string_view word) {
    if (s.size() != word.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if ((s[i] | 0x20) != word[i]) return false;
    return true;
}

// The shape std::from_chars accepts in its general format.
bool numberShape(std::string_view s) {
    if (!s.empty() && s.front() == '-') s.remove_prefix(1);
    if (sameWord(s, "inf") || sameWord(s, "infinity") || sameWord(s, "nan")) return true;
    std::size_t i = 0, mantissa = 0;
    while (i < s.size() && digit(s[i])) ++i, ++mantissa;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && digit(s[i])) ++i, ++mantissa;
    }
    if (mantissa == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const std::size_t start = j;
        while (j < s.size() && digit(s[j])) ++j;
        // An exponent without digits is left unread by from_chars; here the whole text must be a number.
        if (j == start) return false;
        i = j;
    }
    return i == s.size();
}

template <class T>
bool read(std::string_view text, T& out) {
    if (text.empty() || text.size() > 400 || !numberShape(text)) return false;
    char buf[401];
    std::memcpy(buf, text.data(), text.size());
    buf[text.size()] = '\0';
    errno = 0;
    const T v = readBack<T>(buf);
    const bool named = !digit(text.back()) && text.back() != '.';  // inf, nan
    if (errno == ERANGE && !named && (std::isinf(v) || v == 0)) return false;
    out = v;
    return true;
}

}  // namespace

std::string shortestText(double v) { return shortest(v); }
std::string shortestText(float v) { return shortest(v); }
bool readNumber(std::string_view text, double& out) { return read(text, out); }
bool readNumber(std::string_view text, float& out) { return read(text, out); }

}  // namespace ulvaro
