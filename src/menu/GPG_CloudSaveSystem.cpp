#include "menu/GPG_CloudSaveSystem.h"

#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Helpers.h"

namespace ulvaro {

namespace {

std::string replaced(std::string text, std::string_view mark, const std::string& value) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
        text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

void GPG_CloudSaveSystem::SaveCheck() {
    checkRead_ = CheckRead::Pending;
    checkWaiting_ = false;
    startRead(true);
    services_.scheduler.after(2.0, [this] { checkDue(); });
}

void GPG_CloudSaveSystem::checkDue() {
    switch (checkRead_) {
        case CheckRead::Pending:
            // Writing now could bury a later day the cloud still has to report.
            checkWaiting_ = true;
            services_.log.info("Cloud record not read yet; saving waits for it.");
            return;
        case CheckRead::Failed:
            services_.log.warning("Cloud record could not be read; progress not saved to the cloud.");
            return;
        case CheckRead::None:
        case CheckRead::Done:
            Save();
            return;
    }
}

void GPG_CloudSaveSystem::startRead(bool forCheck) {
    services_.log.info("Loading game progress from the cloud.");
    m_saving = false;
    GamesService* games = services_.games;
    if (!games) {
        services_.log.warning(std::string("Error opening game: ") + std::string(statusName(SavedGameStatus::InternalError)));
        readFinished(forCheck, true);
        return;
    }
    // Each answer keeps the purpose of its own request, so a read and a
    // write that overlap cannot take each other's place.
    games->open(m_saveName, DataSource::ReadCacheOrNetwork, ConflictResolution::UseLongestPlaytime,
                guarded([this, saving = m_saving, forCheck](SavedGameStatus status, const SavedGameMetadata& game) {
                    opened(saving, forCheck, std::string(), status, game);
                }));
}

void GPG_CloudSaveSystem::SaveToCloud() {
    GamesService* games = services_.games;
    if (!games || !games->isAuthenticated()) {
        services_.log.info("Not authenticated!");
        return;
    }
    services_.log.info(std::string("Saving progress to the cloud... filename: ") + m_saveName);
    m_saving = true;
    games->open(m_saveName, DataSource::ReadCacheOrNetwork, ConflictResolution::UseLongestPlaytime,
                guarded([this, saving = m_saving, text = saveString](SavedGameStatus status,
                                                                    const SavedGameMetadata& game) {
                    opened(saving, false, text, status, game);
                }));
}

void GPG_CloudSaveSystem::opened(bool saving, bool forCheck, const std::string& text, SavedGameStatus status,
                                 const SavedGameMetadata& game) {
    if (status != SavedGameStatus::Success) {
        services_.log.warning("Error opening game: " + std::string(statusName(status)));
        // A saved game the service refuses with a reason (not a regular file, a
        // link out of the cloud folder) is there but cannot be used.
        if (std::string why = services_.games->failure(); !why.empty()) setUnreadable(std::move(why));
        if (!saving) readFinished(forCheck, true);
        return;
    }
    if (saving) {
        services_.games->commit(game, SavedGameUpdate{}, GamesService::Bytes(text.begin(), text.end()),
                                guarded([this, text](SavedGameStatus done, const SavedGameMetadata& written) {
                                    if (done != SavedGameStatus::Success) {
                                        services_.log.warning("Error saving game: " + std::string(statusName(done)));
                                        return;
                                    }
                                    services_.log.info("Game " + written.description + " written");
                                    if (text == saveString) savedAtMs_ = written.lastModifiedMs;
                                    summaryDue();
                                }));
    } else {
        services_.games->read(game, guarded([this, forCheck, savedAt = game.lastModifiedMs](
                                                SavedGameStatus done, const std::optional<GamesService::Bytes>& data) {
                                  readDone(forCheck, savedAt, done, data);
                              }));
    }
}

void GPG_CloudSaveSystem::readDone(bool forCheck, std::int64_t savedAt, SavedGameStatus status,
                                   const std::optional<GamesService::Bytes>& data) {
    Log& log = services_.log;
    if (status != SavedGameStatus::Success) {
        log.warning("Error reading game: " + std::string(statusName(status)));
        // Too large, or failing to read: the saved game is there but cannot be used.
        if (std::string why = services_.games->failure(); !why.empty()) setUnreadable(std::move(why));
        readFinished(forCheck, true);
        return;
    }
    log.info("SaveGameLoaded, success=" + std::string(statusName(status)));
    summaryDue();
    if (!data) {
        log.info("No data saved to the cloud yet...");
        setUnreadable(std::string());
        readFinished(forCheck, false);
        return;
    }
    log.info("Decoding cloud data from bytes.");
    std::string text(data->begin(), data->end());
    log.info("Merging with existing game progress.");
    if (text.empty()) {
        // An empty saved game (a new one made on the saved-games screen) loses nothing when written over.
        log.info("Loaded save string doesn't have any content");
        setUnreadable(std::string());
        readFinished(forCheck, false);
        return;
    }
    // A record that could not be applied is not kept: the summary and the day
    // test only ever see whole records. One that is no record at all may be a
    // later day spoilt by hand, so it is not written over unasked either.
    std::string why;
    if (!record::parse(text, why)) {
        log.warning("Cloud save record refused, the one in memory kept: " + why);
        setUnreadable(std::move(why));
        readFinished(forCheck, true);
        return;
    }
    saveString = std::move(text);
    savedAtMs_ = savedAt;
    setUnreadable(std::string());
    readFinished(forCheck, false);
}

void GPG_CloudSaveSystem::readFinished(bool forCheck, bool failed) {
    if (!forCheck) return;
    checkRead_ = failed ? CheckRead::Failed : CheckRead::Done;
    if (!checkWaiting_) return;
    checkWaiting_ = false;
    // The save step reads the store: it runs on the next tick, not in the answer.
    services_.scheduler.after(0.0, guarded([this] { checkDue(); }));
}

void GPG_CloudSaveSystem::Save() {
    PreferenceStore& store = services_.store;
    if (!unreadable_.empty()) {
        services_.log.warning("Cloud saved game cannot be read (" + unreadable_ +
                              "); progress not saved to the cloud until it is replaced.");
        return;
    }
    if (!saveString.empty()) {
        std::string why;
        const auto cloud = record::parse(saveString, why);
        if (cloud && store.getInt(keys::Day) < cloud->day) return;  // the cloud is a later day
    }
    saveLocal();
}

void GPG_CloudSaveSystem::saveLocal() {
    saveString = record::build(services_.store);
    savedAtMs_ = 0;  // known once the write is done
    services_.log.info(saveString);
    SaveToCloud();
}

void GPG_CloudSaveSystem::setUnreadable(std::string why) {
    if (why == unreadable_) return;
    unreadable_ = std::move(why);
    services_.scheduler.after(0.0, guarded([this] { showUnreadable(); }));
}

void GPG_CloudSaveSystem::showUnreadable() {
    if (CloudUnreadable) {
        CloudUnreadable->text = unreadable_;
        CloudUnreadable->SetActive(!unreadable_.empty());
    }
    if (CloudReplaceAsk && unreadable_.empty()) CloudReplaceAsk->SetActive(false);
    if (CloudBackup) {
        CloudBackup->text = keptAs_;
        CloudBackup->SetActive(!keptAs_.empty());
    }
}

void GPG_CloudSaveSystem::ReplaceCloud() {
    if (!unreadable_.empty() && CloudReplaceAsk) CloudReplaceAsk->SetActive(true);
}

void GPG_CloudSaveSystem::ReplaceCloudCancel() {
    if (CloudReplaceAsk) CloudReplaceAsk->SetActive(false);
}

void GPG_CloudSaveSystem::ReplaceCloudConfirm() {
    // Only the answer to the question replaces anything.
    if (unreadable_.empty() || !CloudReplaceAsk || !CloudReplaceAsk->activeSelf()) return;
    CloudReplaceAsk->SetActive(false);
    GamesService* games = services_.games;
    if (!games) return;
    services_.log.info("Replacing the unreadable cloud saved game; the old one is kept beside it.");
    games->backUp(m_saveName, guarded([this](SavedGameStatus status, const std::string& keptAs) {
                      backedUp(status, keptAs);
                  }));
}

void GPG_CloudSaveSystem::backedUp(SavedGameStatus status, const std::string& keptAs) {
    if (status != SavedGameStatus::Success) {
        const std::string why = services_.games->failure();
        const std::string problem = why.empty() ? std::string(statusName(status)) : why;
        services_.log.warning("Unreadable cloud saved game not replaced: " + problem);
        setUnreadable(unreadable_ + "; replacing it failed: " + problem);
        return;
    }
    services_.log.info("Unreadable cloud saved game kept as " + keptAs);
    keptAs_ = keptAs;
    unreadable_.clear();
    // The old saved game is kept, so the local progress goes without a day
    // test; the store is read on the next tick, not in the service's answer.
    services_.scheduler.after(0.0, guarded([this] {
        showUnreadable();
        saveString.clear();
        Save();
    }));
}

void GPG_CloudSaveSystem::summaryDue() {
    services_.scheduler.after(0.0, guarded([this] { ShowSave(); }));
}

void GPG_CloudSaveSystem::ShowSave() {
    std::string why;
    const auto rec = saveString.empty() ? std::nullopt : record::parse(saveString, why);
    // One answer at a time: a summary never stands beside "no cloud save".
    auto show = [](SceneObject* o, bool on) {
        if (o) o->SetActive(on);
    };
    if (!rec) {
        show(NoSave, true);
        show(mySave, false);
        show(SaveDate, false);
        return;
    }
    show(NoSave, false);
    show(ErrorLoad, false);
    auto text = [this](const char* key) { return services_.content ? services_.content->text(key) : std::string(key); };
    if (mySave) {
        mySave->SetActive(true);
        mySave->text = replaced(replaced(text("mySave"), "{course}", std::to_string(rec->courseOpened)), "{day}",
                                std::to_string(rec->day));
    }
    const std::string date = localDateText(savedAtMs_);
    show(SaveDate, !date.empty());
    if (SaveDate && !date.empty()) SaveDate->text = replaced(text("SaveDate"), "{date}", date);
}

void GPG_CloudSaveSystem::Load() {
    if (saveString.empty() || !record::apply(saveString, services_.store, services_.log)) {
        if (ErrorLoad) ErrorLoad->SetActive(true);
        return;
    }
    if (services_.loader) services_.loader->LoadScene(0);
}

void GPG_CloudSaveSystem::showUI() {
    GamesService* games = services_.games;
    if (!games || !games->hasSavedGamesClient()) {
        services_.log.error("Save Game client is null...");
        return;
    }
    const std::string format = services_.content ? services_.content->text("SavesTitle") : std::string("SavesTitle");
    std::string name = games->localUserName();
    if (name.empty() && services_.content) name = services_.content->text("menu.PlayerName");
    games->showSavedGamesScreen(
        replaced(format, "{name}", name), 3, true, true,
        guarded([this](SelectUIStatus status, const SavedGameMetadata&) {
            // Closed or a saved game chosen, the screen is left: reopening it on
            // a close would keep a player with no saved game there for good.
            if (status == SelectUIStatus::SavedGameSelected || status == SelectUIStatus::UserClosedUI) return;
            services_.log.warning("Error showing saved games: " + std::string(statusName(status)));
        }));
}

void GPG_CloudSaveSystem::NewSave() {
    GamesService* games = services_.games;
    // The service refuses, and says why, when the game's saved game is there already.
    if (!games || !games->screenCreate(m_saveName)) return;
    // Made empty just now, it hides no later day: the local progress goes there.
    saveLocal();
}

}  // namespace ulvaro
