#include "platform/CallHistory.h"

#include <algorithm>
#include <map>
#include <utility>

namespace ulvaro {

bool MemoryCallHistory::keepCall(CallRow& row, std::int64_t keep, const std::vector<PreferenceStore::Write>& progress) {
    if (!progress.empty() && (!progress_ || !progress_->writeAll(progress))) return false;
    row.id = ++last_;
    rows_.push_back(row);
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

std::vector<CallRow> MemoryCallHistory::calls(std::int64_t offset, std::int64_t count) const {
    std::vector<CallRow> out;
    for (auto it = rows_.rbegin(); it != rows_.rend() && static_cast<std::int64_t>(out.size()) < count; ++it) {
        if (offset-- > 0) continue;
        CallRow listed = *it;
        listed.controls.clear();
        listed.start.clear();
        listed.debrief.clear();
        listed.samples.clear();
        out.push_back(std::move(listed));
    }
    return out;
}

std::optional<CallRow> MemoryCallHistory::call(std::int64_t id) const {
    for (const CallRow& r : rows_)
        if (r.id == id) return r;
    return std::nullopt;
}

std::vector<CallGroup> MemoryCallHistory::callGroups() const {
    std::map<std::pair<std::string, int>, std::int64_t> groups;
    for (const CallRow& r : rows_)
        if (r.parent == 0) ++groups[{r.conditions, r.result}];
    std::vector<CallGroup> out;
    for (const auto& [key, n] : groups) out.push_back({key.first, key.second, n});
    return out;
}

}  // namespace ulvaro
