// The simulator's side of learning from a call: taking a kept call over as
// practice, and its debrief beside the protocol player's call.
#include "Debrief.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CallRun.h"
#include "Json.h"
#include "flow/Debrief.h"
#include "flow/GameScene.h"
#include "flow/Replay.h"
#include "flow/TakeOver.h"
#include "platform/Content.h"
#include "platform/Files.h"
#include "platform/Helpers.h"
#include "platform/ProgramFiles.h"

namespace ulvaro::sim {

namespace {

// An absent option gives the fallback unchecked. A given one must be a number through to its last
// character, so "90" is taken, while "90s" is refused because parsing stops at the "s".
double secondsOf(const Options& o, const std::string& name, double fallback) {
    const auto it = o.find(name);
    if (it == o.end()) return fallback;
    char* end = nullptr;
    // strtod sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    const double v = std::strtod(it->second.c_str(), &end);
    // Empty text needs its own test: strtod then leaves `end` at the terminating zero, which looks
    // like a full parse. "nan" needs isfinite, since both range comparisons are false for it.
    if (it->second.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < 0 || v > 86400)
        throw UsageError{name + " needs seconds from 0 to 86400, not '" + it->second + "'"};
    return v;
}

// At most --max-seconds (default 900, as `call` and `batch`) of the scene's real time.
std::uint64_t maxStepsOf(const Options& o) {
    const double seconds = secondsOf(o, "--max-seconds", 900);
    // secondsOf lets 0 through, which suits a take-over time but not a limit on the run.
    if (seconds < 1) throw UsageError{"--max-seconds needs seconds from 1 to 86400"};
    // Rounded up, so a limit that falls inside a step still gets that step whole.
    return static_cast<std::uint64_t>(std::ceil(seconds / SceneHost::kStep));
}

// The --script of a take-over, every control checked on a scratch scene
// before anything is played or kept.
std::vector<ScriptLine> practiceScript(const Options& o, const Content& content) {
    std::vector<ScriptLine> lines;
    const auto it = o.find("--script");
    // No script is no error: the empty list lets the call play on without new controls.
    if (it == o.end()) return lines;
    std::string text;
    if (auto err = readTextFile(it->second, text)) throw UsageError{*err};
    if (auto err = parseScript(text, it->second, lines)) throw UsageError{*err};
    // What the scene is built on is declared before it, and so is destroyed after it. No step is
    // run here, the scene is only asked for its control names, so the fixed seed has no effect on
    // the outcome.
    Scheduler scheduler;
    SeededRandom random(0);
    MemoryStore store;
    prepareStore(store);
    NullSink sink;
    Log log(sink);
    const auto scene = buildGameScene(Services{scheduler, random, log, store, nullptr, &content});
    for (const ScriptLine& l : lines)
        if (!scene->controls.has(l.control))
            throw UsageError{it->second + ":" + std::to_string(l.line) + ": unknown control '" + l.control + "'"};
    return lines;
}

// "end" is written only for a mark that lasts: one from 12 to 15 gets it, one whose end is not
// after its start has "t" alone.
std::string markJson(const CallMark& m) {
    std::string out = "{\"t\": " + jsonNumber(m.start) + ", \"control\": " + jsonString(m.what) + ", \"kind\": " +
                      jsonString(markKindName(m.kind));
    if (m.end > m.start) out += ", \"end\": " + jsonNumber(m.end);
    return out + "}";
}

std::string callJson(const CallRecord& r) {
    std::string actions;
    for (const CallMark& m : r.marks) actions += (actions.empty() ? "" : ", ") + markJson(m);
    return "{\"outcome\": " + jsonString(r.outcome) + ", \"game_seconds\": " + jsonNumber(r.gameSeconds) +
           ", \"conditions\": " + jsonString(r.conditions) + ", \"money_before\": " + std::to_string(r.moneyBefore) +
           ", \"money_after\": " + std::to_string(r.moneyAfter) + ", \"actions\": [" + actions + "]}";
}

// A call without a cause gives a bare null, so the key stays in the output.
std::string causeJson(const std::optional<Cause>& c, const Content& content) {
    if (!c) return "null";
    return "{\"key\": " + jsonString(c->key) + ", \"text\": " + jsonString(content.text(c->key)) +
           ", \"t\": " + jsonNumber(c->at) + "}";
}

std::string scoreJson(const std::vector<ScoreItem>& items, const Content& content) {
    std::string out = "[";
    // `out` already holds "[", so a size above 1 means an item has been written and a comma is
    // due. An action not done gets null for its time, and its `at` is not read.
    for (const ScoreItem& s : items)
        out += std::string(out.size() > 1 ? ", " : "") + "{\"key\": " + jsonString(s.key) + ", \"text\": " +
               jsonString(content.text(s.key)) + ", \"control\": " + jsonString(s.control) +
               ", \"condition\": " + std::to_string(s.condition) + ", \"done\": " + (s.done ? "true" : "false") +
               ", \"t\": " + (s.done ? jsonNumber(s.at) : "null") + "}";
    return out + "]";
}

// "by" tells whose call holds the differing mark, and null means no difference was found.
std::string differenceJson(const std::optional<Difference>& d, const Content& content) {
    if (!d) return "null";
    return "{\"t\": " + jsonNumber(d->at) + ", \"by\": " + jsonString(d->byYours ? "yours" : "protocol") +
           ", \"control\": " + jsonString(d->mark.what) + ", \"kind\": " +
           jsonString(markKindName(d->mark.kind)) + ", \"text\": " +
           jsonString(content.text(CallRecorder::markLabel(d->mark.what))) + "}";
}

}  // namespace

// All options are read and checked first, so a bad one throws before the call is played or a
// branch kept.
int runTakeOver(const Options& o, SqliteStore& store, const CallRecord& kept, const Content& content, bool& failed) {
    const double at = secondsOf(o, "--take-over", 0);
    const std::uint64_t maxSteps = maxStepsOf(o);
    const std::vector<ScriptLine> script = practiceScript(o, content);
    // The patient is as they were only in a call that still replays exactly.
    if (const ReplayCheck check = checkReplay(kept, content, contentId(content, versionText())); !check.replayable())
        return refusedReplay(kept, check);

    // Filled by playPractice with the store as the practice left it. The summary sets it against
    // kept.start, the store before the call.
    std::map<std::string, PreferenceStore::Value> after;
    CallRecord practice = playPractice(kept, content, at, script, maxSteps, &after);
    std::string summary = playedSummary(practice, kept.start, after);
    std::string branch = "null";
    // A parent above 0 marks a practice that did branch off. Otherwise nothing is kept, "practice"
    // stays null, and the command still ends with status 0.
    if (practice.parent > 0) {
        // `failed` is looked at after keepPractice because the store's error handler sets it
        // during the write. On failure no summary is printed.
        if (!keepPractice(store, practice, localTimeNow(), historyKeep(store)) || failed) return 1;
        branch = "{\"id\": " + std::to_string(practice.id) + ", \"parent\": " + std::to_string(practice.parent) +
                 ", \"taken_at\": " + jsonNumber(practice.takenAt) + "}";
    } else {
        std::fprintf(stderr, "ulvaro-sim: call %lld ended before %s s of game time: nothing was taken over\n",
                     static_cast<long long>(kept.id), jsonNumber(at).c_str());
    }
    // Goes in before the last character, which must be the brace closing the summary's JSON
    // object: {"a": 1} becomes {"a": 1, "practice": null}.
    summary.insert(summary.size() - 1, ", \"practice\": " + branch);
    std::printf("%s\n", summary.c_str());
    return 0;
}

int runDebrief(const Options& o) {
    if (!o.count("--call")) throw UsageError{"debrief needs --call ID"};
    const std::uint64_t maxSteps = maxStepsOf(o);
    Content content;
    if (auto err = loadContent(contentFolder(), "en", content)) throw UsageError{*err};
    // Declared before `opened`: the store's error handler holds a reference to this flag, so the
    // flag must outlive the store.
    bool failed = false;
    int status = 0;
    const std::optional<KeptCall> opened = openKeptCall(o, failed, status);
    // openKeptCall has already told the reason on stderr and set the status: 5 for a damaged row,
    // 1 for a store or call that cannot be had.
    if (!opened) return status;
    const CallRecord& kept = opened->call;
    const Debrief d = debrief(kept, content, maxSteps);
    // The debrief says only that the replay was not exact, so the check is run again for the
    // verdict that picks the message and the exit status.
    if (!d.exact) return refusedReplay(kept, checkReplay(kept, content, contentId(content, versionText())));
    // The texts are temporaries that live until the whole printf statement ends, so their c_str()
    // pointers hold. Their order must follow the format's keys.
    std::printf(
        "{\"call\": %lld, \"yours\": %s, \"protocol\": %s, \"first_difference\": %s, \"score\": {\"yours\": %s, "
        "\"protocol\": %s}, \"cause\": {\"yours\": %s, \"protocol\": %s}}\n",
        static_cast<long long>(kept.id), callJson(d.yours).c_str(), callJson(d.protocol.record).c_str(),
        differenceJson(d.first, content).c_str(), scoreJson(d.score, content).c_str(),
        scoreJson(d.protocolScore, content).c_str(), causeJson(d.cause, content).c_str(),
        causeJson(d.protocolCause, content).c_str());
    return 0;
}

}  // namespace ulvaro::sim
