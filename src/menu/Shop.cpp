/*
 * Changes the "Money" balance and sells goods for it: purchase checks the balance, then puts the
 * bought value and the negated price, through addMoney, into one batch.
 */
#include "menu/Shop.h"

#include <limits>

#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"

namespace ulvaro {

void addMoney(PreferenceStore& store, std::int64_t delta) { addToStored(store, keys::Money, delta); }

bool purchase(PreferenceStore& store, SceneObject* buySound, const char* key, int value, int price) {
    if (store.getInt(keys::Money) < price) return false;
    // The goods and the price land together or not at all.
    StoreBatch batch(store);
    batch.setInt(key, value);
    // The price is widened before the minus sign, because negating the lowest int would overflow.
    addMoney(batch, -static_cast<std::int64_t>(price));
    if (!batch.commit()) return false;
    store.save();
    if (buySound) {
        buySound->SetActive(false);
        buySound->SetActive(true);
    }
    return true;
}

int priceOf(const Content* content, const char* key) {
    const int never = std::numeric_limits<int>::max();
    return content ? content->integerOr(key, never) : never;
}

}  // namespace ulvaro
