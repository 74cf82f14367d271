/*
 * Turns rows of the key table into store writes: the full set for a first run, or three counters
 * for a store without "Saved". It also adds to single stored integers.
 */
#include "persistence/ProgressStore.h"

#include "platform/Helpers.h"

namespace ulvaro {

namespace {
PreferenceStore::Write firstRunWrite(const keys::Definition& d) {
    if (d.type == keys::Type::Text) return {d.name, std::string(d.firstText)};
    return {d.name, d.firstInt};
}
}  // namespace

std::vector<PreferenceStore::Write> firstRunValues() {
    std::vector<PreferenceStore::Write> out;
    for (const keys::Definition& d : keys::table())
        if (d.firstRun) out.push_back(firstRunWrite(d));
    return out;
}

void firstRunInitialisation(PreferenceStore& store) { store.writeAll(firstRunValues()); }

void olderStoreStep(PreferenceStore& store) {
    // A store that could not be read is not an older one.
    if (store.presence(keys::Saved) != PreferenceStore::Presence::Absent) return;
    std::vector<PreferenceStore::Write> batch;
    // find returns null for a name without a row, so a name added here needs one in kTable.
    for (const char* name : {keys::Saved, keys::Killed, keys::Last10}) batch.push_back(firstRunWrite(*keys::find(name)));
    // Were "Saved" written alone and the rest lost, the next call would find it present and return
    // early.
    store.writeAll(batch);
}

void addToStored(PreferenceStore& store, const char* key, std::int64_t change) {
    store.setInt(key, saturatingAdd(store.getInt(key), change));
}

void resetStore(PreferenceStore& store) { store.deleteAll(); }

}  // namespace ulvaro
