/*
 * Turns the text of a control script into a list of timed controls, or into one message naming the
 * file and line of the first problem. Each line is cut off the front of the text, checked for
 * length and control characters, stripped of its comment and split into words, which become a
 * time, a name and perhaps an argument. Lines gather in a local list that is handed over only
 * after the last one passes, so a failure leaves the caller's list empty.
 */
#include "platform/Script.h"

#include <charconv>
#include <cmath>

#include "platform/Helpers.h"
#include "platform/NumberText.h"

namespace ulvaro {

namespace {

constexpr std::size_t kMaxLine = 1000;
constexpr std::size_t kMaxLines = 100000;
constexpr double kMaxSeconds = 1e6;

std::vector<std::string_view> words(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        const std::size_t start = i;
        while (i < s.size() && s[i] != ' ' && s[i] != '\t') ++i;
        // Trailing blanks end the loop with an empty word, which is dropped here.
        if (i > start) out.push_back(s.substr(start, i - start));
    }
    return out;
}

std::optional<double> parseSeconds(std::string_view w) {
    double v = 0;
    if (!readNumber(w, v) || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and being
// refused.
bool withoutControls(std::string_view s) {
    for (char ch : s)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t') return false;
    return true;
}

}  // namespace

std::optional<std::string> parseScript(std::string_view text, const std::string& fileName,
                                       std::vector<ScriptLine>& out) {
    out.clear();
    std::vector<ScriptLine> lines;
    int lineNo = 0;
    double last = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A newline at the very end leaves nothing behind, so it adds no extra line.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        auto fail = [&](const std::string& what) {
            return std::optional<std::string>(fileName + ":" + std::to_string(lineNo) + ": " + what);
        };
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.size() > kMaxLine) return fail("line longer than 1000 characters");
        if (!withoutControls(line)) return fail("control characters in the line");
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty()) continue;
        if (lines.size() >= kMaxLines) return fail("more than 100000 controls");
        const auto seconds = parseSeconds(w[0]);
        if (!seconds) return fail("'" + std::string(w[0]) + "' is not a number of seconds");
        if (*seconds < 0 || *seconds > kMaxSeconds) return fail("seconds must be from 0 to 1000000");
        // Equal times pass, and such controls keep their file order.
        if (*seconds < last) return fail("time goes backwards");
        if (w.size() < 2) return fail("a control name is missing");
        ScriptLine l;
        l.line = lineNo;
        l.seconds = *seconds;
        std::size_t nameEnd = w.size();
        // With only two words the second is the name, even if it is a number: "5 7" is control "7"
        // without argument.
        if (w.size() >= 3) {
            std::int64_t n = 0;
            const std::string_view word = w.back();
            // std::from_chars takes no leading plus, so it is skipped.
            const char* from = word.data() + (word.size() > 1 && word[0] == '+' ? 1 : 0);
            const auto [end, ec] = std::from_chars(from, word.data() + word.size(), n);
            if (auto small = parseLabelInt(word)) {
                l.arg = *small;
                --nameEnd;
            } else if (ec == std::errc() && end == word.data() + word.size()) {
                l.arg = n;
                --nameEnd;
            }
        }
        for (std::size_t i = 1; i < nameEnd; ++i) {
            // Runs of blanks within a name become one space.
            if (i > 1) l.control += ' ';
            l.control += w[i];
        }
        last = *seconds;
        lines.push_back(std::move(l));
    }
    out = std::move(lines);
    return std::nullopt;
}

}  // namespace ulvaro
