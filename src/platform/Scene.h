#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

class SceneTemplate;

// A scene owns its objects by name, its components and its controls.
class Scene {
public:
    // With a template, the objects and controls it names take their places in
    // arrays laid out in advance.
    explicit Scene(Services services, const SceneTemplate* layout = nullptr);
    virtual ~Scene() = default;

    Services& services() { return services_; }

    // The object of that name, created (shown, at the origin) if absent.
    SceneObject& object(const std::string& name);
    // The object as the scene is laid out at load: shown or hidden.
    SceneObject& placed(const std::string& name, bool shown);
    // The same, its text the content's text of that name when there is one.
    SceneObject& labelled(const std::string& name, bool shown);
    // nullptr when absent.
    SceneObject* find(const std::string& name);
    const SceneObject* find(const std::string& name) const;
    // Objects in creation order.
    const std::vector<SceneObject*>& objects() const { return order_; }

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto holder = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
        T& ref = holder->value;
        components_.push_back(std::move(holder));
        return ref;
    }

    Controls controls;

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder : HolderBase {
        template <class... Args>
        explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };

    Services services_;
    const SceneTemplate* layout_;
    std::vector<std::optional<SceneObject>> laidOut_;  // by place in the template; never resized
    std::size_t nextNew_ = 0;                           // the template's place of the next object likely new
    std::unordered_map<std::string, std::unique_ptr<SceneObject>> byName_;  // the others
    std::vector<SceneObject*> order_;
    std::vector<std::unique_ptr<HolderBase>> components_;
};

// A scene as its builder lays it out, by names: its objects in the order the
// builder creates them, and its controls. Made once from one such scene, it
// spares every later scene of that builder a search tree and an allocation
// per object and per control. A name it lacks still works, the slower way.
class SceneTemplate {
public:
    explicit SceneTemplate(const Scene& laidOut);
    // The object's place, or nullptr when the template has no such name.
    const std::string* find(const std::string& name, std::size_t& place) const;
    std::size_t objectCount() const { return names_.size(); }
    const std::string& name(std::size_t place) const { return names_[place]; }
    const ControlNames& controls() const { return controls_; }

private:
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::size_t> places_;
    ControlNames controls_;
};

}  // namespace ulvaro
