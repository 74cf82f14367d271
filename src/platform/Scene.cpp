/*
 * Creates scene objects on first request and returns the same one for a name afterwards. Names
 * known to the template live in slots at the template's places, others in a map of separately
 * allocated objects, and both kinds join one creation-order list. A template is itself made from
 * that list of a finished scene, so the next scene built alike can match names in sequence.
 */
#include "platform/Scene.h"

#include "platform/Content.h"

namespace ulvaro {

Scene::Scene(Services services, const SceneTemplate* layout)
    : controls(layout ? &layout->controls() : nullptr), services_(services), layout_(layout) {
    if (layout_) {
        // Sized once here, because order_ and callers hold addresses into these slots.
        laidOut_.resize(layout_->objectCount());
        order_.reserve(layout_->objectCount());
    }
}

SceneObject& Scene::object(const std::string& name) {
    std::size_t place = 0;
    const std::string* known = nullptr;
    if (layout_) {
        // The builder creates its objects in the template's order: the next
        // new one is most likely the template's next name, no search needed.
        if (nextNew_ < laidOut_.size() && layout_->name(nextNew_) == name) {
            place = nextNew_++;
            known = &layout_->name(place);
        } else {
            // A hit here leaves nextNew_ alone: if the builder skips a template name, later
            // lookups keep searching until that name is asked for.
            known = layout_->find(name, place);
        }
    }
    if (known) {
        std::optional<SceneObject>& slot = laidOut_[place];
        if (!slot) {
            // The object keeps a pointer to the template's string, so the template must outlive
            // the scene.
            slot.emplace(known, &services_.scheduler);
            order_.push_back(&*slot);
        }
        return *slot;
    }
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
    // Without content, or without an entry of that name, the object's text stays as it was.
    if (services_.content)
        if (const std::string* text = services_.content->find(name)) o.text = *text;
    return o;
}

SceneObject* Scene::find(const std::string& name) {
    return const_cast<SceneObject*>(static_cast<const Scene&>(*this).find(name));
}

const SceneObject* Scene::find(const std::string& name) const {
    std::size_t place = 0;
    // A template name whose slot is empty has not been created yet, and it can't be in byName_
    // either.
    if (layout_ && layout_->find(name, place)) return laidOut_[place] ? &*laidOut_[place] : nullptr;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

SceneTemplate::SceneTemplate(const Scene& laidOut) : controls_(laidOut.controls) {
    names_.reserve(laidOut.objects().size());
    for (const SceneObject* o : laidOut.objects()) names_.push_back(o->name());
    places_.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) places_.emplace(names_[i], i);
}

const std::string* SceneTemplate::find(const std::string& name, std::size_t& place) const {
    auto it = places_.find(name);
    if (it == places_.end()) return nullptr;
    // Written only on a hit; a miss leaves the caller's value untouched.
    place = it->second;
    return &it->first;
}

}  // namespace ulvaro
