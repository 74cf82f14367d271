/*
 * Turns `key = value` text into one map of strings that is then asked by key. loadContent loads
 * the shared data file and then one language file into the same fresh Content; both pass through
 * loadFile, which reads the text whole and hands it to parse. The lookups all read that map and
 * differ in what a missing key gives.
 */
#include "platform/Content.h"

#include "platform/Files.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

// The result is a view into the caller's text, so it is valid only as long as that text is.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool validKey(std::string_view key) {
    if (key.empty()) return false;
    for (char ch : key) {
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '.' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> Content::parse(std::string_view text, const std::string& fileName) {
    // Pairs wait here until the last line has passed, so an error return halfway leaves `values_`
    // untouched.
    std::map<std::string, std::string, std::less<>> found;
    std::size_t lineNo = 0;
    // Editors may start a file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline needs its own case: npos + 1 wraps to 0, and substr(0)
        // would give the same text again without end.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF files
        auto where = [&](const std::string& what) { return fileName + ":" + std::to_string(lineNo) + ": " + what; };
        if (!validText(line)) return where("not UTF-8 text");
        const std::string_view body = trim(line);
        if (body.empty() || body.front() == '#') continue;
        // The first `=` splits the line, so `a = b = c` gives key `a` and value `b = c`.
        const std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) return where("expected `key = value`");
        const std::string_view key = trim(body.substr(0, eq));
        if (!validKey(key)) return where("bad key '" + std::string(key) + "'");
        std::string value;
        const std::string_view raw = trim(body.substr(eq + 1));
        for (std::size_t i = 0; i < raw.size(); ++i) {
            // Only a backslash followed by `n` is translated; any other backslash stays as
            // written, the last character included.
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += raw[i];
            }
        }
        // Looking in `values_` too means a language file cannot override a key of the shared data.
        if (found.count(key) || values_.count(key)) return where("key '" + std::string(key) + "' given twice");
        found.emplace(std::string(key), std::move(value));
    }
    values_.merge(found);
    return std::nullopt;
}

std::optional<std::string> Content::loadFile(const std::filesystem::path& file) {
    std::string text;
    if (auto err = readTextFile(file, text)) return err;
    return parse(text, file.string());
}

bool Content::has(std::string_view key) const { return values_.find(key) != values_.end(); }

const std::string* Content::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::string Content::text(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(key) : it->second;
}

std::optional<int> Content::integer(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Text that is not an integer gives none just as a missing key does, so integerOr falls back
    // for both.
    return parseLabelInt(it->second);
}

int Content::integerOr(std::string_view key, int fallback) const { return integer(key).value_or(fallback); }

std::optional<std::string> loadContent(const std::filesystem::path& dir, const std::string& language,
                                       Content& out) {
    if (language != "en" && language != "ru") return "unknown language '" + language + "'";
    // Filled apart from `out`, which keeps its old content when either file fails.
    Content c;
    if (auto err = c.loadFile(dir / "data.txt")) return err;
    if (auto err = c.loadFile(dir / (language + ".txt"))) return err;
    out = std::move(c);
    return std::nullopt;
}

}  // namespace ulvaro
