/*
 * Drives the case generator with controlled random draws and checks which call reason is shown,
 * which conditions are applied and how many draws are used. The pinned, band and entry tests
 * script the draws; the statistics tests take seeded draws in bulk and compare shares. Gen ties
 * this together: it invokes a level's control, and the tests then read the reason, the applied
 * operations and the log lines from the same scene. The table kLevels serves both the exact checks
 * at the band edges and the expected shares, so a changed bound shows in both. Where one scene
 * serves many draws, it must be reset before each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "cases/GenerateProblem.h"
#include "cases/Sostoyaniya.h"
#include "persistence/StoreKeys.h"
#include "support/TestScene.h"

namespace ulvaro {
namespace {

using test::TestScene;

// Draws each condition takes for itself (physiology, symptoms, pain).
constexpr int kVF = 4, kBleeding = 5, kCherepno = 5, kPneumo = 3, kInner = 6, kAsfiksiya = 4, kCO = 7;

// A test scene that starts without a case. With useScripted the draws come from the queue in
// scripted, otherwise from a generator started with seed. The two arguments go to TestScene in the
// opposite order.
struct Gen : TestScene {
    explicit Gen(bool useScripted = true, std::uint64_t seed = 1) : TestScene(seed, useScripted) { reset(); }
    GenerateProblem& g() { return *c().generateProblem; }
    Sostoyaniya& p() { return *c().sostoyaniya; }
    // Goes through the scene's named control, not a direct method call, so n must be a level that
    // has a control.
    void level(int n) { scene->controls.invoke("Generate" + std::to_string(n)); }
    // Joins the operations in the order they were applied, so "Bleeding+Cherepno" and
    // "Cherepno+Bleeding" are different outcomes to the tests. A patient with no operation gives
    // "none".
    std::string combination() {
        std::string out;
        for (const std::string& op : applied) out += (out.empty() ? "" : "+") + op;
        return out.empty() ? "none" : out;
    }
    // Back to a patient without a case, so one scene serves many draws.
    void reset() {
        // The same eight reasons as in kLevels. A reason added there belongs here too, or its
        // object can stay active into the next draw of frequencies().
        for (const char* r : {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                              "PoteryaSoznaniya", "FeelBad"})
            scene->object(r).SetActive(false);
        // Without this, combination() would go on growing from draw to draw.
        applied.clear();
        scene->object("Symptoms").text = content.text("Symptoms");
    }
};

// A list of draws written in the order the generator takes them. Both calls return the object
// itself, so a chain such as (0.1f).fill(kVF)(0.9f) reads as: a test that hits, the condition's
// own four draws, then the next test.
struct Draws {
    std::vector<float> v;
    Draws& operator()(float r) {
        v.push_back(r);
        return *this;
    }
    // A condition's own draws.
    Draws& fill(int n) {
        // The tests check how many of these are used and not what they bring about, so one
        // middling value does for all.
        v.insert(v.end(), static_cast<std::size_t>(n), 0.5f);
        return *this;
    }
};

// One scripted case and its outcome. levelLines is how often the level logs its own name: 1 as a
// rule, 2 when the first draw falls in the top band and the level starts over.
struct Pinned {
    const char* what;
    int level;
    Draws draws;
    const char* reason;
    const char* combination;
    std::size_t levelLines;
};

TEST(GenerateProblemPinned, SubDrawsApplyTheirConditionsInOrder) {
    // The first draw picks the reason as a = 100 r. In the first row 0.995 gives 99.5, past level
    // 0's top of 99, so the level draws again; 0.17 gives 17, where FeelBad begins; 0.5 picks the
    // condition and one more draw is its own, four in all. In "drowning: empty pass, then both",
    // 0.5 and 0.7 both miss, so the pair of tests is repeated, and 0.1 and 0.1 then hit, each
    // followed by its condition's draws: 13 in all.
    const Pinned cases[] = {
        {"top band draws again", 0, Draws{}(0.995f)(0.17f)(0.5f).fill(1), "FeelBad", "FibrilationPredserdiy", 2},
        {"level 0 unwell, r = 0.8", 0, Draws{}(0.5f)(0.8f).fill(kVF), "FeelBad", "VentricalFibrillation", 1},
        {"level 1 unconscious, b above 66.6", 1, Draws{}(0.65f)(0.667f).fill(kAsfiksiya), "PoteryaSoznaniya",
         "Asfiksiya", 1},
        {"level 1 unconscious, b = 66.6", 1, Draws{}(0.65f)(0.666f).fill(kVF), "PoteryaSoznaniya",
         "VentricalFibrillation", 1},
        {"drowning: empty pass, then both", 1,
         Draws{}(0.1f)(0.5f)(0.7f)(0.1f).fill(kVF)(0.1f).fill(kAsfiksiya), "Utoplenie",
         "VentricalFibrillation+Asfiksiya", 1},
        {"drowning: fibrillation alone", 1, Draws{}(0.1f)(0.1f).fill(kVF)(0.9f), "Utoplenie",
         "VentricalFibrillation", 1},
        {"level 1 accident: head injury only", 1, Draws{}(0.75f)(0.58f)(0.0f).fill(kCherepno), "DTP", "Cherepno", 1},
        {"level 2 unwell, r = 0.5", 2, Draws{}(0.5f)(0.5f).fill(1), "FeelBad", "FibrilationPredserdiy", 1},
        {"level 2 unconscious chain: second test", 2, Draws{}(0.65f)(0.2f)(0.3f).fill(6), "PoteryaSoznaniya", "ONMK",
         1},
        {"level 2 unconscious chain: rest", 2, Draws{}(0.65f)(0.2f)(0.5f)(0.8f).fill(kAsfiksiya), "PoteryaSoznaniya",
         "Asfiksiya", 1},
        {"level 2 accident: all three", 2,
         Draws{}(0.75f)(0.1f).fill(kBleeding)(0.1f).fill(kCherepno)(0.1f).fill(kPneumo), "DTP",
         "Bleeding+Cherepno+PneumoToraks", 1},
        {"level 2 accident: empty pass, then final alone", 2,
         Draws{}(0.75f)(0.5f)(0.5f)(0.5f)(0.5f)(0.5f)(0.1f).fill(kPneumo), "DTP", "PneumoToraks", 1},
        {"level 3 unwell, r = 1", 3, Draws{}(0.5f)(1.0f).fill(2), "FeelBad", "GiperCriz", 1},
        {"level 4 accident: pneumothorax only", 4, Draws{}(0.75f)(0.5f)(0.5f)(0.1f).fill(kPneumo)(0.5f), "DTP",
         "PneumoToraks", 1},
        {"level 4 fire: empty pass, then all three", 4,
         Draws{}(0.95f)(0.95f)(0.9f)(0.9f)(0.1f).fill(kCO)(0.1f).fill(kCherepno)(0.1f).fill(kInner), "Fire",
         "COpoisoning+Cherepno+InnerBleeding", 1},
        {"level 4 fire: poisoning alone", 4, Draws{}(0.95f)(0.1f).fill(kCO)(0.5f)(0.5f), "Fire", "COpoisoning", 1},
        {"level 5 shock, r = 0.59", 5, Draws{}(0.01f)(0.59f), "UdarTokom", "Obmorok", 1},
        {"level 5 shock, r = 0.6", 5, Draws{}(0.01f)(0.6f).fill(kVF), "UdarTokom", "VentricalFibrillation", 1},
        {"level 5 fall, final 0.8", 5, Draws{}(0.85f)(0.5f)(0.0f).fill(kCherepno)(0.5f)(0.8f), "Padenie", "Cherepno",
         1},
        {"level 5 fall, final 0.5", 5, Draws{}(0.85f)(0.5f)(0.0f).fill(kCherepno)(0.5f)(0.5f).fill(kInner), "Padenie",
         "Cherepno+InnerBleeding", 1},
    };
    for (const Pinned& c : cases) {
        SCOPED_TRACE(c.what);
        Gen t;
        for (float r : c.draws.v) t.scripted.push(r);
        t.scripted.setFallback(2.0f);  // a draw past the script fails every test
        // The baseline keeps draws made while the scene was built out of the count.
        const std::size_t before = t.scripted.draws();

        t.level(c.level);

        // Equality catches both a draw too many and a scripted value left over, either of which
        // would shift the values every later step receives.
        EXPECT_EQ(t.scripted.draws() - before, c.draws.v.size());
        EXPECT_EQ(t.g().shownReason(), c.reason);
        EXPECT_EQ(t.combination(), c.combination);
        EXPECT_EQ(t.sink.count("Generate" + std::to_string(c.level)), c.levelLines);
    }
}

// The lower bound of each band of a, and where the top band (draw again) starts.
struct Level {
    // The bands must stand in rising order: each one ends where the next begins and the last one
    // ends at top, and the tests find the neighbours by index.
    int n;
    std::vector<std::pair<float, const char*>> bands;
    float top;
};

// At level 1, for example, r = 0.65 gives a = 65, which lies from 60.35 up to 71 and so means
// PoteryaSoznaniya. Level 0 has no Fire band. At level 5 the top is 100, which only r = 1 reaches.
const std::vector<Level> kLevels = {
    {0,
     {{0, "UdarTokom"}, {9, "Utoplenie"}, {17, "FeelBad"}, {58, "PoteryaSoznaniya"}, {66, "DTP"}, {77, "Padenie"},
      {88, "NapadenieSOrujiem"}},
     99},
    {1,
     {{0, "UdarTokom"}, {3.55f, "Utoplenie"}, {14.2f, "FeelBad"}, {60.35f, "PoteryaSoznaniya"}, {71, "DTP"},
      {79.28f, "Padenie"}, {87.56f, "NapadenieSOrujiem"}, {95.84f, "Fire"}},
     99.39f},
    {2,
     {{0, "UdarTokom"}, {1.66f, "Utoplenie"}, {14.2f, "FeelBad"}, {60.35f, "PoteryaSoznaniya"}, {71, "DTP"},
      {79.33f, "Padenie"}, {87.66f, "NapadenieSOrujiem"}, {95.99f, "Fire"}},
     98.26f},
    {3,
     {{0, "UdarTokom"}, {1.66f, "Utoplenie"}, {6.66f, "FeelBad"}, {58.27f, "PoteryaSoznaniya"}, {79.91f, "DTP"},
      {86.01f, "Padenie"}, {92.11f, "NapadenieSOrujiem"}, {98.21f, "Fire"}},
     99.87f},
    {4,
     {{0, "UdarTokom"}, {1.32f, "Utoplenie"}, {5.27f, "FeelBad"}, {56.56f, "PoteryaSoznaniya"}, {73.66f, "DTP"},
      {79.8f, "Padenie"}, {85.94f, "NapadenieSOrujiem"}, {92.08f, "Fire"}},
     99.98f},
    {5,
     {{0, "UdarTokom"}, {2.66f, "Utoplenie"}, {6.07f, "FeelBad"}, {56.4f, "PoteryaSoznaniya"}, {77.22f, "DTP"},
      {82.54f, "Padenie"}, {87.86f, "NapadenieSOrujiem"}, {93.18f, "Fire"}},
     100},
};

// The smallest r for which a = 100 r reaches the bound.
float firstDrawAt(float bound) {
    // The division rounds, so 100 r may land on either side of the bound. The first loop steps
    // down one float at a time until the product is below the bound, the second steps up to the
    // first value that reaches it. For a bound of 0 neither loop runs and the result is 0.
    float r = bound / 100.0f;
    while (r > 0.0f && 100.0f * r >= bound) r = std::nextafter(r, 0.0f);
    while (100.0f * r < bound) r = std::nextafter(r, 2.0f);
    return r;
}

// Holds copies, because the scene they are read from ends with drawWith().
struct Shown {
    std::string reason;
    std::size_t levelLines;
};

// Only r decides the band. Each call builds a new scene, so no reason from an earlier draw can be
// mistaken for this one's.
Shown drawWith(int level, float r) {
    Gen t;
    t.scripted.push(r);
    t.scripted.setFallback(0.0f);  // every later draw hits: each sub-draw ends in its first pass
    t.level(level);
    return {t.g().shownReason(), t.sink.count("Generate" + std::to_string(level))};
}

TEST(GenerateProblemBands, EachBandStartsAtItsBoundAndTheTopBandDrawsAgain) {
    for (const Level& l : kLevels) {
        for (std::size_t i = 0; i < l.bands.size(); ++i) {
            // Both sides of the edge are tested with neighbouring floats. At level 1 the first r
            // that reaches 14.2 must give FeelBad, and the float just below it still Utoplenie.
            const float r = firstDrawAt(l.bands[i].first);
            SCOPED_TRACE("level " + std::to_string(l.n) + " a = " + std::to_string(l.bands[i].first));
            EXPECT_EQ(drawWith(l.n, r).reason, l.bands[i].second);
            // The first band starts at 0 and has no band below it.
            if (i > 0) {
                EXPECT_EQ(drawWith(l.n, std::nextafter(r, 0.0f)).reason, l.bands[i - 1].second);
            }
        }
        const float top = firstDrawAt(l.top);
        SCOPED_TRACE("level " + std::to_string(l.n) + " top");
        // The last float below top still belongs to the last band and brings no redraw.
        EXPECT_EQ(drawWith(l.n, std::nextafter(top, 0.0f)).reason, l.bands.back().second);
        // A top above 100 could not be reached by a draw of at most 1, so there would be no redraw
        // to check.
        if (top <= 1.0f) {
            // The redraw logs the level again; the fallback 0 then lands in the first band.
            const Shown again = drawWith(l.n, top);
            EXPECT_EQ(again.reason, "UdarTokom");
            EXPECT_EQ(again.levelLines, 2u);
        }
    }
}

// ---- entry points ----

TEST(GenerateProblemEntry, GenerateStopsTimeAndRunsTheStoredCourse) {
    for (int course = 0; course <= 5; ++course) {
        SCOPED_TRACE(course);
        Gen t;
        // A first draw of 0 falls in the first band at every level, which is why UdarTokom is
        // expected for each course.
        t.scripted.setFallback(0.0f);
        t.store.setInt(keys::Course, course);
        t.sink.clear();
        t.scene->controls.invoke("Generate");
        EXPECT_EQ(t.scheduler.speed(), 0.0f);
        // Must be an ASSERT: the next two checks index these lines.
        ASSERT_GE(t.sink.lines().size(), 2u);
        EXPECT_EQ(t.sink.lines()[0].text, "Generate");
        EXPECT_EQ(t.sink.lines()[1].text, "Generate" + std::to_string(course));
        // The stored course's level ran exactly once, without a redraw, and no other level ran.
        for (int other = 0; other <= 5; ++other)
            EXPECT_EQ(t.sink.count("Generate" + std::to_string(other)), other == course ? 1u : 0u);
        EXPECT_EQ(t.g().shownReason(), "UdarTokom");
    }
}

TEST(GenerateProblemEntry, CourseOutsideTheLevelsBringsNoCase) {
    // The nearest values on either side of the valid courses 0 to 5.
    for (int course : {-1, 6}) {
        SCOPED_TRACE(course);
        Gen t;
        t.store.setInt(keys::Course, course);
        const std::size_t draws = t.scripted.draws();
        t.sink.clear();
        t.g().Generate();
        // Time is stopped even though no case follows.
        EXPECT_EQ(t.scheduler.speed(), 0.0f);
        EXPECT_EQ(t.sink.lines().size(), 1u);
        // No draw may be taken, or a bad course would shift the random sequence for whatever comes
        // next.
        EXPECT_EQ(t.scripted.draws(), draws);
        EXPECT_EQ(t.g().shownReason(), "none");
        EXPECT_EQ(t.combination(), "none");
        EXPECT_FALSE(t.p().Critical);
        EXPECT_EQ(t.p().difficult, 0.0f);
        EXPECT_FALSE(t.scene->object("PacientPanel").activeSelf());
        for (int m = 1; m <= 22; ++m) EXPECT_FALSE(t.scene->object("s" + std::to_string(m)).activeSelf());
        // The text is still the one reset() put there.
        EXPECT_EQ(t.scene->object("Symptoms").text, t.content.text("Symptoms"));
    }
}

TEST(GenerateProblemEntry, RandomModeRunsTheTopLevelWithoutStoppingTime) {
    Gen t;
    // Course 0 is stored to show that it is ignored. At level 5 a = 99.5 lies between 93.18 and
    // 100 and means Fire; level 0 would redraw, and the fallback 0 would give UdarTokom.
    t.store.setInt(keys::Course, 0);
    t.scripted.push(0.995f);  // a fire at level 5; level 0 would draw again
    t.scripted.setFallback(0.0f);
    t.sink.clear();
    t.scene->controls.invoke("GenerateRandom");
    EXPECT_EQ(t.scheduler.speed(), 1.0f);
    // The random mode goes to the level without passing through Generate, which is what stops
    // time.
    EXPECT_EQ(t.sink.count("Generate"), 0u);
    EXPECT_EQ(t.sink.count("Generate5"), 1u);
    EXPECT_EQ(t.g().shownReason(), "Fire");
}

// ---- outcome frequencies over seeded draws ----

// Draws the level n times and counts what came for the given reasons
// ("*" for every reason: then the reasons themselves are counted).
std::map<std::string, double> frequencies(int level, const std::vector<std::string>& reasons, int n,
                                          std::uint64_t seed) {
    // Seeded draws, so the same seed gives the same counts on each run.
    Gen t(false, seed);
    std::map<std::string, int> counts;
    int total = 0;
    for (int i = 0; i < n; ++i) {
        // One scene serves all n draws; without the reset, reasons and operations of earlier
        // patients would mix into this one.
        t.reset();
        t.level(level);
        const std::string reason = t.g().shownReason();
        if (reasons == std::vector<std::string>{"*"}) {
            ++counts[reason];
            ++total;
        } else if (std::find(reasons.begin(), reasons.end(), reason) != reasons.end()) {
            // Draws for other reasons are skipped and not added to total, so the shares are
            // conditional on the reasons asked for.
            ++counts[t.combination()];
            ++total;
        }
    }
    std::map<std::string, double> out;
    for (const auto& [k, c] : counts) out[k] = static_cast<double>(c) / total;
    // The sample size travels in the same map under a key that is no outcome; expectShares() reads
    // it for its tolerance and leaves it out of the comparison.
    out["_samples"] = total;
    return out;
}

// Each share within five standard errors, and no outcome that is not expected.
void expectShares(const std::map<std::string, double>& got, const std::map<std::string, double>& expected) {
    const double n = got.at("_samples");
    for (const auto& [k, p] : expected) {
        // The standard error of a share is sqrt(p(1 - p) / n). For p = 0.25 and n = 20000 it is
        // about 0.0031, so the tolerance is about 0.0163. The added 0.001 covers rounding in the
        // expected figures and keeps some room where p is close to 0.
        const double tol = 5.0 * std::sqrt(p * (1 - p) / n) + 1e-3;
        // An expected outcome that never came counts as a share of 0.
        EXPECT_NEAR(got.count(k) ? got.at(k) : 0.0, p, tol) << k;
    }
    for (const auto& [k, share] : got)
        if (k != "_samples") {
            // A single occurrence of an unlisted outcome is enough to fail, however small its
            // share.
            EXPECT_TRUE(expected.count(k)) << "unexpected " << k;
        }
}

TEST(GenerateProblemStatistics, CallReasonsFollowTheBandWidths) {
    for (const Level& l : kLevels) {
        SCOPED_TRACE(l.n);
        std::map<std::string, double> expected;
        for (std::size_t i = 0; i < l.bands.size(); ++i) {
            const float upper = i + 1 < l.bands.size() ? l.bands[i + 1].first : l.top;
            // Divided by top and not by 100, because a draw in the top band is repeated until it
            // lands below. At level 0 FeelBad runs from 17 to 58, so its share is 41 / 99, about
            // 0.414.
            expected[l.bands[i].second] += (upper - l.bands[i].first) / l.top;
        }
        expectShares(frequencies(l.n, {"*"}, 20000, 11u + static_cast<std::uint64_t>(l.n)), expected);
    }
}

// Shares of a weighted pick from its bounds (the last row takes the rest).
std::map<std::string, double> weightedShares(float scale, const std::vector<std::pair<float, const char*>>& rows,
                                             const char* rest) {
    // The bounds are cumulative, so a row's weight is its bound less the one before. At level 3
    // ONMK gets (4.99 - 1.66) / 51.61, about 0.065, and the rest, GiperCriz, gets (51.61 - 44.95)
    // / 51.61, about 0.129.
    std::map<std::string, double> out;
    float lower = 0;
    for (const auto& [bound, op] : rows) {
        out[op] += (bound - lower) / scale;
        lower = bound;
    }
    out[rest] += (scale - lower) / scale;
    return out;
}

TEST(GenerateProblemStatistics, CombinedOutcomesMatchTheirProbabilities) {
    // These three reasons are counted as one sample at level 1. Its shares fit two independent
    // tests, Bleeding at 0.58 and Cherepno at 0.42, repeated while both miss: a pass brings
    // something with probability 1 - 0.42 * 0.58 = 0.7564, and both together make 0.58 * 0.42 /
    // 0.7564 = 0.3221.
    const std::vector<std::string> accidents = {"DTP", "Padenie", "NapadenieSOrujiem"};
    struct Case {
        const char* what;
        int level;
        std::vector<std::string> reasons;
        std::map<std::string, double> expected;
    };
    // Drowning works the same way with 0.333 for VentricalFibrillation and 0.666 for Asfiksiya:
    // 0.333 * 0.666 / 0.7772 gives about 0.285 for both. The unconscious case of level 2 is a
    // chain instead, where each test sees only what the earlier ones left: ONMK gets 0.42856 of
    // the remaining 0.85715, about 0.367. Keys with two conditions must follow the order in which
    // combination() joins them.
    const std::vector<Case> cases = {
        {"level 1 accident", 1, accidents,
         {{"Bleeding", 0.4447}, {"Bleeding+Cherepno", 0.3221}, {"Cherepno", 0.2332}}},
        {"drowning", 1, {"Utoplenie"},
         {{"Asfiksiya", 0.5716}, {"VentricalFibrillation+Asfiksiya", 0.2853}, {"VentricalFibrillation", 0.1431}}},
        {"level 2 unconscious", 2, {"PoteryaSoznaniya"},
         {{"VentricalFibrillation", 0.14285},
          {"ONMK", 0.85715 * 0.42856},
          {"Septical", 0.85715 * 0.57144 * 0.71427},
          {"Asfiksiya", 0.85715 * 0.57144 * 0.28573}}},
        {"level 1 unwell", 1, {"FeelBad"},
         weightedShares(100,
                        {{7.6f, "VentricalFibrillation"}, {38.37f, "Infarct"}, {69.14f, "FibrilationPredserdiy"}},
                        "Stenocardiya")},
        {"level 3 unwell", 3, {"FeelBad"},
         weightedShares(51.61f,
                        {{1.66f, "VentricalFibrillation"},
                         {4.99f, "ONMK"},
                         {11.65f, "Infarct"},
                         {14.98f, "Septical"},
                         {21.64f, "FibrilationPredserdiy"},
                         {28.3f, "Stenocardiya"},
                         {34.96f, "Lihoradka"},
                         {38.29f, "GipoGlick"},
                         {41.62f, "GiperGlick"},
                         {44.95f, "HeartTamponade"}},
                        "GiperCriz")},
        {"level 4 unconscious", 4, {"PoteryaSoznaniya"},
         weightedShares(21.64f,
                        {{1.66f, "VentricalFibrillation"},
                         {4.99f, "ONMK"},
                         {8.32f, "Septical"},
                         {11.65f, "Asfiksiya"},
                         {14.98f, "GipoGlick"},
                         {18.31f, "GiperGlick"}},
                        "HeartTamponade")},
        {"level 5 unwell", 5, {"FeelBad"},
         weightedShares(51.29f,
                        {{1.14f, "VentricalFibrillation"},
                         {3.41f, "ONMK"},
                         {7.95f, "Infarct"},
                         {10.22f, "Septical"},
                         {14.76f, "FibrilationPredserdiy"},
                         {19.3f, "Stenocardiya"},
                         {23.84f, "Lihoradka"},
                         {26.11f, "GipoGlick"},
                         {28.38f, "GiperGlick"},
                         {30.65f, "HeartTamponade"},
                         {35.19f, "GiperCriz"},
                         {39.73f, "HOBL"},
                         {44.27f, "Poisoning"},
                         {46.54f, "TELA"},
                         {48.81f, "LungsOtek"}},
                        "Obmorok")},
        {"level 5 unconscious", 5, {"PoteryaSoznaniya"},
         weightedShares(21.64f,
                        {{1.14f, "VentricalFibrillation"},
                         {3.41f, "ONMK"},
                         {5.68f, "Septical"},
                         {7.95f, "Asfiksiya"},
                         {10.22f, "GipoGlick"},
                         {12.49f, "GiperGlick"},
                         {14.76f, "HeartTamponade"},
                         {17.03f, "TELA"},
                         {19.3f, "LungsOtek"}},
                        "Obmorok")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Enough draws for several thousand calls of the reasons looked at.
        expectShares(frequencies(c.level, c.reasons, 40000, 7u), c.expected);
    }
}

}  // namespace
}  // namespace ulvaro
