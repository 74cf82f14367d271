#pragma once
#include <cstdint>

#include "platform/PreferenceStore.h"
#include "platform/SceneObject.h"

namespace ulvaro {

class Content;

// Adds to "Money" without wrapping: a balance at the edge of the integer range
// stays there instead of turning into a huge debt or fortune.
void addMoney(PreferenceStore& store, std::int64_t delta);

// The purchase step every shop shares. With "Money" below the price nothing
// happens. Otherwise the purchase sound restarts, the bought value is written
// and the store saved before the price is taken, so a crash in between never
// loses the money without the goods. True when bought.
bool purchase(PreferenceStore& store, SceneObject* buySound, const char* key, int value, int price);

// A price from the shop's content; a missing or broken price is never for sale.
int priceOf(const Content* content, const char* key);

}  // namespace ulvaro
