/*
 * Turns blocks of 64-bit words into floats and bounded integers, or replays queued numbers through
 * the same interface. The generator rewrites its whole state in place once its output block is
 * used up. A seeded draw consumes one word, except an integer draw over an empty range, which
 * consumes none.
 */
#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace ulvaro {

namespace {
constexpr std::uint64_t kSteps = 1u << 24;  // float resolution in [0, 1]
}

Mt64::Mt64(std::uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < kN; ++i)
        state_[i] = 6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
}

void Mt64::refill() {
    constexpr std::size_t kM = 156;
    constexpr std::uint64_t kUpper = ~0ULL << 31, kLower = ~kUpper, kA = 0xB5026F5AA96619E9ULL;
    // The matrix A is added where the low bit is set, without a branch: the
    // bit is as random as the numbers, a branch on it mispredicts every other time.
    auto twist = [](std::uint64_t hi, std::uint64_t lo, std::uint64_t far) {
        const std::uint64_t y = (hi & kUpper) | (lo & kLower);
        // 0 - (y & 1) is all ones for an odd y and zero for an even one, so it masks kA in or out.
        return far ^ (y >> 1) ^ (kA & (0 - (y & 1)));
    };
    for (std::size_t k = 0; k < kN - kM; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + kM]);
    // The far index has wrapped round to words already renewed by the first loop, so these loops
    // must run in this order.
    for (std::size_t k = kN - kM; k < kN - 1; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + kM - kN]);
    state_[kN - 1] = twist(state_[kN - 1], state_[0], state_[kM - 1]);
    for (std::size_t k = 0; k < kN; ++k) {
        std::uint64_t z = state_[k];
        z ^= (z >> 29) & 0x5555555555555555ULL;
        z ^= (z << 17) & 0x71D67FFFEDA60000ULL;
        z ^= (z << 37) & 0xFFF7EEE000000000ULL;
        out_[k] = z ^ (z >> 43);
    }
    next_ = 0;
}

SeededRandom::SeededRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}

float SeededRandom::value() {
    // kSteps + 1 equally likely values, 0 and 1 included.
    return static_cast<float>(engine_() % (kSteps + 1)) / static_cast<float>(kSteps);
}

float SeededRandom::range(float a, float b) {
    // The top 24 bits fit a float exactly, so u stays below 1.
    const float u = static_cast<float>(engine_() >> 40) / static_cast<float>(kSteps);
    const float v = a + (b - a) * u;
    // Rounding can still lift v to b; such a draw becomes a to keep the top excluded.
    return v < b || !(b > a) ? v : a;
}

int SeededRandom::range(int a, int b) {
    if (b <= a) return a;
    // Widened first, since b - a can overflow an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    return static_cast<int>(a + static_cast<std::int64_t>(engine_() % span));
}

float ScriptedRandom::next() {
    ++draws_;
    if (queue_.empty()) return fallback_;
    const float v = queue_.front();
    queue_.pop_front();
    return v;
}

float ScriptedRandom::value() { return next(); }

float ScriptedRandom::range(float a, float b) { return a + (b - a) * next(); }

int ScriptedRandom::range(int a, int b) {
    if (b <= a) {
        // An empty range still uses up a queued number.
        next();
        return a;
    }
    const double v = std::floor(static_cast<double>(next()) * (static_cast<double>(b) - a));
    // A queued 1 on range(0, 4) gives 4, clamped to 3.
    return static_cast<int>(std::clamp<double>(a + v, a, b - 1));
}

}  // namespace ulvaro
