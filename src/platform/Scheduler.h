#pragma once
#include <cstdint>
#include <functional>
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
    double now() const { return static_cast<double>(now_) / 1e6; }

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

    // Drops the whole schedule (a scene load).
    void clear();

    std::size_t pending() const { return heap_.size(); }

private:
    struct Entry {
        Micros due;
        std::uint64_t seq;
        Micros period;  // 0 for a one-shot call
        // Boxed so that a running callback stays put while it schedules more
        // or drops the schedule.
        std::unique_ptr<Callback> cb;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    void push(Entry e);

    Micros now_ = 0;
    float speed_ = 1.0f;
    double realCarry_ = 0.0;  // game microseconds not yet whole
    std::uint64_t seq_ = 0;
    std::vector<Entry> heap_;
    std::uint64_t generation_ = 0;
};

}  // namespace ulvaro
