#include "platform/SceneObject.h"

#include "platform/Scheduler.h"

namespace ulvaro {

void SceneObject::SetActive(bool on) {
    if (on && !active_) ++rises_;
    active_ = on;
}

void SceneObject::recordTrailPoint(Vec3 p) {
    const double t = clock_ ? clock_->now() : 0.0;
    auto& pts = trail.points;
    pts.push_back(Trail::Point{p, t});
    // Drop the faded start of the line; keeps a long call's trail bounded.
    while (!pts.empty() && t - pts.front().time > trail.fadeSeconds) pts.pop_front();
}

}  // namespace ulvaro
