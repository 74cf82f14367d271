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
    void advance(double realSeconds);

    // A scene load: drops the whole schedule and starts game time again at 0,
    // so that every time stamp of the new scene counts from its start.
    void clear();

    // Calls waiting; a repeat counts also while its call runs.
    std::size_t pending() const { return dues_.size(); }

private:
    struct Entry {
        Micros period;  // 0 for a one-shot call
        // Boxed so that a running callback stays put while it schedules more
        // or drops the schedule.
        std::unique_ptr<Callback> cb;
    };
    void add(Micros delay, Micros period, Callback cb);
    void runFor(double realSeconds);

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
    static constexpr Micros kNever = std::numeric_limits<Micros>::max();
    Micros next_ = kNever;  // no call is due before this
    // A schedule dropped by one of its own callbacks, kept until it returns.
    std::vector<Entry> dropped_;
    int running_ = 0;  // advances on the stack
    std::uint64_t generation_ = 0;
};

}  // namespace ulvaro
