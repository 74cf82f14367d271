#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ulvaro {

class Controls;

// The control names of a scene as its builder registers them, sorted, each
// with its place: scenes of that builder keep their operations in a plain
// array instead of a tree of their own.
class ControlNames {
public:
    explicit ControlNames(const Controls& registered);
    const std::string* find(const std::string& name, std::size_t& place) const;
    const std::vector<std::string>& sorted() const { return sorted_; }
    // The places in the order the builder registers the names.
    const std::vector<std::size_t>& added() const { return added_; }

private:
    std::vector<std::string> sorted_;
    std::unordered_map<std::string, std::size_t> places_;
    std::vector<std::size_t> added_;
};

// Every public operation a button, trigger object or script may reach, by
// name. A control carries a 64-bit whole number (a kept call's id); one that
// takes an int hears nothing of a number outside the int's range.
class Controls {
public:
    using Value = std::optional<std::int64_t>;
    using Operation = std::function<void(std::optional<int>)>;
    using WideOperation = std::function<void(Value)>;

    Controls() = default;
    // Names known in advance take their places there; any other goes by itself.
    explicit Controls(const ControlNames* known);

    void add(const std::string& name, Operation op);
    // A control that takes a 64-bit number.
    void addWide(const std::string& name, WideOperation op);
    // A control that takes no number.
    template <class F>
        requires std::invocable<const F&>
    void add(const std::string& name, F op) {
        add(name, Operation([op = std::move(op)](std::optional<int>) { op(); }));
    }
    bool has(const std::string& name) const { return find(name) != nullptr; }
    // False when no such control exists; nothing happens then.
    bool invoke(const std::string& name, Value arg = std::nullopt) const;
    // Sorted.
    std::vector<std::string> names() const;

    // Told of every control that is run, just before it runs: the call's
    // recorder keeps them so that the call can be played again.
    std::function<void(const std::string& name, Value arg)> onInvoke;

private:
    const WideOperation* find(const std::string& name) const;

    friend class ControlNames;
    const ControlNames* known_ = nullptr;
    std::vector<WideOperation> placed_;  // by the place of the name in `known_`
    std::size_t nextAdded_ = 0;      // in known_->added(): the place the next add likely takes
    std::map<std::string, WideOperation> ops_;
    std::vector<const std::string*> addedOrder_;  // the names of `ops_` as added
};

}  // namespace ulvaro
