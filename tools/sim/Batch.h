#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "Chaos.h"
#include "platform/Content.h"
#include "platform/PreferenceStore.h"
#include "platform/Scheduler.h"

namespace ulvaro::sim {

// What a batch plays: `count` calls of one mode with one policy.
struct BatchPlan {
    int mode = 0;  // 0 career, 1 death, 2 random
    std::optional<int> course;
    long long count = 1;
    std::uint64_t seed = 1;
    std::string policy = "none";  // none, protocol or chaos
    std::uint64_t maxSteps = 0;   // host frames a call may last
    unsigned jobs = 1;            // threads for calls that do not share a store
    // Every call on the one store, one after another, as a player's file
    // sees them. Career calls always share the store (money, course, the
    // tutorial); random and death calls do when they go into a real file.
    bool oneStore = false;
};

// What the calls of a batch came to. Game time is summed in whole
// microseconds, so that the sum does not depend on the order of the calls.
struct BatchTotals {
    static constexpr std::array<const char*, 4> kOutcomes = {"died", "home", "hospital", "timeout"};
    int moneyStart = 0;  // of the store as the batch found it, set up for the mode
    long long calls = 0;
    std::array<long long, 4> outcomes{};
    Micros gameMicros = 0;
    // Changes of the store's counters, summed over the calls.
    long long saved = 0;
    long long killed = 0;
    long long money = 0;
    Chaos::Figures chaos;  // faults: the first ten in call order
    bool stoppedByStore = false;
};

// The random seed of call `index`: each call has its own random source, so
// that the calls of a batch may be played in any order, on any thread.
std::uint64_t callSeed(std::uint64_t batchSeed, long long index);

// Plays the batch on `store`, which holds the player's progress before it: a
// new player's gets the first-run values; the mode (and course) are written.
// With `oneStore` the calls write it in turn; otherwise each call plays on
// its own copy of it (left unchanged) on one of `jobs` threads, and the
// totals are the same for any number of threads. `done` counts the calls
// played so far; with `storeFailed` set (by the store's error handler) a
// batch on one store stops after the call that failed.
BatchTotals playBatch(const BatchPlan& plan, const Content& content, PreferenceStore& store,
                      std::atomic<long long>& done, const std::atomic<bool>* storeFailed = nullptr);

}  // namespace ulvaro::sim
