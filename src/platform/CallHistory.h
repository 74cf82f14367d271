#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/PreferenceStore.h"

namespace ulvaro {

// One finished call as the history keeps it. The game fills the columns; the
// history keeps them as they are and gives the row its number.
struct CallRow {
    std::int64_t id = 0;  // given by the history, rising with every call kept
    std::string date;     // when the call ended, the player's local time
    int mode = 0;         // 0 career, 1 death mode, 2 random mode
    int course = 0;
    std::uint64_t seed = 0;
    std::string content;     // what the call was played with
    std::string conditions;  // the condition operations applied, joined by "+"; "none"
    std::string outcome;     // died, home, hospital, left or timeout
    int result = 0;          // 1 the patient counted saved, -1 lost, 0 neither
    std::int32_t moneyBefore = 0;
    std::int32_t moneyAfter = 0;
    double gameSeconds = 0;
    std::int64_t steps = 0;  // fixed steps the call ran
    // A practice branch: the call it was taken over from and the game time
    // it was taken over at; 0 for a call of its own. Practice counts for
    // nothing in the totals.
    std::int64_t parent = 0;
    double takenAt = 0;
    // The long parts, left empty in a listing: the control log, what the call
    // started from, the debrief and the chart's samples.
    std::string controls;
    std::string start;
    std::string debrief;
    std::string samples;
};

// How many kept calls of one set of conditions ended with one result.
struct CallGroup {
    std::string conditions;
    int result = 0;
    std::int64_t calls = 0;
};

// The history of finished calls, kept beside the progress.
class CallHistory {
public:
    virtual ~CallHistory() = default;
    // Keeps a call (setting its id) together with the writes of the progress
    // that ended it (its pay and counters), then only the newest `keep` calls,
    // or every call when `keep` is 0 or less; all of it or nothing. False when
    // it was not kept.
    virtual bool keepCall(CallRow& row, std::int64_t keep, const std::vector<PreferenceStore::Write>& progress = {}) = 0;
    // A call kept as it ended, completed as the player left it: the steps it
    // ran and its controls up to then. False when it did not land.
    virtual bool completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) = 0;
    // Newest first, `count` calls from the `offset`-th, without the long parts.
    virtual std::vector<CallRow> calls(std::int64_t offset, std::int64_t count) const = 0;
    // The same calls as the History lists them: the newest call of its own
    // first, each followed by its practice branches, oldest first, each of
    // them by its own branches in turn. A branch whose call is no longer kept
    // stands as a call of its own.
    virtual std::vector<CallRow> listing(std::int64_t offset, std::int64_t count) const = 0;
    // One call whole; none when it is not kept (or could not be read).
    virtual std::optional<CallRow> call(std::int64_t id) const = 0;
    virtual std::int64_t callCount() const = 0;
    // The kept calls of their own (no practice branch) counted by conditions and result.
    virtual std::vector<CallGroup> callGroups() const = 0;
};

// Lands the writes that end a call: its pay and counters. Whoever records
// the calls keeps the call's row in the same transaction.
class CallEnding {
public:
    virtual ~CallEnding() = default;
    // False when nothing landed (the store reports why).
    virtual bool endCall(const std::vector<PreferenceStore::Write>& writes) = 0;
};

// The history of a run that keeps nothing on disk (tests), beside the
// progress store the calls' writes land in.
class MemoryCallHistory final : public CallHistory {
public:
    explicit MemoryCallHistory(PreferenceStore* progress = nullptr) : progress_(progress) {}
    bool keepCall(CallRow& row, std::int64_t keep, const std::vector<PreferenceStore::Write>& progress = {}) override;
    bool completeCall(std::int64_t id, std::int64_t steps, const std::string& controls) override;
    std::vector<CallRow> calls(std::int64_t offset, std::int64_t count) const override;
    std::vector<CallRow> listing(std::int64_t offset, std::int64_t count) const override;
    std::optional<CallRow> call(std::int64_t id) const override;
    std::int64_t callCount() const override { return static_cast<std::int64_t>(rows_.size()); }
    std::vector<CallGroup> callGroups() const override;

private:
    PreferenceStore* progress_;
    std::vector<CallRow> rows_;  // oldest first
    std::int64_t last_ = 0;
};

}  // namespace ulvaro
