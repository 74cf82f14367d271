#pragma once
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/Helpers.h"

namespace ulvaro::sim {

// Text of a JSON string, quotes included: valid UTF-8 (a broken character
// becomes U+FFFD) with every control character escaped.
inline std::string jsonString(std::string_view text) {
    const std::string s = ulvaro::wholeCharacters(text);
    std::string out = "\"";
    for (char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (b < 0x20 || b == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// A number, or null for one that is not finite (JSON has no infinity).
inline std::string jsonNumber(double v) {
    if (!std::isfinite(v)) return "null";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace ulvaro::sim
