/*
 * Builds the cloud part of the menu in two steps. wireCloud creates the sign-in, save and delay
 * components, hands them their scene objects and binds named controls to their methods; startCloud
 * then sets sign-in and the delay going. The scene's auth, cloudSave and cloudDelay pointers link
 * the two steps, so wiring has to come first.
 */
#include "menu/CloudDelay.h"
#include "menu/GPGSAuth.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "menu/MenuScene.h"

namespace ulvaro {

namespace {

SceneObject& label(MenuScene& scene, const std::string& name, bool shown) { return scene.labelled(name, shown); }

}  // namespace

void wireCloud(MenuScene& scene) {
    Services& services = scene.services();

    scene.auth = &scene.add<GPGSAuth>(services);

    // The object the menu start reaches the save check through.
    scene.object("SaveManager");
    GPG_CloudSaveSystem& save = scene.add<GPG_CloudSaveSystem>(services);
    scene.cloudSave = &save;
    // The save system's labels and panels all start hidden; ShowSave later turns on either NoSave
    // or mySave, so neither claims anything before that.
    save.NoSave = &label(scene, "NoSave", false);
    save.mySave = &label(scene, "mySave", false);
    save.ErrorLoad = &label(scene, "ErrorLoad", false);
    save.CloudUnreadable = &scene.placed("CloudUnreadable", false);
    save.CloudReplaceAsk = &scene.placed("CloudReplaceAsk", false);
    save.CloudBackup = &scene.placed("CloudBackup", false);
    save.SaveDate = &label(scene, "SaveDate", false);

    CloudDelay& delay = scene.add<CloudDelay>(services.scheduler);
    scene.cloudDelay = &delay;
    delay.Content_o = &label(scene, "Content_o", false);
    // The opposite starting states matter: the delay's Wait() merely flips them, hiding this one
    // and showing Content_o.
    delay.Wait_o = &label(scene, "Wait_o", true);

    Controls& c = scene.controls;
    // These handlers hold a reference to the save component, so it must live as long as the
    // controls can fire.
    c.add("SaveCheck", [&save] { save.SaveCheck(); });
    c.add("Prepare", [&save] { save.Prepare(); });
    c.add("Test_prepare", [&save] { save.Test_prepare(); });
    c.add("Test_Save", [&save] { save.Test_Save(); });
    c.add("ShowSave", [&save] { save.ShowSave(); });
    c.add("Load", [&save] { save.Load(); });
    c.add("showUI", [&save] { save.showUI(); });
    c.add("ReplaceCloud", [&save] { save.ReplaceCloud(); });
    c.add("ReplaceCloudConfirm", [&save] { save.ReplaceCloudConfirm(); });
    c.add("ReplaceCloudCancel", [&save] { save.ReplaceCloudCancel(); });

    // The player's choices on the service's saved-games screen.
    if (GamesService* games = services.games) {
        // A missing or negative index is dropped before the cast, which would turn -1 into a huge
        // unsigned position.
        c.add("SavedGamesSelect", [games](std::optional<int> i) {
            if (i && *i >= 0) games->screenSelect(static_cast<std::size_t>(*i));
        });
        c.add("SavedGamesDelete", [games](std::optional<int> i) {
            if (i && *i >= 0) games->screenDelete(static_cast<std::size_t>(*i));
        });
        c.add("SavedGamesClose", [games] { games->screenClose(); });
        // Goes through NewSave rather than straight to the service, because the new saved game
        // must also receive the local progress.
        c.add("SavedGamesCreate", [&save] { save.NewSave(); });
    }
}

void startCloud(MenuScene& scene) {
    // Sign-in comes before any cloud operation of the menu.
    if (scene.auth) scene.auth->Start();
    if (scene.cloudDelay) scene.cloudDelay->Start();
}

}  // namespace ulvaro
