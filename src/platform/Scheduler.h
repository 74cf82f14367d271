#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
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
    // An advance from inside one of its own callbacks does nothing.
    void advance(double realSeconds);

    // Advances `frames` times by realSeconds as long as nothing falls due in
    // an advance, exactly as those advances would, and returns how many it
    // made: the main loop's frames with nothing to run, in one go. At speed
    // 0 every frame is one with nothing to run.
    std::uint64_t advanceIdle(double realSeconds, std::uint64_t frames);

    // Makes a table's calls without the repeats' own callbacks: a scene that
    // knows its start ticks calls them directly, by their place in the table
    // (bit i for the i-th repeat scheduled).
    class DirectCalls {
    public:
        virtual ~DirectCalls() = default;
        // Runs the calls of `due` in order and stops after one that changed
        // the course of the advance (`changes()` is no longer `seen`);
        // returns the calls not run.
        virtual std::uint64_t run(std::uint64_t due, const Scheduler& s, std::uint64_t seen) = 0;
    };

    // The repeats scheduled so far (a scene's start ticks) run from one table
    // from now on: each instant knows which of them are due without a search.
    // What runs when, and in which order, stays exactly as it was. With
    // `direct`, which must make the very calls of those repeats, the table
    // calls through it. Does nothing when the schedule holds a one-shot call
    // or periods with no short common cycle, or inside a callback.
    void tabulate(DirectCalls* direct = nullptr);
    // The table calls through a scene's direct calls.
    bool callsDirectly() const;
    // The repeats waiting, in scheduling order: their next call in game
    // microseconds from now and their period (one-shot calls have period 0).
    std::vector<std::pair<Micros, Micros>> schedule() const;
    // Counts what changes the course of an advance: speed changes, drops.
    std::uint64_t changes() const { return changes_; }

    // A scene load: drops the whole schedule and starts game time again at 0,
    // so that every time stamp of the new scene counts from its start.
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

    // What one advance of `real` seconds at `speed`, with `carryIn` game
    // microseconds left over from the one before, comes to: the game
    // microseconds to run (avail), their whole part and the new fraction.
    // The main loop asks the same few questions over and over (1/60 s at one
    // speed cycles through three fractions), so the answers are kept in a
    // ring, each pointing to the one likely asked next: a frame then waits
    // for no arithmetic on the fraction the frame before it left.
    struct Step {
        double real = -1;  // no advance is of -1 s: an empty entry matches nothing
        float speed = 0;
        double carryIn = 0;
        double avail = 0;
        Micros whole = 0;
        double carry = 0;
        std::uint8_t next = 0;
    };
    static constexpr std::size_t kSteps = 8;
    const Step& stepOf(double real) {
        const std::uint8_t i = stepNext_;
        const Step& s = steps_[i];
        if (s.real == real && s.speed == speed_ && s.carryIn == realCarry_) {
            stepLast_ = i;
            stepNext_ = s.next;
            return s;
        }
        return learnStep(real);
    }
    const Step& learnStep(double real);

    // The stretch of game time one advance runs: up to `end`, whose
    // fraction left over is `carry`; `avail` game microseconds from `start`
    // (kept to rescale the rest on a change of speed).
    struct Span {
        double avail;
        Micros start;
        Micros end;
        double carry;
    };
    void rescale(Span& span, float before) const;

    void add(Micros delay, Micros period, Callback cb);
    void runDue(Span span);
    // Run the calls still due now from the table, or from the entries; false
    // when the schedule was dropped (or, for the entries, time stopped).
    bool runTable(Span& span, std::uint64_t generation);
    bool runEntries(Span& span, std::uint64_t generation);
    void nextTableSlot();

    void setNow(Micros now) {
        now_ = now;
        nowSeconds_ = static_cast<double>(now) / 1e6;  // read on every trail point: worked out once
    }

    Micros now_ = 0;
    double nowSeconds_ = 0.0;
    float speed_ = 1.0f;
    double realCarry_ = 0.0;  // game microseconds not yet whole
    Step steps_[kSteps];
    std::uint8_t stepNext_ = 0;  // the answer likely asked next
    std::uint8_t stepLast_ = 0;  // the answer given last
    std::uint8_t stepFill_ = 0;  // where a new answer goes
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
    bool droppedAny_ = false;
    int running_ = 0;  // an advance is running its callbacks
    std::uint64_t generation_ = 0;
    // Counts speed changes and drops: one look after each call tells whether
    // the rest of the instant must look again.
    std::uint64_t changes_ = 0;
};

}  // namespace ulvaro
