#pragma once
// A player's call as a script of controls for `ulvaro-sim call`, drawn from
// a seed: for tests that need many calls unlike each other.
#include <random>
#include <span>
#include <string>

namespace ulvaro::test {

struct PlayerScript {
    std::span<const char* const> pool;  // the controls drawn from
    int count = 0;                      // how many
    double gapLeast = 0, gapMost = 2;   // seconds between two of them
    double decideAfter = 40;            // seconds after the last one until the result
};

// The call of seed n: resumed, `count` controls of the pool at rising
// moments, the speed, and after `decideAfter` the result and back to base.
inline std::string playerScript(int n, const PlayerScript& p) {
    std::mt19937 gen(static_cast<unsigned>(n));
    std::uniform_int_distribution<std::size_t> pick(0, p.pool.size() - 1);
    std::uniform_real_distribution<double> gap(p.gapLeast, p.gapMost);
    std::string s = "0.4 unPause\n";
    double t = 0.5;
    for (int i = 0; i < p.count; ++i) {
        t += gap(gen);
        s += std::to_string(t) + " " + p.pool[pick(gen)] + "\n";
    }
    const double end = t + p.decideAfter;
    return s + std::to_string(t + 1) + " Speed\n" + std::to_string(end) + " FinalResult\n" +
           std::to_string(end + 0.5) + " ToFinalResult\n" + std::to_string(end + 1) + " ToMenu\n";
}

}  // namespace ulvaro::test
