// ulvaro-sim: the game's scenes without a window, as fast as the machine allows.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "flow/GameScene.h"
#include "monitor/Interface.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "platform/Content.h"
#include "platform/Helpers.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace {

using namespace ulvaro;

constexpr const char* kUsage =
    "usage: ulvaro-sim <command> [options]\n"
    "\n"
    "commands:\n"
    "  patient   watch one patient on the monitor (no case, no treatment)\n"
    "\n"
    "options of patient:\n"
    "  --seconds T     game seconds to run (default 60, at most 86400)\n"
    "  --seed S        seed of the random source (default 1)\n"
    "  --vf            put the heart into ventricular fibrillation at the start\n"
    "  --reserve R     starting heart reserve, -50 to 100 (default 100)\n"
    "  -h, --help      this text\n";

int usageError(const std::string& what) {
    std::fprintf(stderr, "ulvaro-sim: %s\n%s", what.c_str(), kUsage);
    return 2;
}

std::optional<double> parseNumber(const char* text) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> parseSeed(const char* text) {
    if (*text == '\0' || *text == '-') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return v;
}

std::string label(const SceneObject* o) { return o ? o->text : std::string(); }

int runPatient(int argc, char** argv) {
    double seconds = 60;
    std::uint64_t seed = 1;
    bool vf = false;
    double reserve = 100;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (a == "-h" || a == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--seconds") {
            const char* v = value();
            auto n = v ? parseNumber(v) : std::nullopt;
            if (!n || *n <= 0 || *n > 86400) return usageError("--seconds needs a number of seconds in (0, 86400]");
            seconds = *n;
        } else if (a == "--seed") {
            const char* v = value();
            auto n = v ? parseSeed(v) : std::nullopt;
            if (!n) return usageError("--seed needs a whole number 0 or more");
            seed = *n;
        } else if (a == "--reserve") {
            const char* v = value();
            auto n = v ? parseNumber(v) : std::nullopt;
            if (!n || *n < -50 || *n > 100) return usageError("--reserve needs a number from -50 to 100");
            reserve = *n;
        } else if (a == "--vf") {
            vf = true;
        } else {
            return usageError("unknown option '" + a + "'");
        }
    }

    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) {
        std::fprintf(stderr, "ulvaro-sim: %s\n", err->c_str());
        return 2;
    }
    Scheduler scheduler;
    SeededRandom random(seed);
    MemoryStore store;
    StderrSink sink;
    Log log(sink);
    log.info("random seed " + std::to_string(seed));
    auto scene = buildGameScene(Services{scheduler, random, log, store, nullptr, &content});
    CentralObject& c = scene->central;
    if (vf) c.heart->FebrillVentrical = true;
    c.heart->HeartResource = static_cast<float>(reserve);

    const Interface& m = *c.interface;
    std::printf("%8s %5s %5s %9s %5s %4s %7s %7s %s\n", "time", "HR", "SpO2", "NIBP", "MAP", "RR", "SpO2*", "brain",
                "alarms");
    const int steps = static_cast<int>(std::lround(seconds / 0.05));
    for (int step = 1; step <= steps; ++step) {
        scheduler.advance(0.05);
        if (step % 40 == 0 || scheduler.speed() == 0) {
            std::string alarms;
            alarms += m.Alarm1->activeSelf() ? "HR " : "";
            alarms += m.Alarm2->activeSelf() ? "SpO2 " : "";
            alarms += m.Alarm3->activeSelf() ? "NIBP " : "";
            std::printf("%8.2f %5s %5s %9s %5s %4s %7.2f %7.2f %s\n", scheduler.now(), label(m.HRValue).c_str(),
                        label(m.SpO2Value).c_str(), label(m.ADs).c_str(), label(m.ADmean).c_str(),
                        label(m.RRObject).c_str(), static_cast<double>(c.blood->Sp02Real),
                        static_cast<double>(c.brain->BrainResource), alarms.c_str());
        }
        if (scheduler.speed() == 0) {
            std::printf("the patient died at %.2f s of game time\n", scheduler.now());
            break;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usageError("no command given");
    const std::string cmd = argv[1];
    if (cmd == "-h" || cmd == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (cmd == "patient") return runPatient(argc - 2, argv + 2);
    return usageError("unknown command '" + cmd + "'");
}
