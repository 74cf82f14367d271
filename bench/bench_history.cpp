// The History screen opened over a progress file that keeps 10,000 calls: its
// count, the totals by condition and the first page. The goal is under 100 ms.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "flow/CallRecorder.h"
#include "flow/SceneHost.h"
#include "menu/History.h"
#include "menu/MenuScene.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/Content.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/SqliteStore.h"

namespace {

using namespace ulvaro;
namespace fs = std::filesystem;

// keepOneCall stores one call and grow adds 9,999 copies of it, so this number and the limit in
// grow's SQL must change together.
constexpr int kCalls = 10000;

// One real call of the game, kept: a random-mode call treated and taken home.
void keepOneCall(SqliteStore& store, const Content& content) {
    firstRunInitialisation(store);
    store.setInt(keys::Mode, 2);
    Scheduler scheduler;
    SeededRandom random(7);
    NullSink sink;
    Log log(sink);
    // The recorder is declared before the host, which holds a bare pointer to it, so it outlives
    // the host when the function ends. Its two lambdas fix the values it asks for, so the kept
    // call does not vary from run to run.
    CallRecorder recorder({&store, &random, [] { return std::uint64_t{7}; }, [] { return std::string("2026-12-24"); },
                           "bench"});
    SceneHost host(Services{scheduler, random, log, store, nullptr, &content});
    host.endAtMenu = true;
    host.recorder = &recorder;
    host.loadNow(1);
    // Each control is followed by 120 host frames, so at 1/60 s a frame the call gets 2 s of real
    // time to react before the next one is pressed.
    for (const char* c : {"unPause", "Push", "Push", "show VenoznDostup", "Speed", "ChooseHome"}) {
        host.game()->controls.invoke(c);
        for (int i = 0; i < 120; ++i) host.step();
    }
    for (const char* c : {"Diagnos", "ToFinalResult", "ToMenu"}) host.game()->controls.invoke(c);
    host.step();
}

// The kept call copied until the file holds 10,000, with conditions of every kind.
bool grow(const fs::path& file) {
    sqlite3* db = nullptr;
    // The series n runs from 1 to 9999 and is joined with every row already in calls, so the total
    // comes to 10,000 only when the table holds exactly one row beforehand. As an example, i = 7
    // gives mode 1, seed 7, the conditions 'Bleeding+Cherepno' (7 % 6 is 1) and result 0. If the
    // file cannot be opened, the statement is not run.
    bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db,
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                           "INSERT INTO calls (date, mode, course, seed, content, conditions, outcome, result, "
                           "money_before, money_after, game_seconds, steps, controls, start, debrief, samples) "
                           "SELECT date, i % 3, course, i, content, "
                           "CASE i % 6 WHEN 0 THEN 'Infarct' WHEN 1 THEN 'Bleeding+Cherepno' WHEN 2 THEN 'Obmorok' "
                           "WHEN 3 THEN 'TELA+HOBL' WHEN 4 THEN 'none' ELSE 'Stenocardiya' END, "
                           "outcome, (i % 3) - 1, money_before, money_after, game_seconds, steps, controls, start, "
                           "debrief, samples FROM calls, n",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite may hand back a handle even when opening fails, so it is closed on both paths;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return ok;
}

void BM_HistoryFirstPageOf10000Calls(benchmark::State& state) {
    Content content;
    if (auto err = loadContent(ULVARO_CONTENT_DIR, "en", content)) return state.SkipWithError(err->c_str());
    const char* tmp = std::getenv("TMPDIR");
    // The process id in the name keeps two runs at the same time apart, and remove_all clears what
    // an earlier process with the same id left.
    const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("ulvaro-bench-history-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "progress.db";
    {
        // The inner block closes this store before grow opens the same file through a connection
        // of its own.
        SqliteStore store(file);
        keepOneCall(store, content);
    }
    if (!grow(file)) return state.SkipWithError("cannot fill the history");
    {
        SqliteStore store(file);
        Scheduler scheduler;
        ScriptedRandom random;
        NullSink sink;
        Log log(sink);
        Services services{scheduler, random, log, store, nullptr, &content};
        // One store serves both as the player's preferences and as the history that the screen
        // reads.
        services.history = &store;
        auto menu = buildMenuScene(services);
        // The menu is built once, ahead of the loop, so the time measured is that of opening the
        // panel and not of making the scene.
        for (auto _ : state) {
            menu->controls.invoke("show HistoryPanel");
            benchmark::DoNotOptimize(menu->history->rows().data());
        }
        // With no kept call to copy, the insert in grow would add nothing and still report
        // success; this count is what exposes that.
        if (menu->history->count() != kCalls) state.SkipWithError("the history does not hold 10,000 calls");
        state.counters["calls"] = static_cast<double>(menu->history->count());
        state.counters["shown"] = static_cast<double>(menu->history->rows().size());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_HistoryFirstPageOf10000Calls)->Unit(benchmark::kMillisecond);

}  // namespace
