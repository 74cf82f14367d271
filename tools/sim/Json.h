/*
 * Turns single values into JSON text for the simulator's commands, which put the braces, commas
 * and key names around them.
 */
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace ulvaro::sim {

// Text of a JSON string, quotes included.
inline std::string jsonString(std::string_view s) {
    std::string out = "\"";
    for (char ch : s) {
        // Taken as unsigned because a char above 0x7F may be negative and would pass for a control
        // character; bytes of UTF-8 text thus go out unchanged.
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (b < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

inline std::string jsonNumber(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

}  // namespace ulvaro::sim
