/*
 * Parses a JSON text into a tree of values that the tests read by key or index. Parsing is
 * recursive descent over one string, with a position passed by reference that each helper moves
 * past what it has read. Malformed input that the parser notices throws runtime_error, while
 * reading the finished tree is lenient: an absent key gives a null value.
 */
#pragma once
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace ulvaro::test {

// Just enough JSON to read what the programs write.
struct Json {
    // Says which of the members below holds the value; the others keep their defaults. A new Json
    // is Null, which the parser and the lookup by key both use.
    enum class Type { Null, Bool, Number, String, Array, Object } type = Type::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> array;
    std::map<std::string, Json> object;

    bool has(const std::string& key) const { return type == Type::Object && object.count(key) != 0; }
    // An absent key, or a value that is no object, gives one shared null. Lookups can therefore be
    // chained, and a missing number reads as 0 and a missing text as empty.
    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto it = object.find(key);
        return it == object.end() ? none : it->second;
    }
    // Stricter than the lookup by key: an index past the end throws std::out_of_range.
    const Json& operator[](std::size_t i) const { return array.at(i); }
    std::size_t size() const { return type == Type::Array ? array.size() : object.size(); }
    // These three do not check the type: str() of a number is empty and num() of a text is 0.
    const std::string& str() const { return string; }
    double num() const { return number; }
    bool yes() const { return boolean; }

    static Json parse(const std::string& text) {
        std::size_t at = 0;
        Json j = value(text, at);
        skip(text, at);
        // Only whitespace may follow the value, so a file with two values or a stray tail is
        // refused.
        if (at != text.size()) throw std::runtime_error("JSON: text after the value at " + std::to_string(at));
        return j;
    }

private:
    static void skip(const std::string& s, std::size_t& at) {
        while (at < s.size() && (s[at] == ' ' || s[at] == '\n' || s[at] == '\r' || s[at] == '\t')) ++at;
    }
    // Skips whitespace, then requires c and steps over it; at the end of the text it throws as
    // well.
    static void expect(const std::string& s, std::size_t& at, char c) {
        skip(s, at);
        if (at >= s.size() || s[at] != c) throw std::runtime_error(std::string("JSON: expected ") + c);
        ++at;
    }
    // Writes a code point below 0x10000 as one to three bytes. U+2713 takes the last branch and
    // becomes E2 9C 93.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    static std::string text(const std::string& s, std::size_t& at) {
        expect(s, at, '"');
        std::string out;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // A backslash was the last character; the closing expect then throws.
            if (at >= s.size()) break;
            c = s[at++];
            switch (c) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u':
                    utf8(out, static_cast<unsigned>(std::strtoul(s.substr(at, 4).c_str(), nullptr, 16)));
                    at += 4;
                    break;
                // Covers the quote, the backslash and the slash, which stand for themselves after
                // a backslash.
                default: out += c;
            }
        }
        expect(s, at, '"');
        return out;
    }
    static Json value(const std::string& s, std::size_t& at) {
        skip(s, at);
        if (at >= s.size()) throw std::runtime_error("JSON: unexpected end");
        Json j;
        const char c = s[at];
        if (c == '{') {
            j.type = Type::Object;
            ++at;
            skip(s, at);
            // At the end of the text s[at] is the terminating '\0', which std::string allows to be
            // read; the key's expect then throws.
            if (s[at] == '}') return ++at, j;
            for (;;) {
                std::string key = text(s, at);
                expect(s, at, ':');
                // If a key comes twice, the later value replaces the earlier one.
                j.object[key] = value(s, at);
                skip(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, '}');
                return j;
            }
        }
        if (c == '[') {
            j.type = Type::Array;
            ++at;
            skip(s, at);
            if (s[at] == ']') return ++at, j;
            for (;;) {
                // After a trailing comma this meets the bracket, finds no number in it and throws.
                j.array.push_back(value(s, at));
                skip(s, at);
                if (s[at] == ',') {
                    ++at;
                    continue;
                }
                expect(s, at, ']');
                return j;
            }
        }
        if (c == '"') {
            j.type = Type::String;
            j.string = text(s, at);
            return j;
        }
        if (s.compare(at, 4, "true") == 0 || s.compare(at, 5, "false") == 0) {
            j.type = Type::Bool;
            j.boolean = s[at] == 't';
            at += j.boolean ? 4 : 5;
            return j;
        }
        // The type is left alone, since a new Json is already Null.
        if (s.compare(at, 4, "null") == 0) {
            at += 4;
            return j;
        }
        char* end = nullptr;
        j.type = Type::Number;
        j.number = std::strtod(s.c_str() + at, &end);
        // strtod leaves end at the start when it finds no number, so any character that begins no
        // known value ends here.
        if (end == s.c_str() + at) throw std::runtime_error("JSON: bad value at " + std::to_string(at));
        at = static_cast<std::size_t>(end - s.c_str());
        return j;
    }
};

}  // namespace ulvaro::test
