#include "platform/Scene.h"

namespace ulvaro {

SceneObject& Scene::object(const std::string& name) {
    auto [it, created] = byName_.try_emplace(name);
    if (created) {
        it->second = std::make_unique<SceneObject>(name, &services_.scheduler);
        order_.push_back(it->second.get());
    }
    return *it->second;
}

SceneObject* Scene::find(const std::string& name) {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const SceneObject* Scene::find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

}  // namespace ulvaro
