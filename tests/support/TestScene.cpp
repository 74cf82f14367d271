#include "support/TestScene.h"

namespace ulvaro::test {

TestScene::TestScene(std::uint64_t seed, bool useScripted)
    : seeded(seed), random(useScripted ? static_cast<Random*>(&scripted) : &seeded) {
    scene = buildGameScene(Services{scheduler, *random, log, store, nullptr});
}

void TestScene::run(double seconds) {
    const int steps = static_cast<int>(seconds / 0.05 + 0.5);
    for (int i = 0; i < steps; ++i) scheduler.advance(0.05);
}

}  // namespace ulvaro::test
