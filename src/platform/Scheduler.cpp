#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace ulvaro {

namespace {
// Real-time steps such as 1/60 s are not whole microseconds; a sum that lands
// within this of a whole microsecond is taken as whole, so the sums never drift.
constexpr double kSnap = 1e-6;

double snapped(double micros) {
    const double r = std::round(micros);
    return std::fabs(micros - r) < kSnap ? r : micros;
}
}  // namespace

Micros toMicros(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<Micros>(std::llround(std::clamp(seconds, -1e12, 1e12) * 1e6));
}

void Scheduler::setSpeed(float speed) {
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

void Scheduler::push(Entry e) {
    heap_.push_back(std::move(e));
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::repeat(double first, double period, Callback cb) {
    const Micros p = std::max<Micros>(toMicros(period), 1);
    push(Entry{now_ + std::max<Micros>(toMicros(first), 0), seq_++, p, std::make_unique<Callback>(std::move(cb))});
}

void Scheduler::after(double delay, Callback cb) {
    push(Entry{now_ + std::max<Micros>(toMicros(delay), 0), seq_++, 0, std::make_unique<Callback>(std::move(cb))});
}

void Scheduler::clear() {
    heap_.clear();
    ++generation_;
}

void Scheduler::advance(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    if (speed_ <= 0) return;
    // Game microseconds still to run, the fractional part carried between calls.
    double avail = snapped(realSeconds * static_cast<double>(speed_) * 1e6 + realCarry_);
    realCarry_ = 0;
    const std::uint64_t generation = generation_;
    while (speed_ > 0) {
        if (heap_.empty() || static_cast<double>(heap_.front().due - now_) > avail) {
            const double whole = std::floor(avail);
            now_ += static_cast<Micros>(whole);
            realCarry_ = avail - whole;
            return;
        }
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = std::move(heap_.back());
        heap_.pop_back();
        if (e.due > now_) {
            avail -= static_cast<double>(e.due - now_);
            now_ = e.due;
        }
        const float speedBefore = speed_;
        (*e.cb)();
        if (generation != generation_) return;  // the schedule was dropped
        if (e.period > 0) {
            // Keeps its first sequence number, so ties stay in scheduling order.
            e.due += e.period;
            push(std::move(e));
        }
        if (speed_ != speedBefore && speed_ > 0)
            avail = snapped(avail / static_cast<double>(speedBefore) * static_cast<double>(speed_));
    }
}

}  // namespace ulvaro
