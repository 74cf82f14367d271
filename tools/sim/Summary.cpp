/*
 * Writes the one-line JSON summary of a call by comparing the store before and after it. Keys that
 * are new or hold another value appear with the new value, removed keys as null, and unchanged
 * keys not at all.
 */
#include "Summary.h"

#include "Json.h"
#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"

namespace ulvaro::sim {

std::string jsonValue(const PreferenceStore::Value& v) {
    // A value that is no 32-bit integer is taken to be text; std::get would throw for any other
    // type.
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    return jsonString(std::get<std::string>(v));
}

std::string callSummary(const CallEnd& end, const std::map<std::string, PreferenceStore::Value>& before,
                        const std::map<std::string, PreferenceStore::Value>& after) {
    // The opening brace counts as one character, so a size above 1 means an entry is already there
    // and a comma is due.
    std::string changed = "{";
    for (const auto& [k, v] : after) {
        auto was = before.find(k);
        if (was == before.end() || was->second != v)
            changed += (changed.size() > 1 ? ", " : "") + jsonString(k) + ": " + jsonValue(v);
    }
    for (const auto& [k, v] : before)
        if (!after.count(k)) changed += (changed.size() > 1 ? ", " : "") + jsonString(k) + ": null";
    changed += "}";
    // No money key, or one that holds text, counts as 0.
    auto money = [](const std::map<std::string, PreferenceStore::Value>& m) {
        auto it = m.find(keys::Money);
        const auto* v = it == m.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
        return v ? *v : 0;
    };
    return "{\"outcome\": " + jsonString(end.outcome) + ", \"game_seconds\": " + jsonNumber(end.gameSeconds) +
           ", \"conditions\": " + jsonString(end.conditions) + ", \"difficult\": " + floatText(end.difficult) +
           ", \"money_before\": " + std::to_string(money(before)) + ", \"money_after\": " +
           std::to_string(money(after)) + ", \"changed\": " + changed + "}";
}

}  // namespace ulvaro::sim
