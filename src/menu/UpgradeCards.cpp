/*
 * Draws the shop cards and the hangar models from levels 1 to 3 kept in the store, and sells
 * levels 2 and 3. The cards keep no level of their own: a buy goes through purchase, which writes
 * the store, and SetUpgrades then reads the level back and switches the scene objects. The hangar
 * view takes no part in buying and polls the store on a timer instead.
 */
#include "menu/UpgradeCards.h"

#include "menu/Shop.h"

namespace ulvaro {

namespace {
void show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void tint(SceneObject* o) {
    if (o) o->color = kOwnedTint;
}
// Shows the model of the stored level and hides the other two.
void models(int level, SceneObject* l1, SceneObject* l2, SceneObject* l3) {
    // A level outside 1 to 3 leaves the models as they are instead of hiding all three.
    if (level < 1 || level > 3) return;
    show(l1, level == 1);
    show(l2, level == 2);
    show(l3, level == 3);
}
}  // namespace

template <const char* const& Key>
void ThreeLevelCard<Key>::SetUpgrades() {
    const PreferenceStore& store = services->store;
    tint(Icon1);
    auto states = [this](bool buy2, bool bought2, bool before3, bool buy3, bool bought3, int level) {
        show(Buy2, buy2);
        show(Kuplenno2, bought2);
        show(Before3, before3);
        show(Buy3, buy3);
        show(Kuplenno3, bought3);
        show(Level1, level == 1);
        show(Level2, level == 2);
        show(Level3, level == 3);
    };
    // Before3 stands in for Buy3 until level 2 is owned: at level 1 Buy2 and Before3 show, at
    // level 2 Buy3 replaces Before3, at level 3 both buttons are gone.
    if (store.getInt(Key) == 1) {
        states(true, false, true, false, false, 1);
    } else if (store.getInt(Key) == 2) {
        tint(Icon2);
        states(false, true, false, true, false, 2);
    } else if (store.getInt(Key) == 3) {
        tint(Icon2);
        tint(Icon3);
        states(false, true, false, false, true, 3);
    }
}

template <const char* const& Key>
void ThreeLevelCard<Key>::buy(int price, int level) {
    if (purchase(services->store, BuySound, Key, level, price)) SetUpgrades();
}

template <const char* const& Key>
void NextLevelCard<Key>::SetUpgrades() {
    const int level = services->store.getInt(Key);
    if (level < 1 || level > 3) return;
    show(Vinosliv2, level >= 2);
    show(Vinosliv3, level == 3);
    show(PriceO2, level == 1);
    show(PriceO3, level == 2);
    if (level == 3) show(Buy, false);
}

template <const char* const& Key>
void NextLevelCard<Key>::Buy2F() {
    const int level = services->store.getInt(Key);
    // With level 2 stored, Price3 is charged and 3 is written; at level 3 there is nothing further
    // to sell.
    if (level != 1 && level != 2) return;
    const int price = level == 1 ? Price2 : Price3;
    if (purchase(services->store, BuySound, Key, level + 1, price)) SetUpgrades();
}

// The member bodies are visible only in this file, so a card for another key links only if it is
// instantiated here too.
template class ThreeLevelCard<keys::IVL>;
template class ThreeLevelCard<keys::Infusion>;
template class ThreeLevelCard<keys::Blood>;
template class ThreeLevelCard<keys::Car>;
template class ThreeLevelCard<keys::Defib>;
template class NextLevelCard<keys::Time>;
template class NextLevelCard<keys::Vinoslivost>;

void SetAngarUpgrades::Start() {
    SetUpgardesF();
    // The repeat picks up levels bought after the first refresh.
    services->scheduler.repeat(1, 1.5, [this] { SetUpgardesF(); });
}

void SetAngarUpgrades::SetUpgardesF() {
    const PreferenceStore& store = services->store;
    models(store.getInt(keys::Defib), Defib1, Defib2, Defib3);
    models(store.getInt(keys::Car), Car1, Car2, Car3);
}

}  // namespace ulvaro
