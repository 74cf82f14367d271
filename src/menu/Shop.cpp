#include "menu/Shop.h"

#include <algorithm>
#include <limits>

#include "persistence/StoreKeys.h"
#include "platform/Content.h"

namespace ulvaro {

void addMoney(PreferenceStore& store, std::int64_t delta) {
    const std::int64_t sum = static_cast<std::int64_t>(store.getInt(keys::Money)) + delta;
    const std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    const std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    store.setInt(keys::Money, static_cast<std::int32_t>(std::clamp(sum, lo, hi)));
}

bool purchase(PreferenceStore& store, SceneObject* buySound, const char* key, int value, int price) {
    if (store.getInt(keys::Money) < price) return false;
    // The goods and the price land together or not at all.
    StoreBatch batch(store);
    batch.setInt(key, value);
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
