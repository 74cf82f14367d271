/*
 * Plays a batch of simulated calls and sums up what they came to. After the store is prepared, the
 * calls either run in turn on that store or are dealt out to threads through an atomic counter,
 * each call on its own overlay of a snapshot. A call's random seed depends only on the batch seed
 * and its index, and its results are added as whole numbers, so the totals do not depend on which
 * thread played it. Fault texts travel with their call's index and are put in order after the
 * threads have joined.
 */
#include "Batch.h"

#include <algorithm>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "CallRun.h"
#include "flow/SceneHost.h"
#include "persistence/StoreKeys.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace ulvaro::sim {

namespace {

// splitmix64's finaliser: neighbouring indices give unrelated seeds.
std::uint64_t mix(std::uint64_t z) {
    // The addition keeps 0 from mapping to 0, which the shifts and multiplications alone would do.
    // Every step can be inverted in 64-bit wrapping arithmetic, so two different inputs never give
    // the same result.
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A call's own store: the batch's progress read through, the call's writes
// kept apart, so that calls on other threads never see each other.
class CallStore final : public PreferenceStore {
public:
    // Keeps a reference, not a copy: the base map has to outlive the store and stay unchanged
    // while several threads read it.
    explicit CallStore(const std::map<std::string, Value>& base) : base_(base) {}

    // A missing key and a value of another type both read as 0; getString gives an empty string in
    // the same cases.
    std::int32_t getInt(const std::string& key) const override {
        const Value* v = find(key);
        const auto* i = v ? std::get_if<std::int32_t>(v) : nullptr;
        return i ? *i : 0;
    }
    std::string getString(const std::string& key) const override {
        const Value* v = find(key);
        const auto* s = v ? std::get_if<std::string>(v) : nullptr;
        return s ? *s : std::string();
    }
    void setInt(const std::string& key, std::int32_t v) override { own_[key] = v; }
    void setString(const std::string& key, const std::string& v) override { own_[key] = v; }
    Presence presence(const std::string& key) const override {
        return find(key) ? Presence::Present : Presence::Absent;
    }
    // Hides the base instead of changing it, since other calls still read it. Keys written
    // afterwards are visible again through own_.
    void deleteAll() override {
        own_.clear();
        cleared_ = true;
    }
    // The writes last only as long as this object, so there is nothing to save.
    void save() override {}
    bool writeAll(const std::vector<Write>& batch) override {
        for (const Write& w : batch) own_[w.key] = w.value;
        return true;
    }
    std::map<std::string, Value> all() const override {
        // The call's own writes go in second so that they replace base values under the same key.
        std::map<std::string, Value> out = cleared_ ? std::map<std::string, Value>() : base_;
        for (const auto& [k, v] : own_) out[k] = v;
        return out;
    }
    bool ok() const override { return true; }

private:
    // The call's own value wins over the base. With 50 in the base and 70 written by the call, a
    // lookup gives 70; after deleteAll it gives nullptr, and getInt turns that into 0.
    const Value* find(const std::string& key) const {
        if (auto it = own_.find(key); it != own_.end()) return &it->second;
        if (cleared_) return nullptr;
        auto it = base_.find(key);
        return it == base_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Value>& base_;
    std::map<std::string, Value> own_;
    bool cleared_ = false;
};

// The chaos player presses controls through the same per-frame hook as the other policies.
struct ChaosPolicy final : Policy {
    // nextLook keeps its default of one frame, so this player is asked before each frame.
    explicit ChaosPolicy(Chaos& c) : chaos(c) {}
    Chaos& chaos;
    void onStep(SceneHost& host) override { chaos.onStep(host); }
};

struct Counters {
    long long saved, killed, money;
};

// Deaths are the sum of two stored counters; the first is widened before the addition so that the
// sum cannot overflow an int.
Counters countersOf(const PreferenceStore& s) {
    return {s.getInt(keys::Saved), static_cast<long long>(s.getInt(keys::Killed)) + s.getInt(keys::DeathKilled),
            s.getInt(keys::Money)};
}

// Plays call `index` on `store` and adds what it came to into `totals`.
void playCall(const BatchPlan& plan, const Content& content, PreferenceStore& store, long long index,
              BatchTotals& totals) {
    // The store may already hold earlier progress, so only the difference between the counters
    // before and after belongs to this call.
    const Counters before = countersOf(store);
    Scheduler scheduler;
    const std::uint64_t seed = callSeed(plan.seed, index);
    SeededRandom rng(seed);
    NullSink sink;
    Log log(sink);
    SceneHost host(Services{scheduler, rng, log, store, nullptr, &content});
    host.endAtMenu = true;
    std::unique_ptr<Policy> policy;
    std::optional<Chaos> chaos;
    // An unknown name gives a null policy, which runCall accepts by letting the frames run with
    // nobody acting. The chaos player is made further down because it needs the loaded scene.
    if (plan.policy != "chaos") policy = makePolicy(plan.policy);
    ConditionLog conditions;
    // Has to come before loadNow: the log hooks into scenes as they are built and would miss the
    // first patient otherwise.
    conditions.listen(host);
    host.loadNow(1);
    if (plan.policy == "chaos") {
        // The seed is altered so that the presses do not draw the same random sequence as the
        // game. Attaching follows the load, since it reads the control names from the scene.
        chaos.emplace(seed ^ 0x9E3779B97F4A7C15ULL, totals.chaos);
        chaos->attach(host);
        policy = std::make_unique<ChaosPolicy>(*chaos);
    }
    const CallEnd end = runCall(host, conditions, plan.maxSteps, policy.get(), false);
    const Counters after = countersOf(store);
    ++totals.calls;
    for (std::size_t k = 0; k < BatchTotals::kOutcomes.size(); ++k)
        if (end.outcome == BatchTotals::kOutcomes[k]) ++totals.outcomes[k];
    totals.gameMicros += end.gameMicros;
    totals.saved += after.saved - before.saved;
    totals.killed += after.killed - before.killed;
    totals.money += after.money - before.money;
}

// Leaves out the fault texts, moneyStart and stoppedByStore. playBatch merges the texts itself,
// because they must end up in call order.
void add(BatchTotals& into, const BatchTotals& t) {
    into.calls += t.calls;
    for (std::size_t k = 0; k < into.outcomes.size(); ++k) into.outcomes[k] += t.outcomes[k];
    into.gameMicros += t.gameMicros;
    into.saved += t.saved;
    into.killed += t.killed;
    into.money += t.money;
    into.chaos.calls += t.chaos.calls;
    into.chaos.controls += t.chaos.controls;
    into.chaos.checks += t.chaos.checks;
    into.chaos.nonFinite += t.chaos.nonFinite;
    into.chaos.malformed += t.chaos.malformed;
}

// Chaos keeps as many texts at most, so the lists of single calls are long enough to build the
// batch's first ten.
constexpr std::size_t kKeptFaults = 10;

}  // namespace

std::uint64_t callSeed(std::uint64_t batchSeed, long long index) {
    // The index is mixed before it meets the batch seed. With a plain exclusive or, batch 1 with
    // call 0 and batch 0 with call 1 would both give mix(1) and play the same call.
    return mix(batchSeed ^ mix(static_cast<std::uint64_t>(index)));
}

BatchTotals playBatch(const BatchPlan& plan, const Content& content, PreferenceStore& store,
                      std::atomic<long long>& done, const std::atomic<bool>* storeFailed) {
    BatchTotals totals;
    prepareStore(store);
    // Written after the preparation, so the plan's mode stands whatever the first-run values are.
    store.setInt(keys::Mode, plan.mode);
    if (plan.course) store.setInt(keys::Course, *plan.course);
    totals.moneyStart = store.getInt(keys::Money);
    if (plan.oneStore) {
        for (long long i = 0; i < plan.count; ++i) {
            playCall(plan, content, store, i, totals);
            ++done;
            // Looked at after the call has been added, so the totals include the call during which
            // the store failed.
            if (storeFailed && *storeFailed) {
                totals.stoppedByStore = true;
                break;
            }
        }
        return totals;
    }

    // Each worker takes the next call not yet taken; the faults of a call are
    // kept with its index, so that the report lists them in call order.
    const std::map<std::string, PreferenceStore::Value> base = store.all();
    // Each thread writes only to its own Worker, so the sums need no lock; the threads share just
    // the two atomic counters and data they read.
    struct Worker {
        BatchTotals totals;
        std::vector<std::pair<long long, std::vector<std::string>>> faults;
    };
    // Threads beyond the number of calls would find no work: 8 jobs for 3 calls give 3 threads.
    const unsigned jobs = static_cast<unsigned>(std::clamp<long long>(plan.jobs, 1, plan.count));
    std::vector<Worker> workers(jobs);
    std::atomic<long long> next{0};
    auto work = [&](Worker& w) {
        // The atomic increment hands out each index once. Each worker also draws one index past
        // the end before it stops, so 3 calls on 2 workers leave next at 5.
        for (long long i = next++; i < plan.count; i = next++) {
            CallStore own(base);
            // Separate totals for each call let its faults be stored under its index before the
            // figures are added to the worker's.
            BatchTotals one;
            playCall(plan, content, own, i, one);
            if (!one.chaos.faults.empty()) w.faults.emplace_back(i, std::move(one.chaos.faults));
            add(w.totals, one);
            ++done;
        }
    };
    std::vector<std::thread> threads;
    // The vector already has its full size, so the references stay valid. This thread plays as
    // worker 0, and one job therefore starts no extra thread.
    for (unsigned j = 1; j < jobs; ++j) threads.emplace_back(work, std::ref(workers[j]));
    work(workers[0]);
    // The workers' results may be read only after every thread has finished.
    for (std::thread& t : threads) t.join();

    std::vector<std::pair<long long, std::vector<std::string>>> faults;
    for (Worker& w : workers) {
        add(totals, w.totals);
        for (auto& f : w.faults) faults.push_back(std::move(f));
    }
    std::sort(faults.begin(), faults.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // With 6 texts from call 2 and 7 from call 5, the report keeps all 6 and the first 4 of the
    // others.
    for (const auto& [index, list] : faults)
        for (const std::string& f : list)
            if (totals.chaos.faults.size() < kKeptFaults) totals.chaos.faults.push_back(f);
    return totals;
}

}  // namespace ulvaro::sim
