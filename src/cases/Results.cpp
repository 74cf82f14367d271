/*
 * Closes a call: opening the results stops game time, the player then names conditions, and the
 * final result judges, pays and stores the call. Naming works on the patient's live condition
 * flags: a right choice clears its flag, and the diagnosis is complete when all 22 are clear.
 * Opened and Paid gate the steps, so choices count only between opening and payment. Judging
 * writes its changes into one batch, which is committed afterwards together with the call's
 * ending.
 */
#include "cases/Results.h"

#include <array>
#include <string>

#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "platform/Helpers.h"
#include "treatment/Actions.h"
#include "treatment/Drugs.h"

namespace ulvaro {

namespace {

// Panel pointers start as null, so one that was never assigned is skipped here.
void show(SceneObject* o) {
    if (o) o->SetActive(true);
}
void hide(SceneObject* o) {
    if (o) o->SetActive(false);
}

// Diagnosis numbers 1..22 of the diagnosis panel.
constexpr std::array<bool Sostoyaniya::*, 22> kConditionFlags = {
    &Sostoyaniya::VentricalFibrillationbool, &Sostoyaniya::Bleedingbool,
    &Sostoyaniya::FibrilationPredserdiybool, &Sostoyaniya::Infarctbool,
    &Sostoyaniya::Cherepnobool,              &Sostoyaniya::Asfiksiyabool,
    &Sostoyaniya::Stenocardiyabool,          &Sostoyaniya::ONMKbool,
    &Sostoyaniya::Septicalbool,              &Sostoyaniya::PneumoToraksbool,
    &Sostoyaniya::Lihoradkabool,             &Sostoyaniya::GipoGlickbool,
    &Sostoyaniya::GiperGlickbool,            &Sostoyaniya::HeartTamponadebool,
    &Sostoyaniya::GiperCrizbool,             &Sostoyaniya::HOBLbool,
    &Sostoyaniya::InnerBleedingbool,         &Sostoyaniya::COpoisoningbool,
    &Sostoyaniya::Poisoningbool,             &Sostoyaniya::TELAbool,
    &Sostoyaniya::LungsOtekbool,             &Sostoyaniya::Obmorokbool,
};

// Entry for entry the same order as kConditionFlags; number 8 is index 7 in both, ONMKbool. A
// change to one table needs the same change in the other.
constexpr std::array<const char*, 22> kConditionNames = {
    "VentricalFibrillationbool", "Bleedingbool",     "FibrilationPredserdiybool", "Infarctbool",
    "Cherepnobool",              "Asfiksiyabool",    "Stenocardiyabool",          "ONMKbool",
    "Septicalbool",              "PneumoToraksbool", "Lihoradkabool",             "GipoGlickbool",
    "GiperGlickbool",            "HeartTamponadebool", "GiperCrizbool",           "HOBLbool",
    "InnerBleedingbool",         "COpoisoningbool",  "Poisoningbool",             "TELAbool",
    "LungsOtekbool",             "Obmorokbool",
};

std::string payText(int amount) { return "+" + std::to_string(amount) + "$"; }

}  // namespace

// Returns a pointer to the live flag, not a copy: ChooseState clears the condition through it.
bool* Results::ConditionFlag(int Number) const {
    if (Number < 1 || Number > 22) return nullptr;
    return &(MainCamera->sostoyaniya->*kConditionFlags[static_cast<std::size_t>(Number - 1)]);
}

const char* Results::ConditionName(int Number) {
    return Number < 1 || Number > 22 ? "" : kConditionNames[static_cast<std::size_t>(Number - 1)];
}

void Results::StartResults() {
    CentralObject& c = *MainCamera;
    const int mode = c.store().getInt(keys::Mode);
    // Time stops before any panel opens; only the brain death branch of FinalResult sets the speed
    // back to 1.
    c.scheduler().setSpeed(0);
    Opened = true;
    if (mode == 1) {
        show(BrainDeathDeath);
        return;
    }
    c.log().info("Results panel");
    show(c.brain->BrainDeath ? BrainDeath : DiagnosPanel);
}

// Naming a condition the patient has clears its flag; naming one that is absent counts as a
// mistake. Choosing 8 twice is therefore wrong the second time, since the first choice already
// cleared ONMKbool. A number outside 1 to 22 changes no flag.
void Results::ChooseState(int Number) {
    // Naming a condition while treating would cure it.
    if (!Opened || Paid) return;
    if (bool* flag = ConditionFlag(Number)) {
        if (*flag)
            *flag = false;
        else
            DiagnosWrong = true;
    }
    // Nothing here resets DiagnosWrong, so after one mistake the warning is shown again on later
    // choices too, right ones included.
    if (DiagnosWrong) {
        show(RedPanel);
        show(NeVseSostoytaniya);
        hide(NeVseSostoytaniyaClose);
    }
}

void Results::Diagnos() {
    if (!Opened || Paid) return;
    bool allNamed = true;
    // A clear flag counts as named whatever cleared it, so a patient without conditions passes at
    // once. The range matches ConditionFlag, which is why the pointer needs no null check.
    for (int n = 1; n <= 22; ++n) allNamed = allNamed && !*ConditionFlag(n);
    if (allNamed) {
        show(FinalPanel);
        FinalResult();
        return;
    }
    show(NeVseSostoytaniya);
    hide(NeVseSostoytaniyaClose);
    show(NeVseSostoytaniyaTExt);
    // Finishing too early is a mistake as well: the player may go on naming, but the pay for a
    // right diagnosis is lost.
    DiagnosWrong = true;
}

void Results::Pay(PreferenceStore& store, int amount) { addToStored(store, keys::Money, amount); }

void Results::CountSaved(PreferenceStore& store) {
    if (store.getInt(keys::Mode) == 2) addToStored(store, keys::RandomSaved, 1);
    addToStored(store, keys::Saved, 1);
    // The counter grows only up to 10: a stored 9 becomes 10, and 10 stays.
    if (store.getInt(keys::Last10) <= 9) addToStored(store, keys::Last10, 1);
}

int Results::BasePay(const PreferenceStore& store, int fixed) const {
    // "Course" comes from the store unchecked; five times it may not fit an int.
    return saturatingAdd(fixed, 5 * static_cast<std::int64_t>(store.getInt(keys::Course)));
}

// Each pair reads "condition absent, or its treatment given", so a patient with none of the six
// passes. The flags ending in B are tested because ChooseState clears the plain ones during the
// diagnosis. Poisoning needs both the drug and the procedure.
bool Results::HomeTreatmentGiven() const {
    const Sostoyaniya& s = *MainCamera->sostoyaniya;
    const Drugs& d = *MainCamera->drugs;
    return (!s.GiperCrizboolB || d.MagniaB) && (!s.PoisoningboolB || (d.ActivUgolB && MainCamera->actions->Promivanie)) &&
           (!s.LihoradkaboolB || d.LitichB) && (!s.StenocardiyaboolB || d.NitroB) &&
           (!s.FibrilationPredserdiyboolB || d.AmiodaraonB) && (!s.GiperGlickboolB || d.InsulinB);
}

void Results::PayCommonLines(PreferenceStore& store, int base, const LinePanels& lines) {
    if (lines.base) lines.base->text = payText(base);
    Pay(store, base);
    if (DiagnosWrong) {
        show(lines.diagnosisWrong);
    } else {
        show(lines.diagnosisRight);
        Pay(store, kDiagnosisRight);
    }
    // The label shows the difficulty itself while the store gets a whole number, so the two can
    // differ by a fraction.
    const float difficult = MainCamera->sostoyaniya->difficult;
    if (lines.difficulty) lines.difficulty->text = "+" + floatText(difficult) + "$";
    Pay(store, roundHalfEven(static_cast<double>(difficult)));
}

void Results::FinalResult() {
    CentralObject& c = *MainCamera;
    if (!Opened) return;
    // Brain death ends the call without judging or paying: time runs again and scene 0 is loaded.
    if (c.brain->BrainDeath) {
        c.scheduler().setSpeed(1);
        c.store().setInt(keys::Angar, 1);
        if (c.services->loader) c.services->loader->LoadScene(0);
        return;
    }
    if (Paid) return;
    // Set before judging, so a second press cannot pay again, even when the commit below fails.
    Paid = true;
    // The pay and the counters of a call land together with its row in the
    // history, and only into a store that can keep them: a call is never
    // shown as paid when it was not, nor paid without being kept.
    StoreBatch changes(c.store());
    Judge(changes);
    // A store that is already failing skips the commit. Judge has shown its panels by now, so
    // NotPaid appears in addition to them.
    if (!c.store().ok() || !changes.commitEnding(c.services->ending)) {
        show(NotPaid);
        c.log().warning("Call result not paid: the progress store cannot be written");
    }
}

void Results::Judge(PreferenceStore& store) {
    CentralObject& c = *MainCamera;
    const Sostoyaniya& s = *c.sostoyaniya;
    // Only the home branch looks at Critical; a patient in hospital counts as saved even when
    // heart and brain bring penalties.
    if (c.mainGame->home) {
        if (s.Critical) {
            addToStored(store, keys::Killed, 1);
            // The counter is lowered only from 2 upwards, so a loss never takes it from 1 to 0.
            if (store.getInt(keys::Last10) >= 2) addToStored(store, keys::Last10, -1);
            c.log().info("состояние критическое");
            show(HomeBad);
            const int money = store.getInt(keys::Money);
            // The loss stops at zero: 12 becomes 7, and 3 becomes 0.
            store.setInt(keys::Money, money > kHomeBad ? money - kHomeBad : 0);
            return;
        }
        CountSaved(store);
        c.log().info("состояние не критическое");
        show(HomeGood);
        PayCommonLines(store, BasePay(store, kBaseHome), {Stavka, DiagnosNo, DiagnosYes, Difficult});
        if (HomeTreatmentGiven()) {
            show(HelpYes);
            Pay(store, kHomeTreatmentGiven);
        } else {
            show(HelpNo);
        }
        return;
    }
    // With "Course" 4, a right diagnosis and good heart and brain lines, the pay is 30 + 20 + 20 +
    // 10 + 10 = 90 plus the difficulty.
    CountSaved(store);
    show(Hospital);
    PayCommonLines(store, BasePay(store, kBaseHospital), {StavkaH, DiagnosNoH, DiagnosYesH, DifficultH});
    if (c.heart->FebrillVentrical) {
        show(HeartNo);
        Pay(store, kHeartNo);
    } else {
        show(HeartYes);
        Pay(store, kHeartYes);
    }
    // The draw happens only when BrainResource is 20 or less, so a better patient uses up no
    // random number. Below that limit a draw of 0.3 costs 20 and one of 0.75 still pays 10.
    if (c.brain->BrainResource > 20.0f || !(c.random().value() < 0.6f)) {
        show(BrainYes);
        Pay(store, kBrainYes);
    } else {
        show(BrainNo);
        Pay(store, kBrainNo);
    }
}

}  // namespace ulvaro
