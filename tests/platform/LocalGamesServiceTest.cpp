/*
 * These tests drive a saved-games service that keeps each game as a .sav file in a local folder,
 * and check both its answers and what is left on disk. Requests are queued, and their callbacks
 * run in a later deliver(), so a test makes a request, delivers, then looks at the result. The
 * service has to be activated and signed in before a saved game can be opened, and a game has to
 * be opened before it is read or written. The fixture gives each test its own temporary folder and
 * wraps these steps in blocking helpers.
 */
#include "platform/LocalGamesService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

namespace fs = std::filesystem;
using Bytes = GamesService::Bytes;

Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// care about the difference check for existence as well.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The unnamed stream is closed at the end of its statement, so the text is on disk for the next
// call to see.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Directory order is unspecified, so the names are sorted by byte value for comparing whole lists:
// a leading dot comes before letters, and capitals before small letters.
std::vector<std::string> folderNames(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// The order of the members matters: folder is built from tmp, log from sink, and games from folder
// and log. Destruction runs the other way, so the service is gone before its folder is.
struct LocalGamesServiceTest : ::testing::Test {
    test::TempDir tmp;
    fs::path folder = tmp / "cloud";
    CapturingSink sink;
    Log log{sink};
    LocalGamesService games{folder, &log};

    // Activation comes first, and the sign-in takes effect on delivery. ASSERT_TRUE leaves just
    // this helper when it fails, not the test that called it.
    void signIn() {
        games.activate(ClientConfig{true, false});
        games.authenticate(nullptr);
        games.deliver();
        ASSERT_TRUE(games.isAuthenticated());
    }

    // Each request is answered only by a later delivery.
    std::pair<SavedGameStatus, SavedGameMetadata> open(const std::string& name) {
        // The callback writes to this local by reference, so it has to run before the helper
        // returns. Staying empty until deliver() shows that the request was not answered on the
        // spot.
        std::optional<std::pair<SavedGameStatus, SavedGameMetadata>> got;
        games.open(name, DataSource::ReadCacheOrNetwork, ConflictResolution::UseLongestPlaytime,
                   [&](SavedGameStatus s, const SavedGameMetadata& m) { got.emplace(s, m); });
        EXPECT_FALSE(got);
        games.deliver();
        EXPECT_TRUE(got);
        return got.value_or(std::pair{SavedGameStatus::InternalError, SavedGameMetadata{}});
    }
    std::pair<SavedGameStatus, std::optional<Bytes>> read(const SavedGameMetadata& game) {
        // The outer optional tells whether an answer came, the inner one whether the saved game
        // has any data.
        std::optional<std::pair<SavedGameStatus, std::optional<Bytes>>> got;
        games.read(game, [&](SavedGameStatus s, const std::optional<Bytes>& d) { got.emplace(s, d); });
        EXPECT_FALSE(got);
        games.deliver();
        EXPECT_TRUE(got);
        return got.value_or(std::pair{SavedGameStatus::InternalError, std::nullopt});
    }
    SavedGameStatus commit(const std::string& name, const Bytes& data) {
        // The game is opened first, so a status returned from here may be the refusal of the open,
        // with no write attempted.
        auto [status, game] = open(name);
        if (status != SavedGameStatus::Success) return status;
        std::optional<SavedGameStatus> got;
        games.commit(game, SavedGameUpdate{}, data, [&](SavedGameStatus s, const SavedGameMetadata&) { got = s; });
        EXPECT_FALSE(got);
        games.deliver();
        return got.value_or(SavedGameStatus::InternalError);
    }
};

TEST_F(LocalGamesServiceTest, AnswersComeOnlyFromALaterDelivery) {
    games.activate(ClientConfig{true, false});
    bool answered = false;
    // The first answer sets the flag and the request nested in it clears it again, so the flag
    // shows which of the two has been delivered.
    games.authenticate([&](bool ok) {
        answered = ok;
        // A request made inside an answer waits for the next delivery too.
        games.open("Ulvaro_save", DataSource::ReadCacheOrNetwork, ConflictResolution::UseLongestPlaytime,
                   [&](SavedGameStatus, const SavedGameMetadata&) { answered = false; });
    });
    EXPECT_FALSE(answered);
    EXPECT_FALSE(games.isAuthenticated());
    EXPECT_EQ(games.pending(), 1u);
    EXPECT_EQ(games.deliver(), 1u);
    EXPECT_TRUE(answered);
    // The nested request is still waiting: deliver() handed out what was queued when it began and
    // returned 1 for it.
    EXPECT_EQ(games.pending(), 1u);
    EXPECT_EQ(games.deliver(), 1u);
    EXPECT_FALSE(answered);
    EXPECT_EQ(games.deliver(), 0u);
}

TEST_F(LocalGamesServiceTest, WritesByTemporaryFileAndRenameAndReadsBack) {
    signIn();
    EXPECT_FALSE(fs::exists(folder));  // made only when a saved game is written

    // Opening a name that has no file yet succeeds; that there is no data shows up in the read, as
    // success with an empty optional.
    auto [status, game] = open("Ulvaro_save");
    EXPECT_EQ(status, SavedGameStatus::Success);
    EXPECT_TRUE(game.isOpen);
    auto [readStatus, nothing] = read(game);
    EXPECT_EQ(readStatus, SavedGameStatus::Success);
    EXPECT_FALSE(nothing);  // nothing was ever written

    ASSERT_EQ(commit("Ulvaro_save", bytes("1 2 3")), SavedGameStatus::Success);
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav"), "1 2 3");
    ASSERT_EQ(commit("Ulvaro_save", bytes("День 4")), SavedGameStatus::Success);
    // The second commit replaced the file, and no temporary file is left beside it.
    EXPECT_EQ(folderNames(folder), std::vector<std::string>{"Ulvaro_save.sav"});

    auto [again, reopened] = open("Ulvaro_save");
    EXPECT_GT(reopened.lastModifiedMs, 0);
    auto [s, data] = read(reopened);
    EXPECT_EQ(s, SavedGameStatus::Success);
    EXPECT_EQ(data, bytes("День 4"));

    // A saved game that was never opened cannot be read or written.
    SavedGameMetadata closed = reopened;
    closed.isOpen = false;
    EXPECT_EQ(read(closed).first, SavedGameStatus::BadInputError);
}

TEST_F(LocalGamesServiceTest, FailedWriteLeavesTheOldSavedGameAndNoPartialFile) {
    signIn();
    ASSERT_EQ(commit("Ulvaro_save", bytes("old record")), SavedGameStatus::Success);
    using Fault = LocalGamesService::WriteFault;
    // Each round breaks the write at a different stage. The new text is longer than the old, so a
    // write made straight into the saved game would be noticed.
    for (auto fault : {Fault::Create, Fault::PartialWrite, Fault::Sync, Fault::Rename}) {
        games.injectWriteFault(fault);
        EXPECT_EQ(commit("Ulvaro_save", bytes("new record, longer than the old")), SavedGameStatus::InternalError);
        EXPECT_EQ(fileText(folder / "Ulvaro_save.sav"), "old record");
        EXPECT_EQ(folderNames(folder), std::vector<std::string>{"Ulvaro_save.sav"});
    }
    games.injectWriteFault(Fault::None);
    EXPECT_EQ(commit("Ulvaro_save", bytes("new")), SavedGameStatus::Success);
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav"), "new");
}

// A kill in the middle of a write leaves its temporary file; the next start
// of the service clears such leftovers away, and nothing else.
TEST_F(LocalGamesServiceTest, LeftoversOfUnfinishedWritesAreRemovedAtStart) {
    signIn();
    ASSERT_EQ(commit("Ulvaro_save", bytes("record")), SavedGameStatus::Success);
    // The first two names end in six characters after "tmp-" and count as leftovers, whichever
    // saved game they belong to. "short" has five, so that file stays, as do the ordinary and
    // hidden ones.
    for (const char* name : {".Ulvaro_save.sav.tmp-Ab12Cd", ".Other.sav.tmp-000000", ".Ulvaro_save.sav.tmp-short",
                             "notes.txt", ".hidden"})
        std::ofstream(folder / name) << "x";
    // The clean-up happens while a service is constructed. The fixture's own service was built
    // before these files existed, so a second one is needed.
    LocalGamesService again{folder, &log};
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{".Ulvaro_save.sav.tmp-short", ".hidden", "Ulvaro_save.sav", "notes.txt"}));
    EXPECT_TRUE(sink.contains("Removed 2 unfinished saved-game write(s) from " + folder.string()));
}

TEST_F(LocalGamesServiceTest, RefusesNamesThatLeaveTheFolderAndOversizedData) {
    signIn();
    // The explicit length keeps the zero byte inside the name; without it the string would end at
    // "a", a valid name.
    const std::string names[] = {"", "..", ".", "../escape", "a/b", "/abs", "a\\b", ".hidden",
                                 std::string("a\0b", 3), "line\nend", std::string(101, 'n')};
    for (const std::string& name : names) {
        EXPECT_EQ(open(name).first, SavedGameStatus::BadInputError) << name;
        // Even a forged opened game of that name writes nothing.
        std::optional<SavedGameStatus> got;
        games.commit(SavedGameMetadata{name, {}, {}, 0, true}, {}, bytes("x"),
                     [&](SavedGameStatus s, const SavedGameMetadata&) { got = s; });
        games.deliver();
        EXPECT_EQ(got, SavedGameStatus::BadInputError) << name;
    }
    // The service's own folder would be listed here too, so an empty list shows that it was not
    // even created, and that "../escape" did not land next to it.
    EXPECT_EQ(folderNames(tmp.path()), std::vector<std::string>{});

    // The limit is inclusive: kMaxBytes is accepted and one byte more is refused.
    EXPECT_EQ(commit("big", Bytes(LocalGamesService::kMaxBytes + 1, 'x')), SavedGameStatus::BadInputError);
    EXPECT_FALSE(fs::exists(folder / "big.sav"));
    EXPECT_EQ(commit("big", Bytes(LocalGamesService::kMaxBytes, 'x')), SavedGameStatus::Success);

    // A file put there by hand that is too large is not read.
    writeText(folder / "huge.sav", std::string(LocalGamesService::kMaxBytes + 1, 'y'));
    EXPECT_EQ(read(open("huge").second).first, SavedGameStatus::InternalError);
    EXPECT_TRUE(sink.contains("Saved game \"huge\" in " + folder.string() + ": its file is larger than 64 KiB"));
}

TEST_F(LocalGamesServiceTest, LinkOutOfTheFolderIsRefusedAndItsTargetUntouched) {
    signIn();
    const fs::path outside = tmp / "outside.txt";
    writeText(outside, "keep me");
    // Nothing has been committed yet, so the folder has to be made by hand before links can be put
    // in it.
    fs::create_directories(folder);
    fs::create_symlink(outside, folder / "Ulvaro_save.sav");
    fs::create_symlink(tmp.path(), folder / "dir.sav");

    EXPECT_EQ(open("Ulvaro_save").first, SavedGameStatus::BadInputError);
    EXPECT_EQ(open("dir").first, SavedGameStatus::BadInputError);
    std::optional<SavedGameStatus> got;
    // The hand-made metadata skips open(), which shows that commit checks the link for itself
    // before writing.
    games.commit(SavedGameMetadata{"Ulvaro_save", {}, {}, 0, true}, {}, bytes("overwritten"),
                 [&](SavedGameStatus s, const SavedGameMetadata&) { got = s; });
    games.deliver();
    EXPECT_EQ(got, SavedGameStatus::BadInputError);
    EXPECT_EQ(fileText(outside), "keep me");

    // A link to a saved game in the same folder is still that saved game.
    writeText(folder / "real.sav", "inside");
    fs::create_symlink(folder / "real.sav", folder / "alias.sav");
    EXPECT_EQ(read(open("alias").second).second, bytes("inside"));
}

// A saved game that cannot be read is moved aside before it is replaced:
// under a name no listing takes for a saved game, never over an older backup,
// a link moved as the link. Failures carry their reason.
TEST_F(LocalGamesServiceTest, BackUpKeepsTheSavedGameBesideItUnderAFreeName) {
    signIn();
    std::optional<std::pair<SavedGameStatus, std::string>> got;
    auto backUp = [&](const std::string& name) {
        // The last answer is cleared so that it cannot pass for the answer to this request.
        got.reset();
        games.backUp(name, [&](SavedGameStatus s, const std::string& keptAs) {
            got.emplace(s, keptAs);
            // The reason is read inside the callback, where it has to be empty on success and
            // filled on failure.
            EXPECT_EQ(games.failure().empty(), s == SavedGameStatus::Success);
        });
        EXPECT_FALSE(got);
        games.deliver();
        EXPECT_TRUE(games.failure().empty());  // a reason lasts only while its answer is delivered
        return got.value_or(std::pair{SavedGameStatus::InternalError, std::string()});
    };
    EXPECT_EQ(backUp("Ulvaro_save"), (std::pair{SavedGameStatus::BadInputError, std::string()}));
    EXPECT_TRUE(sink.contains("Saved game \"Ulvaro_save\" in " + folder.string() + ": there is no saved game to keep"));

    writeText(folder / "Ulvaro_save.sav", "first");
    // The first backup has no number and the next ones count from 2, so the three rounds give
    // .bak, .bak-2 and .bak-3.
    EXPECT_EQ(backUp("Ulvaro_save"), (std::pair{SavedGameStatus::Success, std::string("Ulvaro_save.sav.bak")}));
    writeText(folder / "Ulvaro_save.sav", "second");
    EXPECT_EQ(backUp("Ulvaro_save"), (std::pair{SavedGameStatus::Success, std::string("Ulvaro_save.sav.bak-2")}));
    writeText(tmp / "elsewhere.sav", "outside");
    // This link leads out of the folder, which open() refuses, yet it can still be backed up,
    // because the link itself is moved and its target is not touched.
    fs::create_symlink(tmp / "elsewhere.sav", folder / "Ulvaro_save.sav");
    EXPECT_EQ(backUp("Ulvaro_save"), (std::pair{SavedGameStatus::Success, std::string("Ulvaro_save.sav.bak-3")}));
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{"Ulvaro_save.sav.bak", "Ulvaro_save.sav.bak-2", "Ulvaro_save.sav.bak-3"}));
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav.bak"), "first");
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav.bak-2"), "second");
    EXPECT_TRUE(fs::is_symlink(folder / "Ulvaro_save.sav.bak-3"));
    EXPECT_EQ(fileText(tmp / "elsewhere.sav"), "outside");

    // The backups are no saved games: the screen lists none, and the name is free again.
    games.showSavedGamesScreen("saves", 3, true, true, nullptr);
    games.deliver();
    ASSERT_NE(games.screen(), nullptr);
    EXPECT_TRUE(games.screen()->shown.empty());
    EXPECT_EQ(commit("Ulvaro_save", bytes("new")), SavedGameStatus::Success);
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav"), "new");
}

// However many replaces came before (a hundred backups of an older build), a
// backup never fails for want of a name, and only the newest five are kept;
// a folder moved aside stays for the player to look at.
TEST_F(LocalGamesServiceTest, BackUpKeepsTheNewestFive) {
    signIn();
    fs::create_directories(folder);
    writeText(folder / "Ulvaro_save.sav.bak", "1");
    // Number 50 is left out here because the next step makes it a folder with a file inside.
    for (int n = 2; n <= 100; ++n)
        if (n != 50) writeText(folder / ("Ulvaro_save.sav.bak-" + std::to_string(n)), std::to_string(n));
    writeText(folder / "Ulvaro_save.sav.bak-50" / "inside", "a folder moved aside");
    fs::create_directory(folder / "Ulvaro_save.sav.bak-0x");  // no backup's name: left alone
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
        // The middle round backs up a folder that stands in the saved game's place; it becomes
        // .bak-102.
        if (i == 1)
            fs::create_directory(folder / "Ulvaro_save.sav");
        else
            writeText(folder / "Ulvaro_save.sav", "new " + std::to_string(i));
        games.backUp("Ulvaro_save", [&](SavedGameStatus s, const std::string& keptAs) {
            EXPECT_EQ(s, SavedGameStatus::Success) << games.failure();
            answers.push_back(keptAs);
        });
        games.deliver();
    }
    // Numbering goes on from the highest one in use, 100, and does not fill gaps.
    EXPECT_EQ(answers, (std::vector<std::string>{"Ulvaro_save.sav.bak-101", "Ulvaro_save.sav.bak-102",
                                                 "Ulvaro_save.sav.bak-103"}));
    // Numbers 99 to 103 are the newest five, and the folder at 102 takes one of those places.
    // Number 50 is older but stays because it is a folder, and "0x" is not a backup number.
    EXPECT_EQ(folderNames(folder),
              (std::vector<std::string>{"Ulvaro_save.sav.bak-0x", "Ulvaro_save.sav.bak-100", "Ulvaro_save.sav.bak-101",
                                        "Ulvaro_save.sav.bak-102", "Ulvaro_save.sav.bak-103", "Ulvaro_save.sav.bak-50",
                                        "Ulvaro_save.sav.bak-99"}));
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav.bak-103"), "new 2");
    EXPECT_TRUE(fs::is_directory(folder / "Ulvaro_save.sav.bak-102"));
    EXPECT_EQ(fileText(folder / "Ulvaro_save.sav.bak-50" / "inside"), "a folder moved aside");
}

TEST_F(LocalGamesServiceTest, NeedsActivationAndSignIn) {
    // The two refusals differ: InternalError before activation, AuthenticationError once activated
    // but not signed in.
    EXPECT_EQ(open("Ulvaro_save").first, SavedGameStatus::InternalError);
    games.activate(ClientConfig{false, false});
    EXPECT_FALSE(games.hasSavedGamesClient());
    games.activate(ClientConfig{true, false});
    EXPECT_EQ(open("Ulvaro_save").first, SavedGameStatus::AuthenticationError);

    games.setSignInAllowed(false);
    // An optional keeps "no answer yet" apart from a refused sign-in, which is still answered,
    // with false.
    std::optional<bool> signedIn;
    games.authenticate([&](bool ok) { signedIn = ok; });
    games.deliver();
    EXPECT_EQ(signedIn, false);
    EXPECT_EQ(games.localUserName(), "");

    games.setSignInAllowed(true);
    games.setPlayerName("Vera");
    games.authenticate([&](bool ok) { signedIn = ok; });
    games.deliver();
    EXPECT_EQ(signedIn, true);
    EXPECT_EQ(games.localUserName(), "Vera");
}

TEST_F(LocalGamesServiceTest, ScreenShowsAtMostItsLimitNewestFirstAndAnswersThePlayersChoice) {
    signIn();
    const char* names[] = {"a", "b", "c", "d", "e"};
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(commit(names[i], bytes(names[i])), SavedGameStatus::Success);
        // Commits made in quick succession could share a time, so the times are set an hour apart:
        // "a" is ten hours old and "e" six, which makes "e" the newest.
        fs::last_write_time(folder / (std::string(names[i]) + ".sav"),
                            fs::file_time_type::clock::now() - std::chrono::hours(10 - i));
    }
    std::vector<std::pair<SelectUIStatus, std::string>> answers;
    auto show = [&](bool create, bool del) {
        games.showSavedGamesScreen("Vera's saves", 3, create, del, [&](SelectUIStatus s, const SavedGameMetadata& m) {
            answers.emplace_back(s, m.name);
        });
        // The screen is a request like the others and appears on delivery. The callback given here
        // runs later, when the player chooses something or closes it.
        EXPECT_EQ(games.screen(), nullptr);
        games.deliver();
        ASSERT_NE(games.screen(), nullptr);
    };
    auto shownNames = [&] {
        std::vector<std::string> out;
        for (const auto& g : games.screen()->shown) out.push_back(g.name);
        return out;
    };

    show(false, false);
    EXPECT_EQ(games.screen()->title, "Vera's saves");
    // Of the five games the limit of 3 leaves the newest three, so the valid positions are 0 to 2
    // and selecting 3 fails below.
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"e", "d", "c"}));
    EXPECT_FALSE(games.screenCreate("new"));  // not allowed on this screen
    EXPECT_FALSE(games.screenDelete(0));
    EXPECT_FALSE(games.screenSelect(3));
    // Position 1 is "d". The screen goes away at once, but the answer waits for the next delivery.
    ASSERT_TRUE(games.screenSelect(1));
    EXPECT_EQ(games.screen(), nullptr);
    EXPECT_TRUE(answers.empty());
    games.deliver();
    EXPECT_EQ(answers, (std::vector<std::pair<SelectUIStatus, std::string>>{{SelectUIStatus::SavedGameSelected, "d"}}));

    answers.clear();
    show(true, true);
    // Deleting acts at once and leaves the screen open; "b", held back by the limit until now,
    // moves into the list.
    ASSERT_TRUE(games.screenDelete(0));
    EXPECT_FALSE(fs::exists(folder / "e.sav"));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"d", "c", "b"}));
    EXPECT_FALSE(games.screenCreate("../out"));
    EXPECT_FALSE(games.screenCreate("d"));  // exists already
    // Creating a game closes the choice with the same status as selecting one, so the caller tells
    // them apart by the name alone.
    ASSERT_TRUE(games.screenCreate("fresh"));
    games.deliver();
    EXPECT_EQ(answers, (std::vector<std::pair<SelectUIStatus, std::string>>{{SelectUIStatus::SavedGameSelected, "fresh"}}));
    auto [s, data] = read(open("fresh").second);
    EXPECT_EQ(data, Bytes{});  // an empty saved game, not a missing one

    answers.clear();
    show(false, false);
    ASSERT_TRUE(games.screenClose());
    // The second close finds no screen and returns false, and the list below shows that just one
    // answer was sent, with an empty name.
    EXPECT_FALSE(games.screenClose());
    games.deliver();
    EXPECT_EQ(answers, (std::vector<std::pair<SelectUIStatus, std::string>>{{SelectUIStatus::UserClosedUI, ""}}));
}

}  // namespace
}  // namespace ulvaro
