// Learning from a call, in the real program: the debrief on every result
// panel, the History screen at every size and language, and kept calls
// played again (in the window, and by the game's own replay) exactly as the
// program played them.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "Program.h"
#include "app/ui/Coverage.h"
#include "flow/Replay.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/SqliteStore.h"
#include "reliability/SimRun.h"

namespace ulvaro::test {
namespace {

namespace fs = std::filesystem;


// Prepares the progress file before the program is started on the folder. The store is local, so
// it is closed on return and the program opens a finished file.
void writeProgress(const fs::path& data, const Keys& keys) {
    fs::create_directories(data);
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    store.setInt(keys::Career, 1);
    // Written last, so that a test's own keys have the final word over the first-run values and
    // the two set above.
    for (const auto& [key, value] : keys) store.setInt(key, value);
}

// Gives the first match, or nullptr when there is none, so a test can use it both as a presence
// check and to read the widget. Callers that go on to read it assert it first.
const Json* find(const Played& run, const std::string& kind, const std::string& object, const std::string& control = "") {
    const auto found = run.widgets(kind, "", object, control);
    return found.empty() ? nullptr : found.front();
}

// A starts-with test: rfind with position 0 can match only at the very start of the text. It
// serves texts whose end varies or is of no interest to the test.
bool hasPrefix(const Played& run, const std::string& prefix) {
    for (const Json* w : run.widgets())
        if ((*w)["text"].str().rfind(prefix, 0) == 0) return true;
    return false;
}

// Throws on a load error instead of asserting, because a fatal gtest assertion cannot be used in a
// function that returns a value.
Content english() {
    Content c;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", c)) throw std::runtime_error(*err);
    return c;
}

// The debrief on each kind of result panel: the chart with its six lines and
// the player's actions marked, and each condition named, missed or named wrong.
TEST(Debrief, ShowsWithEveryResultPanel) {
    // One scripted call and what its result panel must show. The call holds only the lines after
    // LoadLevel, which the loop below puts in front; marks is the number the chart must report,
    // and lines are beginnings of texts, not whole texts.
    struct Case {
        const char* name;
        int mode;
        Keys keys;
        std::string call;
        std::uint64_t seed;
        const char* panel;
        int marks;
        std::vector<std::string> lines;
    };
    // The seed is fixed for each case because the expected marks and lines belong to that one
    // course of the call. A change to a seed, a time or a control can therefore change what has to
    // be expected.
    const std::vector<Case> cases = {
        {"angina treated at home", 0, {},
         "3.5 unPause\n3.6 Stenocardiya\n3.7 show VenoznDostup\n3.8 show Nitro\n4.0 ChooseHome\n4.2 ChooseState 7\n"
         "4.4 Diagnos\n",
         5, "FinalPanel", 3, {"✓ Angina — named. Nitroglycerin ends the pain."}},
        {"a bleeding named, a head injury missed, fainting named wrong", 0, {},
         "3.5 unPause\n3.6 Bleeding\n3.6 Cherepno\n3.7 Push\n3.8 ChooseHome\n4.0 ChooseState 2\n4.2 ChooseState 22\n"
         "4.4 ToFinalResult\n",
         5, "FinalPanel", 2,
         {"✓ External bleeding — named.", "✗ Head injury — not named. The patient does not breathe on their own",
          "✗ Fainting — named, but the patient did not have it"}},
        {"to hospital", 0, {{keys::Car, 3}, {keys::Blood, 3}},
         "3.5 unPause\n3.6 Bleeding\n3.7 show StopBleeding\n3.8 ChooseHospital\n3.9 Speed\n45 ChooseState 2\n"
         "45.2 Diagnos\n",
         5, "FinalPanel", 2, {"✓ External bleeding — named."}},
        {"a death in a career call", 0, {},
         "3.5 unPause\n3.6 VentricalFibrillation\n3.7 Speed\n50 Pause\n", 5, "BrainDeath", 1,
         {"✗ Ventricular fibrillation — not named: the patient died first."}},
        {"the end of a death-mode call", 1, kFullKit, "3.5 Release\n3.6 Speed\n50.0 Pause\n", 2, "BrainDeathDeath", 2,
         {"A healthy patient: death mode brings no case."}},
    };
    std::vector<Play> plays;
    for (const Case& c : cases) {
        Play p;
        // Numbered by the plays so far, so each case has a folder of its own. The plays run at the
        // same time and must not share a progress file.
        p.data = scratch("debrief-" + std::to_string(plays.size()));
        writeProgress(p.data, c.keys);
        p.seed = c.seed;
        // The level is loaded at 0.3 and the calls begin at 3.5, which leaves the loading screen
        // time to go. Times have to rise through the joined script.
        p.script = "0.3 LoadLevel " + std::to_string(c.mode) + "\n" + c.call;
        plays.push_back(p);
    }
    const std::vector<Played> runs = playAll(plays, "debrief");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Played& r = runs[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(r.status, 0) << r.err;
        // Fatal, like the check on the chart below, because later lines follow the pointer or make
        // no sense without the panel.
        ASSERT_TRUE(find(r, "panel", c.panel)) << "no " << c.panel;
        const Json* chart = find(r, "chart", c.panel);
        ASSERT_TRUE(chart) << "no chart on " << c.panel;
        std::vector<std::string> series;
        for (const Json& s : (*chart)["series"].array) series.push_back(s.str());
        // Compared as a whole list, so a missing line, an extra one or a changed order fails
        // alike.
        EXPECT_EQ(series, (std::vector<std::string>{"Heart rate", "SpO2", "Mean pressure", "Breathing rate",
                                                    "Brain reserve", "Blood volume"}));
        EXPECT_EQ((*chart)["marks"].num(), c.marks);
        for (const std::string& line : c.lines) EXPECT_TRUE(hasPrefix(r, line)) << line;
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        for (const std::string& f : coverageFaults(r)) ADD_FAILURE() << f;
    }
}

// A session of the desktop program: three calls (career, death mode, random)
// of generated controls at rising moments, the career and the random call
// ended at home, the death-mode call left or, last in a deadly session,
// lived to its end.
std::string sessionScript(unsigned seed, bool deadly = false) {
    // Repeated entries weigh the draw: Push holds 3 of the 28 places and unPause 2, the others one
    // each.
    static const char* const pool[] = {
        "Push", "Push", "Push", "Charge", "Release", "Breath", "show VenoznDostup", "show Adrenalin",
        "show Amiodaron", "show Nitro", "show Compression", "show StopBleeding", "ResearchTemperature",
        "ResearchGlukoze", "StartInfuison", "Speed", "Speed2X", "Pause", "unPause", "unPause", "Bleeding",
        "VentricalFibrillation", "Stenocardiya", "ScaleUI 40", "show SettingsPanel", "close SettingsPanel",
        "ChooseState 2", "ChooseState 7"};
    // Seeded by the caller, so a failing session can be generated again from its number. The
    // standard does not fix how the distributions below turn the generator's output into values,
    // so the tests must not count on particular controls being drawn.
    std::mt19937 gen(seed);
    // Both ends of this distribution are included, hence the - 1: the indexes run from 0 to 27.
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pool) - 1);
    std::uniform_real_distribution<double> gap(0.05, 0.6);
    std::string s;
    double t = 0.3;
    // Moves the clock on first and then writes the line, so times never fall. The first LoadLevel
    // adds 0 and stands at 0.3; the unPause after it adds 3.6 and stands at 3.9.
    auto line = [&](double after, const std::string& control) {
        t += after;
        s += std::to_string(t) + " " + control + "\n";
    };
    // A deadly session plays mode 1 last, so its long wait for the end holds up no other call.
    for (int mode : deadly ? std::vector<int>{0, 2, 1} : std::vector<int>{0, 1, 2}) {
        line(0, "LoadLevel " + std::to_string(mode));
        line(3.6, "unPause");  // after the loading screen
        for (int i = 0; i < 6; ++i) line(gap(gen), pool[pick(gen)]);
        if (mode == 1) {
            if (deadly) {
                // Starts with unPause because the random controls before it may have left the call
                // paused. The conditions follow at steps of 0.1, then Speed, and the 45 after them
                // gives the patient time to die.
                for (const char* c : {"unPause", "Asfiksiya", "VentricalFibrillation", "Bleeding", "COpoisoning", "Speed"})
                    line(0.1, c);
                line(45, "ToMenu");
            } else {
                line(0.2, "ToMenu");
            }
        } else {
            // The whole way out of a call, in order: from the choice to treat at home through the
            // diagnosis and the results to the menu, whatever the random controls did before.
            for (const char* last : {"ChooseHome", "ChooseState 7", "Diagnos", "ToFinalResult", "FinalResult", "ToMenu"})
                line(0.2, last);
        }
        // A break before the next call. Its LoadLevel adds nothing to the clock, so without this
        // it would carry the same time as the ToMenu before it.
        t += 0.4;
    }
    return s;
}

// Calls the desktop program played and kept: each replays exactly, without a
// window, from what the progress file keeps of it; and three of them in the
// window, at x20, to the end, as the program says.
TEST(History, TheProgramsCallsReplayExactly) {
    // Each session plays three calls, so 17 give 51, just over the 50 asked for below; 16 would
    // give only 48.
    constexpr int kSessions = 17;
    std::vector<Play> plays;
    for (int i = 0; i < kSessions; ++i) {
        Play p;
        p.data = scratch("calls-" + std::to_string(i));
        // Odd sessions start with the full kit and even ones with the first-run values, so calls
        // are replayed from both kinds of progress.
        writeProgress(p.data, i % 2 ? kFullKit : Keys{});
        p.seed = 100 + static_cast<std::uint64_t>(i);
        // Two seeds are at work: this one picks the controls, while p.seed goes to the program.
        // Only session 0 is deadly, to bring the "died" that the check on outcomes needs.
        p.script = sessionScript(static_cast<unsigned>(i), i == 0);
        plays.push_back(p);
    }
    const std::vector<Played> runs = playAll(plays, "session");
    const Content content = english();
    int calls = 0;
    std::set<std::string> outcomes;
    std::set<int> modes;
    for (int i = 0; i < kSessions; ++i) {
        SCOPED_TRACE("session " + std::to_string(i));
        ASSERT_EQ(runs[static_cast<std::size_t>(i)].status, 0) << runs[static_cast<std::size_t>(i)].err;
        // Opened only after playAll has returned, when the program that wrote the file has ended.
        SqliteStore store(plays[static_cast<std::size_t>(i)].data / "progress.db");
        const std::vector<CallRow> kept = store.calls(0, 100);
        EXPECT_EQ(kept.size(), 3u);
        for (const CallRow& head : kept) {
            SCOPED_TRACE("call " + std::to_string(head.id));
            // The replay is built from the row fetched by its id, not from the list's row. The
            // result is empty when the row cannot be turned back into a record, which fails the
            // test before the replay uses it.
            const std::optional<CallRecord> call = fromRow(*store.call(head.id));
            ASSERT_TRUE(call);
            Replay replay(*call, content);
            // Runs the call again from its record and compares the record that results with the
            // kept one.
            EXPECT_TRUE(sameCall(replay.runToEnd(), *call));
            outcomes.insert(call->outcome);
            modes.insert(call->mode);
            ++calls;
        }
    }
    EXPECT_GE(calls, 50);
    EXPECT_EQ(modes.size(), 3u);
    // Exact in both directions: an ending that no session reached fails, and so does one not named
    // here. Without this the replays could all match while covering only one way to end a call.
    EXPECT_EQ(outcomes, (std::set<std::string>{"died", "home", "left"}));

    // In the window, the replay of each call of the first session plays to its
    // end and matches; the progress is not touched.
    std::vector<Play> watches;
    const fs::path source = plays[0].data / "progress.db";
    for (int id = 1; id <= 3; ++id) {
        Play p;
        p.data = scratch("watch-" + std::to_string(id));
        // Each window works on its own copy, so the source stays as the measure of what a replay
        // must leave unchanged.
        fs::copy_file(source, p.data / "progress.db");
        // The second ReplaySpeed 20 asks for the speed already set; what it adds is its time,
        // which stretches the script to 6. From 0.5 to 6 at x20 there is room for about 110
        // seconds of the call.
        p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen " + std::to_string(id) +
                   "\n0.4 HistoryReplay\n0.5 ReplaySpeed 20\n6 ReplaySpeed 20\n";
        watches.push_back(p);
    }
    // Read before the windows start, to be compared with each copy after its replay. The number of
    // calls is checked separately below.
    const auto before = SqliteStore(source).all();
    const std::vector<Played> watched = playAll(watches, "watch");
    for (std::size_t i = 0; i < watched.size(); ++i) {
        SCOPED_TRACE("watching call " + std::to_string(i + 1));
        const Played& r = watched[i];
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.has("It played exactly as the call was played.")) << r.err;
        EXPECT_TRUE(find(r, "chart", ""));
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        SqliteStore after(watches[i].data / "progress.db");
        auto now = after.all();
        EXPECT_EQ(now, before) << "a replay changed the progress";
        EXPECT_EQ(after.callCount(), 3) << "a replay was kept as a call";
    }
}

// The program closed on the result panel of a paid call keeps the call with
// its pay (they land together), and one closed in the middle of a call keeps
// it as left; the simulator's listing shows both as the History would.
TEST(History, AProgramClosedDuringOrAfterACallKeepsIt) {
    const struct {
        const char* name;
        std::string call;
        const char* listed;
    } cases[] = {
        {"closed on the result panel",
         "3.5 unPause\n3.6 Stenocardiya\n3.7 show VenoznDostup\n3.8 show Nitro\n4.0 ChooseHome\n4.2 ChooseState 7\n"
         "4.4 Diagnos\n",
         "\"outcome\": \"home\", \"conditions\": \"Stenocardiya"},
        {"closed during the call", "3.5 unPause\n3.6 Stenocardiya\n4.0 show VenoznDostup\n", "\"outcome\": \"left\""},
    };
    std::vector<Play> plays;
    for (const auto& c : cases) {
        Play p;
        p.data = scratch("closed-" + std::to_string(plays.size()));
        writeProgress(p.data, {});
        p.seed = 5;
        p.script = "0.3 LoadLevel 0\n" + c.call;
        plays.push_back(p);
    }
    const std::vector<Played> runs = playAll(plays, "closed");
    for (std::size_t i = 0; i < plays.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(runs[i].status, 0) << runs[i].err;
        const fs::path store = plays[i].data / "progress.db";
        const SimResult listed = runSim({"history", "--store", store.string()}, plays[i].data);
        ASSERT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find(cases[i].listed), std::string::npos) << listed.out;
        SqliteStore kept(store);
        ASSERT_EQ(kept.callCount(), 1);
        const CallRow row = kept.calls(0, 1).front();
        EXPECT_EQ(row.moneyAfter, kept.getInt(keys::Money)) << "the pay and the call did not land together";
        EXPECT_EQ(row.result, kept.getInt(keys::Saved));
    }
}

// Rows edited to the edges draw within their lines: money from the lowest to
// the highest sum, a 100 KB outcome, a date that holds a line break, an id
// beyond the int's range that its button still opens. (The list fits each
// line in one pass: a long row costs no more than a short one.)
TEST(History, EditedRowsDrawWithinTheirLines) {
    const fs::path data = scratch("edited-rows");
    writeProgress(data, {});
    constexpr std::int64_t kFar = (std::int64_t{1} << 40) + 3;
    {
        SqliteStore store(data / "progress.db");
        CallRow row;
        row.date = "2027-01-03T10:00\n0 Money1500";
        row.outcome = "home";
        row.conditions = "Infarct+" + std::string(100000, 'x');
        row.result = 1;
        row.moneyBefore = std::numeric_limits<std::int32_t>::min();
        row.moneyAfter = std::numeric_limits<std::int32_t>::max();
        row.start = "speed 1\n";
        ASSERT_TRUE(store.keepCall(row, 0));
    }
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ("UPDATE calls SET id = " + std::to_string(kFar)).c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    std::vector<Play> plays;
    for (const std::string& script : {std::string("0.2 show HistoryPanel\n"),
                                     "0.2 show HistoryPanel\n0.3 HistoryOpen " + std::to_string(kFar) + "\n"}) {
        Play p;
        p.data = scratch("edited-rows-" + std::to_string(plays.size()));
        fs::copy_file(data / "progress.db", p.data / "progress.db");
        p.script = script;
        plays.push_back(p);
    }
    const std::vector<Played> runs = playAll(plays, "edited");
    ASSERT_EQ(runs[0].status, 0) << runs[0].err;
    const auto buttons = runs[0].widgets("button", "", "", "HistoryOpen");
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ((*buttons[0])["value"].num(), static_cast<double>(kFar));
    const std::string text = (*buttons[0])["text"].str();
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << "a row's date broke its line";
    EXPECT_NE(text.find("+4294967295$"), std::string::npos) << text;
    for (const std::string& f : layoutFaults(runs[0])) ADD_FAILURE() << f;
    ASSERT_EQ(runs[1].status, 0) << runs[1].err;
    EXPECT_TRUE(runs[1].has("Call " + std::to_string(kFar) + " · 2027-01-03 10:00"));
    const auto shown = runs[1].widgets();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const Json* w) {
        return (*w)["text"].str().find("+4294967295$") != std::string::npos;
    })) << "the pay of the whole range";
}

// The History screen from the title, at the usual and the smallest window
// in both languages: the list and its pages, a call's debrief, a call that no
// longer replays and one that cannot be read; all of it on screen and whole.
TEST(History, TheScreenFitsEveryLookAndState) {
    Play setup;
    setup.data = scratch("history-setup");
    writeProgress(setup.data, kFullKit);
    setup.seed = 3;
    setup.script = sessionScript(3);
    ASSERT_EQ(play(setup, "setup").status, 0);
    std::int64_t stale = 0, torn = 0;
    {
        SqliteStore store(setup.data / "progress.db");
        CallRow row = *store.call(1);
        for (int i = 0; i < 12; ++i) {
            CallRow copy = row;
            ASSERT_TRUE(store.keepCall(copy, 0));
        }
        CallRow changed = row;
        changed.seed += 1;
        changed.content = "0.0.9 (commit 0123456789ab); numbers 0000000000000000";
        ASSERT_TRUE(store.keepCall(changed, 0));
        stale = changed.id;
        CallRow broken = row;
        broken.controls = "x";
        ASSERT_TRUE(store.keepCall(broken, 0));
        torn = broken.id;
    }
    struct State {
        const char* name;
        std::string script;
        std::function<void(const Played&)> check;
    };
    const std::vector<State> states = {
        // The 17 kept calls in pages of as many rows as the window holds: more than eight at 1280x720.
        {"the list", "0.2 show HistoryPanel\n",
         [](const Played& r) {
             EXPECT_TRUE(r.has("History of calls"));
             const std::size_t rows = r.widgets("button", "", "", "HistoryOpen").size();
             EXPECT_GT(rows, 8u);
             EXPECT_TRUE(r.has("Page 1 of " + std::to_string((17 + rows - 1) / rows)));
             EXPECT_TRUE(hasPrefix(r, "Saved and lost, by condition"));
         }},
        {"an older page", "0.2 show HistoryPanel\n0.3 HistoryPage 2\n",
         [](const Played& r) {
             // The last page: what the full pages before it leave.
             const std::size_t rows = r.widgets("button", "", "", "HistoryOpen").size();
             bool last = false;
             for (std::size_t full = 9; full <= 17 && !last; ++full) {
                 const std::size_t pages = (17 + full - 1) / full;
                 last = rows == 17 - full * (pages - 1) && pages >= 2 &&
                        r.has("Page " + std::to_string(pages) + " of " + std::to_string(pages));
             }
             EXPECT_TRUE(last) << rows << " rows";
         }},
        {"a call's debrief", "0.2 show HistoryPanel\n0.3 HistoryOpen 3\n",
         [](const Played& r) {
             EXPECT_TRUE(find(r, "chart", "HistoryPanel"));
             EXPECT_TRUE(hasPrefix(r, "What the call paid"));
             const Json* replay = find(r, "button", "", "HistoryReplay");
             ASSERT_TRUE(replay);
             EXPECT_TRUE((*replay)["enabled"].yes());
         }},
        {"a call that no longer replays", "0.2 show HistoryPanel\n0.3 HistoryOpen " + std::to_string(stale) + "\n",
         [](const Played& r) {
             EXPECT_TRUE(hasPrefix(r, "This call was played with other content (0.0.9 (commit 0123456789ab)"));
             EXPECT_FALSE(find(r, "button", "", "HistoryReplay"));
             EXPECT_TRUE(find(r, "chart", "HistoryPanel")) << "its debrief is shown still";
         }},
        {"a call that cannot be read", "0.2 show HistoryPanel\n0.3 HistoryOpen " + std::to_string(torn) + "\n",
         [](const Played& r) { EXPECT_TRUE(hasPrefix(r, "This call cannot be read: call")); }},
    };
    struct Look {
        int width, height;
        const char* lang;
    };
    const Look looks[] = {{1280, 720, "en"}, {1024, 600, "en"}, {1280, 720, "ru"}, {1024, 600, "ru"}};
    std::vector<Play> plays;
    for (const State& s : states)
        for (const Look& look : looks) {
            Play p;
            p.data = scratch("history-" + std::to_string(plays.size()));
            fs::copy_file(setup.data / "progress.db", p.data / "progress.db");
            p.width = look.width;
            p.height = look.height;
            p.lang = look.lang;
            p.script = s.script;
            plays.push_back(p);
        }
    const std::vector<Played> runs = playAll(plays, "history");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const State& s = states[i / std::size(looks)];
        const Look& look = looks[i % std::size(looks)];
        SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(look.width) + " " + look.lang);
        const Played& r = runs[i];
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.ui["objects"].size(), app::menuCoverage().size());
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        for (const std::string& f : coverageFaults(r)) ADD_FAILURE() << f;
        if (look.width == 1280 && std::string(look.lang) == "en") s.check(r);
    }
}

// The title leads to the History screen, and the settings choose how many calls it keeps.
TEST(History, TheTitleLeadsToItAndTheSettingsKeepIt) {
    Play p;
    p.data = scratch("history-title");
    writeProgress(p.data, {});
    p.script = "0.2 show SettingsPanel\n0.3 SetHistoryKeep -1\n";
    const Played r = play(p, "title");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(find(r, "button", "", "show HistoryPanel")) << "no way to the History screen on the title";
    EXPECT_TRUE(find(r, "button", "", "SetHistoryKeep"));
    for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
    // Read from the file after the program has ended, so the setting must have been saved and not
    // only shown.
    EXPECT_EQ(SqliteStore(p.data / "progress.db").getInt(keys::HistoryKeep), -1);
}

// Watching a replay: paused and at each speed the replayed call is drawn
// (nothing in it to click) under the replay's bar.
TEST(History, AReplayPausesAndRunsAtEachSpeed) {
    Play setup;
    setup.data = scratch("replay-setup");
    writeProgress(setup.data, kFullKit);
    setup.seed = 9;
    setup.script = "0.3 LoadLevel 2\n3.9 unPause\n4.0 ChooseHospital\n4.1 Speed\n4.2 Push\n4.3 Push\n5.0 Speed2X\n"
                   "30 ToFinalResult\n30.2 FinalResult\n30.4 ToMenu\n";
    ASSERT_EQ(play(setup, "setup").status, 0);

    std::vector<Play> plays;
    for (int speed : {0, 1, 2, 5, 20}) {
        Play p;
        p.data = scratch("replay-speed-" + std::to_string(speed));
        fs::copy_file(setup.data / "progress.db", p.data / "progress.db");
        p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n0.4 HistoryReplay\n" +
                   (speed ? "0.5 ReplaySpeed " + std::to_string(speed) + "\n" : std::string()) + "0.9 ReplayPause\n";
        plays.push_back(p);
    }
    const std::vector<Played> runs = playAll(plays, "replay");
    double last = -1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Played& r = runs[i];
        SCOPED_TRACE("speed run " + std::to_string(i));
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(r.ui["objects"].size(), app::gameCoverage().size()) << "the replayed call is not drawn";
        for (const std::string& f : coverageFaults(r)) ADD_FAILURE() << f;
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        const Json* pause = find(r, "button", "", "ReplayPause");
        ASSERT_TRUE(pause);
        EXPECT_EQ((*pause)["text"].str(), "Play") << "paused, and no key hint before a key was used";
        for (int speed : {1, 2, 5, 20}) {
            bool found = false;
            for (const Json* b : r.widgets("button", "", "", "ReplaySpeed")) found = found || (*b)["value"].num() == speed;
            EXPECT_TRUE(found) << speed;
        }
        // Nothing of the replayed call takes a click.
        const Json* push = find(r, "button", "", "Push");
        ASSERT_TRUE(push);
        EXPECT_FALSE((*push)["enabled"].yes());
        // The faster the replay, the further the call got before the pause.
        for (const Json* w : r.widgets("text"))
            if ((*w)["text"].str().rfind("Replay of call 1  ", 0) == 0) {
                const std::string t = (*w)["text"].str().substr(18);
                const double seconds = std::stoi(t.substr(0, t.find(':'))) * 60 + std::stoi(t.substr(t.find(':') + 1));
                EXPECT_GE(seconds, last);
                last = seconds;
            }
    }
    EXPECT_GT(last, 0) << "no replay got anywhere";
}

}  // namespace
}  // namespace ulvaro::test
