#include "platform/PreferenceStore.h"

namespace ulvaro {

std::int32_t MemoryStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

std::string MemoryStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

void MemoryStore::setInt(const std::string& key, std::int32_t v) { values_[key] = v; }
void MemoryStore::setString(const std::string& key, const std::string& v) { values_[key] = v; }
bool MemoryStore::hasKey(const std::string& key) const { return values_.count(key) != 0; }

bool MemoryStore::writeAll(const std::vector<Write>& batch) {
    for (const Write& w : batch) values_[w.key] = w.value;
    return true;
}

}  // namespace ulvaro
