#include "platform/Controls.h"

namespace ulvaro {

void Controls::add(const std::string& name, Operation op) { ops_[name] = std::move(op); }

void Controls::add(const std::string& name, std::function<void()> op) {
    ops_[name] = [op = std::move(op)](std::optional<int>) { op(); };
}

bool Controls::invoke(const std::string& name, std::optional<int> arg) const {
    auto it = ops_.find(name);
    if (it == ops_.end()) return false;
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
