#pragma once
#include "History.h"

namespace ulvaro {
class Content;
}

namespace ulvaro::sim {

// `replay --store FILE --call ID --take-over T [--script FILE] [--max-seconds S]`:
// the kept call up to game time T, then the script's controls (real seconds
// from the call's start; none: it plays on untouched), as practice kept in
// the file's history under its call; the store's progress is not touched.
// Prints the summary `call` prints, with the branch's "practice" numbers.
int runTakeOver(const Options& o, SqliteStore& store, const CallRecord& kept, const Content& content, bool& failed);

// `debrief --store FILE --call ID [--max-seconds S]`: the kept call beside
// the protocol player's call on the same patient, what harmed each, the
// critical actions of the rules ticked or missed, and where they first
// differ, as JSON.
int runDebrief(const Options& o);

}  // namespace ulvaro::sim
