#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ulvaro {

// Answer to a saved-game request; the names are the ones the log lines print.
enum class SavedGameStatus { Success, TimeoutError, InternalError, AuthenticationError, BadInputError };
// Answer of the saved-games screen.
enum class SelectUIStatus {
    SavedGameSelected,
    UserClosedUI,
    InternalError,
    TimeoutError,
    AuthenticationError,
    BadInputError
};

std::string_view statusName(SavedGameStatus status);
std::string_view statusName(SelectUIStatus status);

// Where an open may read from, and how it settles two versions of one saved game.
enum class DataSource { ReadCacheOrNetwork, ReadNetworkOnly };
enum class ConflictResolution { UseLongestPlaytime, UseMostRecentlySaved };

struct SavedGameMetadata {
    std::string name;
    std::string description;
    std::chrono::milliseconds totalTimePlayed{0};
    std::int64_t lastModifiedMs = 0;  // since the epoch; 0 when never written
    bool isOpen = false;              // read and commit need an opened saved game
};

// A change of a saved game's metadata; the game never changes any, so the
// empty change (no description, no cover image, no play time) is the only one.
struct SavedGameUpdate {};

struct ClientConfig {
    bool enableSavedGames = false;
    bool debugLogging = false;
};

// The saved-games screen as the view draws it while it is open.
struct SavedGamesScreen {
    std::string title;
    std::vector<SavedGameMetadata> shown;  // newest first, at most `maxDisplayed`
    int maxDisplayed = 0;
    bool allowCreate = false;
    bool allowDelete = false;
};

// The platform's games service: sign-in and named saved games. Every answer
// comes through its completion callback, delivered later by `deliver()` on the
// main loop, never inside the request.
class GamesService {
public:
    using Bytes = std::vector<std::uint8_t>;
    using AuthCallback = std::function<void(bool signedIn)>;
    using OpenCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    // No data (nullopt) when nothing was ever written to the saved game.
    using ReadCallback = std::function<void(SavedGameStatus, const std::optional<Bytes>&)>;
    using CommitCallback = std::function<void(SavedGameStatus, const SavedGameMetadata&)>;
    using SelectCallback = std::function<void(SelectUIStatus, const SavedGameMetadata&)>;
    // The name the moved saved game is kept under (empty on failure).
    using BackUpCallback = std::function<void(SavedGameStatus, const std::string& keptAs)>;

    virtual ~GamesService() = default;

    // Client activation: lasts for the whole run once done.
    virtual void activate(const ClientConfig& config) = 0;
    virtual bool activated() const = 0;
    virtual bool hasSavedGamesClient() const = 0;

    virtual void authenticate(AuthCallback done) = 0;
    virtual bool isAuthenticated() const = 0;
    virtual std::string localUserName() const = 0;

    virtual void open(const std::string& name, DataSource source, ConflictResolution resolution,
                      OpenCallback done) = 0;
    virtual void read(const SavedGameMetadata& game, ReadCallback done) = 0;
    // Closes the opened saved game; `done` gets its new metadata.
    virtual void commit(const SavedGameMetadata& game, const SavedGameUpdate& update, Bytes data,
                        CommitCallback done) = 0;
    // Moves the named saved game aside, kept beside where it was, so that a
    // new one can take its name: how a saved game that cannot be read is
    // replaced without losing it.
    virtual void backUp(const std::string& name, BackUpCallback done) = 0;
    // Why the request whose answer is being delivered failed, in the service's
    // words; empty when it did not fail or the service does not say.
    virtual std::string failure() const = 0;

    virtual void showSavedGamesScreen(const std::string& title, int maxDisplayed, bool allowCreate,
                                      bool allowDelete, SelectCallback done) = 0;
    // The open screen, nullptr while none is shown.
    virtual const SavedGamesScreen* screen() const = 0;
    // The player's choices on the open screen; false when there is no screen or
    // the choice is not possible (no such entry, creating or deleting not allowed).
    virtual bool screenSelect(std::size_t index) = 0;
    virtual bool screenCreate(const std::string& name) = 0;
    virtual bool screenDelete(std::size_t index) = 0;
    virtual bool screenClose() = 0;

    // Runs the answers that were queued before this call; answers queued by
    // those callbacks wait for the next call. Returns how many ran.
    virtual std::size_t deliver() = 0;
    virtual std::size_t pending() const = 0;
};

}  // namespace ulvaro
