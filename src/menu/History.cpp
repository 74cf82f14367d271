/*
 * Drives the History screen: it sums the recorded groups of calls into totals per condition, pages
 * through the kept rows and opens one call at a time. Opening a call reads its row, checks its
 * replay and fills the debrief; `call_`, `check_` and `debrief_` describe that one call and are
 * reset together. The page is bounded by the `count_` that `Open` last read.
 */
#include "menu/History.h"

#include <algorithm>
#include <map>
#include <string_view>

#include "flow/CallRecorder.h"
#include "persistence/StoreKeys.h"

namespace ulvaro {

void History::Open() {
    HistoryPanel->SetActive(true);
    CloseCall();
    totals_.clear();
    count_ = 0;
    if (const CallHistory* h = services_.history) {
        count_ = h->callCount();
        // A call with several conditions counts for each of them.
        std::map<std::string, Total> by;
        for (const CallGroup& g : h->callGroups()) {
            // Result 0 enters neither total; a positive one adds to saved, a negative one to lost.
            if (g.result == 0) continue;
            std::string_view rest = g.conditions;
            while (!rest.empty()) {
                // With "a+b" the first pass takes "a" and leaves "b"; the second finds no plus,
                // takes all of it and ends the loop.
                const std::size_t plus = rest.find('+');
                const std::string op(rest.substr(0, plus));
                rest = plus == std::string_view::npos ? std::string_view() : rest.substr(plus + 1);
                if (op == "none") continue;
                Total& t = by[op];
                t.condition = op;
                (g.result > 0 ? t.saved : t.lost) += g.calls;
            }
        }
        for (auto& [op, t] : by) totals_.push_back(std::move(t));
        std::stable_sort(totals_.begin(), totals_.end(),
                         [](const Total& a, const Total& b) { return a.saved + a.lost > b.saved + b.lost; });
    }
    Page(0);
}

void History::Close() {
    CloseCall();
    HistoryPanel->SetActive(false);
}

int History::pages() const {
    // Rounds up: 17 calls at 8 rows make (17 + 7) / 8 = 3 pages. No calls still make one page, so
    // the upper bound in `Page` never drops below 0.
    return static_cast<int>(std::max<std::int64_t>(1, (count_ + pageSize_ - 1) / pageSize_));
}

void History::Page(int page) {
    page_ = std::clamp(page, 0, pages() - 1);
    rows_ = services_.history ? services_.history->listing(static_cast<std::int64_t>(page_) * pageSize_, pageSize_)
                              : std::vector<CallRow>();
}

void History::SetPageSize(int rows) {
    rows = std::clamp(rows, 1, kMostRows);
    if (rows == pageSize_) return;
    const int first = page_ * pageSize_;
    pageSize_ = rows;
    // Page 2 of 8 rows starts at row 16; at 5 rows that row is on page 16 / 5 = 3, which holds
    // rows 15 to 19.
    page_ = first / pageSize_;
    if (HistoryPanel->activeSelf()) Page(page_);
}

void History::OpenCall(std::int64_t id) {
    CloseCall();
    if (!services_.history || !HistoryPanel->activeSelf()) return;
    const std::optional<CallRow> row = services_.history->call(id);
    if (!row) return;
    HistoryDebrief->SetActive(true);
    std::string why;
    call_ = fromRow(*row, &why);
    if (!call_) {
        HistoryUnreadable->SetActive(true);
        HistoryUnreadable->text = why;
        return;
    }
    if (services_.content) {
        check_ = checkReplay(*call_, *services_.content, services_.contentId ? *services_.contentId : std::string());
        if (check_.verdict == ReplayCheck::Verdict::Exact) debrief_ = ulvaro::debrief(*call_, *services_.content);
        if (!check_.replayable()) {
            HistoryStale->SetActive(true);
            // Another build: what it was played with; else what is wrong, or where the replay parts.
            HistoryStale->text = check_.verdict == ReplayCheck::Verdict::ContentChanged ? call_->content : check_.why;
        }
    }
}

void History::CloseCall() {
    call_.reset();
    check_ = {};
    debrief_.reset();
    for (SceneObject* o : {HistoryDebrief, HistoryStale, HistoryUnreadable}) o->SetActive(false);
}

void History::WatchReplay() {
    if (call_ && check_.replayable() && services_.content) replayRequested = call_;
}

void History::ShowKept(std::int64_t id) {
    // `Open` goes back to page 0, so the page is saved first; it also shows the panel, without
    // which `OpenCall` opens nothing.
    const int page = page_;
    Open();
    Page(page);
    OpenCall(id);
}

void History::SetKeep(int calls) {
    if (calls < -1) return;
    // The oldest beyond the new number go as the next call is kept.
    const std::int64_t keep = calls < 0 ? 0 : calls == 0 ? kHistoryKeepDefault : calls;
    const std::int64_t kept = services_.history ? services_.history->callCount() : 0;
    if (keep > 0 && kept > keep) {
        // Holds the choice as given, not the resolved number, so that a 0 is stored as 0 and still
        // means the default.
        pendingKeep_ = calls;
        HistoryKeepConfirm->SetActive(true);
        HistoryKeepConfirm->text = std::to_string(kept - keep);
        return;
    }
    CancelKeep();
    services_.store.setInt(keys::HistoryKeep, calls);
}

void History::ConfirmKeep() {
    // Without an open question `pendingKeep_` may hold an old choice, which must not be stored.
    if (!HistoryKeepConfirm->activeSelf()) return;
    HistoryKeepConfirm->SetActive(false);
    services_.store.setInt(keys::HistoryKeep, pendingKeep_);
}

void History::CancelKeep() { HistoryKeepConfirm->SetActive(false); }

}  // namespace ulvaro
