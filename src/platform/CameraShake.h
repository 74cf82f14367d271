#pragma once
#include <memory>
#include <vector>

namespace ulvaro {

// Camera shakes started by the game; the view turns them into an offset.
class CameraShake {
public:
    struct Instance {
        float magnitude;
        float roughness;
        float fadeIn;     // seconds until full strength
        double startedAt; // game seconds
    };
    Instance* StartShake(float magnitude, float roughness, float fadeIn, double now) {
        shakes_.push_back(std::make_unique<Instance>(Instance{magnitude, roughness, fadeIn, now}));
        return shakes_.back().get();
    }
    const std::vector<std::unique_ptr<Instance>>& shakes() const { return shakes_; }

private:
    std::vector<std::unique_ptr<Instance>> shakes_;
};

}  // namespace ulvaro
