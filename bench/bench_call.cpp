// One whole call: the random-mode scene is built and started, the player
// resumes, and 300 s of game time run with every component ticking.
#include <benchmark/benchmark.h>

#include "flow/GameScene.h"
#include "flow/SceneHost.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace {

using namespace ulvaro;

// This seed brings a fainting patient who lives through the 300 s untreated.
constexpr std::uint64_t kSeed = 7;
constexpr double kCallSeconds = 300;

bool loadEnglish(benchmark::State& state, Content& content) {
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) {
        state.SkipWithError(err->c_str());
        return false;
    }
    return true;
}

MemoryStore randomModeStore() {
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt(keys::Mode, 2);
    return store;
}

// Times `play`, which runs one call over fresh services and returns the game
// seconds it reached, on a new player's random-mode store each time.
template <class Play>
void benchCalls(benchmark::State& state, Play play) {
    Content content;
    if (!loadEnglish(state, content)) return;
    NullSink sink;
    Log log(sink);
    const MemoryStore fresh = randomModeStore();
    double gameSeconds = 0;
    for (auto _ : state) {
        Scheduler scheduler;
        SeededRandom random(kSeed);
        MemoryStore store = fresh;
        gameSeconds = play(Services{scheduler, random, log, store, nullptr, &content});
    }
    if (gameSeconds < kCallSeconds) state.SkipWithError("the call ended before 300 s");
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(kCallSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Game time in 0.05 s steps, as the tests and the trace see it.
void BM_RandomCall300s(benchmark::State& state) {
    benchCalls(state, [](Services services) {
        auto scene = buildGameScene(services);
        scene->controls.invoke("unPause");
        Scheduler& scheduler = services.scheduler;
        for (int step = 0; step < 6000 && scheduler.speed() > 0; ++step) scheduler.advance(0.05);
        benchmark::DoNotOptimize(scene->central.blood);
        return scheduler.now();
    });
}
BENCHMARK(BM_RandomCall300s)->Unit(benchmark::kMicrosecond);

// The same call through the host's 1/60 s frames at speed 5, as the simulator runs it.
void BM_RandomCall300sHostFrames(benchmark::State& state) {
    benchCalls(state, [](Services services) {
        SceneHost host(services);
        host.endAtMenu = true;
        host.loadNow(1);
        host.game()->controls.invoke("Speed");
        Scheduler& scheduler = services.scheduler;
        while (scheduler.now() < kCallSeconds && scheduler.speed() > 0) host.step();
        return scheduler.now();
    });
}
BENCHMARK(BM_RandomCall300sHostFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
