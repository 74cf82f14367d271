// The simulator's side of the call history: `call --store` keeps its call,
// `history` lists the kept calls and `replay` plays one again.
#include "History.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "Debrief.h"
#include "Json.h"
#include "Summary.h"
#include "flow/CallRecord.h"
#include "flow/Replay.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Helpers.h"
#include "platform/NumberText.h"
#include "platform/Log.h"
#include "platform/OutputFile.h"
#include "platform/ProgramFiles.h"
#include "platform/SqliteStore.h"

namespace ulvaro::sim {

namespace {

// A failure after the store was opened: told without the usage hint, exit status 1.
struct StoreTrouble {
    std::string what;
};

// The store file of a command that reads its history, opened only to read
// (a disk that may only be read, or is full, serves as well): it must be
// there (a history is never made up of a file that was not), and usable.
std::unique_ptr<SqliteStore> openHistory(const Options& o, bool& failed,
                                         SqliteStore::Access access = SqliteStore::Access::Read) {
    const auto it = o.find("--store");
    if (it == o.end()) throw UsageError{"needs --store FILE"};
    try {
        auto store = std::make_unique<SqliteStore>(it->second, SqliteStore::kLockWait, access);
        store->setErrorHandler([&failed](const std::string& m) {
            failed = true;
            std::fprintf(stderr, "ulvaro-sim: %s\n", m.c_str());
        });
        return store;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "ulvaro-sim: %s\n", e.what());
        return nullptr;
    }
}

std::string secondsText(std::uint64_t step) {
    return shortestText(static_cast<double>(step) * SceneHost::kStep);
}

// A control as a line of a script, when a script reads it back as the same
// control: a name of printable words that does not end in a whole number
// and holds no comment.
bool scriptable(const std::string& control) {
    if (control.empty() || control.front() == ' ' || control.back() == ' ' || control.find('#') != std::string::npos)
        return false;
    if (printable(control, control.size()) != control) return false;
    const std::string last = control.substr(control.rfind(' ') == std::string::npos ? 0 : control.rfind(' ') + 1);
    long long n = 0;
    const auto [end, ec] = std::from_chars(last.data(), last.data() + last.size(), n);
    return !(ec == std::errc() && end == last.data() + last.size());
}

}  // namespace

std::string exportedScript(const CallRecord& r, const std::string& store) {
    MemoryStore fresh;
    firstRunInitialisation(fresh);
    const auto first = fresh.all();
    std::string differ;
    for (const auto& [key, value] : r.start) {
        if (key == keys::Mode || key == keys::Course) continue;
        const auto it = first.find(key);
        if (it == first.end() || it->second != value) differ += " " + key + "=" + jsonValue(value);
    }
    for (const auto& [key, value] : first)
        if (!r.start.count(key)) differ += " " + key + "=(absent)";
    // Every text of the row goes in escaped: none can end a comment line.
    std::string out = "# Call " + std::to_string(r.id) + " of " + printable(store, 200) + ", ended " +
                      printable(r.date, 200) + ", played with " + printable(r.content, 200) +
                      ".\n# Played again by: ulvaro-sim call --mode " + modeName(r.mode) + " --course " +
                      std::to_string(r.course) + " --seed " + std::to_string(r.seed) + " --script THIS-FILE\n";
    if (!differ.empty())
        out += "# It plays the same on a store holding what the call started from; these keys differ from a new "
               "player's:\n#" + printable(differ, 4000) + "\n";
    for (const ControlEntry& e : r.controls) {
        if (!scriptable(e.control)) {
            out += "# (a control no script can hold: " + printable(e.control, 200) + ")\n";
            continue;
        }
        out += secondsText(e.step) + " " + e.control + (e.arg ? " " + std::to_string(*e.arg) : std::string()) + "\n";
    }
    return out;
}

Replayed replayCall(const CallRecord& kept, const Content& content, Log* log) {
    ConditionLog conditions;
    Replay replay(kept, content, log, [&conditions](SceneHost& host) { conditions.listen(host); });
    Replayed out;
    bool captured = false;
    replay.host().onUnload = [&](GameScene& g) {
        out.end = endOf(g, replay.host().services().scheduler, conditions);
        captured = true;
    };
    out.played = replay.runToEnd();
    if (!captured && replay.game()) out.end = endOf(*replay.game(), replay.host().services().scheduler, conditions);
    replay.host().onUnload = nullptr;
    out.storeAfter = replay.store().all();
    return out;
}

std::unique_ptr<CallRecorder> historyRecorder(PreferenceStore& store, SeededRandom& random, std::uint64_t seed,
                                              const Content& content) {
    // A store that is no CallHistory gives no recorder, so the caller must be ready for null.
    auto* history = dynamic_cast<CallHistory*>(&store);
    if (!history) return nullptr;
    // The recorder is handed the addresses of the store and the random source, so both must live
    // as long as it does.
    return std::make_unique<CallRecorder>(CallRecorder::Setup{history, &random, [seed] { return seed; },
                                                              localTimeNow, contentId(content, versionText())});
}

int runHistory(const Options& o) {
    bool failed = false;
    const auto store = openHistory(o, failed);
    if (!store) return 1;
    const std::vector<CallRow> rows = store->calls(0, store->callCount());
    if (failed) return 1;
    const std::string out = o.count("--csv") ? historyCsv(rows) : historyJson(rows);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

namespace {

// The exit status and message of a kept call that does not replay: the game
// or its content changed, the row is damaged (or longer than a replay
// plays), or this very build plays it otherwise.
int refused(long long id, const ReplayCheck& check) {
    using V = ReplayCheck::Verdict;
    switch (check.verdict) {
        case V::ContentChanged:
            std::fprintf(stderr, "ulvaro-sim: call %lld no longer replays exactly: %s\n", id,
                         printable(check.why, 600).c_str());
            return 4;
        case V::Damaged:
            std::fprintf(stderr, "ulvaro-sim: call %lld cannot be replayed, its row is damaged: %s\n", id,
                         printable(check.why, 600).c_str());
            return 5;
        case V::TooLong:
            std::fprintf(stderr, "ulvaro-sim: call %lld is not replayed: %s\n", id, printable(check.why, 600).c_str());
            return 5;
        default:
            std::fprintf(stderr,
                         "ulvaro-sim: call %lld does not replay as it was played, although this same build of the "
                         "game and content played it (it parts at %s): this is a fault of the game, please report it\n",
                         id, printable(check.why, 200).c_str());
            return 6;
    }
}

}  // namespace

int refusedReplay(const CallRecord& kept, const ReplayCheck& check) {
    return refused(static_cast<long long>(kept.id), check);
}

std::optional<KeptCall> openKeptCall(const Options& o, bool& failed, int& status, SqliteStore::Access access) {
    const auto idText = o.find("--call");
    if (idText == o.end()) throw UsageError{"needs --call ID"};
    long long id = 0;
    {
        const std::string& t = idText->second;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), id);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size())
            throw UsageError{"--call needs the number of a kept call, not '" + t + "'"};
    }
    status = 1;
    KeptCall kept{openHistory(o, failed, access), {}};
    if (!kept.store) return std::nullopt;
    const std::optional<CallRow> row = kept.store->call(id);
    if (failed) return std::nullopt;
    if (!row) {
        std::fprintf(stderr, "ulvaro-sim: %s keeps no call %lld\n", printable(o.at("--store"), 200).c_str(), id);
        return std::nullopt;
    }
    std::string why;
    std::optional<CallRecord> call = fromRow(*row, &why);
    if (!call) {
        status = refused(id, {ReplayCheck::Verdict::Damaged, why});
        return std::nullopt;
    }
    kept.call = std::move(*call);
    status = 0;
    return kept;
}

int runReplay(const Options& o) {
    if (!o.count("--call")) throw UsageError{"replay needs --call ID"};
    for (const char* option : {"--script", "--max-seconds"})
        if (o.count(option) && !o.count("--take-over")) throw UsageError{std::string(option) + " goes with --take-over T"};
    Content content;
    if (auto err = loadContent(contentFolder(), "en", content)) throw UsageError{*err};
    // A take-over keeps its practice branch; a plain replay only reads.
    const bool takeOver = o.count("--take-over") > 0;
    bool failed = false;
    int status = 0;
    std::optional<KeptCall> opened =
        openKeptCall(o, failed, status, takeOver ? SqliteStore::Access::Write : SqliteStore::Access::Read);
    if (!opened) return status;
    const CallRecord* kept = &opened->call;
    const long long id = static_cast<long long>(kept->id);
    const std::string& file = o.at("--store");
    if (const auto to = o.find("--export"); to != o.end()) {
        // Checked against the store before it was opened; what fails now is the disk's.
        if (auto err = writeOutputFile(to->second, exportedScript(*kept, file))) {
            std::fprintf(stderr, "ulvaro-sim: %s\n", printable(*err, 600).c_str());
            return 1;
        }
    }
    if (const ReplayCheck fit = checkRow(*kept); !fit.replayable()) return refused(id, fit);

    if (takeOver) return runTakeOver(o, *opened->store, *kept, content, failed);
    // The store is let go before the replay: another copy of the game may use it meanwhile.
    opened->store.reset();

    StderrSink console(o.count("--verbose") ? LogLevel::Info : LogLevel::Warning);
    Log log(console);
    Replayed replayed = replayCall(*kept, content, &log);
    if (const ReplayCheck check = compareReplay(*kept, replayed.played, contentId(content, versionText()));
        !check.replayable())
        return refused(id, check);
    // The summary `call` printed, where a call left behind its question ended unfinished.
    if (replayed.end.outcome == "left") replayed.end.outcome = "timeout";
    std::printf("%s\n", callSummary(replayed.end, kept->start, replayed.storeAfter).c_str());
    return 0;
}

std::string playedSummary(const CallRecord& played, const std::map<std::string, PreferenceStore::Value>& before,
                          const std::map<std::string, PreferenceStore::Value>& after) {
    // The summary `call` printed, where a call left behind its question ended unfinished.
    CallEnd summary;
    summary.outcome = played.outcome == "left" ? "timeout" : played.outcome;
    summary.gameSeconds = played.gameSeconds;
    summary.conditions = played.conditions;
    summary.difficult = played.difficult;
    return callSummary(summary, before, after);
}

}  // namespace ulvaro::sim
