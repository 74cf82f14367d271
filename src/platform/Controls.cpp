#include "platform/Controls.h"

#include <stdexcept>

namespace ulvaro {

// A name registered twice would silently take a button away from its operation.
void Controls::add(const std::string& name, Operation op) {
    if (!ops_.emplace(name, std::move(op)).second) throw std::logic_error("control '" + name + "' registered twice");
}

bool Controls::invoke(const std::string& name, std::optional<int> arg) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) return false;
    if (onInvoke) onInvoke(name, arg);
    it->second(arg);
    return true;
}

std::vector<std::string> Controls::names() const {
    std::vector<std::string> out;
    out.reserve(ops_.size());
    for (const auto& [name, op] : ops_) out.push_back(name);
    return out;
}

}  // namespace ulvaro
