/*
 * Objects start shown, so only showing one after hiding it counts.
 */
#include "platform/SceneObject.h"

namespace ulvaro {

void SceneObject::SetActive(bool on) {
    if (on && !active_) ++rises_;
    active_ = on;
}

}  // namespace ulvaro
