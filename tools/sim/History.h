#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Usage.h"
#include "flow/CallRecorder.h"
#include "platform/SqliteStore.h"

namespace ulvaro {
class Content;
class PreferenceStore;
class SeededRandom;
}  // namespace ulvaro

namespace ulvaro::sim {

// The recorder that keeps a `call` in the history of its store file, as the
// game keeps its calls; none for a store that keeps no history (in memory).
std::unique_ptr<CallRecorder> historyRecorder(PreferenceStore& store, SeededRandom& random, std::uint64_t seed,
                                              const Content& content);

// The store file of `--store FILE` and its call `--call ID`, read whole;
// none, with the status to exit with told on stderr, when either cannot be
// had. `failed` is set by the store's errors from then on.
struct KeptCall {
    std::unique_ptr<SqliteStore> store;
    CallRecord call;
};
std::optional<KeptCall> openKeptCall(const Options& o, bool& failed, int& status);

// `history --store FILE [--csv]`: the kept calls, newest first, each with
// its practice branches under it, as JSON (or a spreadsheet's CSV).
int runHistory(const Options& o);
// "career", "death", "random"; "none" for another mode.
const char* modeName(int mode);
// The listing of `history`, from the calls newest first: JSON, each call
// with its practice branches under it ("practice"); or CSV (RFC 4180, one
// call a line, a branch after its call, texts made safe for a spreadsheet).
std::string historyJson(const std::vector<CallRow>& rows);
std::string historyCsv(const std::vector<CallRow>& rows);
// `replay --store FILE --call ID [--export FILE] [--take-over T [--script
// FILE]]`: plays a kept call again and prints the summary `call` printed
// for it; --export writes it as a script for `call`; --take-over plays on
// from game time T as practice (Debrief.h).
int runReplay(const Options& o);

// Tells that a kept call no longer replays exactly, and why; the status 4.
int notExact(const CallRecord& kept, const Content& content);
// The summary `call` printed for a call, from the store before and after it.
std::string playedSummary(const CallRecord& played, const std::map<std::string, PreferenceStore::Value>& before,
                          const std::map<std::string, PreferenceStore::Value>& after);

}  // namespace ulvaro::sim
