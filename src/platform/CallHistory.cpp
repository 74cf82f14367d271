/*
 * Keeps finished calls in memory in the order they came, under ids that keep rising even after old
 * rows are trimmed. Keeping a call lands its progress writes in the store first, so a failed write
 * leaves the history unchanged. The two listings copy rows without their long parts, while a
 * lookup by id returns the whole row.
 */
#include "platform/CallHistory.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>

namespace ulvaro {

bool MemoryCallHistory::keepCall(CallRow& row, std::int64_t keep, const std::vector<PreferenceStore::Write>& progress) {
    // Writes with no store to take them count as a failure; without writes the store is not
    // needed.
    if (!progress.empty() && (!progress_ || !progress_->writeAll(progress))) return false;
    row.id = ++last_;
    rows_.push_back(row);
    // With `keep` 3 and 4 rows, the first row goes. The count check also keeps end() - keep from
    // falling before begin().
    if (keep > 0 && callCount() > keep) rows_.erase(rows_.begin(), rows_.end() - static_cast<std::ptrdiff_t>(keep));
    return true;
}

bool MemoryCallHistory::completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) {
    for (CallRow& r : rows_) {
        if (r.id != id) continue;
        r.steps = steps;
        r.controls = controls;
        return true;
    }
    return false;
}

namespace {

CallRow headOf(CallRow row) {
    row.controls.clear();
    row.start.clear();
    row.debrief.clear();
    row.samples.clear();
    return row;
}

}  // namespace

std::vector<CallRow> MemoryCallHistory::calls(std::int64_t offset, std::int64_t count) const {
    std::vector<CallRow> out;
    for (auto it = rows_.rbegin(); it != rows_.rend() && static_cast<std::int64_t>(out.size()) < count; ++it) {
        if (offset-- > 0) continue;
        out.push_back(headOf(*it));
    }
    return out;
}

std::vector<CallRow> MemoryCallHistory::listing(std::int64_t offset, std::int64_t count) const {
    // A branch is always newer than its call; one that says otherwise (an
    // edited row) stands on its own, so no chain of branches can loop.
    std::set<std::int64_t> ids;
    for (const CallRow& r : rows_) ids.insert(r.id);
    std::map<std::int64_t, std::vector<const CallRow*>> branches;
    std::vector<const CallRow*> own;
    for (const CallRow& r : rows_) {
        // A parent that was trimmed away is not in `ids`, so its branch is listed as a call of its
        // own.
        const bool under = r.parent > 0 && r.parent < r.id && ids.count(r.parent);
        (under ? branches[r.parent] : own).push_back(&r);
    }
    std::vector<CallRow> out;
    // Walks depth first, sharing `offset` and `count` across the recursion. A row skipped by
    // `offset` still has its branches visited, since the page may begin among them. With calls 1
    // and 2, and 3 and 4 branching from 1, the order is 2, 1, 3, 4.
    std::function<void(const CallRow&)> visit = [&](const CallRow& r) {
        if (static_cast<std::int64_t>(out.size()) >= count) return;
        if (offset > 0)
            --offset;
        else
            out.push_back(headOf(r));
        if (const auto it = branches.find(r.id); it != branches.end())
            for (const CallRow* b : it->second) visit(*b);
    };
    for (auto it = own.rbegin(); it != own.rend(); ++it) visit(**it);
    return out;
}

std::optional<CallRow> MemoryCallHistory::call(std::int64_t id) const {
    for (const CallRow& r : rows_)
        if (r.id == id) return r;
    return std::nullopt;
}

std::vector<CallGroup> MemoryCallHistory::callGroups() const {
    std::map<std::pair<std::string, int>, std::int64_t> groups;
    // A branch keeps its parent number after that call is trimmed, so it stays out of the totals
    // even where the listing shows it on its own.
    for (const CallRow& r : rows_)
        if (r.parent == 0) ++groups[{r.conditions, r.result}];
    std::vector<CallGroup> out;
    for (const auto& [key, n] : groups) out.push_back({key.first, key.second, n});
    return out;
}

}  // namespace ulvaro
