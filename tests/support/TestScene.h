#pragma once
#include <memory>
#include <string>
#include <vector>

#include "flow/GameScene.h"
#include "support/FaultyStore.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"

namespace ulvaro::test {

// A game scene over a memory store (which a test may make fail), a scripted or seeded random source and a
// capturing log. Game time runs at speed 1 until a component stops it.
// By default "Mode" is set to a value that starts no mode, so the scene holds
// just the untreated patient; pass 0, 1 or 2 for a career, death or random call.
struct TestScene {
    static constexpr int kNoMode = 3;
    explicit TestScene(std::uint64_t seed = 1, bool scripted = false, int mode = kNoMode);

    // Runs game time forward (at the current speed) in 0.05 s steps.
    void run(double seconds);

    Scheduler scheduler;
    FaultyStore store;  // a memory store unless a test makes it fail
    CapturingSink sink;
    Log log{sink};
    SeededRandom seeded;
    ScriptedRandom scripted;
    Random* random;
    Content content;  // the English content of content/
    std::unique_ptr<GameScene> scene;
    // The condition operations applied to the patient, in order.
    std::vector<std::string> applied;
    CentralObject& c() { return scene->central; }
};

}  // namespace ulvaro::test
