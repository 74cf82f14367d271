#pragma once
#include <array>

#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

// The drug shop: fourteen permits, each offered from its course level on.
class DrugsUpdate {
public:
    struct Drug {
        const char* key;  // permit key, also the name in the drug's objects and operation
        int course;       // the bought course from which the shop offers it
    };
    static constexpr std::size_t kCount = 14;
    // In the order of the shop's fields.
    static constexpr std::array<Drug, kCount> kDrugs{{{"Magnia", 0},
                                                      {"Litich", 2},
                                                      {"Insulin", 3},
                                                      {"Morpine", 2},
                                                      {"Eufulim", 4},
                                                      {"Etamzilat", 4},
                                                      {"Nitro", 1},
                                                      {"Glukoza", 3},
                                                      {"Streptokinaza", 1},
                                                      {"Geparin", 1},
                                                      {"ActivUgol", 4},
                                                      {"Emoxypin", 2},
                                                      {"Dopamin", 0},
                                                      {"Acizol", 4}}};

    Services* services = nullptr;
    std::array<int, kCount> Price{};                  // PriceMagnia … PriceAcizol
    std::array<SceneObject*, kCount> NotAvailable{};  // NotAvailableMagnia …
    std::array<SceneObject*, kCount> Kuplenno{};      // KuplennoMagnia …
    SceneObject* BuySound = nullptr;

    void Start();
    void SetUpgrades();
    // Buys the permit of kDrugs[index]; BuyMagnia() and the rest.
    void Buy(std::size_t index);
    void BuyMagnia() { Buy(0); }
    void BuyLitich() { Buy(1); }
    void BuyInsulin() { Buy(2); }
    void BuyMorpine() { Buy(3); }
    void BuyEufulim() { Buy(4); }
    void BuyEtamzilat() { Buy(5); }
    void BuyNitro() { Buy(6); }
    void BuyGlukoza() { Buy(7); }
    void BuyStreptokinaza() { Buy(8); }
    void BuyGeparin() { Buy(9); }
    void BuyActivUgol() { Buy(10); }
    void BuyEmoxypin() { Buy(11); }
    void BuyDopamin() { Buy(12); }
    void BuyAcizol() { Buy(13); }
};

}  // namespace ulvaro
