/*
 * Keeps the drug shop in step with the store by polling: stored course and permits decide which
 * objects are switched on, and a purchase refreshes them at once.
 */
#include "menu/DrugsUpdate.h"

#include "menu/Shop.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

void DrugsUpdate::Start() {
    SetUpgrades();
    // Repeats every second, so a course bought elsewhere in the menu shows up here without a call.
    services->scheduler.repeat(1, 1, [this] { SetUpgrades(); });
}

void DrugsUpdate::SetUpgrades() {
    const PreferenceStore& store = services->store;
    const int opened = store.getInt(keys::CourseOpened);
    for (std::size_t i = 0; i < kCount; ++i) {
        // Only ever shown: a visit of the menu keeps what it has offered.
        if (opened >= 0 && opened <= 5 && kDrugs[i].course <= opened && NotAvailable[i])
            NotAvailable[i]->SetActive(true);
        if (store.getInt(kDrugs[i].key) == 1 && Kuplenno[i]) Kuplenno[i]->SetActive(true);
    }
}

void DrugsUpdate::Buy(std::size_t index) {
    if (index >= kCount) return;
    if (purchase(services->store, BuySound, kDrugs[index].key, 1, Price[index])) SetUpgrades();
}

}  // namespace ulvaro
