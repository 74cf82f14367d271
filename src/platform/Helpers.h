#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ulvaro {

// Nearest integer, an exact half going to the even neighbour (labels and
// stored whole numbers). Saturates at the int range; NaN gives 0.
int roundHalfEven(double v);

// A stored whole number plus a change, stopping at the edges of the 32 bits a
// store keeps instead of wrapping round: a cloud record can bring any stored
// value, up to the very edge. Every sum that lands in the store goes through here.
std::int32_t saturatingAdd(std::int32_t value, std::int64_t change);

// The game's float text: up to seven significant digits, no trailing zeros
// (36.6 -> "36.6", 38 -> "38", -0.5 -> "-0.5").
std::string floatText(float v);

// A label's text written in place from text and whole numbers (a number as
// std::to_string writes it). It reuses the label's storage, so a readout
// rewritten every tick allocates nothing.
class LabelText {
public:
    explicit LabelText(std::string& out) : out_(out) { out_.clear(); }
    LabelText& operator<<(std::string_view s) {
        out_.append(s);
        return *this;
    }
    LabelText& operator<<(int v);

private:
    std::string& out_;
};

// A label's text read back as an integer: optional sign and decimal digits,
// surrounding blanks allowed; anything else (empty, "--", "12a", out of range)
// gives no value. Never throws.
std::optional<int> parseLabelInt(std::string_view text);

// A moment given in milliseconds since the epoch as the player's local date
// and time, "2026-12-23 14:05"; empty for 0 or before.
std::string localDateText(std::int64_t msSinceEpoch);

// Seconds of game time as a clock, "m:ss" ("0:07", "125:00"): whole seconds,
// none below 0, and any number of minutes, even for a time no call reaches.
std::string clockText(double seconds);

// Now, as the player's local date and time with its offset from UTC,
// "2026-12-23T14:05:09+01:00": when a call ended, for the history.
std::string localTimeNow();

// Valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF)
// without control characters other than tab: text a player's file may hold.
bool validText(std::string_view s);

// Outside text made safe to echo in a log line: control characters, bytes
// that are not UTF-8 and backslashes as \xNN, and no more than the first
// `maxBytes` bytes ("..." after them), so no terminal escape sequence or
// flood of text from a file reaches a terminal.
std::string printable(std::string_view s, std::size_t maxBytes = 80);
// UTF-8 text with each byte that is not part of a whole character replaced by U+FFFD.
std::string wholeCharacters(std::string_view s);

// The first `maxChars` characters (code points) of UTF-8 text, never cut
// inside a character.
std::string_view cutText(std::string_view s, std::size_t maxChars);

}  // namespace ulvaro
