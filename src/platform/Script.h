#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvaro {

// A script of controls: one per line, `<real-seconds> <control> [int]`,
// `#` starts a comment. Control names may hold spaces ("show Adrenalin"); a
// last word that is a whole number (64-bit) is the control's argument.
struct ScriptLine {
    int line = 0;          // 1-based line in the file
    double seconds = 0;    // real seconds since the scene loaded
    std::string control;
    std::optional<std::int64_t> arg;
};

// Parses a whole script. On a malformed line returns "FILE:LINE: problem"
// and leaves `out` empty. Times must not go backwards.
std::optional<std::string> parseScript(std::string_view text, const std::string& fileName,
                                       std::vector<ScriptLine>& out);

}  // namespace ulvaro
