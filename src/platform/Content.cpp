#include "platform/Content.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "platform/Helpers.h"

namespace ulvaro {

namespace {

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

// Valid UTF-8 without control characters other than tab.
bool validText(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0)) return false;
        if (b < 0x20 && b != '\t') return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) >> 6) != 0x2) return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

}  // namespace

std::optional<std::string> Content::parse(std::string_view text, const std::string& fileName) {
    std::vector<std::pair<std::string, std::string>> found;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++lineNo;
        auto where = [&](const std::string& what) { return fileName + ":" + std::to_string(lineNo) + ": " + what; };
        if (!validText(line)) return where("not UTF-8 text");
        const std::string_view body = trim(line);
        if (body.empty() || body.front() == '#') continue;
        const std::size_t eq = body.find('=');
        if (eq == std::string_view::npos) return where("expected `key = value`");
        const std::string_view key = trim(body.substr(0, eq));
        if (!validKey(key)) return where("bad key '" + std::string(key) + "'");
        std::string value;
        const std::string_view raw = trim(body.substr(eq + 1));
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
                value += '\n';
                ++i;
            } else {
                value += raw[i];
            }
        }
        for (const auto& [k, v] : found)
            if (k == key) return where("key '" + std::string(key) + "' given twice");
        if (values_.count(key)) return where("key '" + std::string(key) + "' given twice");
        found.emplace_back(std::string(key), std::move(value));
    }
    for (auto& [k, v] : found) values_.emplace(std::move(k), std::move(v));
    return std::nullopt;
}

std::optional<std::string> Content::loadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return file.string() + ": cannot be read";
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return file.string() + ": cannot be read";
    return parse(ss.str(), file.string());
}

bool Content::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Content::text(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(key) : it->second;
}

std::optional<int> Content::integer(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return parseLabelInt(it->second);
}

int Content::integerOr(std::string_view key, int fallback) const { return integer(key).value_or(fallback); }

std::optional<std::string> loadContent(const std::filesystem::path& dir, const std::string& language,
                                       Content& out) {
    if (language != "en" && language != "ru") return "unknown language '" + language + "'";
    Content c;
    if (auto err = c.loadFile(dir / "data.txt")) return err;
    if (auto err = c.loadFile(dir / (language + ".txt"))) return err;
    out = std::move(c);
    return std::nullopt;
}

}  // namespace ulvaro
