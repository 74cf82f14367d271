// The debrief of a kept call of 300 s of game time: the call replayed with
// the patient watched, and the same patient played by the protocol player.
#include <benchmark/benchmark.h>

#include "flow/CallRecorder.h"
#include "flow/Debrief.h"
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

// A fainting patient in random mode, who lives through the 300 s untreated.
constexpr std::uint64_t kSeed = 7;
constexpr double kCallSeconds = 300;

// The call as the desktop program keeps it: every frame stepped and recorded.
CallRecord keptCall(const Content& content) {
    Scheduler scheduler;
    SeededRandom random(kSeed);
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt(keys::Mode, 2);
    NullSink sink;
    Log log(sink);
    CallRecorder recorder(CallRecorder::Setup{nullptr, &random, [] { return kSeed; }, nullptr, "bench"});
    SceneHost host(Services{scheduler, random, log, store, nullptr, &content});
    host.endAtMenu = true;
    host.recorder = &recorder;
    host.loadNow(1);
    host.game()->controls.invoke("unPause");
    while (scheduler.now() < kCallSeconds && scheduler.speed() > 0) host.step();
    recorder.end(host, false);
    return *recorder.last();
}

void BM_Debrief300s(benchmark::State& state) {
    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) {
        state.SkipWithError(err->c_str());
        return;
    }
    const CallRecord kept = keptCall(content);
    if (kept.gameSeconds < kCallSeconds) {
        state.SkipWithError("the call ended before 300 s");
        return;
    }
    bool exact = true;
    for (auto _ : state) {
        const Debrief d = debrief(kept, content);
        exact = exact && d.exact;
        benchmark::DoNotOptimize(d.first);
    }
    if (!exact) state.SkipWithError("the kept call did not replay exactly");
}
BENCHMARK(BM_Debrief300s)->Unit(benchmark::kMillisecond);

}  // namespace
