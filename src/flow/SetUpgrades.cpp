/*
 * Equips the call, either from the levels bought in the store or from random tiers. Both ways show
 * scene objects and write numbers into Actions, MainGame and this class through the same level
 * tables. The central object's actions and mainGame must therefore be set before either runs.
 */
#include "flow/SetUpgrades.h"

#include "flow/MainGame.h"
#include "treatment/Actions.h"

namespace ulvaro {

namespace {

void show(SceneObject* o, bool on = true) {
    if (o) o->SetActive(on);
}

// Shows the object of the level and hides the other two.
void showOnly(int level, SceneObject* one, SceneObject* two, SceneObject* three) {
    show(one, level == 1);
    show(two, level == 2);
    show(three, level == 3);
}

// The tables are indexed by level - 1: level 2 gives 5, 1.5, 21, 1.5 and 0.008.
constexpr int kPackets[] = {3, 5, 7};
constexpr float kInfusionSpeed[] = {1.0f, 1.5f, 2.0f};
constexpr float kChargeTime[] = {31.0f, 21.0f, 11.0f};
constexpr float kStamina[] = {1.3f, 1.5f, 1.8f};
constexpr float kFillStep[] = {0.006f, 0.008f, 0.011f};

// Guards the table lookups; a stored level outside 1 to 3 leaves the objects and numbers as they
// were.
bool inRange(int level) { return level >= 1 && level <= 3; }

}  // namespace

void SetUpgrades::SetUpgardesF() {
    CentralObject& c = *MainCamera;
    PreferenceStore& store = c.store();
    Actions& a = *c.actions;

    if (const int l = store.getInt(keys::IVL); inRange(l)) showOnly(l, IVL1, IVL2, IVL3);
    if (const int l = store.getInt(keys::Blood); inRange(l)) show(l == 1 ? Bleed1 : l == 2 ? Bleed2 : Bleed3);
    if (const int l = store.getInt(keys::Infusion); inRange(l)) {
        a.PacketBloodAmount = kPackets[l - 1];
        a.InfusionSpeed = kInfusionSpeed[l - 1];
    }
    if (const int l = store.getInt(keys::Defib); inRange(l)) {
        show(l == 1 ? Defib1 : l == 2 ? Defib2 : Defib3);
        a.ChargeTime = kChargeTime[l - 1];
    }
    if (const int l = store.getInt(keys::Vinoslivost); inRange(l)) Vinoslivost = kStamina[l - 1];
    if (const int l = store.getInt(keys::Time); inRange(l)) c.mainGame->FillAmValue = kFillStep[l - 1];

    // Courses add up: 3 shows its own group and those of 1 and 2, while a value outside 1 to 5
    // shows none.
    const int course = store.getInt(keys::Course);
    if (course >= 1 && course <= 5) show(Actionkonikotomiya);
    if (course >= 2 && course <= 5) {
        show(ResearchInsult);
        show(ActionPlevral);
    }
    if (course >= 3 && course <= 5) {
        show(ResearchHeart);
        show(ActionPericard);
        show(ResearchGlukoze);
    }
    if (course >= 4 && course <= 5) {
        show(ResearchCO);
        show(ActionCryo);
        show(ActionProm);
    }
    if (course == 5) show(ResearchLungs);

    // One index serves both arrays, so Kuplenno must keep the order of kBoughtDrugs.
    for (std::size_t i = 0; i < kBoughtDrugs.size(); ++i)
        if (store.getInt(kBoughtDrugs[i]) == 1) show(Kuplenno[i]);
}

// Each call takes one random number, so reordering the calls changes the equipment a given seed
// produces. A draw of 0.5 gives tier 2.
int SetUpgrades::RandomTier() {
    const float r = MainCamera->random().value();
    LittleRandom = r;
    if (static_cast<double>(r) < 0.33) return 1;
    if (static_cast<double>(r) < 0.66) return 2;
    return 3;
}

void SetUpgrades::SetRandomUpgardesF() {
    CentralObject& c = *MainCamera;
    Actions& a = *c.actions;

    showOnly(RandomTier(), IVL1, IVL2, IVL3);
    const int bleed = RandomTier();
    show(bleed == 1 ? Bleed1 : bleed == 2 ? Bleed2 : Bleed3);
    const int infusion = RandomTier();
    a.PacketBloodAmount = kPackets[infusion - 1];
    a.InfusionSpeed = kInfusionSpeed[infusion - 1];
    const int defib = RandomTier();
    show(defib == 1 ? Defib1 : defib == 2 ? Defib2 : Defib3);
    a.ChargeTime = kChargeTime[defib - 1];
    Vinoslivost = kStamina[RandomTier() - 1];
    c.mainGame->FillAmValue = kFillStep[RandomTier() - 1];

    // Tier 1 adds nothing to the tools shown below, tier 2 adds three, and tier 3 adds
    // ResearchLungs as well.
    const int tools = RandomTier();
    if (tools == 3) show(ResearchLungs);
    if (tools >= 2) {
        show(ResearchCO);
        show(ActionCryo);
        show(ActionProm);
    }
    for (SceneObject* o : {ResearchHeart, ActionPericard, ResearchGlukoze, ResearchInsult, ActionPlevral,
                           Actionkonikotomiya})
        show(o);

    // A number is drawn for each entry, even a null one, so the length of the sequence used stays
    // the same.
    for (SceneObject* drug : Kuplenno)
        if (c.random().value() > 0.5f) show(drug);
}

}  // namespace ulvaro
