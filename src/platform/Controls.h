#pragma once
#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ulvaro {

// Every public operation a button, trigger object or script may reach, by name.
class Controls {
public:
    using Operation = std::function<void(std::optional<int>)>;

    void add(const std::string& name, Operation op);
    // A control that takes no number.
    template <class F>
        requires std::invocable<const F&>
    void add(const std::string& name, F op) {
        add(name, Operation([op = std::move(op)](std::optional<int>) { op(); }));
    }
    bool has(const std::string& name) const { return ops_.count(name) != 0; }
    // False when no such control exists; nothing happens then.
    bool invoke(const std::string& name, std::optional<int> arg = std::nullopt) const;
    std::vector<std::string> names() const;

    // Told of every control that is run, just before it runs: the call's
    // recorder keeps them so that the call can be played again.
    std::function<void(const std::string& name, std::optional<int> arg)> onInvoke;

private:
    std::map<std::string, Operation> ops_;
};

}  // namespace ulvaro
