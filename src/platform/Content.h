#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ulvaro {

// Scene content as data: texts of one language plus the shared numbers
// (prices and the like). Files are lines of `key = value`; `#` starts a
// comment line; `\n` in a value is a line break.
class Content {
public:
    // Parses one file's text into this content. On a malformed line or a key
    // given twice, returns "FILE:LINE: problem" and adds nothing.
    std::optional<std::string> parse(std::string_view text, const std::string& fileName);
    // Reads and parses a file; the error names the file (and line).
    std::optional<std::string> loadFile(const std::filesystem::path& file);

    bool has(std::string_view key) const;
    // The text of a key; nullptr when missing.
    const std::string* find(std::string_view key) const;
    // The text of a key; the key itself when missing, so a gap shows on screen.
    std::string text(std::string_view key) const;
    // A whole-number value; none when missing or not an integer.
    std::optional<int> integer(std::string_view key) const;
    int integerOr(std::string_view key, int fallback) const;
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// The game's content for a language ("en" or "ru"): DIR/data.txt and
// DIR/<language>.txt. Returns the first error, naming file and line.
std::optional<std::string> loadContent(const std::filesystem::path& dir, const std::string& language,
                                       Content& out);

}  // namespace ulvaro
