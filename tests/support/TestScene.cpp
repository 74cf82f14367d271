/*
 * Builds a whole game scene on the test's own services and steps its clock.
 */
#include "support/TestScene.h"

#include <stdexcept>

#include "cases/Sostoyaniya.h"
#include "persistence/StoreKeys.h"

namespace ulvaro::test {

TestScene::TestScene(std::uint64_t seed, bool useScripted, int mode)
    : seeded(seed), random(useScripted ? static_cast<Random*>(&scripted) : &seeded) {
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) throw std::runtime_error(*err);
    // Must come before the scene is built, so the scene starts with this mode; it also counts as
    // write 1 of the store.
    store.setInt(keys::Mode, mode);
    scene = buildGameScene(Services{scheduler, *random, log, store, nullptr, &content}, [this](GameScene& s) {
        s.central.sostoyaniya->OnCondition = [this](const char* op) { applied.emplace_back(op); };
    });
    scripted.resetDraws();  // tests count the draws of what they do, not of the scene's start
}

void TestScene::run(double seconds) {
    // Adding 0.5 rounds to the nearest whole step, so 1.0 s gives 20 steps even if the quotient
    // lands just under 20.
    const int steps = static_cast<int>(seconds / 0.05 + 0.5);
    for (int i = 0; i < steps; ++i) scheduler.advance(0.05);
}

}  // namespace ulvaro::test
