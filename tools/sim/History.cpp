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
#include "platform/Log.h"
#include "platform/OutputFile.h"
#include "platform/ProgramFiles.h"
#include "platform/SqliteStore.h"

namespace ulvaro::sim {

namespace {

// The store file of a command that reads its history: it must be there (a
// history is never made up of a file that was not), and usable.
std::unique_ptr<SqliteStore> openHistory(const Options& o, bool& failed) {
    const auto it = o.find("--store");
    if (it == o.end()) throw UsageError{"needs --store FILE"};
    std::error_code ec;
    if (!std::filesystem::exists(it->second, ec)) {
        std::fprintf(stderr, "ulvaro-sim: %s: no such progress file\n", it->second.c_str());
        return nullptr;
    }
    try {
        auto store = std::make_unique<SqliteStore>(it->second);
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
    char buf[40];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, static_cast<double>(step) * SceneHost::kStep);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

// The kept call as a script for `call`, with how to run it and what it started from.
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
    std::string out = "# Call " + std::to_string(r.id) + " of " + printable(store, 200) + ", ended " + r.date +
                      ", played with " + printable(r.content, 200) + ".\n# Played again by: ulvaro-sim call --mode " +
                      modeName(r.mode) + " --course " + std::to_string(r.course) + " --seed " +
                      std::to_string(r.seed) + " --script THIS-FILE\n";
    if (!differ.empty())
        out += "# It plays the same on a store holding what the call started from; these keys differ from a new "
               "player's:\n#" + printable(differ, 4000) + "\n";
    for (const ControlEntry& e : r.controls)
        out += secondsText(e.step) + " " + e.control + (e.arg ? " " + std::to_string(*e.arg) : std::string()) + "\n";
    return out;
}

}  // namespace

std::unique_ptr<CallRecorder> historyRecorder(PreferenceStore& store, SeededRandom& random, std::uint64_t seed,
                                              const Content& content) {
    auto* history = dynamic_cast<CallHistory*>(&store);
    if (!history) return nullptr;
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

std::optional<KeptCall> openKeptCall(const Options& o, bool& failed, int& status) {
    const auto idText = o.find("--call");
    if (idText == o.end()) throw UsageError{"needs --call ID"};
    char* end = nullptr;
    errno = 0;
    const long long id = std::strtoll(idText->second.c_str(), &end, 10);
    if (idText->second.empty() || *end != '\0' || errno == ERANGE || id < 1)
        throw UsageError{"--call needs the number of a kept call, not '" + idText->second + "'"};
    status = 1;
    KeptCall kept{openHistory(o, failed), {}};
    if (!kept.store) return std::nullopt;
    const std::optional<CallRow> row = kept.store->call(id);
    if (failed) return std::nullopt;
    if (!row) throw UsageError{"--call " + idText->second + ": " + o.at("--store") + " keeps no such call"};
    std::string why;
    std::optional<CallRecord> call = fromRow(*row, &why);
    if (!call) {
        std::fprintf(stderr, "ulvaro-sim: %s: %s\n", o.at("--store").c_str(), why.c_str());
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
    bool failed = false;
    int status = 0;
    std::optional<KeptCall> opened = openKeptCall(o, failed, status);
    if (!opened) return status;
    const CallRecord* kept = &opened->call;
    if (const auto to = o.find("--export"); to != o.end()) {
        if (auto err = writeOutputFile(to->second, exportedScript(*kept, o.at("--store")))) throw UsageError{*err};
    }

    if (o.count("--take-over")) return runTakeOver(o, *opened->store, *kept, content, failed);

    StderrSink console(o.count("--verbose") ? LogLevel::Info : LogLevel::Warning);
    Log log(console);
    Replay replay(*kept, content, &log);
    const CallRecord& played = replay.runToEnd();
    if (!sameCall(played, *kept)) return notExact(*kept, content);
    std::printf("%s\n", playedSummary(played, kept->start, replay.store().all()).c_str());
    return 0;
}

int notExact(const CallRecord& kept, const Content& content) {
    const std::string now = contentId(content, versionText());
    std::fprintf(stderr,
                 "ulvaro-sim: call %lld can no longer be replayed exactly: it was played with %s, the game now "
                 "runs %s%s\n",
                 static_cast<long long>(kept.id), printable(kept.content, 200).c_str(), now.c_str(),
                 kept.content == now ? " (the same content, yet another call: the rules have changed)" : "");
    return 4;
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
