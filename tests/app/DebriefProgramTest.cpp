// The debrief of a kept call in the real program's History: a chart to read
// (a lane per unit, the actions in rows by kind, zero drawn as zero, a
// cursor a tap places), what harmed the patient in both languages, and the
// sensible medic's call on the same patient beside the player's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "Program.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {
namespace {

namespace fs = std::filesystem;

// A store with two kept calls: 1, a death-mode patient shocked into
// fibrillation and lived to the end; 2, a career call with breaths and
// compressions, ended at home.
const fs::path& keptCalls() {
    static const fs::path db = [] {
        // Each test of this file runs in a program of its own, side by side with the others.
        const fs::path data = scratch(std::string("debrief-calls-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        {
            SqliteStore store(data / "progress.db");
            firstRunInitialisation(store);
            store.setInt(keys::TutorialPanel, 1);
            store.setInt(keys::Career, 1);
            store.setInt(keys::MonitorHint, 1);
            for (const auto& [key, value] : kFullKit) store.setInt(key, value);
        }
        const char* const calls[] = {
            "0.3 LoadLevel 1\n3.5 Release\n3.6 Speed\n50.0 ToMenu\n",
            "0.3 LoadLevel 0\n3.5 unPause\n3.6 Breath\n3.8 Push\n4.0 Push\n4.2 Push\n5.4 Breath\n7.0 ChooseHome\n"
            "7.3 Diagnos\n7.6 ToFinalResult\n8.0 ToMenu\n",
        };
        for (const char* script : calls) {
            Play p;
            p.data = data;
            p.seed = 2;
            p.script = script;
            const Played r = play(p, "setup");
            if (r.status != 0) throw std::runtime_error(r.err);
        }
        return data / "progress.db";
    }();
    return db;
}

Play opening(int id, const std::string& lang, const std::string& name) {
    Play p;
    p.data = scratch("debrief-chart-" + name);
    fs::copy_file(keptCalls(), p.data / "progress.db");
    p.lang = lang;
    p.script = "0.2 show HistoryPanel\n0.3 HistoryOpen " + std::to_string(id) + "\n";
    return p;
}

const Json& only(const Played& r, const std::string& kind) {
    const auto found = r.widgets(kind);
    if (found.size() != 1) throw std::runtime_error(std::to_string(found.size()) + " widgets of kind " + kind);
    return *found.front();
}

TEST(DebriefChart, ReadsByAxesRowsAndZero) {
    const std::vector<Played> runs = playAll({opening(2, "en", "career"), opening(1, "en", "death")}, "open");
    for (const Played& r : runs) {
        ASSERT_EQ(r.status, 0) << r.err;
        for (const std::string& f : layoutFaults(r)) ADD_FAILURE() << f;
    }
    // The career call: one lane per unit, the lines sharing where their units agree.
    const Json& chart = only(runs[0], "chart");
    std::map<std::string, std::vector<std::string>> units;
    for (const Json& a : chart["axes"].array) {
        for (const Json& s : a["series"].array) units[a["unit"].str()].push_back(s.str());
        EXPECT_EQ(a["min"].num(), 0);
        EXPECT_GT(a["max"].num(), a["min"].num());
    }
    EXPECT_EQ(units, (std::map<std::string, std::vector<std::string>>{{"/min", {"Heart rate", "Breathing rate"}},
                                                                      {"%", {"SpO2", "Brain reserve"}},
                                                                      {"mmHg", {"Mean pressure"}},
                                                                      {"units", {"Blood volume"}}}));
    // Its actions in rows by kind: the breaths apart, the compressions one band, the protocol player's last.
    std::map<std::string, double> rows;
    for (const Json& row : chart["rows"].array) rows[row["kind"].str()] = row["marks"].num();
    EXPECT_EQ(rows["breath"], 2);
    EXPECT_EQ(rows["compressions"], 1);
    EXPECT_EQ(rows["decision"], 1);
    EXPECT_EQ(chart["rows"].array.back()["kind"].str(), "protocol");
    EXPECT_GT(rows["protocol"], 0);

    // The sensible medic on the same patient: how it ended and what it did.
    const Json& protocol = only(runs[0], "protocol");
    EXPECT_FALSE(protocol["outcome"].str().empty());
    ASSERT_GT(protocol["actions"].size(), 0u);
    EXPECT_FALSE(protocol["actions"][0]["control"].str().empty());
    EXPECT_TRUE(runs[0].has(protocol["text"].str()));

    // The death: the brain's reserve run down to 0 is drawn on its lane, not on its edge.
    const Json& death = only(runs[1], "chart");
    const Json* brain = nullptr;
    for (const Json& l : death["lines"].array)
        if (l["series"].str() == "Brain reserve") brain = &l;
    ASSERT_TRUE(brain);
    EXPECT_LE((*brain)["least"].num(), 0);
    EXPECT_GT((*brain)["points"].num(), 1);
    const Json& lane = death["axes"][1]["rect"];
    EXPECT_GT((*brain)["least_y"].num(), lane[1].num());
    EXPECT_LT((*brain)["least_y"].num(), lane[1].num() + lane[3].num() - 0.5) << "zero lies on the lane's edge";
    EXPECT_GT(death["alarms"].size(), 0u) << "a fibrillating patient's monitor sounded";
}

// What killed the patient of a death-mode call, named in words in both
// languages, and the sensible medic's call that never ended told as such.
TEST(DebriefChart, NamesTheCauseOfDeath) {
    const std::vector<Played> runs = playAll({opening(1, "en", "cause-en"), opening(1, "ru", "cause-ru")}, "cause");
    const char* const said[] = {"What harmed the patient, at ", "Что навредило пациенту, "};
    const char* const shock[] = {"A shock into a beating heart", "Разряд в бьющееся сердце"};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i].status, 0) << runs[i].err;
        bool named = false;
        for (const Json* w : runs[i].widgets("text"))
            named = named || ((*w)["text"].str().rfind(said[i], 0) == 0 &&
                              (*w)["text"].str().find(shock[i]) != std::string::npos);
        EXPECT_TRUE(named) << said[i];
        // The sensible medic keeps a death-mode patient alive until the comparison stops.
        const char* const alive[] = {"still alive", "ещё жив"};
        EXPECT_NE(only(runs[i], "protocol")["text"].str().find(alive[i]), std::string::npos);
        for (const std::string& f : layoutFaults(runs[i])) ADD_FAILURE() << f;
    }
}

// A tap on the chart places its cursor, which stays: the values of every
// line at that moment (a pointer over the chart shows its own moment
// meanwhile); the arrow keys, Home and End move it.
TEST(DebriefChart, ATapPlacesTheCursor) {
    const Played first = play(opening(2, "en", "tap-find"), "find");
    ASSERT_EQ(first.status, 0) << first.err;
    const Json& chart = only(first, "chart");
    const Json& lane = chart["axes"][0]["rect"];
    const double x = lane[0].num() + lane[2].num() * 0.25, y = lane[1].num() + lane[3].num() / 2;
    Play p = opening(2, "en", "tap");
    const fs::path gestures = p.data / "touch.txt";
    std::ofstream(gestures) << "0.8 tap " << x << " " << y << "\n1.4 wait\n";
    p.args = {"--touch-script", gestures.string()};
    const Played tapped = play(p, "tap");
    ASSERT_EQ(tapped.status, 0) << tapped.err;
    const Json& cursor = only(tapped, "chart")["cursor"];
    ASSERT_EQ(cursor["values"].size(), 6u);
    EXPECT_NEAR(cursor["placed"].num(), chart["end"].num() * 0.25, chart["end"].num() * 0.02);
    EXPECT_GT(cursor["values"][4].num(), 0) << "the brain reserve at that moment";

    // Keys move it too, by one step each way (a hundredth of the call, a
    // sample at least), to the ends by Home and End; the keys named once used.
    const double end = chart["end"].num(), tapAt = cursor["placed"].num();
    auto movedBy = [&](const char* name, const char* lines) {
        Play q = opening(2, "en", name);
        const fs::path script = q.data / "keys.txt";
        std::ofstream(script) << "0.8 tap " << x << " " << y << "\n1.0 " << lines << "1.6 wait\n";
        q.args = {"--touch-script", script.string()};
        const Played moved = play(q, name);
        EXPECT_EQ(moved.status, 0) << moved.err;
        EXPECT_TRUE(moved.has("Tap or point at the chart to read it; the arrow keys move the reading, Home and "
                              "End to the ends."))
            << name;
        return only(moved, "chart")["cursor"]["placed"].num();
    };
    const double step = (movedBy("keys-right", "key right\n1.2 key right\n") - tapAt) / 2;
    EXPECT_GE(step, end / 100 - 1e-3);
    EXPECT_LT(step, end / 2);
    EXPECT_NEAR(movedBy("keys-end", "key end\n1.2 key left\n"), end - step, 1e-3);
    EXPECT_NEAR(movedBy("keys-home", "key end\n1.2 key home\n"), 0, 1e-3);
}

}  // namespace
}  // namespace ulvaro::test
