/*
 * Keeps each saved game as a file in one folder and answers requests about them later, not inside
 * the call that makes them. A request such as open, read, commit or backUp only queues a task;
 * deliver runs the queue in order, and each task checks the sign-in, turns the name into a checked
 * path, works on the disk and hands a status to its callback. activate and a delivered
 * authenticate have to come first, or the tasks answer with an error. read and commit also need
 * metadata marked as open. The screen methods act at once on the list being shown, but the answer
 * that closes the screen is queued too.
 */
#include "platform/LocalGamesService.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/Helpers.h"
#include "platform/SqliteStore.h"

namespace ulvaro {

namespace fs = std::filesystem;

namespace {

// A rename that fails with EEXIST instead of replacing. The browser's file
// system has no renameat2; its one thread has nobody to race the check with.
int renameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef __EMSCRIPTEN__
    // Check and rename are two steps here, so EEXIST is set by hand: backUp takes that value as
    // the sign to try the next number.
    if (::access(to.c_str(), F_OK) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
#else
    // RENAME_NOREPLACE makes the check and the move one step in the kernel, so a file that another
    // process creates in between is not overwritten.
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
#endif
}

constexpr const char* kExtension = ".sav";
// A write goes to ".<name>.sav.tmp-XXXXXX" first.
constexpr const char* kTemporary = ".tmp-";

std::string systemError(int err) { return std::strerror(err); }

// A plain file name of its own: no folder parts, no hidden or temporary name.
bool plainName(const std::string& name, std::string& why) {
    if (name.empty()) {
        why = "the name is empty";
        return false;
    }
    // With 100 bytes for the name, the longest temporary name is 1 + 100 + 4 + 5 + 6 = 116 bytes,
    // well under the 255 that Linux file systems commonly allow.
    if (name.size() > LocalGamesService::kMaxNameBytes) {
        why = "the name is longer than " + std::to_string(LocalGamesService::kMaxNameBytes) + " bytes";
        return false;
    }
    // This covers "." and ".." too, and keeps saved games out of the dotted names that writeFile
    // uses for its temporary files.
    if (name.front() == '.') {
        why = "the name starts with a dot";
        return false;
    }
    for (char ch : name) {
        // char may be signed: without the cast, the bytes of UTF-8 text from 0x80 up would be
        // negative, count as below 0x20 and be refused as control characters.
        const auto b = static_cast<unsigned char>(ch);
        if (ch == '/' || ch == '\\') {
            why = "the name contains a slash";
            return false;
        }
        if (b < 0x20 || b == 0x7F) {
            why = "the name contains a control character";
            return false;
        }
    }
    return true;
}

// The number of a backup of `base` ("X.sav.bak" is 1, "X.sav.bak-7" is 7), or none.
std::optional<unsigned long long> backupNumber(const std::string& file, const std::string& base) {
    if (file == base) return 1;
    // Two more characters are the least that can follow, the dash and one digit; the size test
    // comes first so that the reads behind it stay inside the string.
    if (file.size() < base.size() + 2 || file.compare(0, base.size(), base) != 0 || file[base.size()] != '-')
        return std::nullopt;
    const char* first = file.data() + base.size() + 1;
    const char* last = file.data() + file.size();
    unsigned long long n = 0;
    const auto [end, err] = std::from_chars(first, last, n);
    // Only the spelling that backUp writes is taken: "-7" gives 7, while "-07", "-1" and "-7a"
    // give none, so two files never claim one number. The cap at 2^62 leaves room for the
    // additions backUp makes to the number without wrapping round.
    if (err != std::errc() || end != last || *first == '0' || n < 2 || n > (1ull << 62)) return std::nullopt;
    return n;
}

std::string defaultPlayerName() {
    // An empty USER counts as unset. The password database is asked next, and when neither knows a
    // name the player's name stays empty.
    if (const char* user = std::getenv("USER"); user && *user) return user;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
    return "";
}

}  // namespace

LocalGamesService::LocalGamesService(fs::path folder, Log* log)
    : folder_(std::move(folder)), log_(log), playerName_(defaultPlayerName()) {
    // Done before any task can be queued, so it cannot take away a temporary file this object is
    // still writing. setFolder does not repeat it for a new folder.
    removeUnfinishedWrites();
}

// A write stopped half way (the game killed, the power gone) leaves its
// temporary file; nothing ever finishes it.
void LocalGamesService::removeUnfinishedWrites() const {
    const std::string marker = std::string(kExtension) + kTemporary;  // then the six characters of mkostemp
    std::error_code ec;
    int removed = 0;
    // A folder that does not exist yet sets ec at once, and the loop then runs zero times without
    // a complaint.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".a.sav.tmp-Ab12Cd" has 17 characters and the marker 9, so the marker is looked for at
        // 17 - 6 - 9 = 2. The size test must come first: on a shorter name the unsigned
        // subtraction would wrap round and compare would throw.
        if (name.size() < 1 + marker.size() + 6 || name.front() != '.' ||
            name.compare(name.size() - 6 - marker.size(), marker.size(), marker) != 0)
            continue;
        // An error code of its own: a file that cannot be removed must not end the loop through
        // ec.
        std::error_code gone;
        if (it->is_regular_file(gone) && fs::remove(it->path(), gone)) ++removed;
    }
    if (removed > 0 && log_)
        log_->info("Removed " + std::to_string(removed) + " unfinished saved-game write(s) from " + folder_.string());
}

fs::path LocalGamesService::defaultFolder() { return SqliteStore::defaultDataDir() / "cloud"; }

void LocalGamesService::refuse(const std::string& name, const std::string& why) const {
    // Kept even without a log. In a queued task the reason lasts until deliver clears it after the
    // callback; from a direct call such as screenDelete it stays until the next task is delivered.
    failure_ = why;
    // The name may come from a file in the folder: echoed printable.
    if (log_) log_->warning("Saved game \"" + printable(name) + "\" in " + folder_.string() + ": " + why);
}

std::optional<fs::path> LocalGamesService::savedGameFile(const std::string& name, std::string& why) const {
    if (!plainName(name, why)) return std::nullopt;
    std::error_code ec;
    // The folder itself may be a link or may not exist yet, and weakly_canonical takes both. The
    // resolved form is needed below, where the parent of a link's target is compared with it.
    fs::path dir = fs::weakly_canonical(folder_, ec);
    if (ec || dir.empty()) {
        why = "the cloud folder cannot be resolved";
        return std::nullopt;
    }
    const fs::path file = dir / (name + kExtension);
    const fs::file_status link = fs::symlink_status(file, ec);
    // A missing file is a good answer: commit needs the path to create it. A returned path is
    // therefore no proof that a file is there.
    if (ec || !fs::exists(link)) return file;  // not written yet
    if (fs::is_symlink(link)) {
        // A link to another file directly in the folder passes, "a.sav" to "b.sav" for example.
        // One into a subfolder has a different parent and is refused, and so is one that points at
        // nothing, since canonical then sets ec.
        const fs::path target = fs::canonical(file, ec);
        if (ec || target.parent_path() != dir) {
            why = "its file is a link out of the cloud folder";
            return std::nullopt;
        }
        if (!fs::is_regular_file(target, ec)) {
            why = "its file is not a regular file";
            return std::nullopt;
        }
        // The path of the link is returned, not that of its target: read follows it, while
        // screenDelete removes the link and the rename in writeFile replaces it.
        return file;
    }
    if (!fs::is_regular_file(link)) {
        why = "its file is not a regular file";
        return std::nullopt;
    }
    return file;
}

std::optional<SavedGameMetadata> LocalGamesService::metadata(const std::string& name, const fs::path& file) const {
    SavedGameMetadata game;
    game.name = name;
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        // stat follows a link, so the time is that of the target. 2 s and 345678901 ns give 2000 +
        // 345 = 2345 ms.
        game.lastModifiedMs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    } else if (errno != ENOENT) {
        refuse(name, "cannot read its file: " + systemError(errno));
        return std::nullopt;
    }
    return game;
}

std::vector<SavedGameMetadata> LocalGamesService::list(int maxDisplayed) const {
    std::vector<SavedGameMetadata> out;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // extension() starts at the last dot: "a.sav.bak" ends in ".bak" and is passed over, while
        // "my.game.sav" is the saved game "my.game".
        if (p.extension() != kExtension) continue;
        const std::string name = p.stem().string();
        std::string why;
        const auto file = savedGameFile(name, why);
        if (!file) continue;  // temporary files and links out are not saved games
        if (auto game = metadata(name, *file)) out.push_back(*game);
    }
    // Equal times fall back on the name, because a directory is read in no fixed order and the
    // list would otherwise change from call to call.
    std::sort(out.begin(), out.end(), [](const SavedGameMetadata& a, const SavedGameMetadata& b) {
        return a.lastModifiedMs != b.lastModifiedMs ? a.lastModifiedMs > b.lastModifiedMs : a.name < b.name;
    });
    // Cut only after sorting, so that the oldest drop out. The cast needs a maxDisplayed that is
    // not negative, which showSavedGamesScreen has checked.
    if (out.size() > static_cast<std::size_t>(maxDisplayed)) out.resize(static_cast<std::size_t>(maxDisplayed));
    return out;
}

bool LocalGamesService::writeFile(const fs::path& file, const Bytes& data, std::string& why) const {
    const fs::path dir = file.parent_path();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        why = "cannot create the cloud folder: " + ec.message();
        return false;
    }
    // "a.sav" gives ".a.sav.tmp-XXXXXX", and mkostemp overwrites the six X in this string. The
    // same folder is used because a rename cannot cross file systems, and the shape must stay the
    // one removeUnfinishedWrites looks for.
    std::string temp = (dir / ("." + file.filename().string() + kTemporary + "XXXXXX")).string();
    int fd = fault_ == WriteFault::Create ? (errno = EACCES, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot create a temporary file: " + systemError(errno);
        return false;
    }
    // The error number comes in as an argument, read before close and unlink can change errno.
    auto fail = [&](const std::string& what, int err) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        why = what + ": " + systemError(err);
        return false;
    };

    // The injected fault really writes half, 50 of 100 bytes, and reports a full disk after the
    // loop, so the removal of a half-filled file is exercised too.
    const std::size_t length = fault_ == WriteFault::PartialWrite ? data.size() / 2 : data.size();
    std::size_t done = 0;
    // write may take fewer bytes than offered, so the loop goes on from where it stopped, and a
    // signal only repeats the call. Empty data skips the loop and leaves an empty file, as
    // screenCreate wants.
    while (done < length) {
        const ssize_t n = ::write(fd, data.data() + done, length - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail("writing failed", errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (fault_ == WriteFault::PartialWrite) return fail("writing failed", ENOSPC);
    if (fault_ == WriteFault::Sync) return fail("syncing failed", EIO);
    // The bytes must be on the disk before the rename; otherwise a power cut could leave the final
    // name on a file whose contents never arrived.
    if (::fsync(fd) != 0) return fail("syncing failed", errno);
    const int closed = ::close(fd);
    // Linux gives the descriptor up even when close reports an error, so it is forgotten either
    // way and fail does not close it a second time.
    fd = -1;
    if (closed != 0) return fail("closing failed", errno);
    if (fault_ == WriteFault::Rename) return fail("renaming into place failed", EIO);
    if (::rename(temp.c_str(), file.c_str()) != 0) return fail("renaming into place failed", errno);
    // The rename itself must survive a power cut.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    // The sync of the folder does not change the result: the new file already stands in its place
    // by then.
    return true;
}

// The tasks call this when they run, not when they are queued, so authenticate followed by open
// works within one deliver. A service without a saved-games client answers InternalError whether
// or not the player is signed in.
std::optional<SavedGameStatus> LocalGamesService::notReady() const {
    if (!hasSavedGamesClient()) return SavedGameStatus::InternalError;
    if (!authenticated_) return SavedGameStatus::AuthenticationError;
    return std::nullopt;
}

void LocalGamesService::activate(const ClientConfig& config) {
    config_ = config;
    activated_ = true;
    // Leaving here skips only the log line; the service is already active.
    if (!log_ || !config.debugLogging) return;
    // A linked folder is how a player points the game at a folder they sync;
    // the log tells where the saved games really go.
    std::string where = folder_.string();
    std::error_code ec;
    if (fs::is_symlink(folder_, ec)) where += ", a link to " + fs::weakly_canonical(folder_, ec).string();
    log_->info("Local games service: saved games in " + where);
}

void LocalGamesService::authenticate(AuthCallback done) {
    later([this, done = std::move(done)] {
        // Worked out at delivery, so an activate or setSignInAllowed made after the request still
        // counts. A later request that is declined also signs the player out.
        authenticated_ = activated_ && signInAllowed_;
        if (done) done(authenticated_);
    });
}

void LocalGamesService::open(const std::string& name, DataSource, ConflictResolution, OpenCallback done) {
    // One file per name: there are never two versions to settle.
    later([this, name, done = std::move(done)] {
        SavedGameMetadata game;
        game.name = name;
        SavedGameStatus status = SavedGameStatus::Success;
        std::string why;
        if (auto wrong = notReady()) {
            status = *wrong;
        } else if (auto file = savedGameFile(name, why); !file) {
            refuse(name, why);
            status = SavedGameStatus::BadInputError;
        } else if (auto found = metadata(name, *file)) {
            // A name without a file opens with Success as well, which is how a first commit gets
            // its metadata.
            game = *found;
            game.isOpen = true;
        } else {
            // metadata has already passed the reason to refuse, so only the status is left to set.
            status = SavedGameStatus::InternalError;
        }
        if (done) done(status, game);
    });
}

void LocalGamesService::read(const SavedGameMetadata& game, ReadCallback done) {
    // The metadata is copied into the task, since the caller's object may be gone by the time
    // deliver runs it.
    later([this, game, done = std::move(done)] {
        auto answer = [&](SavedGameStatus status, const std::optional<Bytes>& data = std::nullopt) {
            if (done) done(status, data);
        };
        if (auto wrong = notReady()) return answer(*wrong);
        // The open mark travels in the metadata the caller hands in; the service keeps no list of
        // open games.
        if (!game.isOpen) return answer(SavedGameStatus::BadInputError);
        std::string why;
        const auto file = savedGameFile(game.name, why);
        if (!file) {
            refuse(game.name, why);
            return answer(SavedGameStatus::BadInputError);
        }
        // The entry may have changed since savedGameFile looked at it. O_NONBLOCK keeps a named
        // pipe from holding up the open, and fstat below judges what was really opened.
        const int fd = ::open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            // Success without data means there is no file; a file that is empty gives Success with
            // empty data.
            if (errno == ENOENT) return answer(SavedGameStatus::Success);  // nothing written yet
            refuse(game.name, "cannot open its file: " + systemError(errno));
            return answer(SavedGameStatus::InternalError);
        }
        Bytes data;
        struct stat st {};
        bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        if (!ok) why = "its file is not a regular file";
        std::uint8_t chunk[8192];
        // The bound is held against the bytes actually read, not the size from fstat, so a file
        // that grows meanwhile is caught. Eight full chunks of 8192 bytes make exactly 64 KiB and
        // pass; one byte more is refused.
        while (ok) {
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                why = "reading failed: " + systemError(errno);
                ok = false;
            } else if (n == 0) {
                break;
            } else if (data.size() + static_cast<std::size_t>(n) > kMaxBytes) {
                why = "its file is larger than " + std::to_string(kMaxBytes / 1024) + " KiB";
                ok = false;
            } else {
                data.insert(data.end(), chunk, chunk + n);
            }
        }
        ::close(fd);
        if (!ok) {
            refuse(game.name, why);
            return answer(SavedGameStatus::InternalError);
        }
        answer(SavedGameStatus::Success, data);
    });
}

void LocalGamesService::commit(const SavedGameMetadata& game, const SavedGameUpdate&, Bytes data,
                               CommitCallback done) {
    later([this, game, data = std::move(data), done = std::move(done)] {
        SavedGameMetadata after = game;
        // The metadata handed back is closed on every outcome, failures included, so a caller that
        // goes on with it has to call open before the next commit.
        after.isOpen = false;
        auto answer = [&](SavedGameStatus status) {
            if (done) done(status, after);
        };
        if (auto wrong = notReady()) return answer(*wrong);
        if (!game.isOpen) return answer(SavedGameStatus::BadInputError);
        // The same bound as in read, so that what is committed can be read back.
        if (data.size() > kMaxBytes) {
            refuse(game.name, "the data is larger than " + std::to_string(kMaxBytes / 1024) + " KiB");
            return answer(SavedGameStatus::BadInputError);
        }
        std::string why;
        const auto file = savedGameFile(game.name, why);
        if (!file) {
            refuse(game.name, why);
            return answer(SavedGameStatus::BadInputError);
        }
        if (!writeFile(*file, data, why)) {
            refuse(game.name, why);
            return answer(SavedGameStatus::InternalError);
        }
        // When the new time cannot be read the old one stays, and the commit still succeeds
        // because the data is in place.
        if (auto written = metadata(game.name, *file)) after.lastModifiedMs = written->lastModifiedMs;
        answer(SavedGameStatus::Success);
    });
}

void LocalGamesService::backUp(const std::string& name, BackUpCallback done) {
    later([this, name, done = std::move(done)] {
        auto answer = [&](SavedGameStatus status, const std::string& keptAs = std::string()) {
            if (done) done(status, keptAs);
        };
        if (auto wrong = notReady()) return answer(*wrong);
        std::string why;
        // Only the name is checked: savedGameFile would refuse a link out of the folder or a
        // directory, and those are entries this method must be able to move out of the way.
        if (!plainName(name, why)) {
            refuse(name, why);
            return answer(SavedGameStatus::BadInputError);
        }
        std::error_code ec;
        const fs::path dir = fs::weakly_canonical(folder_, ec);
        if (ec || dir.empty()) {
            refuse(name, "the cloud folder cannot be resolved");
            return answer(SavedGameStatus::BadInputError);
        }
        // The saved game's own entry is moved, whatever it is: a link stays a
        // link, and what it points at is left alone.
        const fs::path file = dir / (name + kExtension);
        if (!fs::exists(fs::symlink_status(file, ec))) {
            refuse(name, "there is no saved game to keep");
            return answer(SavedGameStatus::BadInputError);
        }
        // Each backup takes the number after the newest one's, never over an
        // older one; only the newest few are kept.
        const std::string base = name + kExtension + ".bak";
        // The reverse of backupNumber: 1 gives "a.sav.bak" and 2 gives "a.sav.bak-2". The two must
        // change together.
        auto backupName = [&](unsigned long long n) { return n == 1 ? base : base + "-" + std::to_string(n); };
        std::map<unsigned long long, fs::path> backups;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
            if (const auto n = backupNumber(it->path().filename().string(), base)) backups[*n] = it->path();
        // One past the highest number, not the first gap: with 3 and 7 present the next is 8, so a
        // higher number is always the later backup. The map is sorted, so its last key is the
        // highest.
        unsigned long long n = backups.empty() ? 1 : backups.rbegin()->first + 1;
        for (int attempt = 0; attempt < 100; ++attempt, ++n) {
            const std::string kept = backupName(n);
            if (renameNoReplace(file, dir / kept) == 0) {
                // Older backups go only after the rename has worked. The numbers rise: with n = 8
                // and five kept, 3 + 5 is not above 8 and 3 goes, while 4 + 5 is, which ends the
                // loop and leaves 4 to 8.
                for (const auto& [older, path] : backups) {
                    if (older + kKeptBackups > n) break;
                    // A folder moved aside is left for the player; a link goes as the link.
                    if (!fs::is_directory(fs::symlink_status(path, ec))) ::unlink(path.c_str());
                }
                if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
                    ::fsync(dfd);
                    ::close(dfd);
                }
                return answer(SavedGameStatus::Success, kept);
            }
            // EEXIST means the number was taken after the folder was listed, so the next one is
            // tried; another number would not cure any other error.
            if (errno != EEXIST) break;
        }
        refuse(name, "cannot keep it aside: " + systemError(errno));
        answer(SavedGameStatus::InternalError);
    });
}

void LocalGamesService::showSavedGamesScreen(const std::string& title, int maxDisplayed, bool allowCreate,
                                             bool allowDelete, SelectCallback done) {
    later([this, title, maxDisplayed, allowCreate, allowDelete, done = std::move(done)] {
        auto fail = [&](SelectUIStatus status) {
            if (done) done(status, SavedGameMetadata{});
        };
        if (!hasSavedGamesClient()) return fail(SelectUIStatus::InternalError);
        if (!authenticated_) return fail(SelectUIStatus::AuthenticationError);
        // One screen at a time: a second request would overwrite screenDone_, and the first caller
        // would never get its answer.
        if (maxDisplayed <= 0 || screen_) return fail(SelectUIStatus::BadInputError);
        SavedGamesScreen s;
        s.title = title;
        s.maxDisplayed = maxDisplayed;
        s.allowCreate = allowCreate;
        s.allowDelete = allowDelete;
        // A snapshot: the indexes given to screenSelect and screenDelete refer to this list,
        // whatever happens in the folder meanwhile.
        s.shown = list(maxDisplayed);
        screen_ = std::move(s);
        screenDone_ = done;
    });
}

void LocalGamesService::closeScreen(SelectUIStatus status, const SavedGameMetadata& game) {
    screen_.reset();
    SelectCallback done = std::move(screenDone_);
    // A moved-from std::function holds no defined value, so it is emptied explicitly.
    screenDone_ = nullptr;
    // Queued rather than called, so the screen method returns first. The screen is already gone
    // when the callback runs, which lets it ask for a new one.
    later([done = std::move(done), status, game] {
        if (done) done(status, game);
    });
}

bool LocalGamesService::screenSelect(std::size_t index) {
    if (!screen_ || index >= screen_->shown.size()) return false;
    // A copy, because closeScreen destroys the screen and its list before it puts the game into
    // the answer.
    const SavedGameMetadata game = screen_->shown[index];
    closeScreen(SelectUIStatus::SavedGameSelected, game);
    return true;
}

bool LocalGamesService::screenCreate(const std::string& name) {
    if (!screen_ || !screen_->allowCreate) return false;
    std::string why;
    const auto file = savedGameFile(name, why);
    if (!file) {
        refuse(name, why);
        return false;
    }
    std::error_code ec;
    // savedGameFile accepts a file that exists, so this needs its own check: the rename in
    // writeFile would put an empty file over a saved game.
    if (fs::exists(fs::symlink_status(*file, ec))) {
        refuse(name, "a saved game of that name exists");
        return false;
    }
    if (!writeFile(*file, {}, why)) {
        refuse(name, why);
        return false;
    }
    const auto game = metadata(name, *file);
    closeScreen(SelectUIStatus::SavedGameSelected, game.value_or(SavedGameMetadata{name, {}, {}, 0, false}));
    return true;
}

bool LocalGamesService::screenDelete(std::size_t index) {
    if (!screen_ || !screen_->allowDelete || index >= screen_->shown.size()) return false;
    const std::string name = screen_->shown[index].name;
    std::string why;
    const auto file = savedGameFile(name, why);
    std::error_code ec;
    // Removing a link removes the link, never what it points at.
    if (!file || !fs::remove(*file, ec) || ec) {
        refuse(name, file ? "cannot delete its file: " + ec.message() : why);
        return false;
    }
    // Listed anew, since a game that was cut off by maxDisplayed may now move up. The screen stays
    // open, and indexes taken before the deletion no longer hold.
    screen_->shown = list(screen_->maxDisplayed);
    return true;
}

bool LocalGamesService::screenClose() {
    if (!screen_) return false;
    closeScreen(SelectUIStatus::UserClosedUI, SavedGameMetadata{});
    return true;
}

std::size_t LocalGamesService::deliver() {
    // Counted before the loop: what a callback queues waits for the next deliver, so a callback
    // that keeps asking cannot hold this one for ever.
    std::size_t count = queue_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Taken out of the queue before it runs, because the task may add to the queue itself.
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        // Each answer carries its own reason only.
        failure_.clear();
        task();
        // The reason is gone once the task returns, so a caller has to read failure() inside its
        // callback.
        failure_.clear();
    }
    return count;
}

}  // namespace ulvaro
