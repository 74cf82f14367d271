/*
 * Advances the patient's glucose, pain, sympathetic tone and brain reserve every half second and
 * records the death when the reserve runs out. The death check comes before the reserve is
 * updated, so a reserve that reaches zero in one tick is acted on in the next. Die then gathers
 * the store changes in one batch, commits it and opens the result.
 */
#include "physiology/Brain.h"

#include <algorithm>

#include "cases/Results.h"
#include "cases/Sostoyaniya.h"
#include "flow/MainGame.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Lungs.h"
#include "platform/Helpers.h"
#include "treatment/Drugs.h"

namespace ulvaro {

void Brain::Start() {
    MainCamera->scheduler().repeat(0, 0.5, [this] { Rhytm05(); });
    Sympatic = 0;
}

void Brain::Rhytm05() {
    const Drugs& drugs = *MainCamera->drugs;
    const Sostoyaniya& sost = *MainCamera->sostoyaniya;
    const Blood& blood = *MainCamera->blood;
    const Lungs& lungs = *MainCamera->lungs;

    if (Gipogluk && drugs.GlukozaActive == 0) Glukoze -= GlukozeK;
    if (Gipergluk && drugs.InsulinActive == 0) Glukoze += GlukozeK;
    // Sets a level instead of stepping, overriding the drift above. The next line must stay after
    // this one: with both drugs active both conditions hold, and 0 has to win.
    if (!sost.GiperGlickbool && drugs.InsulinActive == 1) Glukoze = -0.5f;
    if (!sost.GiperGlickbool && drugs.InsulinActive == 1 && drugs.GlukozaActive == 1) Glukoze = 0;
    if (sost.Stenocardiyabool && drugs.NitroActive > 0) pain = 0;

    // A patient dies once: a tick that still runs after the result (or a resumed
    // game) must not count the same death again.
    if (!(BrainResource > 0) && !BrainDeath) Die();

    SceneObject* shown = BrainResource <= 99 ? BezSoznaniya
                         : pain <= 1           ? Net
                         : pain <= 5           ? Slabaya
                         : pain <= 10          ? Srednya
                         : pain <= 15          ? Silnaya
                                               : OchenSilnaya;
    for (SceneObject* panel : {BezSoznaniya, OchenSilnaya, Silnaya, Srednya, Slabaya, Net})
        panel->SetActive(panel == shown);

    PainSound->SetActive(pain >= 10 && BrainResource >= 97 && Glukoze >= -1 && !sost.Cherepnobool &&
                         !lungs.Asfiksiya && !lungs.AsfiksiyaAnaf);

    // Closes a fifth of the gap per tick. At a diastolic of 40 the target is 0.5, so from 0 it
    // goes to 0.1, then 0.18.
    SympaticTemp += 0.2f * ((80.0f - blood.ArtPressureD) / 80.0f - SympaticTemp);
    Sympatic = std::clamp(1.3f * SympaticTemp, -1.0f, 1.0f);

    const float sat = blood.Sp02Real;
    // Saturation 25 costs 0.15 per tick, 100 regains 0.3, and exactly 50 changes nothing.
    if (sat < 50) BrainResource -= 0.3f * (50.0f - sat) / 50.0f;
    if (sat > 50 && BrainResource < 100) BrainResource += 0.3f * (sat - 50.0f) / 50.0f;

    // Outweighs even full recovery: at saturation 100 and a reserve below 100, the net loss is
    // 0.05 or 0.2 per tick.
    if (sost.ONMKbool) BrainResource -= drugs.EmoxypinActive != 0 ? 0.35f : 0.5f;
}

void Brain::Die() {
    BrainDeath = true;
    // The counters and the record of one death land together, with the call's row.
    StoreBatch store(MainCamera->store());
    if (store.getInt(keys::Mode) != 1) {
        addToStored(store, keys::Killed, 1);
        // Stops at 1: a value of 2 still drops, 1 stays.
        if (store.getInt(keys::Last10) >= 2) addToStored(store, keys::Last10, -1);
    } else {
        addToStored(store, keys::DeathKilled, 1);
        const MainGame& game = *MainCamera->mainGame;
        // A tie keeps the old record. The stored time is rounded, so after 90.4 is saved as 90, a
        // later 90.2 does not replace it.
        if (static_cast<double>(game.CurrentTime) < static_cast<double>(store.getInt(keys::DeathTime))) {
            store.setInt(keys::DeathTime, roundHalfEven(static_cast<double>(game.CurrentTime)));
            store.setString(keys::DeathRecord, game.Timeer2->text);
        }
    }
    store.commitEnding(MainCamera->services->ending);
    MainCamera->results->StartResults();
}

}  // namespace ulvaro
