#pragma once
#include <cstdint>
#include <memory>

#include "Usage.h"
#include "flow/CallRecorder.h"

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

// `history --store FILE`: the kept calls, newest first, as JSON.
int runHistory(const Options& o);
// `replay --store FILE --call ID [--export FILE]`: plays a kept call again
// and prints the summary `call` printed for it; --export writes it as a
// script for `call`.
int runReplay(const Options& o);

}  // namespace ulvaro::sim
