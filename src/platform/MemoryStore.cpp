/*
 * Keeps integers and texts in a sorted map, either as a whole store or as a batch of writes laid
 * over another store. A batch read looks among the pending writes first and falls through to the
 * store below. commit() and commitEnding() drain the pending map through take() and hand it on as
 * one list. The store below is held by reference, so it must outlive the batch.
 */
#include "platform/PreferenceStore.h"

#include "platform/CallHistory.h"

namespace ulvaro {

namespace {

std::int32_t intOf(const PreferenceStore::Value& v) {
    const auto* i = std::get_if<std::int32_t>(&v);
    return i ? *i : 0;
}

std::string textOf(const PreferenceStore::Value& v) {
    const auto* t = std::get_if<std::string>(&v);
    return t ? *t : std::string();
}

}  // namespace

std::int32_t MemoryStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : intOf(it->second);
}

std::string MemoryStore::getString(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : textOf(it->second);
}

void MemoryStore::setInt(const std::string& key, std::int32_t v) { values_[key] = v; }
void MemoryStore::setString(const std::string& key, const std::string& v) { values_[key] = v; }

PreferenceStore::Presence MemoryStore::presence(const std::string& key) const {
    return values_.count(key) != 0 ? Presence::Present : Presence::Absent;
}

bool MemoryStore::writeAll(const std::vector<Write>& batch) {
    for (const Write& w : batch) values_[w.key] = w.value;
    return true;
}

std::int32_t StoreBatch::getInt(const std::string& key) const {
    auto it = pending_.find(key);
    // A pending text hides a stored integer of the same key: this gives 0, not the store's number.
    return it == pending_.end() ? store_.getInt(key) : intOf(it->second);
}

std::string StoreBatch::getString(const std::string& key) const {
    auto it = pending_.find(key);
    return it == pending_.end() ? store_.getString(key) : textOf(it->second);
}

PreferenceStore::Presence StoreBatch::presence(const std::string& key) const {
    return pending_.count(key) != 0 ? Presence::Present : store_.presence(key);
}

void StoreBatch::deleteAll() {
    pending_.clear();
    store_.deleteAll();
}

// True means gathered, not landed; a repeated key keeps its last value.
bool StoreBatch::writeAll(const std::vector<Write>& batch) {
    for (const Write& w : batch) pending_[w.key] = w.value;
    return true;
}

std::map<std::string, PreferenceStore::Value> StoreBatch::all() const {
    auto out = store_.all();
    for (const auto& [key, value] : pending_) out[key] = value;
    return out;
}

std::vector<PreferenceStore::Write> StoreBatch::take() {
    std::vector<Write> batch;
    batch.reserve(pending_.size());
    for (auto& [key, value] : pending_) batch.push_back({key, value});
    // Emptied before the landing is known: after a failed commit the writes are gone and reads
    // show the store again.
    pending_.clear();
    return batch;
}

bool StoreBatch::commit() {
    if (pending_.empty()) return true;  // nothing to land
    return store_.writeAll(take());
}

bool StoreBatch::commitEnding(CallEnding* ending) {
    // Unlike commit(), an empty batch is still handed over, because the call has to end either
    // way.
    if (!ending) return commit();
    return ending->endCall(take());
}

}  // namespace ulvaro
