// One game for every window: each screen played by the real program from a
// 640x360 phone to a 4K monitor and in portrait, in both languages, checked
// from its widget dump; and a career call played by finger events alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "Program.h"
#include "app/ui/Contrast.h"
#include "app/ui/Coverage.h"
#include "app/ui/Layout.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/SqliteStore.h"

namespace ulvaro::test {
namespace {

namespace fs = std::filesystem;

struct Size {
    int width, height;
};
const Size kSizes[] = {{640, 360}, {915, 412}, {1024, 600}, {1280, 720}, {1920, 1080}, {3840, 2160}, {412, 915}};

// A returning career player, with the whole kit unless `kit` is false, the language chosen.
void careerPlayer(const fs::path& data, const std::string& lang, bool kit = true) {
    fs::create_directories(data);
    SqliteStore store(data / "progress.db");
    firstRunInitialisation(store);
    store.setInt(keys::TutorialPanel, 1);
    store.setInt(keys::Career, 1);
    // Returning: the first call's hint was put away long ago.
    store.setInt(keys::MonitorHint, 1);
    store.setString(keys::Language, lang);
    if (kit)
        for (const auto& [key, value] : kFullKit) store.setInt(key, value);
}

ImU32 colorOf(const std::string& hex) {
    unsigned r = 0, g = 0, b = 0;
    if (std::sscanf(hex.c_str(), "#%02x%02x%02x", &r, &g, &b) != 3) return 0;
    return IM_COL32(r, g, b, 255);
}

struct Rect {
    double x, y, w, h;
};
Rect rectOf(const Json& w) { return {w["rect"][0].num(), w["rect"][1].num(), w["rect"][2].num(), w["rect"][3].num()}; }

// The share of the window some widget covers, on a grid of 4-pixel cells.
double covered(const Played& run) {
    const int w = static_cast<int>(run.ui["width"].num()) / 4, h = static_cast<int>(run.ui["height"].num()) / 4;
    std::vector<char> cells(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    for (const Json& x : run.ui["widgets"].array) {
        const Rect r = rectOf(x);
        const int x0 = std::max(0, static_cast<int>(r.x / 4)), y0 = std::max(0, static_cast<int>(r.y / 4));
        const int x1 = std::min(w, static_cast<int>(std::ceil((r.x + r.w) / 4)));
        const int y1 = std::min(h, static_cast<int>(std::ceil((r.y + r.h) / 4)));
        for (int y = y0; y < y1; ++y)
            for (int c = x0; c < x1; ++c) cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + c] = 1;
    }
    std::size_t n = 0;
    for (char c : cells) n += c;
    return cells.empty() ? 0 : static_cast<double>(n) / static_cast<double>(cells.size());
}

// What a screen owes every window: each enabled button whole and inside the
// window (and in landscape not scrolled away), finger-sized on a phone, every
// text readable against what it is drawn on and not below the least size.
std::vector<std::string> screenFaults(const Played& run, bool call) {
    std::vector<std::string> faults;
    const double W = run.ui["width"].num(), H = run.ui["height"].num();
    const bool portrait = run.ui["orientation"].str() == "portrait";
    if (run.ui["orientation"].str() != (H > W ? "portrait" : "landscape")) faults.push_back("wrong orientation");
    if (!(run.ui["scale"].num() > 0)) faults.push_back("no UI scale");
    const bool phone = W == 915 && H == 412;
    for (const Json& x : run.ui["widgets"].array) {
        const Rect r = rectOf(x);
        const std::string what = x["kind"].str() + " '" + x["text"].str() + "'";
        const bool enabled = x["enabled"].yes();
        if (x["kind"].str() == "button" && enabled) {
            if (!x["fits"].yes()) faults.push_back(what + " is wider than its button");
            // Upright, a list may scroll down: a button scrolled out of it lies below (or above) the window.
            const bool scrolled = portrait && !x["visible"].yes();
            if (r.x < -0.5 || r.x + r.w > W + 0.5 || (!scrolled && (r.y < -0.5 || r.y + r.h > H + 0.5)))
                faults.push_back(what + " lies outside the window");
            else if (!portrait && !x["visible"].yes())
                faults.push_back(what + " is clipped");
            else if (x["covered"].yes())
                faults.push_back(what + " lies under a panel");
            if (phone && (r.w < app::kMinTarget - 0.5 || r.h < app::kMinTarget - 0.5))
                faults.push_back(what + " is smaller than a finger: " + std::to_string(static_cast<int>(r.w)) + "x" +
                                 std::to_string(static_cast<int>(r.h)));
        }
        if (x["kind"].str() == "text" && !x["text"].str().empty() && r.h > 0 && r.h < app::kMinText - 0.5)
            faults.push_back(what + " is " + std::to_string(static_cast<int>(r.h)) + " px high");
        // A text under a panel is not seen: what it reads against does not matter.
        if (enabled && !x["covered"].yes() && x.has("color") && x.has("background")) {
            const float c = app::contrast(colorOf(x["color"].str()), colorOf(x["background"].str()));
            if (c < app::kMinContrast)
                faults.push_back(what + " reads " + std::to_string(c).substr(0, 4) + ":1 (" + x["color"].str() +
                                 " on " + x["background"].str() + ")");
        }
    }
    if (call && W == 1920 && H == 1080) {
        const auto scenes = run.widgets("scene");
        if (scenes.size() != 1) {
            faults.push_back("the call draws " + std::to_string(scenes.size()) + " scenes, not one");
        } else {
            const Rect r = rectOf(*scenes.front());
            if (r.w * r.h < 0.3 * W * H) faults.push_back("the scene covers less than 30 % of the window");
        }
        if (covered(run) < 0.85) faults.push_back("the widgets cover less than 85 % of the window");
    }
    return faults;
}

struct Run {
    std::string screen;
    Size size;
    std::string lang;
};

// `shopper`: a player with money and nothing bought yet, every course taken, instead of the whole kit.
void sweep(const std::vector<std::pair<std::string, std::string>>& screens, const fs::path* history = nullptr,
           bool shopper = false) {
    std::vector<Run> runs;
    std::vector<Play> plays;
    for (const auto& [screen, script] : screens)
        for (const Size& size : kSizes)
            for (const char* lang : {"en", "ru"}) {
                Play p;
                p.data = scratch("sizes-" + screen + "-" + std::to_string(size.width) + "x" +
                                 std::to_string(size.height) + lang);
                careerPlayer(p.data, lang, !shopper);
                if (shopper) {
                    SqliteStore store(p.data / "progress.db");
                    store.setInt(keys::Money, 100000);
                    store.setInt(keys::Course, 5);
                    store.setInt(keys::CourseOpened, 5);
                }
                if (history && screen == "history") fs::copy_file(*history, p.data / "progress.db",
                                                                  fs::copy_options::overwrite_existing);
                p.lang = lang;
                p.width = size.width;
                p.height = size.height;
                p.script = script;
                plays.push_back(p);
                runs.push_back({screen, size, lang});
            }
    const std::vector<Played> results = playAll(plays, "sizes");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& r = runs[i];
        SCOPED_TRACE(r.screen + " at " + std::to_string(r.size.width) + "x" + std::to_string(r.size.height) + " " +
                     r.lang);
        ASSERT_EQ(results[i].status, 0) << results[i].err;
        for (const std::string& f : screenFaults(results[i], r.screen == "call")) ADD_FAILURE() << f;
    }
}

TEST(ScreenSizes, ACareerCallFitsEveryWindow) {
    sweep({{"call", "0.3 LoadLevel 0\n3.5 unPause\n5.0 Pause\n"}});
}

TEST(ScreenSizes, TitleHangarAndHistoryFitEveryWindow) {
    // A History of forty calls: one played, kept forty times.
    Play source;
    source.data = scratch("sizes-history-source");
    careerPlayer(source.data, "en");
    source.script = "0.3 LoadLevel 0\n3.5 unPause\n3.6 ChooseHome\n3.8 Diagnos\n4.0 ToFinalResult\n4.3 ToMenu\n";
    ASSERT_EQ(play(source, "source").status, 0);
    const fs::path db = source.data / "progress.db";
    {
        SqliteStore store(db);
        const std::optional<CallRow> one = store.call(1);
        ASSERT_TRUE(one);
        for (int i = 0; i < 39; ++i) {
            CallRow copy = *one;
            ASSERT_TRUE(store.keepCall(copy, 0));
        }
    }
    sweep({{"title", "0.5 ShowTitle\n"}, {"hangar", "0.3 ShowHangar\n"}, {"history", "0.3 show HistoryPanel\n"}},
          &db);
}

// Every shop with its Buy buttons enabled.
TEST(ScreenSizes, EveryShopFitsEveryWindow) {
    sweep({{"equipment", "0.3 ShowHangar\n0.5 ShowShop 0\n"},
           {"drugs", "0.3 ShowHangar\n0.5 ShowShop 1\n"},
           {"courses", "0.3 ShowHangar\n0.5 ShowShop 2\n"}},
          nullptr, true);
}

// The centre of the first enabled button that calls `control`; none when there is none.
std::optional<std::pair<int, int>> buttonFor(const Played& run, const std::string& control) {
    for (const Json* w : run.widgets("button", "", "", control))
        if ((*w)["enabled"].yes() && (*w)["visible"].yes()) {
            const Rect r = rectOf(*w);
            return std::pair{static_cast<int>(r.x + r.w / 2), static_cast<int>(r.y + r.h / 2)};
        }
    return std::nullopt;
}

// A compact shop at 640x360 by fingers: a card's face opens its details (the
// whole card, or what the drug is for) over the shop, what they offer is
// bought there, and a tap on the close button or beside them puts them away.
TEST(Touch, ACompactCardOpensItsDetailsAndClosesThem) {
    struct Case {
        const char* name;
        int tab;
        std::string text, object;         // the face's text or the object it draws
        std::vector<std::string> shown;   // objects drawn on the details
        std::string buy;                  // tapped on the details, when not empty
        std::string bought;               // the object drawn after it
        bool beside;                      // closed by a tap beside them, not by their button
    };
    const Case cases[] = {
        {"equipment", 0, "Ventilation", "", {"IVL.Level1", "IVL.Before3"}, "IVL.Buy2F", "IVL.Kuplenno2", true},
        {"drugs", 1, "", "NotAvailableMagnia", {"NotAvailableMagnia"}, "BuyMagnia", "KuplennoMagnia", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = scratch(std::string("details-") + c.name);
        careerPlayer(data, "en", false);
        {
            SqliteStore store(data / "progress.db");
            store.setInt(keys::Money, 1000);
            store.setInt(keys::Course, 5);
            store.setInt(keys::CourseOpened, 5);
        }
        const fs::path start = data / "start.db";
        fs::copy_file(data / "progress.db", start);
        const fs::path taps = data / "taps.txt";
        // Each stage plays the taps so far from the first progress and shows the frame after them.
        auto stage = [&](const std::string& lines) {
            fs::copy_file(start, data / "progress.db", fs::copy_options::overwrite_existing);
            std::ofstream(taps) << lines << "2.9 wait\n";
            Play p;
            p.data = data;
            p.width = 640;
            p.height = 360;
            p.script = "0.3 ShowHangar\n0.4 ShowShop " + std::to_string(c.tab) + "\n";
            p.args = {"--touch-script", taps.string()};
            return play(p, "details");
        };
        auto centre = [](const Json& w) {
            const Rect r = rectOf(w);
            return std::to_string(static_cast<int>(r.x + r.w / 2)) + " " +
                   std::to_string(static_cast<int>(r.y + r.h / 2));
        };
        auto details = [](const Played& r) { return !r.widgets("panel", "ShopDetails").empty(); };
        auto drawn = [](const Played& r, const std::string& object) {
            const Json* o = r.object(object);
            return o && (*o)["shown"].yes() && (*o)["drawn"].yes();
        };
        Played r = stage("");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(details(r));
        // The first card's face: a button that calls no control of the game.
        const Json* face = nullptr;
        for (const Json* w : r.widgets("button", c.text, c.object))
            if ((*w)["control"].str().empty() && (*w)["enabled"].yes()) {
                face = w;
                break;
            }
        ASSERT_NE(face, nullptr) << "no card face to tap";
        std::string lines = "1.0 tap " + centre(*face) + "\n";
        r = stage(lines);
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(details(r)) << "the tap did not open the details";
        for (const std::string& f : screenFaults(r, false)) ADD_FAILURE() << f;
        for (const std::string& o : c.shown) EXPECT_TRUE(drawn(r, o)) << o << " is not on the details";
        // Buying on the details.
        std::vector<const Json*> buy;
        for (const Json* w : r.widgets("button", "", "", c.buy))
            if ((*w)["enabled"].yes()) buy.push_back(w);
        ASSERT_EQ(buy.size(), 1u) << "the shop under the details is still live";
        lines += "1.5 tap " + centre(*buy.front()) + "\n";
        r = stage(lines);
        ASSERT_TRUE(details(r));
        EXPECT_TRUE(drawn(r, c.bought)) << c.bought;
        EXPECT_LT(SqliteStore(data / "progress.db").getInt(keys::Money), 1000);
        // Put away.
        const auto close = r.widgets("button", "Close");
        ASSERT_FALSE(close.empty());
        lines += c.beside ? "2.0 tap 4 350\n" : "2.0 tap " + centre(*close.back()) + "\n";
        r = stage(lines);
        EXPECT_FALSE(details(r)) << "the details stayed open";
        for (const std::string& f : screenFaults(r, false)) ADD_FAILURE() << f;
    }
}

// A career call played from the title to its result and back to base by
// fingers on the window alone: each tap aimed at the button a run of the
// game up to that moment drew, and the patient zoomed by spreading two fingers.
TEST(Touch, ACareerCallIsPlayedByFingersAlone) {
    const fs::path data = scratch("touch");
    // Before the first course: a routine patient, well at home.
    careerPlayer(data, "en", false);
    const fs::path start = data / "start.db";
    fs::copy_file(data / "progress.db", start);
    int money = 0, day = 0;
    {
        SqliteStore before(start);
        money = before.getInt(keys::Money);
        day = before.getInt(keys::Day);
    }
    const fs::path gestures = data / "touch.txt";
    // Each stage replays the taps found so far from the first progress, then
    // waits a second more; its last frame shows where the next tap goes.
    auto stage = [&](const std::string& lines, const std::string& waitAt) {
        fs::copy_file(start, data / "progress.db", fs::copy_options::overwrite_existing);
        std::ofstream(gestures) << lines << waitAt << " wait\n";
        Play p;
        p.data = data;
        p.width = 915;
        p.height = 412;
        p.args = {"--touch-script", gestures.string()};
        return play(p, "touch");
    };
    std::string lines;
    auto tap = [&lines](const std::string& at, std::pair<int, int> xy) {
        lines += at + " tap " + std::to_string(xy.first) + " " + std::to_string(xy.second) + "\n";
    };
    // The title: the career shift. The times of the call count from its load.
    Played r = stage("", "0.5");
    ASSERT_EQ(r.status, 0) << r.err;
    auto career = buttonFor(r, "LoadLevel");
    ASSERT_TRUE(career) << "no career button on the title";
    tap("0.6", *career);
    r = stage(lines, "3.5");
    ASSERT_EQ(r.status, 0) << r.err;
    // In the call: going on if it waits, then the patient zoomed, home, the diagnosis, the result, base.
    double at = 3.6;
    auto when = [](double t) {
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", t);
        return std::string(text);
    };
    auto next = [&](const std::string& control) {
        auto xy = buttonFor(r, control);
        if (!xy) {
            // Scrolled out of its window: a finger drags the window up until it shows.
            const auto hidden = r.widgets("button", "", "", control);
            if (hidden.empty()) return false;
            const Rect b = rectOf(*hidden.front());
            const int x = static_cast<int>(b.x + b.w / 2), y = static_cast<int>(r.ui["height"].num() * 0.75);
            const int up = static_cast<int>(b.y + b.h - r.ui["height"].num() * 0.5);
            lines += when(at) + " drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) +
                     " " + std::to_string(y - up) + "\n";
            at += 1.3;
            r = stage(lines, when(at - 0.1));
            xy = buttonFor(r, control);
            if (!xy) return false;
        }
        tap(when(at), *xy);
        at += 1.3;
        r = stage(lines, when(at - 0.1));
        EXPECT_EQ(r.status, 0) << r.err;
        return true;
    };
    next("unPause");
    const auto scenes = r.widgets("scene");
    const auto patient = scenes.empty() ? r.widgets("image", "", "MainCamera") : scenes;
    ASSERT_FALSE(patient.empty()) << "no scene to pinch";
    const Rect p = rectOf(*patient.front());
    char pinch[96];
    std::snprintf(pinch, sizeof pinch, "%.1f pinch %d %d 2\n", at, static_cast<int>(p.x + p.w / 2),
                  static_cast<int>(p.y + p.h / 2));
    lines += pinch;
    at += 1.3;
    r = stage(lines, when(at - 0.1));
    // The zoom tells itself on its control, or on the patient's picture.
    bool zoomed = false;
    for (const Json* w : r.widgets("", "", "", "ScaleUI")) zoomed = zoomed || (*w)["value"].num() > 0;
    for (const Json* w : r.widgets("image", "", "MainCamera"))
        zoomed = zoomed || (*w)["text"].str().find(" 0%") == std::string::npos;
    EXPECT_TRUE(zoomed) << "the pinch did not zoom onto the patient";
    for (const char* control : {"ChooseHome", "Diagnos"})
        ASSERT_TRUE(next(control)) << "no button for " << control << " after:\n" << lines;
    // A diagnosis short of the conditions has its notice first.
    if (buttonFor(r, "ToFinalResult")) next("ToFinalResult");
    ASSERT_TRUE(next("ToMenu")) << "no way back to base from the result after:\n" << lines;
    EXPECT_EQ(r.ui["objects"].size(), app::menuCoverage().size()) << "not back at base";
    SqliteStore after(data / "progress.db");
    EXPECT_EQ(after.getInt(keys::Day), day + 1);
    EXPECT_EQ(after.getInt(keys::Saved), 1) << lines;
    EXPECT_GT(after.getInt(keys::Money), money) << "the call was not paid";
}

}  // namespace
}  // namespace ulvaro::test

namespace ulvaro::test {
namespace {

// The size the player chose in the settings, and --ui-scale over it; the dump
// tells the scale and the orientation of the window.
TEST(UiScale, FollowsTheSettingAndTheOption) {
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> args;
        Size size;
        double scale;
        const char* orientation;
        int stored;  // the store's UiSize after the run
    };
    const Case cases[] = {
        {"the window's own", "0.2 show SettingsPanel\n", {}, {1280, 720}, 1.0, "landscape", 0},
        {"larger in the settings, a size it does not offer refused", "0.2 show SettingsPanel\n0.4 SetUiSize 125\n0.5 SetUiSize 77\n",
         {}, {1280, 720}, 1.25, "landscape", 125},
        {"forced", "0.2 show SettingsPanel\n0.4 SetUiSize 150\n", {"--ui-scale", "2"}, {1280, 720}, 2.0, "landscape", 150},
        {"a large monitor", "0.2 ShowHangar\n", {}, {1920, 1080}, 1.5, "landscape", 0},
        {"a phone held upright", "0.2 ShowHangar\n", {}, {412, 915}, 0, "portrait", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play p;
        p.data = scratch("uiscale-" + std::to_string(&c - cases));
        careerPlayer(p.data, "en");
        p.script = c.script;
        p.args = c.args;
        p.width = c.size.width;
        p.height = c.size.height;
        const Played r = play(p, "scale");
        ASSERT_EQ(r.status, 0) << r.err;
        if (c.scale > 0) {
            EXPECT_NEAR(r.ui["scale"].num(), c.scale, 0.001);
        }
        EXPECT_EQ(r.ui["orientation"].str(), c.orientation);
        if (c.script.find("SettingsPanel") != std::string::npos) {
            EXPECT_EQ(r.widgets("button", "", "", "SetUiSize").size(), std::size(keys::kUiSizes));
        }
        EXPECT_EQ(SqliteStore(p.data / "progress.db").getInt(keys::UiSize), c.stored);
    }
}

}  // namespace
}  // namespace ulvaro::test
