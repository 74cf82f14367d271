#include "platform/Random.h"

#include <algorithm>
#include <cmath>

namespace ulvaro {

namespace {
constexpr std::uint64_t kSteps = 1u << 24;  // float resolution in [0, 1]
}

SeededRandom::SeededRandom(std::uint64_t seed) : seed_(seed), engine_(seed) {}

float SeededRandom::value() {
    // kSteps + 1 equally likely values, 0 and 1 included.
    return static_cast<float>(engine_() % (kSteps + 1)) / static_cast<float>(kSteps);
}

float SeededRandom::range(float a, float b) {
    const float u = static_cast<float>(engine_() >> 40) / static_cast<float>(kSteps);
    const float v = a + (b - a) * u;
    return v < b || !(b > a) ? v : a;
}

int SeededRandom::range(int a, int b) {
    if (b <= a) return a;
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
        next();
        return a;
    }
    const double v = std::floor(static_cast<double>(next()) * (static_cast<double>(b) - a));
    return static_cast<int>(std::clamp<double>(a + v, a, b - 1));
}

}  // namespace ulvaro
