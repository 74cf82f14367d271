#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"

// The save record: the progress store as one line of 52 fields separated by
// single spaces, the text that the cloud saved game holds.
namespace ulvaro::record {

// A record that may be applied: the store writes in field order (the counters
// carried twice are written twice, the second value staying) and the two
// fields the cloud panel shows.
struct Record {
    std::vector<PreferenceStore::Write> writes;
    std::int32_t day = 0;           // "Day"
    std::int32_t courseOpened = 0;  // "CourseOpened"
};

// A death-mode record the record may carry: the call clock's text ("mm:ss",
// any whole minutes up to ten digits, a minus sign at the very start of a call), "-"
// for no record yet, or empty for a store that never had the key.
bool isDeathRecord(std::string_view text);

// The record of the store's current values; reserved fields are 1. A death
// record that is not one is written as "-".
std::string build(const PreferenceStore& store);

// Checks a whole record: exactly 52 fields, every field but the last a decimal
// 32-bit integer, the last a death record; line ends after the last field are
// not part of it. None, with the reason in `why` (plain text, short), for
// anything else.
std::optional<Record> parse(std::string_view text, std::string& why);

// Applies a record to the store in one transaction, reserved fields left
// alone. A record that does not parse is refused whole with a warning and
// the store is not touched; then false, as when the store's write fails.
bool apply(std::string_view text, PreferenceStore& store, Log& log);

}  // namespace ulvaro::record
