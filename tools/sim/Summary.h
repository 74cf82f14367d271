#pragma once
#include <map>
#include <string>

#include "CallRun.h"
#include "platform/PreferenceStore.h"

namespace ulvaro::sim {

// A stored value as JSON: a number, or a text in quotes.
std::string jsonValue(const PreferenceStore::Value& v);

// The line `call` prints for a call: how it ended, the money before and
// after, and the store keys it changed (null for a key it removed).
std::string callSummary(const CallEnd& end, const std::map<std::string, PreferenceStore::Value>& before,
                        const std::map<std::string, PreferenceStore::Value>& after);

}  // namespace ulvaro::sim
