#pragma once
#include "platform/PreferenceStore.h"

namespace ulvaro {

void firstRunInitialisation(PreferenceStore& store);
void olderStoreStep(PreferenceStore& store);
void resetStore(PreferenceStore& store);

}  // namespace ulvaro
