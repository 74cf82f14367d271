#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "flow/CallRecord.h"
#include "flow/Debrief.h"
#include "flow/Replay.h"
#include "platform/CallHistory.h"
#include "platform/SceneObject.h"
#include "platform/Services.h"

namespace ulvaro {

// The History screen of the title: the kept calls newest first, a page at a
// time, each followed by its practice branches; the totals saved and lost for
// each condition (of the calls of their own); the debrief of any one call, and
// its replay when it still plays as it was played.
class History {
public:
    // Rows a page until the window says how many it has room for.
    static constexpr int kPageSize = 8;
    static constexpr int kMostRows = 100;

    explicit History(Services& services) : services_(services) {}

    SceneObject* HistoryPanel = nullptr;     // the list
    SceneObject* HistoryDebrief = nullptr;   // one call's debrief over it
    SceneObject* HistoryStale = nullptr;     // that call no longer replays exactly; its text says why
    SceneObject* HistoryUnreadable = nullptr;  // that call's row cannot be read
    // The question before a lower "HistoryKeep" drops kept calls; its text is how many.
    SceneObject* HistoryKeepConfirm = nullptr;

    // How many calls ended saved and lost with a condition (an operation name).
    struct Total {
        std::string condition;
        std::int64_t saved = 0, lost = 0;
    };

    // Opens the list on its first page.
    void Open();
    void Close();
    void Page(int page);
    // "HistoryRows": the rows a page holds (the window's room), keeping the
    // first row shown on the page shown.
    void SetPageSize(int rows);
    // The debrief of a kept call: read, and replayed without a window to see
    // whether it still plays the same.
    void OpenCall(std::int64_t id);
    void CloseCall();
    // Asks for the replay of the open call, when it plays as it was played.
    void WatchReplay();
    // A practice branch the window just kept: the list read again where it
    // stood, and the branch's debrief open.
    void ShowKept(std::int64_t id);
    // "HistoryKeep": how many calls are kept (0 the default, -1 every call).
    // A choice that would drop kept calls asks first.
    void SetKeep(int calls);
    // The player agrees to drop them.
    void ConfirmKeep();
    void CancelKeep();

    int page() const { return page_; }
    int pageSize() const { return pageSize_; }
    int pages() const;
    std::int64_t count() const { return count_; }
    const std::vector<CallRow>& rows() const { return rows_; }
    const std::vector<Total>& totals() const { return totals_; }
    // The open call; none while no call is open or its row cannot be read.
    const std::optional<CallRecord>& call() const { return call_; }
    // Whether the open call replays as it was played.
    const ReplayCheck& check() const { return check_; }
    // The open call beside the protocol player's on the same patient, when it replays exactly.
    const std::optional<Debrief>& debrief() const { return debrief_; }
    bool kept() const { return services_.history != nullptr; }

    // A replay the window is asked to play; taken by the program.
    std::optional<CallRecord> replayRequested;

private:
    Services& services_;
    int page_ = 0;
    int pageSize_ = kPageSize;
    std::int64_t count_ = 0;
    std::vector<CallRow> rows_;
    std::vector<Total> totals_;
    std::optional<CallRecord> call_;
    ReplayCheck check_;
    std::optional<Debrief> debrief_;
    int pendingKeep_ = 0;
};

}  // namespace ulvaro
