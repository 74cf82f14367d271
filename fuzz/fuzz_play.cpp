// A call played by any sequence of controls with any whole numbers, pressed at
// any moment: no crash, no hang, and the patient and monitor stay finite.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>

#include "Chaos.h"
#include "FuzzCheck.h"
#include "FuzzContent.h"
#include "flow/SceneHost.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Log.h"

namespace {

using namespace ulvaro;

// Twenty seconds of real time per input: game speed 5 makes it more than a minute of the call.
constexpr std::uint64_t kMaxSteps = 1200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    MemoryStore store;
    firstRunInitialisation(store);
    store.setInt(keys::Mode, in.ConsumeIntegralInRange(0, 2));
    store.setInt(keys::Course, in.ConsumeIntegralInRange(-1, 5));
    Scheduler scheduler;
    SeededRandom random(in.ConsumeIntegral<std::uint32_t>());
    NullSink sink;
    Log log(sink);
    SceneHost host(Services{scheduler, random, log, store, nullptr, &fuzz::english()});
    host.loadNow(1);
    sim::Chaos::Figures figures;
    sim::Chaos chaos(0, figures);
    chaos.attach(host);
    const auto names = host.game()->controls.names();
    while (in.remaining_bytes() > 0 && host.steps() < kMaxSteps && !host.menuRequested()) {
        const auto wait = in.ConsumeIntegral<std::uint8_t>();
        for (int i = 0; i < wait && host.steps() < kMaxSteps && !host.menuRequested(); ++i) host.step();
        if (host.menuRequested()) break;
        const std::string& name = names[in.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
        std::optional<int> arg;
        if (in.ConsumeBool()) arg = in.ConsumeIntegral<int>();
        host.game()->controls.invoke(name, arg);
    }
    if (!host.menuRequested()) chaos.check(*host.game(), scheduler.now());
    FUZZ_CHECK(figures.nonFinite == 0);
    FUZZ_CHECK(figures.malformed == 0);
    return 0;
}
