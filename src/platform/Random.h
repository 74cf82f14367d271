#pragma once
#include <cstdint>
#include <deque>
#include <random>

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

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Starts the draws again from another seed: each call draws from its own.
    void reseed(std::uint64_t seed) {
        seed_ = seed;
        engine_.seed(seed);
    }
    float value() override;
    float range(float a, float b) override;
    int range(int a, int b) override;

private:
    std::uint64_t seed_;
    std::mt19937_64 engine_;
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
