// The chaos player: its watch catches what it must, and a soak of random calls
// under random controls finds nothing non-finite, malformed, crashed or hung.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Chaos.h"
#include "SimRun.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Heart.h"
#include "platform/TestTempDir.h"
#include "support/TestScene.h"
#include "treatment/Drugs.h"

namespace ulvaro {
namespace {

TEST(Chaos, ReadoutsAreWholeNumbersOrDashes) {
    for (const char* good : {"", "72", "-3", "0", "120/80", "-1/0", "--", "--/--", "-"})
        EXPECT_TRUE(sim::wellFormedReadout(good)) << good;
    for (const char* bad : {"nan", "inf", "72.5", "1e9", "120/", "/80", "1/2/3", " 72", "72 ", "---", "2147483648",
                            "+-1", "12a"})
        EXPECT_FALSE(sim::wellFormedReadout(bad)) << bad;
}

TEST(Chaos, WatchCatchesNonFiniteFieldsAndMalformedReadouts) {
    test::TestScene t(1, false, 2);
    sim::Chaos::Figures figures;
    sim::Chaos chaos(1, figures);
    EXPECT_TRUE(chaos.check(*t.scene, 0));

    t.c().heart->Voltage = std::numeric_limits<float>::quiet_NaN();
    t.c().blood->ArtPressureD = std::numeric_limits<float>::infinity();
    t.c().drugs->MagniaActive = -std::numeric_limits<float>::infinity();
    t.c().interface->ECGtrail->localScale.y = std::nanf("");
    t.c().interface->HRValue->text = "nan";
    EXPECT_FALSE(chaos.check(*t.scene, 1.5));
    EXPECT_EQ(figures.nonFinite, 4);
    EXPECT_EQ(figures.malformed, 1);
    ASSERT_EQ(figures.faults.size(), 5u);
    EXPECT_EQ(figures.faults[0], "Heart.Voltage = nan at 1.5 s");
    EXPECT_EQ(figures.faults[1], "Blood.ArtPressureD = inf at 1.5 s");
    EXPECT_EQ(figures.faults[2], "Drugs.MagniaActive = -inf at 1.5 s");
}

// A whole number of the simulator's JSON by its name; -1 when absent. (No
// std::regex: GCC 12 warns inside it under the sanitizers.)
long long figure(const std::string& json, const std::string& name) {
    const std::string key = "\"" + name + "\": ";
    const std::size_t at = json.find(key);
    if (at == std::string::npos) return -1;
    long long value = -1;
    const char* begin = json.data() + at + key.size();
    const auto [end, ec] = std::from_chars(begin, json.data() + json.size(), value);
    return ec == std::errc() && end != begin ? value : -1;
}

// The simulator's own soak; the sanitizer build runs a shorter one.
// ULVARO_SOAK_CALLS sets the number of calls per mode for a longer run.
TEST(Chaos, SoakOfRandomControlsInRandomCallsStaysFinite) {
#if defined(__SANITIZE_ADDRESS__)
    long long calls = 40;
#else
    long long calls = 300;
#endif
    if (const char* env = std::getenv("ULVARO_SOAK_CALLS"); env && std::atoll(env) > 0) calls = std::atoll(env);
    test::TempDir dir;
    for (const char* mode : {"random", "career", "death"}) {
        const long long count = std::string(mode) == "random" ? calls : std::max(1LL, calls / 5);
        const auto r = test::runSim({"batch", "--mode", mode, "--count", std::to_string(count), "--policy", "chaos",
                                     "--seed", "20261223", "--max-seconds", "600"},
                                    dir.path());
        EXPECT_EQ(r.status, 0) << mode << ": " << r.out << r.err;
        EXPECT_EQ(figure(r.out, "calls"), count) << r.out;
        EXPECT_EQ(figure(r.out, "non_finite"), 0) << r.out;
        EXPECT_EQ(figure(r.out, "malformed_readouts"), 0) << r.out;
        EXPECT_GT(figure(r.out, "controls"), count) << r.out;
        std::printf("chaos soak, %s mode: %lld calls, %lld controls, %lld checks, %lld non-finite, %lld malformed\n",
                    mode, figure(r.out, "calls"), figure(r.out, "controls"), figure(r.out, "checks"),
                    figure(r.out, "non_finite"), figure(r.out, "malformed_readouts"));
    }
}

}  // namespace
}  // namespace ulvaro
