// The call tells the player the truth: controls that say what they do and
// do it, results whose lines add up, a patient drawn as who they are. The
// real program under its own display, read from its widget dump; where a
// button of the view is meant, a finger taps where an earlier run drew it.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>

#include "Program.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {

namespace {

namespace fs = std::filesystem;

// A career player past the tutorial with the whole kit and these values on top.
void careerStore(const fs::path& db, const Keys& extra = {}) {
    fs::create_directories(db.parent_path());
    SqliteStore store(db);
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    store.setInt(keys::Career, 1);
    for (const auto& [key, value] : kFullKit) store.setInt(key, value);
    for (const auto& [key, value] : extra) store.setInt(key, value);
}

// Runs of one call from the same progress: the script of controls, and taps
// added stage by stage, each aimed at what the stage before drew.
class Stages {
public:
    Stages(const std::string& name, std::string script, const Keys& extra = {}, std::uint64_t seed = 5)
        : data_(scratch(name)), script_(std::move(script)), seed_(seed) {
        careerStore(data_ / "start.db", extra);
    }

    // The run up to `waitAt` seconds of the call with the taps so far.
    Played run(const std::string& waitAt) {
        fs::copy_file(data_ / "start.db", data_ / "progress.db", fs::copy_options::overwrite_existing);
        const fs::path touch = data_ / "touch.txt";
        std::ofstream(touch) << taps_ << waitAt << " wait\n";
        Play p;
        p.data = data_;
        p.seed = seed_;
        p.script = "0.3 LoadLevel 0\n" + script_;
        p.args = {"--touch-script", touch.string()};
        Played r = play(p, "stage");
        EXPECT_EQ(r.status, 0) << r.err;
        return r;
    }

    // A tap at `at` seconds on the first enabled button of `control` in `r`.
    bool tap(const Played& r, const std::string& control, const std::string& at) {
        for (const Json* w : r.widgets("button", "", "", control)) {
            if (!(*w)["enabled"].yes() || !(*w)["visible"].yes()) continue;
            const Json& rect = (*w)["rect"];
            const int x = static_cast<int>(rect[0].num() + rect[2].num() / 2);
            const int y = static_cast<int>(rect[1].num() + rect[3].num() / 2);
            taps_ += at + " tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
            return true;
        }
        return false;
    }

    void forget() { taps_.clear(); }

private:
    fs::path data_;
    std::string script_;
    std::uint64_t seed_;
    std::string taps_;
};

int speedOf(const Played& r) { return static_cast<int>(std::lround(r.ui["speed"].num())); }

// The speed buttons say the speed they set and set it from any other; "Stay"
// gives the call back the speed it had before the way out was asked.
TEST(Controls, SpeedsDoWhatTheySayAndStayResumes) {
    Stages s("truth-speeds", "3.5 unPause\n3.6 Speed2X\n");
    Played r = s.run("4.0");
    ASSERT_EQ(speedOf(r), 2);
    const auto toggle = r.widgets("button", "", "", "Speed");
    ASSERT_EQ(toggle.size(), 1u);
    EXPECT_EQ((*toggle.front())["text"].str(), "x5") << "the x5 button names another speed at x2";

    // x5 from x2 goes to x5, not to x1.
    ASSERT_TRUE(s.tap(r, "Speed", "4.1"));
    EXPECT_EQ(speedOf(s.run("4.5")), 5);
    s.forget();

    // The way out stops the call; staying gives it back x2.
    ASSERT_TRUE(s.tap(r, "show LeavePanel", "4.1"));
    r = s.run("4.5");
    EXPECT_EQ(speedOf(r), 0);
    ASSERT_TRUE(s.tap(r, "close LeavePanel", "4.6")) << "no Stay on the leave question";
    r = s.run("5.0");
    EXPECT_EQ(speedOf(r), 2);
    EXPECT_TRUE(r.widgets("panel", "", "LeavePanel").empty());
}

// The last packet spent, the transfusion cannot start again: its button is
// disabled and says why. The blood packets and the bag breath have names
// no one confuses.
TEST(Controls, NoTransfusionWithoutPacketsAndNamesApart) {
    // One packet (the kit's first level has none bought), run dry at x5.
    Play p;
    p.data = scratch("truth-packets");
    careerStore(p.data / "progress.db", {{keys::Infusion, 0}});
    p.script = "0.3 LoadLevel 0\n3.5 unPause\n3.6 show VenoznDostup\n3.7 StartInfuison\n3.8 Speed\n12.5 Pause\n";
    const Played r = play(p, "packets");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto start = r.widgets("button", "", "", "StartInfuison");
    ASSERT_EQ(start.size(), 1u) << "the drawer is not at the circulation";
    EXPECT_FALSE((*start.front())["enabled"].yes());
    EXPECT_NE((*start.front())["text"].str().find("no packets left"), std::string::npos)
        << (*start.front())["text"].str();
    EXPECT_FALSE(r.widgets("bar", "Blood packet").empty());
    for (const Json* w : r.widgets())
        EXPECT_EQ((*w)["text"].str().find("Bag"), std::string::npos) << (*w)["text"].str();
}

// The title offers a way out; it ends the program as the window's close does,
// its progress closed whole.
TEST(Controls, TheTitleQuits) {
    Play p;
    p.data = scratch("truth-quit");
    careerStore(p.data / "progress.db");
    p.script = "0.5 ShowTitle\n";
    Played r = play(p, "title");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.widgets("button", "", "", "Quit").size(), 1u);
    // The trace lines' choice shows from the start: the monitor's plain line is the thin one.
    p.script = "0.5 show SettingsPanel\n";
    r = play(p, "settings");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has("\u2713\u00a0Thin trace lines")) << "no trace line chosen at first";

    p.script = "0.5 Quit\n";
    r = play(p, "quit");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.ui.type, Json::Type::Null) << "the program went on after Quit";
    EXPECT_FALSE(fs::exists(p.data / "progress.db-journal"));
    EXPECT_FALSE(fs::exists(p.data / "progress.db-wal"));
    SqliteStore store(p.data / "progress.db");
    EXPECT_EQ(store.getInt(keys::Career), 1);
}

// The amounts of a result panel's money lines.
std::vector<int> payOf(const Played& r) {
    std::vector<int> out;
    for (const Json* w : r.widgets("pay")) out.push_back(static_cast<int>(std::lround((*w)["amount"].num())));
    return out;
}

int sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

// Every result panel lists each line that moved money, and they add up to
// the change: live, as History keeps it, and after a death.
TEST(Results, EveryDollarHasItsLine) {
    struct Case {
        std::string name;
        int mode;
        std::string call;
        std::uint64_t seed;
    };
    const Case cases[] = {
        // A critical patient left at home, who dies there: the fine has its line.
        {"home-bad", 0, "3.5 unPause\n3.6 VentricalFibrillation\n3.7 ChooseHome\n3.9 Diagnos\n4.1 ToFinalResult\n", 5},
        {"hospital", 0, "3.5 unPause\n3.6 ChooseHospital\n3.7 Speed\n60 Diagnos\n60.3 ToFinalResult\n", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play p;
        p.data = scratch("truth-pay-" + c.name);
        careerStore(p.data / "progress.db", {{keys::Money, 175}});
        p.seed = c.seed;
        p.script = "0.3 LoadLevel " + std::to_string(c.mode) + "\n" + c.call;
        const Played live = play(p, "live");
        ASSERT_EQ(live.status, 0) << live.err;
        ASSERT_FALSE(live.widgets("panel", "", "FinalPanel").empty()) << "no result";
        int after = 0;
        {
            SqliteStore store(p.data / "progress.db");
            after = store.getInt(keys::Money);
        }
        const std::vector<int> lines = payOf(live);
        ASSERT_FALSE(lines.empty()) << "the result shows no money line";
        EXPECT_EQ(sum(lines), after - 175);
        if (c.name == "home-bad") {
            EXPECT_EQ(lines, std::vector<int>{-5});
        }

        // The same lines in History, once the call is kept.
        fs::remove(p.data / "progress.db");
        careerStore(p.data / "progress.db", {{keys::Money, 175}});
        p.script += "62 ToMenu\n";
        ASSERT_EQ(play(p, "kept").status, 0);
        p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n";
        const Played history = play(p, "history");
        ASSERT_EQ(history.status, 0) << history.err;
        EXPECT_EQ(payOf(history), lines);
    }
    // A death pays nothing, and its panel says so in a line of its own.
    Play p;
    p.data = scratch("truth-pay-death");
    careerStore(p.data / "progress.db");
    p.seed = 2;
    p.script = "0.3 LoadLevel 1\n3.5 Release\n3.6 Speed\n50.0 Pause\n";
    const Played death = play(p, "death");
    ASSERT_EQ(death.status, 0) << death.err;
    ASSERT_FALSE(death.widgets("panel", "", "BrainDeathDeath").empty()) << "the patient did not die";
    EXPECT_EQ(payOf(death), std::vector<int>{0});
}

// A replay ends on what the player named and how the call ended: the named
// conditions, the wrong pick, and the pay as it was.
TEST(Replays, EndOnTheDiagnosisAsNamed) {
    Play p;
    p.data = scratch("truth-replay");
    careerStore(p.data / "progress.db");
    p.seed = 5;
    p.script = "0.3 LoadLevel 0\n3.5 unPause\n3.6 Bleeding\n3.6 Cherepno\n3.7 Push\n3.8 ChooseHome\n"
               "4.0 ChooseState 2\n4.2 ChooseState 22\n4.4 ToFinalResult\n5.0 ToMenu\n";
    ASSERT_EQ(play(p, "call").status, 0);
    p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n";
    const Played kept = play(p, "kept");
    ASSERT_EQ(kept.status, 0) << kept.err;
    p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen 1\n0.4 HistoryReplay\n0.5 ReplaySpeed 20\n6 ReplaySpeed 20\n";
    const Played watched = play(p, "watch");
    ASSERT_EQ(watched.status, 0) << watched.err;
    for (const char* named : {"External bleeding", "Fainting"}) {
        bool shown = false;
        for (const Json* w : watched.widgets("text"))
            shown = shown || (*w)["text"].str().find(named) != std::string::npos;
        EXPECT_TRUE(shown) << named << " is not shown as named at the replay's end";
    }
    EXPECT_EQ(payOf(watched), payOf(kept));
    EXPECT_FALSE(payOf(watched).empty());
}

// The patient on the stretcher and on the card is who the card says: a young
// woman and an elderly man are drawn with their own figure and portrait.
TEST(Patients, DrawnAsWhoTheyAre) {
    struct Case {
        std::uint64_t seed;
        const char* sex;
        const char* group;
    };
    std::vector<Json> looks;
    for (const Case c : {Case{7, "female", "young"}, Case{10, "male", "elderly"}}) {
        SCOPED_TRACE(c.seed);
        Play p;
        p.data = scratch("truth-patient-" + std::to_string(c.seed));
        careerStore(p.data / "progress.db");
        p.seed = c.seed;
        p.script = "0.3 LoadLevel 0\n3.5 Pause\n";
        const Played r = play(p, "patient");
        ASSERT_EQ(r.status, 0) << r.err;
        const Json& who = r.ui["patient"];
        ASSERT_EQ(who["sex"].str(), c.sex);
        EXPECT_TRUE(r.has(std::string("Age: ") + std::to_string(static_cast<int>(who["age"].num()))));
        EXPECT_EQ(who["look"]["group"].str(), c.group);
        EXPECT_TRUE(r.has(std::string(c.sex) == "female" ? "Female" : "Male"));
        // What the dump says is drawn is what is drawn.
        EXPECT_FALSE(r.widgets("image", std::string("hair ") + (std::string(c.sex) == "female" ? "woman " : "man ") +
                                            c.group)
                         .empty());
        EXPECT_FALSE(r.widgets("image", "portrait " + who["look"]["portrait"].str()).empty());
        for (const Json* w : r.widgets("image")) EXPECT_EQ((*w)["text"].str().find("(plain)"), std::string::npos);
        looks.push_back(who["look"]);
    }
    ASSERT_EQ(looks.size(), 2u);
    EXPECT_NE(looks[0]["figure"].str(), looks[1]["figure"].str());
    EXPECT_NE(looks[0]["portrait"].str(), looks[1]["portrait"].str());
}

// Whether a text holds a letter of the Cyrillic alphabet (U+0400 to U+04FF).
bool cyrillic(const std::string& s) {
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == 0xd0 || c == 0xd1 || c == 0xd2 || c == 0xd3) return true;
    }
    return false;
}

// A Latin letter that is not part of a unit, a speed or a name of a drug's own.
bool latin(const std::string& s) {
    std::string word;
    auto foreign = [](const std::string& w) {
        static const char* const kept[] = {"x1", "x2", "x5", "x20", "SpO2", "ECG", "HR", "RR", "CO", "ULVARO", "Esc",
                                           "F10", "ms", "mmHg", "kg", "Ulvaro"};
        if (w.empty()) return false;
        for (const char* k : kept)
            if (w == k) return false;
        return true;
    };
    for (char c : s + " ") {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9' && !word.empty())) {
            word += c;
        } else {
            const bool letters = !word.empty() && !(word[0] >= '0' && word[0] <= '9');
            if (letters && foreign(word)) return true;
            word.clear();
        }
    }
    return false;
}

// Each screen in each language speaks that language alone: names and the
// player's own words aside, no text of the other alphabet. A panel open as
// the language changes follows it.
TEST(Languages, EachScreenSpeaksItsLanguage) {
    const struct {
        const char* name;
        std::string script;
    } screens[] = {
        {"title", "0.5 ShowTitle\n"},
        {"hangar", "0.3 ShowHangar\n"},
        {"settings", "0.3 show SettingsPanel\n"},
        {"history", "0.3 show HistoryPanel\n"},
        {"call", "0.3 LoadLevel 0\n3.5 Pause\n"},
        {"result", "0.3 LoadLevel 0\n3.5 unPause\n3.6 ChooseHome\n3.8 Diagnos\n4.0 ToFinalResult\n"},
    };
    for (const char* lang : {"en", "ru"})
        for (const auto& sc : screens) {
            SCOPED_TRACE(std::string(sc.name) + " " + lang);
            Play p;
            p.data = scratch(std::string("truth-lang-") + sc.name + "-" + lang);
            careerStore(p.data / "progress.db");
            p.lang = lang;
            p.script = sc.script;
            const Played r = play(p, "screen");
            ASSERT_EQ(r.status, 0) << r.err;
            for (const Json* w : r.widgets()) {
                const std::string& t = (*w)["text"].str();
                const std::string object = (*w)["object"].str();
                const std::string kind = (*w)["kind"].str();
                // What the player reads; a patient's name and a language's own are theirs.
                if (kind != "text" && kind != "button" && kind != "pay" && kind != "bar") continue;
                if (object.rfind("Name", 0) == 0 || (*w)["control"].str() == "SetLanguage") continue;
                if (std::string(lang) == "en")
                    EXPECT_FALSE(cyrillic(t)) << t;
                else
                    EXPECT_FALSE(latin(t)) << t;
            }
        }

    // The cloud's summary, up as the player turns to Russian, is in Russian.
    Play p;
    p.data = scratch("truth-lang-cloud");
    careerStore(p.data / "progress.db");
    {
        MemoryStore store;
        firstRunInitialisation(store);
        store.setInt(keys::Day, 40);
        const fs::path file = p.data / "cloud" / (std::string(GPG_CloudSaveSystem::m_saveName) + ".sav");
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << record::build(store);
    }
    p.lang = "";
    p.script = "3.5 ShowTitle\n3.6 show SettingsPanel\n3.7 SetLanguage 1\n3.8 close SettingsPanel\n";
    const Played r = play(p, "cloud");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto summary = r.widgets("text", "", "mySave");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_TRUE(cyrillic((*summary.front())["text"].str())) << (*summary.front())["text"].str();
}

// An exam answers at once: a right answer is marked right, a pass says what
// it opened, a wrong one says the exam is failed.
TEST(Exams, AnswerAtOnce) {
    Content content;
    ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, "en", content));
    const int questions = content.integerOr("Exam0.Questions", 0);
    ASSERT_GT(questions, 1);
    auto right = [&](int q) { return content.integerOr("Exam0." + std::to_string(q) + ".Right", 1); };
    const std::string open = "0.3 ShowHangar\n0.4 ShowShop 2\n0.5 show ExamPanel\n";
    Play p;
    p.data = scratch("truth-exam");
    auto fresh = [&] {
        fs::remove(p.data / "progress.db");
        SqliteStore store(p.data / "progress.db");
        firstRunInitialisation(store);
        store.setInt(keys::TutorialPanel, 1);
        store.setInt(keys::Career, 1);
    };
    fresh();
    p.script = open + "0.6 AnswerExam " + std::to_string(right(1)) + "\n";
    Played r = play(p, "right");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = content.text("Exam0.1.Answer" + std::to_string(right(1)));
    EXPECT_TRUE(r.has("\u2713 Right")) << "no mark of the right answer";
    // The answers carry their numbers, the keys that pick them.
    EXPECT_FALSE(r.widgets("button", "", "", "AnswerExam").empty());
    for (const Json* b : r.widgets("button", "", "", "AnswerExam"))
        EXPECT_EQ((*b)["text"].str().rfind(std::to_string(static_cast<int>((*b)["value"].num())) + ". ", 0), 0u);

    fresh();
    p.script = open + "0.6 AnswerExam " + std::to_string(right(1) == 1 ? 2 : 1) + "\n";
    r = play(p, "wrong");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has("\u2717 Wrong answer: the exam is failed. It starts again from the first question."));

    fresh();
    p.script = open;
    for (int q = 1; q <= questions; ++q) p.script += "0." + std::to_string(5 + q) + " AnswerExam " + std::to_string(right(q)) + "\n";
    r = play(p, "passed");
    ASSERT_EQ(r.status, 0) << r.err;
    bool passed = false;
    for (const Json* w : r.widgets("text")) passed = passed || (*w)["text"].str().rfind("\u2713 Exam passed. ", 0) == 0;
    EXPECT_TRUE(passed) << "the pass is silent";
}

// An alarm is heard, under the sound switch, while it shows; the player may
// have a fast call slow to x1 as one starts, a setting kept like the others.
TEST(Alarms, ToneAndSlowing) {
    // At x2 the heart fibrillates; its rate sets off the alarm.
    const std::string call = "3.5 unPause\n3.6 Speed2X\n3.7 VentricalFibrillation\n12.0 close SettingsPanel\n";
    struct Case {
        const char* name;
        std::string before;
        bool tone;
        int speed;
    };
    for (const Case& c : {Case{"sound off", "", false, 2}, Case{"sound on", "3.3 SetSound 1\n", true, 2},
                          Case{"slowed", "3.3 SetSound 1\n3.4 SetAlarmSlow 1\n", true, 1}}) {
        SCOPED_TRACE(c.name);
        Play p;
        p.data = scratch(std::string("truth-alarm-") + (c.speed == 1 ? "slow" : c.tone ? "on" : "off"));
        careerStore(p.data / "progress.db", {{keys::Sound, 0}});
        p.script = "0.3 LoadLevel 0\n" + c.before + call;
        const Played r = play(p, "alarm");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.ui["sounds"]["alarm"].yes(), c.tone);
        EXPECT_EQ(speedOf(r), c.speed);
    }
    // Off at first, on once chosen, and kept.
    Play p;
    p.data = scratch("truth-alarm-setting");
    careerStore(p.data / "progress.db");
    p.script = "0.3 show SettingsPanel\n";
    Played r = play(p, "first");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has("Slow to x1 when an alarm starts: off"));
    p.script = "0.3 show SettingsPanel\n0.4 SetAlarmSlow 1\n";
    r = play(p, "chosen");
    EXPECT_TRUE(r.has("Slow to x1 when an alarm starts: on"));
    SqliteStore store(p.data / "progress.db");
    EXPECT_EQ(store.getInt(keys::AlarmSlow), 1);
}

// The first call says once what the monitor counts; put away, it stays away.
TEST(Hints, TheMonitorHintComesOnce) {
    for (const char* lang : {"en", "ru"}) {
        SCOPED_TRACE(lang);
        Play p;
        p.data = scratch(std::string("truth-hint-") + lang);
        careerStore(p.data / "progress.db");
        p.lang = lang;
        p.script = "0.3 LoadLevel 0\n3.5 Pause\n";
        Played r = play(p, "first");
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_FALSE(r.widgets("panel", "monitor hint").empty()) << "no hint on the first call";
        const auto seen = r.widgets("button", "", "", "MonitorHintSeen");
        ASSERT_EQ(seen.size(), 1u);
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
        p.script = "0.3 LoadLevel 0\n3.5 MonitorHintSeen\n3.6 Pause\n";
        r = play(p, "seen");
        EXPECT_TRUE(r.widgets("panel", "monitor hint").empty());
        p.script = "0.3 LoadLevel 0\n3.5 Pause\n";
        r = play(p, "next");
        EXPECT_TRUE(r.widgets("panel", "monitor hint").empty()) << "the hint came back";
    }
}

// The zoom brings the camera closer to the kit as to the patient: the drip
// bag hanging beside the stretcher grows as much as the camera comes closer.
TEST(Zoom, TheKitComesCloserWithThePatient) {
    std::vector<double> bag;
    for (const char* zoom : {"0", "50"}) {
        SCOPED_TRACE(zoom);
        Play p;
        p.data = scratch(std::string("truth-zoom-") + zoom);
        careerStore(p.data / "progress.db");
        p.script = std::string("0.3 LoadLevel 0\n3.5 ScaleUI ") + zoom + "\n";
        const Played r = play(p, "zoom");
        ASSERT_EQ(r.status, 0) << r.err;
        const auto bags = r.widgets("image", "blood bag");
        ASSERT_FALSE(bags.empty());
        bag.push_back((*bags[0])["rect"][3].num());
    }
    // Half way the camera is 1.35 times closer.
    EXPECT_NEAR(bag[1] / bag[0], 1.35, 0.03);
}

}  // namespace

}  // namespace ulvaro::test
