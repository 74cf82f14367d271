#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CallRun.h"
#include "Usage.h"
#include "flow/CallRecorder.h"
#include "flow/Replay.h"
#include "platform/SqliteStore.h"

namespace ulvaro {
class Content;
class Log;
class PreferenceStore;
class SeededRandom;
}  // namespace ulvaro

namespace ulvaro::sim {

// The recorder that keeps a `call` in the history of its store file, as the
// game keeps its calls; none for a store that keeps no history (in memory).
std::unique_ptr<CallRecorder> historyRecorder(PreferenceStore& store, SeededRandom& random, std::uint64_t seed,
                                              const Content& content);

// A kept call played again to its end: the replayed record, how its run
// ended as `call` tells it, and the store the replay left (a copy; the
// player's store is never touched).
struct Replayed {
    CallRecord played;
    CallEnd end;
    std::map<std::string, PreferenceStore::Value> storeAfter;
};
Replayed replayCall(const CallRecord& kept, const Content& content, Log* log);

// The kept call as a script for `call`, with how to run it and what it
// started from; every text of the row in it escaped.
std::string exportedScript(const CallRecord& kept, const std::string& store);


// The store file of `--store FILE` and its call `--call ID`, read whole;
// none, with the status to exit with told on stderr, when either cannot be
// had. `failed` is set by the store's errors from then on.
struct KeptCall {
    std::unique_ptr<SqliteStore> store;
    CallRecord call;
};
std::optional<KeptCall> openKeptCall(const Options& o, bool& failed, int& status,
                                     SqliteStore::Access access = SqliteStore::Access::Read);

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

// Tells why a kept call does not replay: the game or its content changed
// (status 4), its row is damaged (5), or this build plays it otherwise (6).
int refusedReplay(const CallRecord& kept, const ReplayCheck& check);
// The summary `call` printed for a call, from the store before and after it.
std::string playedSummary(const CallRecord& played, const std::map<std::string, PreferenceStore::Value>& before,
                          const std::map<std::string, PreferenceStore::Value>& after);

}  // namespace ulvaro::sim
