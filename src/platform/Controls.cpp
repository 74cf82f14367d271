/*
 * Keeps operations by control name in two stores: an array indexed by the name's place in a shared
 * sorted list, and a map for names outside that list. ControlNames takes the list and the
 * registration order from an already filled Controls. Invoking a control looks in the store its
 * name belongs to, tells onInvoke, then runs the operation. A ControlNames must outlive every
 * Controls built on it, which holds only a pointer.
 */
#include "platform/Controls.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace ulvaro {

ControlNames::ControlNames(const Controls& registered) : sorted_(registered.names()) {
    places_.reserve(sorted_.size());
    for (std::size_t i = 0; i < sorted_.size(); ++i) places_.emplace(sorted_[i], i);
    // addedOrder_ covers only names held in the map, so this order is complete when `registered`
    // was itself built without known names.
    for (const std::string* name : registered.addedOrder_) added_.push_back(places_.at(*name));
}

const std::string* ControlNames::find(const std::string& name, std::size_t& place) const {
    auto it = places_.find(name);
    if (it == places_.end()) return nullptr;
    place = it->second;
    return &it->first;
}

Controls::Controls(const ControlNames* known) : known_(known) {
    if (known_) placed_.resize(known_->sorted().size());
}

void Controls::add(const std::string& name, Operation op) {
    addWide(name, [op = std::move(op)](Value v) {
        if (!v) return op(std::nullopt);
        // A number outside the int range is dropped here, yet invoke still returns true because
        // the control exists.
        if (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return;
        op(static_cast<int>(*v));
    });
}

// A name registered twice would silently take a button away from its operation.
void Controls::addWide(const std::string& name, WideOperation op) {
    std::size_t place = 0;
    // A builder registers its controls in the same order every time: the
    // next name is most likely the one it registered next before.
    if (known_ && nextAdded_ < known_->added().size() &&
        known_->sorted()[known_->added()[nextAdded_]] == name) {
        // The cursor moves only on a match. If the known order is A, B, C and B is left out, C is
        // found by lookup and the cursor stays at B.
        place = known_->added()[nextAdded_++];
    } else if (!known_ || !known_->find(name, place)) {
        const auto [it, fresh] = ops_.emplace(name, std::move(op));
        if (!fresh) throw std::logic_error("control '" + name + "' registered twice");
        // Map nodes do not move when others are inserted, so the pointer to the key stays valid.
        addedOrder_.push_back(&it->first);
        return;
    }
    if (placed_[place]) throw std::logic_error("control '" + name + "' registered twice");
    placed_[place] = std::move(op);
}

const Controls::WideOperation* Controls::find(const std::string& name) const {
    std::size_t place = 0;
    // A known name never goes into the map, so an empty slot already means it is not registered.
    if (known_ && known_->find(name, place)) return placed_[place] ? &placed_[place] : nullptr;
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
}

bool Controls::invoke(const std::string& name, Value arg) const {
    const WideOperation* op = find(name);
    if (!op) return false;
    if (onInvoke) onInvoke(name, arg);
    (*op)(arg);
    return true;
}

std::vector<std::string> Controls::names() const {
    std::vector<std::string> out;
    out.reserve(placed_.size() + ops_.size());
    for (std::size_t i = 0; i < placed_.size(); ++i)
        if (placed_[i]) out.push_back(known_->sorted()[i]);
    const auto known = static_cast<std::ptrdiff_t>(out.size());
    for (const auto& [name, op] : ops_) out.push_back(name);
    // Both halves are sorted and share no name, so one merge gives the sorted whole: a, c and b
    // become a, b, c.
    std::inplace_merge(out.begin(), out.begin() + known, out.end());
    return out;
}

}  // namespace ulvaro
