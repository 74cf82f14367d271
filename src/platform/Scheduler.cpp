#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>

namespace ulvaro {

Micros toMicros(double seconds) {
    return static_cast<Micros>(std::llround(seconds * 1e6));
}

void Scheduler::setSpeed(float speed) {
    speed_ = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
}

void Scheduler::push(Micros due, Micros period, Callback cb) {
    std::size_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        callbacks_[slot] = std::move(cb);
    } else {
        slot = callbacks_.size();
        callbacks_.push_back(std::move(cb));
    }
    heap_.push_back(Entry{due, seq_++, period, slot});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
}

void Scheduler::repeat(double first, double period, Callback cb) {
    const Micros p = std::max<Micros>(toMicros(period), 1);
    push(now_ + std::max<Micros>(toMicros(first), 0), p, std::move(cb));
}

void Scheduler::after(double delay, Callback cb) {
    push(now_ + std::max<Micros>(toMicros(delay), 0), 0, std::move(cb));
}

void Scheduler::clear() {
    heap_.clear();
    callbacks_.clear();
    freeSlots_.clear();
    ++generation_;
}

void Scheduler::advance(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    if (speed_ <= 0) return;
    // Game microseconds still to run, fractional part carried between calls.
    double avail = realSeconds * static_cast<double>(speed_) * 1e6 + realCarry_;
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
        Entry e = heap_.back();
        heap_.pop_back();
        if (e.due > now_) {
            avail -= static_cast<double>(e.due - now_);
            now_ = e.due;
        }
        const float speedBefore = speed_;
        if (e.period > 0) {
            // Re-queue first with its original order, so ties keep scheduling order.
            heap_.push_back(Entry{e.due + e.period, e.seq, e.period, e.slot});
            std::push_heap(heap_.begin(), heap_.end(), Later{});
            Callback& cb = callbacks_[e.slot];
            cb();
        } else {
            Callback cb = std::move(callbacks_[e.slot]);
            callbacks_[e.slot] = nullptr;
            freeSlots_.push_back(e.slot);
            cb();
        }
        if (generation != generation_) return;  // the schedule was dropped
        if (speed_ != speedBefore && speed_ > 0) avail = avail / speedBefore * speed_;
    }
}

}  // namespace ulvaro
