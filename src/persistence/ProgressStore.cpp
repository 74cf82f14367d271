#include "persistence/ProgressStore.h"

#include "persistence/StoreKeys.h"

namespace ulvaro {

// Placeholder until the key table lands.
void firstRunInitialisation(PreferenceStore& store) {
    store.setInt(keys::GameEverPlayed, 1);
    store.setInt(keys::Money, 5);
    store.setInt(keys::Course, -1);
    store.setInt(keys::Last10, 6);
    store.setInt(keys::Day, 1);
    for (const char* k : {keys::Defib, keys::Blood, keys::IVL, keys::Infusion, keys::Car, keys::Vinoslivost, keys::Time})
        store.setInt(k, 1);
}

void olderStoreStep(PreferenceStore& store) {
    if (store.hasKey(keys::Saved)) return;
    store.setInt(keys::Saved, 0);
    store.setInt(keys::Killed, 0);
    store.setInt(keys::Last10, 6);
}

void resetStore(PreferenceStore& store) { store.deleteAll(); }

}  // namespace ulvaro
