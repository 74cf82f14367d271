// The simulator's side of the call history: `call --store` keeps its call,
// `history` lists the kept calls and `replay` plays one again.
#include "History.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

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

const char* modeName(int mode) { return mode == 0 ? "career" : mode == 1 ? "death" : mode == 2 ? "random" : "none"; }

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
    return shortestText(static_cast<double>(step) * SceneHost::kStep);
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
    std::string out = "{\"calls\": [";
    bool first = true;
    for (const CallRow& r : store->calls(0, store->callCount())) {
        out += std::string(first ? "" : ", ") + "{\"id\": " + std::to_string(r.id) + ", \"date\": " +
               jsonString(r.date) + ", \"mode\": " + jsonString(modeName(r.mode)) + ", \"course\": " +
               std::to_string(r.course) + ", \"seed\": " + std::to_string(r.seed) + ", \"outcome\": " +
               jsonString(r.outcome) + ", \"conditions\": " + jsonString(r.conditions) + ", \"game_seconds\": " +
               jsonNumber(r.gameSeconds) + ", \"money_before\": " + std::to_string(r.moneyBefore) +
               ", \"money_after\": " + std::to_string(r.moneyAfter) + "}";
        first = false;
    }
    if (failed) return 1;
    std::printf("%s]}\n", out.c_str());
    return 0;
}

int runReplay(const Options& o) {
    const auto idText = o.find("--call");
    if (idText == o.end()) throw UsageError{"replay needs --call ID"};
    char* end = nullptr;
    errno = 0;
    const long long id = std::strtoll(idText->second.c_str(), &end, 10);
    if (idText->second.empty() || *end != '\0' || errno == ERANGE || id < 1)
        throw UsageError{"--call needs the number of a kept call, not '" + idText->second + "'"};
    Content content;
    if (auto err = loadContent(contentFolder(), "en", content)) throw UsageError{*err};

    bool failed = false;
    const auto store = openHistory(o, failed);
    if (!store) return 1;
    const std::optional<CallRow> row = store->call(id);
    if (failed) return 1;
    if (!row) throw UsageError{"--call " + idText->second + ": " + o.at("--store") + " keeps no such call"};
    std::string why;
    const std::optional<CallRecord> kept = fromRow(*row, &why);
    if (!kept) {
        std::fprintf(stderr, "ulvaro-sim: %s: %s\n", o.at("--store").c_str(), why.c_str());
        return 1;
    }
    if (const auto to = o.find("--export"); to != o.end()) {
        if (auto err = writeOutputFile(to->second, exportedScript(*kept, o.at("--store")))) throw UsageError{*err};
    }

    StderrSink console(o.count("--verbose") ? LogLevel::Info : LogLevel::Warning);
    Log log(console);
    Replay replay(*kept, content, &log);
    const CallRecord& played = replay.runToEnd();
    if (!sameCall(played, *kept)) {
        const std::string now = contentId(content, versionText());
        std::fprintf(stderr,
                     "ulvaro-sim: call %lld can no longer be replayed exactly: it was played with %s, the game now "
                     "runs %s%s\n",
                     id, printable(kept->content, 200).c_str(), now.c_str(),
                     kept->content == now ? " (the same content, yet another call: the rules have changed)" : "");
        return 4;
    }
    // The summary `call` printed, where a call left behind its question ended unfinished.
    CallEnd summary;
    summary.outcome = played.outcome == "left" ? "timeout" : played.outcome;
    summary.gameSeconds = played.gameSeconds;
    summary.conditions = played.conditions;
    summary.difficult = played.difficult;
    std::printf("%s\n", callSummary(summary, kept->start, replay.store().all()).c_str());
    return 0;
}

}  // namespace ulvaro::sim
