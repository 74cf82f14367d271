#pragma once
#include "persistence/StoreKeys.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

// The colour of the pictures of the levels a player owns.
inline constexpr Color kOwnedTint{163.0f / 255.0f, 163.0f / 255.0f, 163.0f / 255.0f, 1.0f};

// A shop card with the three levels side by side and a buy button for each of
// levels 2 and 3. The five cards of this kind differ only in their store key.
template <const char* const& Key>
class ThreeLevelCard {
public:
    static constexpr const char* const& key = Key;
    Services* services = nullptr;

    int Price2 = 0;
    int Price3 = 0;
    SceneObject* Buy2 = nullptr;
    SceneObject* Kuplenno2 = nullptr;
    SceneObject* Buy3 = nullptr;
    SceneObject* Kuplenno3 = nullptr;
    SceneObject* Before3 = nullptr;
    SceneObject* Icon1 = nullptr;
    SceneObject* Icon2 = nullptr;
    SceneObject* Icon3 = nullptr;
    SceneObject* Level1 = nullptr;
    SceneObject* Level2 = nullptr;
    SceneObject* Level3 = nullptr;
    SceneObject* BuySound = nullptr;

    void Start() { SetUpgrades(); }
    void SetUpgrades();
    void Buy2F() { buy(Price2, 2); }
    void Buy3F() { buy(Price3, 3); }

private:
    void buy(int price, int level);
};

// A shop card with one button that buys the next level.
template <const char* const& Key>
class NextLevelCard {
public:
    static constexpr const char* const& key = Key;
    Services* services = nullptr;

    int Price2 = 0;
    int Price3 = 0;
    SceneObject* PriceO2 = nullptr;
    SceneObject* PriceO3 = nullptr;
    SceneObject* Vinosliv2 = nullptr;
    SceneObject* Vinosliv3 = nullptr;
    SceneObject* Buy = nullptr;
    SceneObject* BuySound = nullptr;

    void Start() { SetUpgrades(); }
    void SetUpgrades();
    void Buy2F();
};

using IVL = ThreeLevelCard<keys::IVL>;
using Infusion = ThreeLevelCard<keys::Infusion>;
using BloodStop = ThreeLevelCard<keys::Blood>;
using Car = ThreeLevelCard<keys::Car>;
using Defibrill = ThreeLevelCard<keys::Defib>;
using TimeS = NextLevelCard<keys::Time>;
using Vinoslivost = NextLevelCard<keys::Vinoslivost>;

extern template class ThreeLevelCard<keys::IVL>;
extern template class ThreeLevelCard<keys::Infusion>;
extern template class ThreeLevelCard<keys::Blood>;
extern template class ThreeLevelCard<keys::Car>;
extern template class ThreeLevelCard<keys::Defib>;
extern template class NextLevelCard<keys::Time>;
extern template class NextLevelCard<keys::Vinoslivost>;

// Shows the bought defibrillator and ambulance as models in the hangar view.
class SetAngarUpgrades {
public:
    Services* services = nullptr;
    SceneObject* Defib1 = nullptr;
    SceneObject* Defib2 = nullptr;
    SceneObject* Defib3 = nullptr;
    SceneObject* Car1 = nullptr;
    SceneObject* Car2 = nullptr;
    SceneObject* Car3 = nullptr;

    void Start();
    void SetUpgardesF();
};

}  // namespace ulvaro
