#pragma once
#include <array>

#include "scene/CentralObject.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

// Fits out the call with what the player owns (or, in random mode, a drawn
// set-up): equipment levels, drug permits and what the courses allow.
class SetUpgrades {
public:
    CentralObject* MainCamera = nullptr;
    SceneObject* IVL1 = nullptr;
    SceneObject* IVL2 = nullptr;
    SceneObject* IVL3 = nullptr;
    SceneObject* Bleed1 = nullptr;
    SceneObject* Bleed2 = nullptr;
    SceneObject* Bleed3 = nullptr;
    SceneObject* Defib1 = nullptr;
    SceneObject* Defib2 = nullptr;
    SceneObject* Defib3 = nullptr;
    SceneObject* ResearchLungs = nullptr;
    SceneObject* ResearchHeart = nullptr;
    SceneObject* ResearchCO = nullptr;
    SceneObject* ResearchInsult = nullptr;
    SceneObject* ResearchGlukoze = nullptr;
    SceneObject* ActionPlevral = nullptr;
    SceneObject* ActionPericard = nullptr;
    SceneObject* Actionkonikotomiya = nullptr;
    SceneObject* ActionCryo = nullptr;
    SceneObject* ActionProm = nullptr;
    // The fourteen drugs that must be bought, in the order of their permit keys.
    static constexpr std::array<const char*, 14> kBoughtDrugs = {
        keys::Magnia,  keys::Litich,        keys::Insulin, keys::Morpine,   keys::Eufulim,
        keys::Etamzilat, keys::Nitro,       keys::Glukoza, keys::Streptokinaza, keys::Geparin,
        keys::ActivUgol, keys::Emoxypin,    keys::Dopamin, keys::Acizol};
    std::array<SceneObject*, 14> Kuplenno{};  // KuplennoMagnia ... KuplennoAcizol
    float Vinoslivost = 0;                     // stamina regained per 0.5 s
    float LittleRandom = 0;

    void Start() {}
    void SetUpgardesF();
    void SetRandomUpgardesF();

private:
    int RandomTier();
};

}  // namespace ulvaro
