#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>

namespace ulvaro {

// r in [0, 1] with both ends reachable; integer ranges with the top excluded.
class Random {
public:
    virtual ~Random() = default;
    virtual float value() = 0;
    // Uniform float in [a, b).
    virtual float range(float a, float b) = 0;
    // Uniform integer in [a, b); a when b <= a.
    virtual int range(int a, int b) = 0;
};

// The 64-bit Mersenne twister: for a seed, the numbers of std::mt19937_64.
// A whole block is twisted without branches and tempered at once, so a draw
// is one load rather than a chain of shifts that the work after it waits for.
class Mt64 {
public:
    explicit Mt64(std::uint64_t seed);
    std::uint64_t operator()() {
        if (next_ == kN) refill();
        return out_[next_++];
    }

private:
    static constexpr std::size_t kN = 312;
    void refill();
    std::uint64_t state_[kN];
    std::uint64_t out_[kN];
    std::size_t next_ = kN;
};

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Starts the draws again from another seed: each call draws from its own.
    void reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_ = Mt64(seed);
    }
    float value() override;
    float range(float a, float b) override;
    int range(int a, int b) override;

private:
    std::uint64_t seed_;
    Mt64 engine_;
};

// Hands out queued numbers in order, then a fallback value, so that a test can
// hit an exact draw. Integer draws take a queued number v and give
// a + floor(v * (b - a)), clamped below b.
class ScriptedRandom final : public Random {
public:
    explicit ScriptedRandom(float fallback = 0.5f) : fallback_(fallback) {}
    void push(float v) { queue_.push_back(v); }
    void push(std::initializer_list<float> vs) { queue_.insert(queue_.end(), vs); }
    void setFallback(float v) { fallback_ = v; }
    std::size_t remaining() const { return queue_.size(); }
    std::size_t draws() const { return draws_; }
    void resetDraws() { draws_ = 0; }
    float value() override;
    float range(float a, float b) override;
    int range(int a, int b) override;

private:
    float next();
    std::deque<float> queue_;
    float fallback_;
    std::size_t draws_ = 0;
};

}  // namespace ulvaro
