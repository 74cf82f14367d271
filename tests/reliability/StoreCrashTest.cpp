// The game killed at random moments while it writes its progress: nothing it
// was told had landed may be lost, the file must stay sound, and the batch of
// a cloud load lands whole or not at all.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "menu/Shop.h"
#include "Batch.h"
#include "flow/CallRecorder.h"
#include "flow/Replay.h"
#include "flow/SceneHost.h"
#include "persistence/ProgressStore.h"
#include "persistence/SaveRecord.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Script.h"
#include "platform/SqliteStore.h"
#include "platform/TestTempDir.h"

namespace ulvaro {
namespace {

using test::TempDir;

// About 20 kills per test in CI; ULVARO_CRASH_ROUNDS=200 (or more) for the long run.
int rounds() {
    const char* env = std::getenv("ULVARO_CRASH_ROUNDS");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : 20;
}

// Run after the game has reopened the file, as a tool beside it would.
std::string integrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string out;
    char* err = nullptr;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* o, int n, char** vals, char**) {
            for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += vals[i] ? vals[i] : "NULL";
            return 0;
        },
        &out, &err);
    if (err) out += std::string("error: ") + err;
    sqlite3_free(err);
    sqlite3_close(db);
    return out;
}

using Ack = std::function<void(int)>;

// Forks a writer that runs `work(ack)` until killed; `ack(n)` reports an
// acknowledged write through a pipe. Kills it after `delay` and returns what it
// acknowledged. The child leaves through _exit only: no test state unwinds there.
// With `untilDead` the writer kills itself; it is waited for (up to `delay`).
std::vector<int> runAndKill(std::chrono::microseconds delay, const std::function<void(const Ack&)>& work,
                            bool untilDead = false) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        ::close(fds[0]);
        try {
            work([&](int n) {
                if (::write(fds[1], &n, sizeof n) != sizeof n) ::_exit(4);
            });
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(5);
    }
    ::close(fds[1]);
    int status = 0;
    if (untilDead) {
        const auto end = std::chrono::steady_clock::now() + delay;
        while (::waitpid(child, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!untilDead || !WIFSIGNALED(status)) {
        if (!untilDead) std::this_thread::sleep_for(delay);
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    std::vector<int> acked;
    int v;
    while (::read(fds[0], &v, sizeof v) == sizeof v) acked.push_back(v);
    ::close(fds[0]);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);
    return acked;
}

// Kill moments spread from "still opening the file" to "deep in the writes".
std::chrono::microseconds killDelay(std::mt19937& gen) {
    std::uniform_real_distribution<double> logDelay(std::log(200.0), std::log(60000.0));
    return std::chrono::microseconds(static_cast<long>(std::exp(logDelay(gen))));
}

void printFigures(const char* what, int kills, std::size_t acknowledged, int lost, const char* unit = "writes") {
    std::printf("%s: %d kills, %zu acknowledged %s, %d lost\n", what, kills, acknowledged, unit, lost);
    ::testing::Test::RecordProperty("kills", kills);
    ::testing::Test::RecordProperty("acknowledged", static_cast<int>(acknowledged));
    ::testing::Test::RecordProperty("lost", lost);
}

// Single keys, texts and small batches, as the shops and the call result write them.
TEST(StoreCrash, KilledWriterKeepsEveryAcknowledgedWrite) {
    TempDir dir;
    std::mt19937 gen(20261223);
    std::filesystem::path file;
    std::vector<int> acknowledged;  // of the current file
    int next = 0, kills = 0, lost = 0;
    std::size_t acknowledgedTotal = 0;
    for (int round = 0; round < rounds(); ++round) {
        // Every tenth round starts a new player's file, so kills also land while it is created.
        if (round % 10 == 0) {
            file = dir / ("progress" + std::to_string(round) + ".db");
            acknowledged.clear();
        }
        const int first = next;
        const auto acked = runAndKill(killDelay(gen), [first, &file](const Ack& ack) {
            SqliteStore s(file);
            for (int i = first;; ++i) {
                const std::string key = "k" + std::to_string(i);
                switch (i % 3) {
                    case 0:
                        s.setInt(key, i);
                        s.setInt(keys::Money, i);
                        break;
                    case 1:
                        s.setString(key, "t" + std::to_string(i));
                        s.setInt(keys::Money, i);
                        break;
                    default:
                        s.writeAll({{key, i}, {keys::Money, i}, {keys::DeathRecord, "t" + std::to_string(i)}});
                }
                if (!s.ok()) ::_exit(3);
                ack(i);
            }
        });
        ++kills;
        acknowledged.insert(acknowledged.end(), acked.begin(), acked.end());
        acknowledgedTotal += acked.size();
        if (!acked.empty()) next = acked.back() + 1;
        if (!std::filesystem::exists(file)) {
            ASSERT_TRUE(acked.empty()) << "round " << round << ": the file is gone";
            continue;
        }

        // The game opens the file as the kill left it; the check comes after.
        std::optional<SqliteStore> s;
        ASSERT_NO_THROW(s.emplace(file)) << "round " << round;
        for (int i : acknowledged) {
            const std::string key = "k" + std::to_string(i);
            const bool kept = i % 3 == 1 ? s->getString(key) == "t" + std::to_string(i) : s->getInt(key) == i;
            if (!kept) ++lost;
            EXPECT_TRUE(kept) << "round " << round << ": acknowledged write " << key << " is lost";
        }
        if (!acked.empty()) {
            EXPECT_GE(s->getInt(keys::Money), acked.back()) << "round " << round;
        }
        s.reset();
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;
    }
    printFigures("store crash test", kills, acknowledgedTotal, lost);
    EXPECT_GT(acknowledgedTotal, 0u);
}

// The cloud load writes every record key in one batch; a kill in the middle
// must leave either the whole old progress or the whole new one.
TEST(StoreCrash, KilledCloudLoadLandsWholeOrNotAtAll) {
    TempDir dir;
    const auto file = dir / "progress.db";
    // Load g carries g in every field of the record (the death record as a
    // clock text of g seconds).
    auto loadBatch = [](int generation) {
        std::vector<PreferenceStore::Write> batch;
        for (const keys::Definition& d : keys::table()) {
            if (d.record == keys::kNoRecord) continue;
            if (d.type == keys::Type::Integer) {
                batch.push_back({d.name, generation});
            } else {
                const int s = generation % 60;
                batch.push_back({d.name, std::to_string(generation / 60 % 10000) + (s < 10 ? ":0" : ":") +
                                             std::to_string(s)});
            }
        }
        return batch;
    };
    const std::size_t keysInBatch = loadBatch(0).size();
    ASSERT_GT(keysInBatch, 40u);
    { SqliteStore(file).writeAll(loadBatch(0)); }

    std::mt19937 gen(51);
    int generation = 0, kills = 0, lost = 0, torn = 0;
    std::size_t acknowledgedTotal = 0;
    for (int round = 0; round < rounds(); ++round) {
        const int first = generation + 1;
        const auto acked = runAndKill(killDelay(gen), [&loadBatch, first, &file](const Ack& ack) {
            SqliteStore s(file);
            NullSink sink;
            Log log(sink);
            for (int g = first;; ++g) {
                MemoryStore values;
                values.writeAll(loadBatch(g));
                // The record as the cloud holds it, applied as a cloud load applies it.
                if (!record::apply(record::build(values), s, log)) ::_exit(3);
                ack(g);
            }
        });
        ++kills;
        acknowledgedTotal += acked.size();

        std::optional<SqliteStore> s;
        ASSERT_NO_THROW(s.emplace(file)) << "round " << round;
        const int found = s->getInt(keys::Money);
        const auto stored = s->all();
        s.reset();
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;
        for (const auto& w : loadBatch(found)) {
            const auto it = stored.find(w.key);
            const bool same = it != stored.end() && it->second == w.value;
            if (!same) ++torn;
            EXPECT_TRUE(same) << "round " << round << ": " << w.key << " is not of load " << found;
        }
        // The landed load is the last acknowledged one or the one after it (done, not yet told).
        const int lastAcked = acked.empty() ? generation : acked.back();
        if (found < lastAcked) ++lost;
        EXPECT_GE(found, lastAcked) << "round " << round;
        EXPECT_LE(found, lastAcked + 1) << "round " << round;
        generation = found;
    }
    printFigures("cloud load crash test", kills, acknowledgedTotal, lost + torn);
    EXPECT_GT(acknowledgedTotal, 0u);
}

// Call n of the history, long enough to spread over many pages of the file.
CallRow historyCall(int n) {
    CallRow r;
    r.date = "2026-12-24T10:00:00+01:00";
    r.mode = n % 3;
    r.seed = static_cast<std::uint64_t>(n);
    r.content = "crash test";
    r.conditions = "Infarct";
    r.outcome = "hospital";
    r.result = 1;
    r.moneyBefore = n;
    r.moneyAfter = n + 85;
    r.gameSeconds = n;
    r.steps = n;
    for (int line = 0; line < 800; ++line) r.controls += std::to_string(line * n) + " Push\n";
    r.start = "speed 1\n";
    r.debrief = "call " + std::to_string(n);
    r.samples.assign(static_cast<std::size_t>(6000 + n % 97), static_cast<char>(n));
    return r;
}

// The game killed while it keeps finished calls (each with its long control
// log, the oldest dropped beyond the newest 25): every call it was told was
// kept is there whole unless a newer one pushed it out, and no call is ever
// there in part.
TEST(StoreCrash, KilledHistoryWriteLeavesEachCallWholeOrAbsent) {
    TempDir dir;
    const auto file = dir / "progress.db";
    constexpr int kKeep = 25;
    std::mt19937 gen(16);
    int next = 1, kills = 0, lost = 0, torn = 0;
    std::size_t acknowledgedTotal = 0;
    std::vector<int> acknowledged;
    for (int round = 0; round < rounds(); ++round) {
        const int first = next;
        const auto acked = runAndKill(killDelay(gen), [first, &file](const Ack& ack) {
            SqliteStore s(file);
            for (int n = first;; ++n) {
                CallRow row = historyCall(n);
                if (!s.keepCall(row, kKeep)) ::_exit(3);
                ack(n);
            }
        });
        ++kills;
        acknowledgedTotal += acked.size();
        acknowledged.insert(acknowledged.end(), acked.begin(), acked.end());

        std::optional<SqliteStore> s;
        ASSERT_NO_THROW(s.emplace(file)) << "round " << round;
        const std::vector<CallRow> kept = s->calls(0, 1000);
        EXPECT_LE(kept.size(), static_cast<std::size_t>(kKeep)) << "round " << round;
        int newest = next - 1;
        for (const CallRow& head : kept) {
            const std::optional<CallRow> row = s->call(head.id);
            ASSERT_TRUE(row) << "round " << round;
            const CallRow want = historyCall(static_cast<int>(row->seed));
            const bool whole = row->controls == want.controls && row->samples == want.samples &&
                               row->debrief == want.debrief && row->moneyAfter == want.moneyAfter;
            if (!whole) ++torn;
            EXPECT_TRUE(whole) << "round " << round << ": call " << row->seed << " is torn";
            newest = std::max(newest, static_cast<int>(row->seed));
        }
        // Every acknowledged call among the newest kept is there.
        for (int n : acknowledged) {
            if (n <= newest - kKeep) continue;
            const bool there = std::any_of(kept.begin(), kept.end(), [n](const CallRow& r) {
                return r.seed == static_cast<std::uint64_t>(n);
            });
            if (!there) ++lost;
            EXPECT_TRUE(there) << "round " << round << ": acknowledged call " << n << " is lost";
        }
        s.reset();
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;
        next = newest + 1;
    }
    printFigures("history crash test", kills, acknowledgedTotal, lost + torn);
    EXPECT_GT(acknowledgedTotal, 0u);
}

// The progress file under a call's end, killed at one of its writes, just
// before or just after it (or at any moment, when `at` is 0).
class KilledAt final : public PreferenceStore, public CallHistory {
public:
    KilledAt(SqliteStore& s, int at, bool after, const Ack& ack) : s_(s), at_(at), after_(after), ack_(ack) {}

    std::int32_t getInt(const std::string& key) const override { return s_.getInt(key); }
    std::string getString(const std::string& key) const override { return s_.getString(key); }
    void setInt(const std::string& key, std::int32_t v) override {
        write([&] { s_.setInt(key, v); return true; });
    }
    void setString(const std::string& key, const std::string& v) override {
        write([&] { s_.setString(key, v); return true; });
    }
    Presence presence(const std::string& key) const override { return s_.presence(key); }
    void deleteAll() override {
        write([&] { s_.deleteAll(); return true; });
    }
    void save() override {}
    bool writeAll(const std::vector<Write>& batch) override {
        return write([&] { return s_.writeAll(batch); });
    }
    std::map<std::string, Value> all() const override { return s_.all(); }
    bool ok() const override { return s_.ok(); }

    bool keepCall(CallRow& row, std::int64_t keep, const std::vector<Write>& progress = {}) override {
        return write([&] { return s_.keepCall(row, keep, progress); });
    }
    bool completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) override {
        return write([&] { return s_.completeCall(id, steps, controls); });
    }
    std::vector<CallRow> calls(std::int64_t offset, std::int64_t count) const override {
        return s_.calls(offset, count);
    }
    std::vector<CallRow> listing(std::int64_t offset, std::int64_t count) const override {
        return s_.listing(offset, count);
    }
    std::optional<CallRow> call(std::int64_t id) const override { return s_.call(id); }
    std::int64_t callCount() const override { return s_.callCount(); }
    std::vector<CallGroup> callGroups() const override { return s_.callGroups(); }

private:
    template <class F>
    bool write(F f) {
        ++n_;
        if (n_ == at_ && !after_) ::raise(SIGKILL);
        const bool r = f();
        if (!s_.ok()) ::_exit(3);
        ack_(n_);
        if (n_ == at_ && after_) ::raise(SIGKILL);
        return r;
    }

    SqliteStore& s_;
    int at_;
    bool after_;
    const Ack& ack_;
    int n_ = 0;
};

// Career calls played one after another, as a player plays them: the patient
// treated and named at home, paid, and back to base.
[[noreturn]] void playCalls(const std::filesystem::path& file, int killAt, bool after, const Ack& ack) {
    Content content;
    if (loadContent(ULVARO_CONTENT_DIR, "en", content)) ::_exit(6);
    SqliteStore disk(file);
    KilledAt store(disk, killAt, after, ack);
    NullSink sink;
    Log log(sink);
    std::vector<ScriptLine> script;
    if (parseScript("0.1 unPause\n0.2 Stenocardiya\n0.3 show VenoznDostup\n0.4 show Nitro\n1.5 ChooseHome\n"
                    "1.6 ChooseState 7\n1.7 Diagnos\n2.0 ToMenu\n",
                    "call", script))
        ::_exit(7);
    for (std::uint64_t n = 1;; ++n) {
        Scheduler scheduler;
        SeededRandom random(n);
        CallRecorder recorder(CallRecorder::Setup{&store, &random, [n] { return n; },
                                                  [] { return std::string("2027-01-03T10:00:00+00:00"); }, "crash"});
        SceneHost host(Services{scheduler, random, log, store, nullptr, &content});
        host.endAtMenu = true;
        host.recorder = &recorder;
        host.setScript(script);
        store.setInt(keys::Mode, 0);
        host.loadNow(1);
        while (host.game() && host.steps() < 600) host.step();
        if (!host.menuRequested()) ::_exit(8);
    }
}

// The game killed at each write of a call's end (the call begun, its pay with
// its row, its way out) and at random moments: each kept call stands with its
// pay (the money and the saved patients are exactly those of the kept calls)
// and plays again as it was kept; no paid call is missing.
TEST(StoreCrash, KilledAtEachStepOfACallsEndKeepsTheRowAndThePayTogether) {
    TempDir dir;
    Content content;
    ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, "en", content).has_value());
    std::mt19937 gen(3);
    int kills = 0, torn = 0;
    std::size_t acknowledged = 0;
    // Each call writes five times: the mode, its start, its pay with its row, the way out and its row completed.
    constexpr int kWritesPerCall = 5;
    std::vector<std::pair<int, bool>> moments;
    for (int at = 1; at <= 3 * kWritesPerCall; ++at) moments.insert(moments.end(), {{at, false}, {at, true}});
    for (int r = 0; r < rounds(); ++r) moments.push_back({0, false});
    int round = 0;
    for (const auto& [at, after] : moments) {
        SCOPED_TRACE("kill at write " + std::to_string(at) + (after ? ", after it" : ", before it"));
        const auto file = dir / ("calls" + std::to_string(round++) + ".db");
        {
            SqliteStore s(file);
            firstRunInitialisation(s);
            s.setInt(keys::Career, 1);
        }
        const auto delay = at ? std::chrono::microseconds(20000000) : killDelay(gen) * 4;
        const auto acked = runAndKill(
            delay, [&, at = at, after = after](const Ack& ack) { playCalls(file, at, after, ack); }, at != 0);
        ++kills;
        acknowledged += acked.size();
        ASSERT_EQ(integrityCheck(file), "ok");
        SqliteStore s(file);
        const std::vector<CallRow> kept = s.calls(0, 1000);
        std::int64_t paid = 0, saved = 0;
        for (const CallRow& head : kept) {
            const std::optional<CallRow> row = s.call(head.id);
            ASSERT_TRUE(row);
            paid += row->moneyAfter - row->moneyBefore;
            saved += row->result > 0;
            const std::optional<CallRecord> call = fromRow(*row);
            ASSERT_TRUE(call) << "call " << head.id << " cannot be read";
            Replay replay(*call, content);
            const bool same = sameCall(replay.runToEnd(), *call);
            if (!same) ++torn;
            EXPECT_TRUE(same) << "call " << head.id << " does not replay as kept";
        }
        const bool together = s.getInt(keys::Money) == 5 + paid && s.getInt(keys::Saved) == saved;
        if (!together) ++torn;
        EXPECT_TRUE(together) << kept.size() << " calls kept, money " << s.getInt(keys::Money) << ", saved "
                              << s.getInt(keys::Saved);
        // A call is paid at its third write: every pay acknowledged is kept.
        const auto pays = std::count_if(acked.begin(), acked.end(), [](int n) { return n % kWritesPerCall == 3; });
        EXPECT_GE(static_cast<long>(kept.size()), static_cast<long>(pays));
        if (at) {
            EXPECT_EQ(static_cast<int>(acked.size()), after ? at : at - 1);
        }
    }
    printFigures("call's end crash test", kills, acknowledged, torn);
}

// Another program that takes the file's write lock on and off, for a
// millisecond or two at a time, until it is killed.
pid_t startRival(const std::filesystem::path& file, unsigned seed) {
    const pid_t rival = ::fork();
    if (rival != 0) return rival;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> micros(0, 2000);
    for (;;) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
            sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            std::this_thread::sleep_for(std::chrono::microseconds(micros(gen)));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
        std::this_thread::sleep_for(std::chrono::microseconds(micros(gen)));
    }
}

// Purchases while another program fights for the file's lock, the game killed
// at random moments: the bought level and the money land together or not at
// all, and no purchase the game was told had landed is lost. The game opens
// the file anew for every few purchases, as a player starts it again; when the
// rival holds the file, the opening gives up after its wait and is tried again.
TEST(StoreCrash, PurchasesUnderACompetingLockLandWholeOrNotAtAll) {
    TempDir dir;
    const auto file = dir / "progress.db";
    constexpr int kMoney = 1000000;
    { SqliteStore(file).writeAll({{keys::Money, kMoney}, {keys::IVL, 0}}); }

    std::mt19937 gen(12);
    int kills = 0, lost = 0, torn = 0, level = 0, refused = 0;
    std::size_t acknowledgedTotal = 0;
    for (int round = 0; round < rounds(); ++round) {
        const pid_t rival = startRival(file, static_cast<unsigned>(gen()));
        ASSERT_GT(rival, 0);
        const auto acked = runAndKill(killDelay(gen), [&file](const Ack& ack) {
            for (;;) {
                try {
                    SqliteStore s(file, std::chrono::milliseconds(5));
                    for (int n = 0; n < 3; ++n) {
                        const int next = s.getInt(keys::IVL) + 1;
                        if (!purchase(s, nullptr, keys::IVL, next, 1)) ::_exit(3);
                        ack(next);
                    }
                } catch (const StoreError&) {
                    ack(-1);  // the rival had the file
                }
            }
        });
        ::kill(rival, SIGKILL);
        ::waitpid(rival, nullptr, 0);
        ++kills;
        std::vector<int> bought;
        for (int a : acked) {
            if (a < 0)
                ++refused;
            else
                bought.push_back(a);
        }
        acknowledgedTotal += bought.size();

        std::optional<SqliteStore> s;
        ASSERT_NO_THROW(s.emplace(file)) << "round " << round;
        const int found = s->getInt(keys::IVL);
        const int money = s->getInt(keys::Money);
        s.reset();
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;
        if (money + found != kMoney) ++torn;
        EXPECT_EQ(money + found, kMoney) << "round " << round << ": level " << found << " with money " << money;
        const int lastAcked = bought.empty() ? level : bought.back();
        if (found < lastAcked) ++lost;
        EXPECT_GE(found, lastAcked) << "round " << round;
        EXPECT_LE(found, lastAcked + 1) << "round " << round;
        level = found;
    }
    printFigures("purchases under a competing lock", kills, acknowledgedTotal, lost + torn);
    std::printf("purchases under a competing lock: %d openings refused while the rival held the file\n", refused);
    ::testing::Test::RecordProperty("refused", refused);
    EXPECT_GT(acknowledgedTotal, 0u);
}

// The store as it stands after each of its writes, with the calls the batch
// had finished by then: the killed batch played once more in memory.
class RecordingStore final : public PreferenceStore {
public:
    RecordingStore(const std::map<std::string, Value>& start, const std::atomic<long long>& done) : done_(done) {
        for (const auto& [k, v] : start) inner_.writeAll({{k, v}});
        record();
    }
    struct State {
        std::map<std::string, Value> values;
        long long callsDone;
    };
    std::vector<State> states;

    std::int32_t getInt(const std::string& key) const override { return inner_.getInt(key); }
    std::string getString(const std::string& key) const override { return inner_.getString(key); }
    void setInt(const std::string& key, std::int32_t v) override {
        inner_.setInt(key, v);
        record();
    }
    void setString(const std::string& key, const std::string& v) override {
        inner_.setString(key, v);
        record();
    }
    Presence presence(const std::string& key) const override { return inner_.presence(key); }
    bool ok() const override { return true; }
    void deleteAll() override {
        inner_.deleteAll();
        record();
    }
    void save() override {}
    bool writeAll(const std::vector<Write>& batch) override {
        inner_.writeAll(batch);
        record();
        return true;
    }
    std::map<std::string, Value> all() const override { return inner_.all(); }

private:
    void record() { states.push_back({inner_.all(), done_}); }
    MemoryStore inner_;
    const std::atomic<long long>& done_;
};

// A career batch playing into a real progress file, killed at random
// moments: the file must be sound and stand exactly as the batch left it
// after one of its writes, no earlier than the last call it had finished.
TEST(StoreCrash, KilledBatchLeavesTheFileAsOneOfItsWritesLeftIt) {
    TempDir dir;
    Content content;
    ASSERT_FALSE(loadContent(ULVARO_CONTENT_DIR, "en", content).has_value());
    sim::BatchPlan plan;
    plan.mode = 0;
    plan.count = 1000000;  // more than any round lives to play
    plan.maxSteps = 900 * 60;
    plan.oneStore = true;
    std::mt19937 gen(1224);
    std::filesystem::path file;
    int kills = 0, lost = 0;
    std::size_t acknowledged = 0;
    for (int round = 0; round < rounds(); ++round) {
        // Every fifth round starts a new player's file, so kills also land while it is set up.
        if (round % 5 == 0) file = dir / ("batch" + std::to_string(round) + ".db");
        std::map<std::string, PreferenceStore::Value> start;
        if (std::filesystem::exists(file)) start = SqliteStore(file).all();
        plan.seed = static_cast<std::uint64_t>(round) + 1;

        const auto acked = runAndKill(killDelay(gen), [&](const Ack& ack) {
            SqliteStore s(file);
            std::atomic<long long> done{0};
            std::atomic<bool> finished{false};
            std::thread player([&] {
                sim::playBatch(plan, content, s, done);
                finished = true;
            });
            // A call is told once all its writes have returned, so have landed.
            for (long long told = 0; !finished;) {
                if (const long long n = done; n > told) {
                    told = n;
                    ack(static_cast<int>(n));
                }
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            player.join();
        });
        ++kills;
        const long long calls = acked.empty() ? 0 : acked.back();
        acknowledged += static_cast<std::size_t>(calls);
        if (!std::filesystem::exists(file)) {
            ASSERT_EQ(calls, 0) << "round " << round << ": the file is gone";
            continue;
        }
        std::map<std::string, PreferenceStore::Value> found;
        ASSERT_NO_THROW(found = SqliteStore(file).all()) << "round " << round;
        ASSERT_EQ(integrityCheck(file), "ok") << "round " << round;

        // The same batch in memory, past the last call told: the writer may have
        // finished more calls than its teller thread could report before the
        // kill (a loaded machine starves that thread), so the replay reaches
        // further until it meets the file. The calls are seeded by their
        // number, so a longer replay begins as the shorter one did.
        bool same = false;
        for (long long extra = 3; !same && extra <= 3 * 256; extra *= 4) {
            std::atomic<long long> done{0};
            RecordingStore replay(start, done);
            sim::BatchPlan again = plan;
            again.count = calls + extra;
            sim::playBatch(again, content, replay, done);
            // Every write of the told calls is in the file: it stands after the last of them or later.
            std::size_t first = 0;
            for (std::size_t k = 0; k < replay.states.size(); ++k)
                if (replay.states[k].callsDone < calls) first = k;
            for (std::size_t k = first; k < replay.states.size() && !same; ++k)
                same = replay.states[k].values == found;
        }
        if (!same) ++lost;
        EXPECT_TRUE(same) << "round " << round << ": the file is not as the batch left it after any write since call "
                          << calls << " was told";
    }
    printFigures("batch crash test", kills, acknowledged, lost, "calls");
    EXPECT_GT(acknowledged, 0u);
}

}  // namespace
}  // namespace ulvaro
