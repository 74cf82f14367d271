#pragma once
#include <cstdint>
#include <vector>

#include "persistence/StoreKeys.h"
#include "platform/PreferenceStore.h"

namespace ulvaro {

// The first-run value of every key that has one, in first-run order.
std::vector<PreferenceStore::Write> firstRunValues();

// Writes every first-run value in one transaction. The menu start decides
// when (no "GameEverPlayed" and not coming from a game scene).
void firstRunInitialisation(PreferenceStore& store);

// Completes a store kept from before the saved/killed counters existed:
// without "Saved" it writes "Saved", "Killed" and "Last10"; else (also when
// "Saved" could not be read) nothing.
void olderStoreStep(PreferenceStore& store);

// Adds `change` to a stored integer without wrapping (saturatingAdd).
void addToStored(PreferenceStore& store, const char* key, std::int64_t change);

// Deletes every key; the next menu start finds a new player's store.
void resetStore(PreferenceStore& store);

}  // namespace ulvaro
