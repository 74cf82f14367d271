#include "platform/Scheduler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <utility>

namespace ulvaro {

namespace {
// A table is worth it for a handful of ticks on a short common cycle.
constexpr std::size_t kMaxTableCalls = 64;  // one bit each in a slot's mask
constexpr Micros kMaxCycleSlots = 4096;
}  // namespace

// The tabulated repeats: their calls in scheduling order and, for each slot
// of their common cycle, the mask of those due in it. Slot k lies at
// base + k x unit; call i is due in the slots congruent to its first one
// modulo its period, from its first one on.
struct Scheduler::Table {
    std::vector<Callback> calls;  // never resized: a running call stays put
    DirectCalls* direct = nullptr;  // makes the same calls, when the scene gave one
    std::vector<std::uint64_t> cycle;
    std::vector<std::pair<Micros, std::size_t>> starts;  // (first slot, call), in slot order
    Micros base = 0;
    Micros unit = 1;
    Micros slot = -1;       // the slot at tableDue_
    std::size_t pos = 0;    // slot modulo the cycle
    std::size_t nextStart = 0;
    std::uint64_t started = 0;  // calls whose first slot has come
    std::uint64_t pending = 0;  // calls of the current slot not yet run
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

Micros toMicros(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    return static_cast<Micros>(std::llround(std::clamp(seconds, -1e12, 1e12) * 1e6));
}

void Scheduler::setSpeed(float speed) {
    const float v = std::isfinite(speed) && speed > 0 ? speed : 0.0f;
    if (v != speed_) ++changes_;
    speed_ = v;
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

std::size_t Scheduler::pending() const { return dues_.size() + (table_ ? table_->calls.size() : 0); }

bool Scheduler::callsDirectly() const { return table_ && table_->direct; }

std::vector<std::pair<Micros, Micros>> Scheduler::schedule() const {
    std::vector<std::pair<Micros, Micros>> out;
    out.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) out.emplace_back(dues_[i] - now_, entries_[i].period);
    return out;
}

void Scheduler::tabulate(DirectCalls* direct) {
    if (table_ || running_ > 0 || entries_.empty() || entries_.size() > kMaxTableCalls) return;
    if (std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.period <= 0; })) return;
    const Micros base = *std::min_element(dues_.begin(), dues_.end());
    Micros unit = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) unit = std::gcd(std::gcd(unit, entries_[i].period), dues_[i] - base);
    Micros cycle = 1;
    for (const Entry& e : entries_) {
        cycle = std::lcm(cycle, e.period / unit);
        if (cycle > kMaxCycleSlots) return;
    }

    auto t = std::make_unique<Table>();
    t->direct = direct;
    t->base = base;
    t->unit = unit;
    t->cycle.assign(static_cast<std::size_t>(cycle), 0);
    t->calls.reserve(entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Micros first = (dues_[i] - base) / unit, every = entries_[i].period / unit;
        for (Micros s = first % every; s < cycle; s += every) t->cycle[static_cast<std::size_t>(s)] |= 1ULL << i;
        t->starts.emplace_back(first, i);
        t->calls.push_back(std::move(*entries_[i].cb));
    }
    std::stable_sort(t->starts.begin(), t->starts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    t->pos = t->cycle.size() - 1;  // the first step goes to slot 0
    entries_.clear();
    dues_.clear();
    next_ = kNever;
    table_ = std::move(t);
    nextTableSlot();
}

[[gnu::always_inline]] inline void Scheduler::nextTableSlot() {
    Table& t = *table_;
    if (t.nextStart == t.starts.size()) {  // every call has started: the cycle alone decides
        Micros k = t.slot;
        std::uint64_t due = 0;
        do {
            ++k;
            t.pos = t.pos + 1 == t.cycle.size() ? 0 : t.pos + 1;
            due = t.cycle[t.pos];
        } while (due == 0);
        t.slot = k;
        t.pending = due;
        tableDue_ = t.base + k * t.unit;
        return;
    }
    for (Micros k = t.slot + 1;; ++k) {
        t.pos = t.pos + 1 == t.cycle.size() ? 0 : t.pos + 1;
        while (t.nextStart < t.starts.size() && t.starts[t.nextStart].first <= k)
            t.started |= 1ULL << t.starts[t.nextStart++].second;
        if (const std::uint64_t due = t.cycle[t.pos] & t.started) {
            t.slot = k;
            t.pending = due;
            tableDue_ = t.base + k * t.unit;
            return;
        }
    }
}

void Scheduler::clear() {
    if (running_ > 0) {
        dropped_.insert(dropped_.end(), std::make_move_iterator(entries_.begin()),
                        std::make_move_iterator(entries_.end()));
        if (table_) droppedTables_.push_back(std::move(table_));
        droppedAny_ = true;
    } else {
        dropped_.clear();
    }
    table_.reset();
    tableDue_ = kNever;
    entries_.clear();
    dues_.clear();
    next_ = kNever;
    ++generation_;
    ++changes_;
    setNow(0);
    realCarry_ = 0;
}

void Scheduler::advance(double realSeconds) {
    if (!(realSeconds > 0 && realSeconds <= std::numeric_limits<double>::max() && speed_ > 0) || running_ > 0) return;
    const Step& step = stepOf(realSeconds);
    const Micros end = now_ + step.whole;
    // Most frames of the main loop have nothing due: the clock moves and that is all.
    if (nextDue() > end) {
        if (step.whole > 0) setNow(end);
        realCarry_ = step.carry;
        return;
    }
    runDue(Span{step.avail, now_, end, step.carry});
}

std::uint64_t Scheduler::advanceIdle(double realSeconds, std::uint64_t frames) {
    if (running_ > 0) return 0;
    if (!(realSeconds > 0 && realSeconds <= std::numeric_limits<double>::max() && speed_ > 0)) return frames;
    const Micros due = nextDue();
    Micros now = now_;
    std::uint64_t k = 0;
    while (k < frames) {
        // The answer the next advance would take; a miss leaves the frame to advance() itself.
        const Step& s = steps_[stepNext_];
        if (!(s.real == realSeconds && s.speed == speed_ && s.carryIn == realCarry_) || due <= now + s.whole) break;
        now += s.whole;
        realCarry_ = s.carry;
        stepLast_ = stepNext_;
        stepNext_ = s.next;
        ++k;
    }
    if (now != now_) setNow(now);
    return k;
}

const Scheduler::Step& Scheduler::learnStep(double real) {
    std::uint8_t i = 0;
    while (i < kSteps && !(steps_[i].real == real && steps_[i].speed == speed_ && steps_[i].carryIn == realCarry_)) ++i;
    if (i == kSteps) {
        i = stepFill_;
        stepFill_ = static_cast<std::uint8_t>((stepFill_ + 1) % kSteps);
        Step& s = steps_[i];
        s.real = real;
        s.speed = speed_;
        s.carryIn = realCarry_;
        s.avail = snapped(real * static_cast<double>(speed_) * 1e6 + realCarry_);
        s.whole = static_cast<Micros>(s.avail);  // never negative, so dropping the fraction is its floor
        s.carry = s.avail - static_cast<double>(s.whole);
        s.next = i;
    }
    steps_[stepLast_].next = i;
    stepLast_ = i;
    stepNext_ = steps_[i].next;
    return steps_[i];
}

// The rest of the stretch at the new speed. The game microseconds left are
// exact: whole ones taken from `avail` leave its fraction as it was.
void Scheduler::rescale(Span& span, float before) const {
    const double left = span.avail - static_cast<double>(now_ - span.start);
    span.avail = snapped(left / static_cast<double>(before) * static_cast<double>(speed_));
    span.start = now_;
    const auto whole = static_cast<Micros>(span.avail);
    span.end = now_ + whole;
    span.carry = span.avail - static_cast<double>(whole);
}

[[gnu::always_inline]] inline bool Scheduler::runTable(Span& span, std::uint64_t generation) {
    Table& t = *table_;
    Callback* const calls = t.calls.data();  // the table never grows
    std::uint64_t seen = changes_;
    float speed = speed_;
    std::uint64_t due = t.pending;
    for (;;) {
        if (t.direct) {
            due = t.direct->run(due, *this, seen);
        } else {
            const auto i = static_cast<std::size_t>(std::countr_zero(due));
            due &= due - 1;
            calls[i]();
        }
        if (changes_ != seen) {
            if (generation != generation_) return false;  // the schedule was dropped
            t.pending = due;
            // A pause holds back the rest of the instant; one in its last call finds the instant done.
            if (!(speed_ > 0)) {
                if (due == 0) nextTableSlot();
                return true;
            }
            if (speed_ != speed) {
                rescale(span, speed);
                speed = speed_;
            }
            seen = changes_;
        }
        if (due == 0) {
            nextTableSlot();
            return true;
        }
    }
}

void Scheduler::runDue(Span span) {
    struct Running {
        Scheduler& s;
        explicit Running(Scheduler& sc) : s(sc) { ++s.running_; }
        ~Running() {
            if (--s.running_ == 0 && s.droppedAny_) {
                s.dropped_.clear();
                s.droppedTables_.clear();
                s.droppedAny_ = false;
            }
        }
    } running(*this);
    realCarry_ = 0;  // a stop keeps no fraction
    const std::uint64_t generation = generation_;
    // The usual stretch: instants of the table's direct calls alone, none of
    // which changes the course of the advance.
    if (table_ && table_->direct) {
        Table& t = *table_;
        DirectCalls& direct = *t.direct;
        while (tableDue_ <= span.end && tableDue_ < next_) {
            setNow(tableDue_);
            const std::uint64_t seen = changes_;
            const float before = speed_;
            const std::uint64_t left = direct.run(t.pending, *this, seen);
            if (changes_ != seen) {
                if (generation != generation_) return;  // the schedule was dropped
                t.pending = left;
                if (left == 0) nextTableSlot();
                if (!(speed_ > 0)) return;  // a pause holds back the rest of the instant
                if (speed_ != before) rescale(span, before);
                break;  // the rest the long way
            }
            nextTableSlot();
        }
        if (speed_ > 0 && nextDue() > span.end) {
            if (span.end > now_) setNow(span.end);
            realCarry_ = span.carry;
            return;
        }
    }
    while (speed_ > 0) {
        const Micros due = nextDue();
        if (due > span.end) {
            if (span.end > now_) setNow(span.end);
            realCarry_ = span.carry;
            return;
        }
        if (due > now_) setNow(due);
        // The table's calls were scheduled before every entry: at a shared
        // instant they come first, and a pause in one of them holds back the
        // rest of the instant, the entries too.
        if (tableDue_ == now_ && (!runTable(span, generation) || !(speed_ > 0))) return;
        if (next_ == now_ && !runEntries(span, generation)) return;
    }
}

bool Scheduler::runEntries(Span& span, std::uint64_t generation) {
    // Every entry due now, in scheduling order; one scheduled meanwhile for
    // now comes last, and a repeat keeps its first place. The pass finds the
    // next due time on the way; one cut short leaves `next_` at now, so the
    // next pass finishes the instant.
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
            const Micros next = dues_[i] += e.period;
            later = std::min(later, next);
            ++i;
            (*e.cb)();  // `e` may move as the callback schedules more; its box stays
        } else {
            const Entry once = std::move(e);
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            dues_.erase(dues_.begin() + static_cast<std::ptrdiff_t>(i));
            (*once.cb)();
        }
        if (generation != generation_) return false;  // the schedule was dropped
        if (speed_ != speedBefore) {
            if (!(speed_ > 0)) return false;
            rescale(span, speedBefore);
        }
    }
    next_ = later;
    return true;
}

}  // namespace ulvaro
