/*
 * Runs the menu from the store: Start chooses between title and hangar, prepares a new store, then
 * fills in the statistics. Afterwards scheduler repeats do the work: one counts down to a call
 * once LoadLevel has armed it, one fades the cover, and one refreshes the money labels. The store
 * is the shared state, so the order in Start matters: values are written before the labels that
 * show them.
 */
#include "menu/MenuStartScript.h"

#include <string>

#include "menu/GPG_CloudSaveSystem.h"
#include "menu/Shop.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

namespace {
// Objects that were not wired are null and are skipped, so Start can run with only part of the
// menu present.
void show(SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
void number(SceneObject* label, std::int32_t v) {
    if (label) label->text = std::to_string(v);
}
}  // namespace

void MenuStartScript::Start() {
    PreferenceStore& store = services->store;
    show(PanelOff0, true);
    if (store.getInt(keys::PlaingGame) >= 6 && store.getInt(keys::Bonus1) == 0) show(Bonus1, true);
    if (store.getInt(keys::PlaingGame) >= 12 && store.getInt(keys::Bonus2) == 0) show(Bonus2, true);
    if (store.getInt(keys::PlaingGame) >= 17 && store.getInt(keys::Bonus3) == 0) show(Bonus3, true);
    services->scheduler.repeat(0, 1, [this] { TimerGo(); });
    Timer = 0;
    // Remembered in a local because the flag is cleared below, yet the cloud steps at the end of
    // Start still depend on it.
    const bool fromGame = store.getInt(keys::Angar) == 1;
    if (fromGame) {
        show(MusicStart, true);
        number(Day, store.getInt(keys::Day));
        StartStartScreen();
        services->log.info("Angar");
        store.setInt(keys::Angar, 0);
        show(HeyPanel, false);
        show(StartPanel, false);
        show(PanelOn1, false);
        show(PanelOn2, false);
        show(PanelOff1, true);
        show(PanelOff2, false);
    } else {
        number(Day, store.getInt(keys::Day));
        show(PanelOff2, false);
        show(PanelOn1, true);
        show(PanelOn2, true);
        show(PanelOff1, false);
        // Only a store known to be new gets the first-run values; one that
        // could not be read keeps the player's progress it may still hold.
        if (store.presence(keys::GameEverPlayed) == PreferenceStore::Presence::Absent) {
            show(LanguagePanel, true);
            firstRunInitialisation(store);
            // The label was written from the empty store: a new player is on day 1, not 0.
            number(Day, store.getInt(keys::Day));
        }
    }
    // Comes before the music switch, markers and statistics are read, so they show whatever the
    // store holds after this step.
    olderStoreStep(store);
    show(Music, store.getInt(keys::Music) != 0);
    if (store.getInt(keys::TutorialPanel) == 0) show(TutorialPanel, true);
    show(Opacity, true);
    // Markers are only ever shown: the scene starts with all of them hidden.
    if (store.getInt(keys::Last10) <= 2) show(Carma[0], true);
    // Last10 falls into five bands, up to 2, 3 to 4, 5 to 6, 7 to 8, and 9 or more, so one marker
    // is shown: 6 shows Carma[2].
    if (store.getInt(keys::Last10) == 3 || store.getInt(keys::Last10) == 4) show(Carma[1], true);
    if (store.getInt(keys::Last10) == 5 || store.getInt(keys::Last10) == 6) show(Carma[2], true);
    if (store.getInt(keys::Last10) == 7 || store.getInt(keys::Last10) == 8) show(Carma[3], true);
    if (store.getInt(keys::Last10) >= 9) show(Carma[4], true);
    number(Saved, store.getInt(keys::Saved));
    number(Killed, store.getInt(keys::Killed));
    if (Progress) Progress->sliderValue = static_cast<float>(store.getInt(keys::CourseOpened));
    number(DeathKilled, store.getInt(keys::DeathKilled));
    if (DeathRecord) DeathRecord->text = store.getString(keys::DeathRecord);
    number(RandomSaved, store.getInt(keys::RandomSaved));
    if (fromGame && CloudSave) CloudSave->SaveCheck();
    // On the title screen the cloud panel tells what the cloud holds: a read
    // only, nothing is applied or written.
    if (!fromGame && CloudSave && services->games) CloudSave->Prepare();
}

void MenuStartScript::TimerGo() {
    PreferenceStore& store = services->store;
    if (Progress) Progress->sliderValue = static_cast<float>(store.getInt(keys::CourseOpened));
    if (StartTimer) ++Timer;
    // The mode is read back from the store, so a different mode chosen during the wait is the one
    // that gets loaded.
    if (Timer >= 3) LoadLevel(store.getInt(keys::Mode));
}

// Runs at least twice for one call. The button press stores the mode, arms the timer and shows the
// loading screen; ticks then raise Timer to 1, 2 and 3, and at 3 TimerGo calls this again to load
// the scene. Timer is no longer 0 by then, so the picture does not change.
void MenuStartScript::LoadLevel(int mode) {
    services->store.setInt(keys::Mode, mode);
    services->log.info(std::to_string(mode));
    StartTimer = true;
    if (Timer == 0) Loading();
    if (Timer >= 3) {
        services->scheduler.setSpeed(1);
        if (services->loader) services->loader->LoadScene(1);
    }
}

void MenuStartScript::Loading() {
    for (SceneObject* picture : LoadPictures) show(picture, false);
    show(Load, true);
    const int n = services->random.range(1, 14);
    // The drawn number is one above the index: 13 picks LoadPictures[12]. The check guards the
    // array's end, as 14 would lie outside it.
    if (n >= 1 && n <= 13) show(LoadPictures[static_cast<std::size_t>(n - 1)], true);
}

void MenuStartScript::StartStartScreen() { services->scheduler.repeat(1.3, 0.05, [this] { Rhytm005(); }); }

// Each step takes 0.02 from alpha, so the fade from 1 needs about 50 steps, or 2.5 at an interval
// of 0.05. Once alpha is used up, further steps just keep the cover hidden.
void MenuStartScript::Rhytm005() {
    if (alpha > 0) {
        alpha -= 0.02f;
        if (Opacity) Opacity->color = Color{1, 1, 1, alpha};
    } else {
        show(Opacity, false);
    }
}

void MenuStartScript::Bonus(int num) {
    // The money and the mark that it was taken land together.
    StoreBatch store(services->store);
    if (num == 1) {
        addMoney(store, 250);
        store.setInt(keys::Bonus1, 1);
    } else if (num == 2) {
        addMoney(store, 250);
        store.setInt(keys::Bonus2, 1);
    } else if (num == 3) {
        addMoney(store, 300);
        store.setInt(keys::Bonus3, 1);
    }
    // With a number other than 1 to 3 the batch is still empty here, so no money or mark is added.
    store.commit();
}

void MenuStartScript::TutorialPanelF() { services->store.setInt(keys::TutorialPanel, 1); }

void MenuStartScript::Money0() { services->store.setInt(keys::Money, 0); }

void MenuStartScript::Money1500() { addMoney(services->store, 1550); }

void MenuStartScript::Sbros() {
    resetStore(services->store);
    // Loading the menu scene again after the reset rebuilds its labels and cards from the new
    // values.
    if (services->loader) services->loader->LoadSceneAsync(0);
}

// The labels poll the store every 0.3, so code that changes the money need not notify them.
void MainUpgrade::Start() { services->scheduler.repeat(0, 0.3, [this] { UpdateMoney(); }); }

void MainUpgrade::UpdateMoney() {
    const std::string text = std::to_string(services->store.getInt(keys::Money)) + "$";
    if (Money) Money->text = text;
    if (Money1) Money1->text = text;
}

}  // namespace ulvaro
