#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ulvaro {

namespace {
// Real-time steps such as 1/60 s are not whole microseconds; a sum that lands
// within this of a whole microsecond is taken as whole, so the sums never drift.
constexpr double kSnap = 1e-6;
// One advance runs at most this many game microseconds (some 30,000 years),
// so that its whole microseconds always fit a Micros.
constexpr double kMaxAdvance = 1e18;

// `micros` is never negative. Truncating micros + 0.5 finds the whole number
// nearest to it whenever one lies within kSnap.
double snapped(double micros) {
    if (!(micros < kMaxAdvance)) return kMaxAdvance;
    const double r = static_cast<double>(static_cast<Micros>(micros + 0.5));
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

void Scheduler::add(Micros delay, Micros period, Callback cb) {
    const Micros due = now_ + std::max<Micros>(delay, 0);
    entries_.push_back(Entry{period, std::make_unique<Callback>(std::move(cb))});
    dues_.push_back(due);
    next_ = std::min(next_, due);
}

void Scheduler::repeat(double first, double period, Callback cb) {
    add(toMicros(first), std::max<Micros>(toMicros(period), 1), std::move(cb));
}

void Scheduler::after(double delay, Callback cb) { add(toMicros(delay), 0, std::move(cb)); }

void Scheduler::clear() {
    if (running_ > 0)
        dropped_.insert(dropped_.end(), std::make_move_iterator(entries_.begin()),
                        std::make_move_iterator(entries_.end()));
    else
        dropped_.clear();
    entries_.clear();
    dues_.clear();
    next_ = kNever;
    ++generation_;
    setNow(0);
    realCarry_ = 0;
}

void Scheduler::advance(double realSeconds) {
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    if (speed_ <= 0) return;
    {
        struct Running {
            int& depth;
            explicit Running(int& d) : depth(d) { ++depth; }
            ~Running() { --depth; }
        } running(running_);
        runFor(realSeconds);
    }
    if (running_ == 0) dropped_.clear();
}

void Scheduler::runFor(double realSeconds) {
    // Game microseconds still to run, the fractional part carried between calls.
    double avail = snapped(realSeconds * static_cast<double>(speed_) * 1e6 + realCarry_);
    realCarry_ = 0;
    const std::uint64_t generation = generation_;
    while (speed_ > 0) {
        if (dues_.empty() || static_cast<double>(next_ - now_) > avail) {
            // Never negative, so dropping the fraction is its floor.
            const double whole = static_cast<double>(static_cast<Micros>(avail));
            if (whole > 0) setNow(now_ + static_cast<Micros>(whole));
            realCarry_ = avail - whole;
            return;
        }
        if (next_ > now_) {
            avail -= static_cast<double>(next_ - now_);
            setNow(next_);
        }
        // Every call due now, in scheduling order; one scheduled meanwhile for
        // now comes last, and a repeat keeps its first place. The pass finds
        // the next due time on the way; one cut short leaves `next_` at now,
        // so the next pass finishes the instant.
        Micros later = kNever;
        std::size_t i = 0;
        for (;;) {
            const std::size_t n = dues_.size();
            const Micros* dues = dues_.data();
            while (i < n && dues[i] != now_) later = std::min(later, dues[i++]);
            if (i == n) break;
            Entry& e = entries_[i];
            const float speedBefore = speed_;
            if (e.period > 0) {
                const Micros due = dues_[i] += e.period;
                later = std::min(later, due);
                ++i;
                (*e.cb)();  // `e` may move as the callback schedules more; its box stays
            } else {
                const Entry once = std::move(e);
                entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                dues_.erase(dues_.begin() + static_cast<std::ptrdiff_t>(i));
                (*once.cb)();
            }
            if (generation != generation_) return;  // the schedule was dropped
            if (speed_ != speedBefore) {
                if (!(speed_ > 0)) break;
                avail = snapped(avail / static_cast<double>(speedBefore) * static_cast<double>(speed_));
            }
        }
        if (i == dues_.size()) next_ = later;
    }
}

}  // namespace ulvaro
