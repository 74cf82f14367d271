#pragma once
#include <cstdint>
#include <memory>

#include <map>
#include <string>

#include "CallRun.h"
#include "Usage.h"
#include "flow/CallRecorder.h"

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

// `history --store FILE`: the kept calls, newest first, as JSON.
int runHistory(const Options& o);
// `replay --store FILE --call ID [--export FILE]`: plays a kept call again
// and prints the summary `call` printed for it; --export writes it as a
// script for `call`.
int runReplay(const Options& o);

}  // namespace ulvaro::sim
