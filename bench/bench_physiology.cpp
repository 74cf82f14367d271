// One minute of game time of the patient (heart, blood, brain, lungs) and the monitor.
#include <benchmark/benchmark.h>

#include "flow/GameScene.h"
#include "physiology/Blood.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace {

using namespace ulvaro;

void BM_PatientMinute(benchmark::State& state) {
    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) {
        state.SkipWithError(err->c_str());
        return;
    }
    NullSink sink;
    Log log(sink);
    // The seed goes up by one with each iteration, so the timing covers a run of different
    // patients and not a single one.
    std::uint64_t seed = 1;
    double gameSeconds = 0;
    for (auto _ : state) {
        // Building the scene and leaving its pause are kept off the clock; timing resumes just
        // before the patient's minute.
        state.PauseTiming();
        Scheduler scheduler;
        SeededRandom random(seed++);
        MemoryStore store;
        auto scene = buildGameScene(Services{scheduler, random, log, store, nullptr, &content});
        scene->controls.invoke("unPause");  // a call starts paused
        state.ResumeTiming();
        // 1200 steps of 0.05 s make 60 s, unless the speed falls to 0 first.
        for (int step = 0; step < 1200 && scheduler.speed() > 0; ++step) scheduler.advance(0.05);
        // The time really reached is added up, so a call that stops early does not inflate the
        // rate.
        gameSeconds += scheduler.now();
        benchmark::DoNotOptimize(scene->central.blood->Sp02Real);
    }
    if (gameSeconds <= 0) state.SkipWithError("game time did not run");
    state.counters["game_s_per_wall_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PatientMinute)->Unit(benchmark::kMicrosecond);

}  // namespace
