// A cloud record of any values, at the edges of the range most of all, applied
// to a player's store; then a call played to its result and the menu after it.
// No stored counter may wrap round (the sanitizers stop at a signed overflow),
// the counters a call raises never fall, and the store still makes a record
// that loads back.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "FuzzContent.h"
#include "flow/SceneHost.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Log.h"

namespace {

using namespace ulvaro;

// Ten seconds of real time for the call and four for the menu.
constexpr std::uint64_t kCallSteps = 600;
constexpr std::uint64_t kMenuSteps = 240;

std::int32_t fieldValue(FuzzedDataProvider& in) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: return kMax - in.ConsumeIntegralInRange(0, 40);
        case 1: return kMin + in.ConsumeIntegralInRange(0, 40);
        case 2: return in.ConsumeIntegralInRange(-2, 10);  // levels, flags and courses
        default: return in.ConsumeIntegral<std::int32_t>();
    }
}

std::string anyRecord(FuzzedDataProvider& in) {
    std::string out;
    for (int pos = 0; pos < keys::kRecordFields; ++pos) {
        if (pos > 0) out += ' ';
        const keys::Definition* key = keys::atRecord(pos);
        if (!key)
            out += '1';
        else if (key->type == keys::Type::Text)
            out += in.ConsumeBool() ? "-" : "0:07";
        else
            out += std::to_string(fieldValue(in));
    }
    return out;
}

// Some steps, then one of the scene's controls with any whole number, while
// the host stays in the scene it started in.
void play(FuzzedDataProvider& in, SceneHost& host, std::uint64_t steps) {
    const int index = host.currentIndex();
    const std::uint64_t end = host.steps() + steps;
    auto inScene = [&] { return host.current() && host.currentIndex() == index && host.steps() < end; };
    while (inScene()) {
        const auto wait = in.ConsumeIntegralInRange(1, 30);
        for (int i = 0; i < wait && inScene(); ++i) host.step();
        if (!inScene() || in.remaining_bytes() == 0) continue;
        Scene& scene = *host.current();
        const auto names = scene.controls.names();
        const std::string& name = names[in.ConsumeIntegralInRange<std::size_t>(0, names.size() - 1)];
        std::optional<int> arg;
        if (in.ConsumeBool()) arg = in.ConsumeIntegral<int>();
        scene.controls.invoke(name, arg);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    MemoryStore store;
    firstRunInitialisation(store);
    NullSink sink;
    Log log(sink);
    FUZZ_CHECK(record::apply(anyRecord(in), store, log));
    store.setInt(keys::Mode, in.ConsumeIntegralInRange(0, 2));
    if (in.ConsumeBool()) store.setInt(keys::Career, 1);

    Scheduler scheduler;
    SeededRandom random(in.ConsumeIntegral<std::uint32_t>());
    SceneHost host(Services{scheduler, random, log, store, nullptr, &fuzz::english()});
    const char* raised[] = {keys::Day, keys::PlaingGame, keys::Saved, keys::Killed, keys::RandomSaved,
                            keys::DeathKilled};
    std::int32_t before[std::size(raised)];
    for (std::size_t i = 0; i < std::size(raised); ++i) before[i] = store.getInt(raised[i]);
    host.loadNow(1);
    host.endAtGame = true;  // the menu's way to a second call ends the input

    play(in, host, kCallSteps);
    // Whatever the controls did, the call goes to its result and is paid.
    if (GameScene* g = host.game()) {
        for (const char* control : {"unPause", "ChooseHome", "Diagnos", "FinalResult", "ToMenu"})
            g->controls.invoke(control);
        host.step();
    }
    for (std::size_t i = 0; i < std::size(raised); ++i) FUZZ_CHECK(store.getInt(raised[i]) >= before[i]);

    if (host.menu()) play(in, host, kMenuSteps);
    std::string why;
    FUZZ_CHECK(record::parse(record::build(store), why).has_value());
    return 0;
}
