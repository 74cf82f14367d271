#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Controls.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

// A scene owns its objects by name, its components and its controls.
class Scene {
public:
    explicit Scene(Services services) : services_(services) {}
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
    std::unordered_map<std::string, std::unique_ptr<SceneObject>> byName_;
    std::vector<SceneObject*> order_;
    std::vector<std::unique_ptr<HolderBase>> components_;
};

}  // namespace ulvaro
