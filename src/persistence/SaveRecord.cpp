#include "persistence/SaveRecord.h"

#include <charconv>

#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"

namespace ulvaro::record {

namespace {

// "Day" and "CourseOpened" are read back for the save step and the summary.
const int kDayField = keys::find(keys::Day)->record;
const int kCourseOpenedField = keys::find(keys::CourseOpened)->record;

// A field as a reason quotes it: short, and plain text.
std::string quoted(std::string_view field) { return "\"" + printable(field, 24) + "\""; }

// Why a text field is refused: a control character, else bytes that are not UTF-8.
std::string textProblem(std::string_view field) {
    for (char ch : field)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
            return "holds a control character (" + quoted(std::string_view(&ch, 1)) + ")";
    return "is not UTF-8 text";
}

std::optional<std::int32_t> decimal(std::string_view field) {
    std::int32_t value = 0;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = std::from_chars(field.data(), end, value);
    if (field.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

bool isDeathRecord(std::string_view text) {
    if (text.empty() || text == "-") return true;
    if (text.front() == '-') text.remove_prefix(1);
    const std::size_t colon = text.find(':');
    // Any whole minutes the clock can show: its minutes are a 32-bit count,
    // ten digits at most (a first death-mode death after 600,000 s has five).
    if (colon == std::string_view::npos || colon < 1 || colon > 10 || text.size() != colon + 3) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (i != colon && (text[i] < '0' || text[i] > '9')) return false;
    return true;
}

std::string build(const PreferenceStore& store) {
    std::string out;
    for (int pos = 0; pos < keys::kRecordFields; ++pos) {
        if (pos > 0) out += ' ';
        const keys::Definition* key = keys::atRecord(pos);
        if (!key) {
            out += '1';  // reserved
        } else if (key->type == keys::Type::Integer) {
            out += std::to_string(store.getInt(key->name));
        } else {
            // Anything but a clock text would make a record no loader accepts;
            // "-" is the store's own "no record yet".
            const std::string text = store.getString(key->name);
            out += isDeathRecord(text) ? text : std::string("-");
        }
    }
    return out;
}

std::optional<Record> parse(std::string_view text, std::string& why) {
    // An editor's line end after the last field (LF or CRLF, even several) is no part of it.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Split at every single space: two spaces in a row make an empty field.
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        fields.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (fields.size() != static_cast<std::size_t>(keys::kRecordFields)) {
        why = std::to_string(fields.size()) + " fields instead of " + std::to_string(keys::kRecordFields);
        return std::nullopt;
    }
    Record rec;
    for (int pos = 0; pos < keys::kRecordFields; ++pos) {
        const std::string_view field = fields[static_cast<std::size_t>(pos)];
        const keys::Definition* key = keys::atRecord(pos);
        if (key && key->type == keys::Type::Text) {
            // The last field is the death-mode record, a few characters of a
            // clock; anything else (a text of any length, bytes that are not
            // text) would reach the store and the menu's label.
            if (!validText(field)) {
                why = "field " + std::to_string(pos) + " " + textProblem(field);
                return std::nullopt;
            }
            if (!isDeathRecord(field)) {
                why = "field " + std::to_string(pos) + " " + quoted(field) + " is not a clock text (mm:ss)";
                return std::nullopt;
            }
            rec.writes.push_back({key->name, std::string(field)});
            continue;
        }
        const auto value = decimal(field);
        if (!value) {
            why = "field " + std::to_string(pos) + " " + quoted(field) + " is not a 32-bit decimal integer";
            return std::nullopt;
        }
        if (!key) continue;  // reserved: checked, never applied
        rec.writes.push_back({key->name, *value});
        if (pos == kDayField) rec.day = *value;
        if (pos == kCourseOpenedField) rec.courseOpened = *value;
    }
    return rec;
}

bool apply(std::string_view text, PreferenceStore& store, Log& log) {
    std::string why;
    const auto rec = parse(text, why);
    if (!rec) {
        log.warning("Cloud save record refused, progress left unchanged: " + why);
        return false;
    }
    if (!store.writeAll(rec->writes)) {
        log.warning("Cloud save record not applied: the progress store could not be written; progress left unchanged");
        return false;
    }
    return true;
}

}  // namespace ulvaro::record
