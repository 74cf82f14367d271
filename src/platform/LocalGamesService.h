#pragma once
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/GamesService.h"
#include "platform/Log.h"

namespace ulvaro {

// The games service of the desktop: a local player and saved games kept as
// files "<name>.sav" in one folder, which a player may point at a folder they
// sync. A write goes to a temporary file in the same folder, is synced and then
// renamed into place, so a saved game is always the old or the new one whole.
class LocalGamesService final : public GamesService {
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    static constexpr std::size_t kMaxNameBytes = 100;

    // Where a write is made to fail, for fault tests: Create as in a folder the
    // player may not write, PartialWrite as on a full disk.
    enum class WriteFault { None, Create, PartialWrite, Sync, Rename };

    // The folder is created when the first saved game is written; the
    // temporary files of writes that never finished are removed from it now.
    // `log` gets the reason of every refusal and failure (nullptr: none).
    explicit LocalGamesService(std::filesystem::path folder, Log* log = nullptr);

    // $XDG_DATA_HOME/ulvaro/cloud (or ~/.local/share/ulvaro/cloud). Throws
    // StoreError when no home folder can be found.
    static std::filesystem::path defaultFolder();

    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const { return folder_; }
    void setPlayerName(std::string name) { playerName_ = std::move(name); }
    // False: the player declines sign-in.
    void setSignInAllowed(bool allowed) { signInAllowed_ = allowed; }
    void injectWriteFault(WriteFault fault) { fault_ = fault; }

    void activate(const ClientConfig& config) override;
    bool activated() const override { return activated_; }
    bool hasSavedGamesClient() const override { return activated_ && config_.enableSavedGames; }

    void authenticate(AuthCallback done) override;
    bool isAuthenticated() const override { return authenticated_; }
    std::string localUserName() const override { return authenticated_ ? playerName_ : std::string(); }

    void open(const std::string& name, DataSource source, ConflictResolution resolution,
              OpenCallback done) override;
    void read(const SavedGameMetadata& game, ReadCallback done) override;
    void commit(const SavedGameMetadata& game, const SavedGameUpdate& update, Bytes data,
                CommitCallback done) override;
    // The file, link or folder in the saved game's place is renamed to
    // "<name>.sav.bak" (then ".bak-2", ".bak-3" ..., each after the newest),
    // which no listing takes for a saved game. The newest kKeptBackups are
    // kept; older files and links go, folders stay.
    static constexpr unsigned long long kKeptBackups = 5;
    void backUp(const std::string& name, BackUpCallback done) override;
    std::string failure() const override { return failure_; }

    void showSavedGamesScreen(const std::string& title, int maxDisplayed, bool allowCreate, bool allowDelete,
                              SelectCallback done) override;
    const SavedGamesScreen* screen() const override { return screen_ ? &*screen_ : nullptr; }
    bool screenSelect(std::size_t index) override;
    bool screenCreate(const std::string& name) override;
    bool screenDelete(std::size_t index) override;
    bool screenClose() override;

    std::size_t deliver() override;
    std::size_t pending() const override { return queue_.size(); }

    // The file of a saved game, or none (with the reason) when the name is not
    // a plain name or its file is a link out of the folder or not a file.
    std::optional<std::filesystem::path> savedGameFile(const std::string& name, std::string& why) const;

private:
    void removeUnfinishedWrites() const;
    void later(std::function<void()> task) { queue_.push_back(std::move(task)); }
    void refuse(const std::string& name, const std::string& why) const;
    // The newest saved games of the folder, newest first.
    std::vector<SavedGameMetadata> list(int maxDisplayed) const;
    std::optional<SavedGameMetadata> metadata(const std::string& name, const std::filesystem::path& file) const;
    // The whole temporary-file-and-rename write; false (reason given) on failure.
    bool writeFile(const std::filesystem::path& file, const Bytes& data, std::string& why) const;
    // The status of a request that needs a signed-in player with a saved-games client.
    std::optional<SavedGameStatus> notReady() const;
    void closeScreen(SelectUIStatus status, const SavedGameMetadata& game);

    std::filesystem::path folder_;
    Log* log_;
    std::string playerName_;
    bool signInAllowed_ = true;
    WriteFault fault_ = WriteFault::None;
    ClientConfig config_;
    bool activated_ = false;
    bool authenticated_ = false;
    std::optional<SavedGamesScreen> screen_;
    SelectCallback screenDone_;
    std::deque<std::function<void()>> queue_;
    mutable std::string failure_;  // the reason of the answer being delivered
};

}  // namespace ulvaro
