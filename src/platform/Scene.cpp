#include "platform/Scene.h"

#include "platform/Content.h"

namespace ulvaro {

SceneObject& Scene::object(const std::string& name) {
    auto it = byName_.find(name);
    if (it != byName_.end()) return *it->second;
    auto obj = std::make_unique<SceneObject>(name, &services_.scheduler);
    SceneObject& ref = *obj;
    byName_.emplace(name, std::move(obj));
    order_.push_back(&ref);
    return ref;
}

SceneObject& Scene::placed(const std::string& name, bool shown) {
    SceneObject& o = object(name);
    o.SetActive(shown);
    return o;
}

SceneObject& Scene::labelled(const std::string& name, bool shown) {
    SceneObject& o = placed(name, shown);
    if (services_.content)
        if (const std::string* text = services_.content->find(name)) o.text = *text;
    return o;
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
