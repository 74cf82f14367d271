#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "flow/SceneHost.h"

namespace ulvaro {

// What a player does during a call: looks before a frame runs, and says when
// it looks next, so that the frames between run without anyone looking.
class Policy {
public:
    struct NextLook {
        std::uint64_t frames = 1;  // this frame and the ones after it
        bool orWhenStill = false;  // or sooner, after the frame in which game time stops
    };
    virtual ~Policy() = default;
    virtual void onStep(SceneHost& host) = 0;
    virtual NextLook nextLook(const SceneHost&) const { return {}; }
};

// Plays the game scene loaded in the host with `policy` (none: nobody acts)
// until it leaves for the menu or `maxSteps` frames have run. With
// `stopWhenIdle` the run also ends once the host's script is done and game
// time stands still (nobody is left to resume).
void playScene(SceneHost& host, std::uint64_t maxSteps, Policy* policy, bool stopWhenIdle);

// A plain, sensible medic: resumes the call, treats what the monitor and the
// case show with the equipment and drugs at hand, takes critical patients to
// hospital and leaves the others at home, names the patient's conditions and
// goes back to the menu.
class Protocol final : public Policy {
public:
    void onStep(SceneHost& host) override;
    // About four times a second of real time.
    NextLook nextLook(const SceneHost& host) const override;

private:
    void treat(GameScene& g, double now);
    void decide(GameScene& g, double now);
    void finish(GameScene& g);
    // Controls by their place in kActs: run once per call, or at most every
    // `period` seconds of game time.
    void once(GameScene& g, std::size_t control);
    void every(GameScene& g, std::size_t control, double period, double now);
    // The object at that place in kSeen exists and is shown.
    bool shown(GameScene& g, std::size_t what);

public:
    // The controls it runs once or now and then, the objects it looks at
    // (both listed in Protocol.cpp).
    static constexpr std::size_t kActCount = 28;
    static constexpr std::size_t kSeenCount = 22;

private:
    bool finished_ = false;
    double treatingSince_ = -1;
    std::array<bool, kActCount> given_{};
    std::array<std::optional<double>, kActCount> last_{};
    std::array<const SceneObject*, kSeenCount> seen_{};
};

}  // namespace ulvaro
