// The listing of `history`: each kept call with its practice branches under
// it, as JSON or as CSV for a spreadsheet.
#include <functional>
#include <map>

#include "History.h"
#include "Json.h"

namespace ulvaro::sim {

const char* modeName(int mode) { return mode == 0 ? "career" : mode == 1 ? "death" : mode == 2 ? "random" : "none"; }

namespace {

// The calls in listing order, each with its depth: a call, then its
// branches (newest first) under it, and theirs under them. A branch whose
// call is no longer kept stands on its own.
std::vector<std::pair<const CallRow*, int>> listed(const std::vector<CallRow>& rows) {
    std::map<std::int64_t, const CallRow*> byId;
    for (const CallRow& r : rows) byId[r.id] = &r;
    std::map<std::int64_t, std::vector<const CallRow*>> branches;
    for (const CallRow& r : rows)
        if (r.parent > 0 && byId.count(r.parent)) branches[r.parent].push_back(&r);
    std::vector<std::pair<const CallRow*, int>> out;
    std::function<void(const CallRow*, int)> add = [&](const CallRow* r, int depth) {
        out.emplace_back(r, depth);
        if (auto it = branches.find(r->id); it != branches.end())
            for (const CallRow* b : it->second) add(b, depth + 1);
    };
    for (const CallRow& r : rows)
        if (r.parent <= 0 || !byId.count(r.parent)) add(&r, 0);
    return out;
}

std::string practiceJson(const CallRow& r) {
    return r.parent > 0 ? ", \"parent\": " + std::to_string(r.parent) + ", \"taken_at\": " + jsonNumber(r.takenAt)
                        : std::string();
}

std::string callJson(const CallRow& r) {
    return "{\"id\": " + std::to_string(r.id) + practiceJson(r) + ", \"date\": " + jsonString(r.date) +
           ", \"mode\": " + jsonString(modeName(r.mode)) + ", \"course\": " + std::to_string(r.course) +
           ", \"seed\": " + std::to_string(r.seed) + ", \"outcome\": " + jsonString(r.outcome) +
           ", \"conditions\": " + jsonString(r.conditions) + ", \"game_seconds\": " + jsonNumber(r.gameSeconds) +
           ", \"money_before\": " + std::to_string(r.moneyBefore) + ", \"money_after\": " +
           std::to_string(r.moneyAfter);
}

// A text cell of RFC 4180: quoted when it holds a separator, a quote or a
// line end; one that a spreadsheet would take for a formula starts with a
// quote mark instead.
std::string cell(const std::string& text) {
    std::string v = text;
    if (!v.empty() && (v[0] == '=' || v[0] == '+' || v[0] == '-' || v[0] == '@' || v[0] == '\t' || v[0] == '\r'))
        v.insert(0, 1, '\'');
    if (v.find_first_of(",\"\r\n") == std::string::npos) return v;
    std::string out = "\"";
    for (char c : v) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

std::string historyJson(const std::vector<CallRow>& rows) {
    const auto all = listed(rows);
    std::string out = "{\"calls\": [";
    int open = 0;  // depth of the call written last
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto [r, depth] = all[i];
        if (i > 0) {
            if (depth > open) {
                out += ", \"practice\": [";
            } else {
                for (; open > depth; --open) out += "}]";
                out += "}, ";
            }
        }
        out += callJson(*r);
        open = depth;
    }
    if (!all.empty()) {
        for (; open > 0; --open) out += "}]";
        out += "}";
    }
    return out + "]}\n";
}

std::string historyCsv(const std::vector<CallRow>& rows) {
    std::string out =
        "id,parent,taken_at,date,mode,course,seed,outcome,result,conditions,game_seconds,money_before,money_after\r\n";
    for (const auto& [r, depth] : listed(rows)) {
        out += std::to_string(r->id) + "," + (r->parent > 0 ? std::to_string(r->parent) : "") + "," +
               (r->parent > 0 ? jsonNumber(r->takenAt) : "") + "," + cell(r->date) + "," + modeName(r->mode) + "," +
               std::to_string(r->course) + "," + std::to_string(r->seed) + "," + cell(r->outcome) + "," +
               std::to_string(r->result) + "," + cell(r->conditions) + "," + jsonNumber(r->gameSeconds) + "," +
               std::to_string(r->moneyBefore) + "," + std::to_string(r->moneyAfter) + "\r\n";
    }
    return out;
}

}  // namespace ulvaro::sim
