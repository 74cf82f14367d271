#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/GamesService.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

// Mirrors the progress store to the cloud saved game: reads it into memory,
// writes the local progress unless the cloud holds a later day, shows a
// summary, applies the cloud record on request, opens the saved-games screen.
// Service answers only log, keep the record text and call the service again.
class GPG_CloudSaveSystem {
public:
    static constexpr const char* m_saveName = "Ulvaro_save";

    explicit GPG_CloudSaveSystem(Services& services) : services_(services) {}

    SceneObject* NoSave = nullptr;
    SceneObject* mySave = nullptr;
    SceneObject* ErrorLoad = nullptr;
    // A saved game in the cloud that cannot be read or is no record is never
    // written over unasked: `CloudUnreadable` is shown with the reason as its
    // text, `CloudReplaceAsk` asks before it is replaced, and `CloudBackup`
    // shows the name the old one was kept under.
    SceneObject* CloudUnreadable = nullptr;
    SceneObject* CloudReplaceAsk = nullptr;
    SceneObject* CloudBackup = nullptr;
    // When the cloud's record was saved, shown with the summary.
    SceneObject* SaveDate = nullptr;

    void SaveCheck();
    void Prepare() { LoadFromCloud(); }
    void Test_prepare() { LoadFromCloud(); }
    void Test_Save() { Save(); }
    void ShowSave();
    void Load();
    void showUI();
    // "New saved game" on the saved-games screen: the game's saved game made
    // anew there, holding the local progress.
    void NewSave();
    void LoadFromCloud() { startRead(false); }
    void SaveToCloud();
    void Save();
    // Replacing an unreadable saved game: ask, then on the player's yes keep
    // the old one aside and write the local progress in its place.
    void ReplaceCloud();
    void ReplaceCloudConfirm();
    void ReplaceCloudCancel();

    // The in-memory record: the last one read from or written to the cloud.
    const std::string& record() const { return saveString; }
    // Why the saved game in the cloud cannot be used; empty while it can.
    const std::string& unreadable() const { return unreadable_; }
    // When that record was saved to the cloud (ms since the epoch; 0: unknown).
    std::int64_t savedAt() const { return savedAtMs_; }

private:
    // Where the save check's own read stands.
    enum class CheckRead { None, Pending, Done, Failed };

    // Reading into memory; `forCheck` marks the save check's own read.
    void startRead(bool forCheck);
    void opened(bool saving, bool forCheck, const std::string& text, SavedGameStatus status,
                const SavedGameMetadata& game);
    void readDone(bool forCheck, std::int64_t savedAt, SavedGameStatus status,
                  const std::optional<GamesService::Bytes>& data);
    void readFinished(bool forCheck, bool failed);
    // The saved game read is unusable for `why` (empty: usable again); the
    // panel follows on the next tick, out of the service's answer.
    void setUnreadable(std::string why);
    void showUnreadable();
    void backedUp(SavedGameStatus status, const std::string& keptAs);
    // The save step of the save check, once its read has answered.
    void checkDue();
    // The summary follows what became known of the cloud; an answer never
    // touches the scene itself, so it runs on the next tick.
    void summaryDue();
    // The local progress as the in-memory record, written to the cloud.
    void saveLocal();

    template <class F>
    auto guarded(F f) {
        return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
            if (alive.expired()) return;  // the menu was left meanwhile
            f(std::forward<decltype(args)>(args)...);
        };
    }

    Services& services_;
    bool m_saving = false;
    std::string saveString;
    std::int64_t savedAtMs_ = 0;
    CheckRead checkRead_ = CheckRead::None;
    std::string unreadable_;
    std::string keptAs_;  // where the replaced saved game was kept
    bool checkWaiting_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ulvaro
