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
// happens. Otherwise the bought value and the money left are written in one
// batch, so that neither a crash nor a failing disk ever takes the money
// without giving the goods; the store is saved and the purchase sound
// restarts once they landed. True when bought.
bool purchase(PreferenceStore& store, SceneObject* buySound, const char* key, int value, int price);

// A price from the shop's content; a missing or broken price is never for sale.
int priceOf(const Content* content, const char* key);

}  // namespace ulvaro
