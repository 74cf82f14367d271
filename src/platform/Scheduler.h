#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace ulvaro {

// Game time in whole microseconds, so that 0.05 s periods never drift.
using Micros = std::int64_t;

Micros toMicros(double seconds);

// Repeating ticks and delayed calls on game time. Game time runs at
// real time x speed; speed 0 stops it. Nothing is ever cancelled: a tick
// ends only when game time stops or the scene (and its schedule) goes.
class Scheduler {
public:
    using Callback = std::function<void()>;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    Micros nowMicros() const { return now_; }
    double now() const { return nowSeconds_; }

    void setSpeed(float speed);
    float speed() const { return speed_; }

    // First call `first` seconds from now, then every `period` seconds.
    void repeat(double first, double period, Callback cb);
    // One call `delay` seconds from now.
    void after(double delay, Callback cb);

    // Move game time by realSeconds x speed, running every callback that
    // falls due, in time order; ties run in the order they were scheduled.
    // A callback may schedule more or change the speed; the rest of the
    // advance honours it.
    void advance(double realSeconds) {
        // Most frames of the main loop have nothing due: the clock moves and that is all.
        if (realSeconds > 0 && realSeconds <= std::numeric_limits<double>::max() && speed_ > 0) {
            const double avail = snapped(realSeconds * static_cast<double>(speed_) * 1e6 + realCarry_);
            if (static_cast<double>(nextDue() - now_) > avail) {
                moveClock(avail);
                return;
            }
            runDue(avail);
        }
    }

    // The repeats scheduled so far (a scene's start ticks) run from one table
    // from now on: each instant knows which of them are due without a search.
    // What runs when, and in which order, stays exactly as it was. Does
    // nothing when the schedule holds a one-shot call or periods with no
    // short common cycle.
    void tabulate();

    // Drops the whole schedule (a scene load).
    void clear();

    // Calls waiting; a repeat counts also while its call runs.
    std::size_t pending() const;

private:
    struct Entry {
        Micros period;  // 0 for a one-shot call
        // Boxed so that a running callback stays put while it schedules more
        // or drops the schedule.
        std::unique_ptr<Callback> cb;
    };
    struct Table;
    static constexpr Micros kNever = std::numeric_limits<Micros>::max();

    // `micros` is never negative; a sum within a millionth of a whole
    // microsecond is taken as whole, so 1/60 s steps never drift.
    static double snapped(double micros) {
        constexpr double kMaxAdvance = 1e18;  // some 30,000 years, so the whole microseconds fit a Micros
        if (!(micros < kMaxAdvance)) return kMaxAdvance;
        const double r = static_cast<double>(static_cast<Micros>(micros + 0.5));
        const double d = micros - r;
        return (d < 0 ? -d : d) < 1e-6 ? r : micros;
    }
    Micros nextDue() const { return next_ < tableDue_ ? next_ : tableDue_; }
    void moveClock(double avail) {
        // Never negative, so dropping the fraction is its floor.
        const auto whole = static_cast<Micros>(avail);
        if (whole > 0) setNow(now_ + whole);
        realCarry_ = avail - static_cast<double>(whole);
    }
    void add(Micros delay, Micros period, Callback cb);
    void runDue(double avail);
    // Run the calls still due now from the table, or from the entries; false
    // when the schedule was dropped (or, for the entries, time stopped).
    bool runTable(double& avail, std::uint64_t generation);
    bool runEntries(double& avail, std::uint64_t generation);
    void nextTableSlot();

    void setNow(Micros now) {
        now_ = now;
        nowSeconds_ = static_cast<double>(now) / 1e6;  // read on every trail point: worked out once
    }

    Micros now_ = 0;
    double nowSeconds_ = 0.0;
    float speed_ = 1.0f;
    double realCarry_ = 0.0;  // game microseconds not yet whole
    // In scheduling order, which is the order of calls due at one instant.
    // Due times apart from the rest, so that the pass over them stays tight.
    std::vector<Micros> dues_;
    std::vector<Entry> entries_;
    Micros next_ = kNever;  // none of `entries_` is due before this
    // The tabulated repeats, scheduled before every entry: at an instant they run first.
    std::unique_ptr<Table> table_;
    Micros tableDue_ = kNever;  // the table's next instant (or the one it is in)
    // A schedule dropped by one of its own callbacks, kept until it returns.
    std::vector<Entry> dropped_;
    std::vector<std::unique_ptr<Table>> droppedTables_;
    int running_ = 0;  // advances on the stack
    std::uint64_t generation_ = 0;
    // Counts speed changes, drops and advances begun: one look after each
    // call tells whether the rest of the instant must look again.
    std::uint64_t changes_ = 0;
};

}  // namespace ulvaro
