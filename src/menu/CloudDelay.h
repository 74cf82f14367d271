#pragma once
#include "platform/SceneObject.h"
#include "platform/Scheduler.h"

namespace ulvaro {

// The cloud panel shows its waiting indicator for 3 s before its content.
class CloudDelay {
public:
    explicit CloudDelay(Scheduler& scheduler) : scheduler_(scheduler) {}

    SceneObject* Content_o = nullptr;
    SceneObject* Wait_o = nullptr;

    void Start();
    void Wait();

private:
    Scheduler& scheduler_;
};

}  // namespace ulvaro
