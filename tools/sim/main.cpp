// ulvaro-sim: the game's scenes without a window, as fast as the machine allows.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Batch.h"
#include "CallRun.h"
#include "Chaos.h"
#include "Debrief.h"
#include "History.h"
#include "Json.h"
#include "Summary.h"
#include "cases/GenerateProblem.h"
#include "cases/Sostoyaniya.h"
#include "flow/GameScene.h"
#include "flow/MainGame.h"
#include "flow/SceneHost.h"
#include "menu/MenuScene.h"
#include "monitor/Interface.h"
#include "persistence/StoreKeys.h"
#include "physiology/Blood.h"
#include "physiology/Brain.h"
#include "physiology/Heart.h"
#include "physiology/Lungs.h"
#include "platform/AddressOpener.h"
#include "platform/Content.h"
#include "platform/Files.h"
#include "platform/Helpers.h"
#include "platform/LocalGamesService.h"
#include "platform/Log.h"
#include "platform/OutputFile.h"
#include "platform/PreferenceStore.h"
#include "platform/ProgramFiles.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Script.h"
#include "platform/SqliteStore.h"

namespace {

using namespace ulvaro;
using sim::prepareStore;
using sim::jsonNumber;
using sim::jsonString;

// Help goes to stdout, while a usage error only points to --help. The options named here are
// accepted only if main lists them for the command, so the two have to change together.
constexpr const char* kUsage =
    "usage: ulvaro-sim <command> [options]\n"
    "\n"
    "commands:\n"
    "  cases     draw cases with the case generator and count reasons and conditions\n"
    "              --course N|random  --count K  [--seed S]\n"
    "  call      run one call and print a JSON summary\n"
    "              --mode career|death|random [--course N] [--seed S] [--script FILE]\n"
    "              [--store FILE] [--trace FILE.csv] [--max-seconds T] [--log FILE] [--verbose]\n"
    "  batch     run many calls and print aggregate JSON\n"
    "              --mode career|death|random --count K [--seed S] [--course N]\n"
    "              [--policy none|protocol|chaos] [--max-seconds T] [--store FILE] [--jobs N]\n"
    "              (each call has its own random source, seeded from S and its number;\n"
    "              random and death calls each play on their own copy of the store, on N\n"
    "              threads, default one per core, with the same totals for every N; career\n"
    "              calls, and every call with --store, play one after another on the store)\n"
    "  menu      run the menu scene with a script and print the whole store as JSON\n"
    "              [--store FILE] [--cloud DIR] [--script FILE] [--log FILE] [--verbose]\n"
    "              (the run ends when the game scene is loaded, or 4 s after the\n"
    "              script's last line; --cloud DIR keeps the saved games in DIR)\n"
    "  patient   watch one untreated patient on the monitor\n"
    "              [--seconds T] [--seed S] [--vf] [--reserve R] [--log FILE] [--verbose]\n"
    "  history   list the calls kept in a store file, newest first, each with its\n"
    "            practice branches under it, as JSON (--csv: a spreadsheet's CSV)\n"
    "              --store FILE [--csv]\n"
    "  replay    play a kept call again and print the summary `call` printed for it\n"
    "              --store FILE --call ID [--export SCRIPT] [--verbose]\n"
    "              [--take-over T [--script FILE] [--max-seconds S]]\n"
    "              (--export writes the call as a script for `call`; --take-over plays\n"
    "              the kept controls up to game time T, then the script's (real seconds\n"
    "              from the call's start; none: it plays on untouched), as practice:\n"
    "              the progress is not touched, the branch is kept under its call)\n"
    "  debrief   a kept call beside the protocol player's call on the same patient,\n"
    "            what harmed each, the critical actions ticked or missed, and where\n"
    "            they first differ, as JSON\n"
    "              --store FILE --call ID [--max-seconds S]\n"
    "\n"
    "call, menu and patient print only the game's warnings and errors on stderr;\n"
    "--verbose prints every line there, --log FILE appends every line to FILE with\n"
    "its time. The JSON on stdout is the same either way.\n"
    "--version prints the version; -h, --help this help.\n"
    "\n"
    "--max-seconds counts real seconds of the scene (default 900): a call stops there\n"
    "with outcome timeout; a call also stops when its script is done and game time stands still.\n"
    "`call --store FILE` keeps its call in the file's history, as the game keeps its calls.\n"
    "No output (--trace, --log, --export) may name the --store file, its journal or the same\n"
    "file under another name: such a run is refused (exit 2) before anything is written; a\n"
    "trace and an export are written whole, through a temporary file.\n"
    "A fresh store (in memory by default, or a new --store file) is a new player's:\n"
    "the menu's first-run set-up is run on it first. Scripts hold one control per line,\n"
    "`<real-seconds> <control> [int]`, with `#` comments. The content files are found\n"
    "beside the program (../share/ulvaro); ULVARO_CONTENT_DIR names another folder.\n"
    "Exit status: 0 done, 1 the store could not be used (or holds no such call, or an\n"
    "export could not be written), 2 bad arguments or script, 3 the chaos policy found a\n"
    "non-finite value or a malformed readout; replay: 4 the call no longer replays exactly\n"
    "(the game or its content changed since), 5 its row is damaged or too long to replay,\n"
    "6 this same build plays it otherwise (a fault of the game).\n"
    "history and replay only read the store.\n";

using sim::Options;
using sim::UsageError;

// Takes the arguments after the command's name. Each word must be a known option or the value of
// the one before it. A repeated option keeps its last value, and help is accepted for every
// command.
Options parseOptions(int argc, char** argv, const std::set<std::string>& withValue,
                     const std::set<std::string>& flags) {
    Options o;
    for (int i = 0; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            o["--help"] = "";
        } else if (withValue.count(a)) {
            if (i + 1 >= argc) throw UsageError{a + " needs a value"};
            // The next argument is taken as the value whatever it looks like, so "--seed
            // --verbose" gives --seed the text "--verbose", which whole() then refuses.
            o[a] = argv[++i];
        } else if (flags.count(a)) {
            o[a] = "";
        } else {
            throw UsageError{"unknown option '" + a + "'"};
        }
    }
    return o;
}

// Both limits are allowed values. The fallback is returned as it is, without a range check, so the
// caller must pass a sensible one.
double number(const Options& o, const std::string& name, double fallback, double lo, double hi) {
    auto it = o.find(name);
    if (it == o.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    // The whole text has to be used up: "12x" stops at x and is refused. Empty text needs its own
    // test, since strtod leaves end on the terminator there and returns 0. strtod also reads "inf"
    // and "nan", and a NaN would slip through both range comparisons, hence isfinite.
    if (it->second.empty() || *end != '\0' || !std::isfinite(v) || v < lo || v > hi)
        throw UsageError{name + " needs a number from " + jsonNumber(lo) + " to " + jsonNumber(hi) + ", not '" +
                         it->second + "'"};
    return v;
}

// Like number(), but for integers: "3.5" is refused because reading stops at the point.
long long whole(const Options& o, const std::string& name, long long fallback, long long lo, long long hi) {
    auto it = o.find(name);
    if (it == o.end()) return fallback;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // spoil a good value. The test is needed because an overflowing number comes back as the
    // largest long long, which is exactly the upper limit seedOf allows.
    errno = 0;
    const long long v = std::strtoll(it->second.c_str(), &end, 10);
    if (it->second.empty() || *end != '\0' || errno == ERANGE || v < lo || v > hi)
        throw UsageError{name + " needs a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not '" + it->second + "'"};
    return v;
}

std::uint64_t seedOf(const Options& o) {
    // Without --seed the seed is 1, so repeated runs start from the same random source. The limit
    // is the largest signed value because whole() works in long long.
    return static_cast<std::uint64_t>(whole(o, "--seed", 1, 0, 9223372036854775807LL));
}

Content loadEnglish() {
    Content content;
    // A content folder that cannot be loaded is reported as a usage error and so ends the program
    // with status 2.
    if (auto err = loadContent(contentFolder(), "en", content)) throw UsageError{*err};
    return content;
}

// The rules' lines of one run: warnings and errors on stderr (every line with
// --verbose), every line in the --log file.
class RunLog {
public:
    // The console level decides what reaches stderr only; the --log file is a separate sink.
    explicit RunLog(const Options& o) : console_(o.count("--verbose") ? LogLevel::Info : LogLevel::Warning) {
        sinks_.add(console_);
        if (auto it = o.find("--log"); it != o.end()) {
            try {
                // Built in place because the file sink exists only when --log is given. Whatever
                // exception the opening throws becomes a usage error that names the path.
                file_.emplace(it->second);
            } catch (const std::exception&) {
                throw UsageError{it->second + ": cannot be written"};
            }
            sinks_.add(*file_);
        }
    }
    Log& log() { return log_; }

private:
    // The order of these members matters: log_ is built from sinks_, so it has to come after it,
    // and as members are destroyed in reverse order it also goes first.
    StderrSink console_;
    std::optional<FileSink> file_;
    TeeSink sinks_;
    Log log_{sinks_};
};

// Names of scene objects, which also serve as the keys under "reasons" in the output of cases.
const char* const kReasons[] = {"DTP", "Fire", "Padenie", "UdarTokom", "Utoplenie", "NapadenieSOrujiem",
                                "PoteryaSoznaniya", "FeelBad"};

// The first active object in the order of kReasons wins, so a case counts under one reason even if
// several are active.
std::string shownReason(const Scene& scene) {
    for (const char* name : kReasons)
        if (const SceneObject* o = scene.find(name); o && o->activeSelf()) return name;
    return "none";
}

// ---- cases ------------------------------------------------------------------

int runCases(const Options& o) {
    auto course = o.find("--course");
    if (course == o.end()) throw UsageError{"cases needs --course N|random"};
    // Tested before the option is read as a number, because whole() would refuse the word.
    const bool random = course->second == "random";
    const long long level = random ? 5 : whole(o, "--course", 0, -1, 5);
    if (!o.count("--count")) throw UsageError{"cases needs --count K"};
    const long long count = whole(o, "--count", 0, 1, 10000000);
    const Content content = loadEnglish();
    NullSink sink;
    Log log(sink);
    SeededRandom rng(seedOf(o));
    std::map<std::string, long long> reasons, combinations;
    // Scheduler, store and scene are new for each draw, so no case is affected by the one before.
    // Only the random source lives outside the loop: it moves on from case to case, and the seed
    // settles the whole series.
    for (long long i = 0; i < count; ++i) {
        Scheduler scheduler;
        MemoryStore store;
        prepareStore(store);
        store.setInt(keys::Course, static_cast<int>(level));
        store.setInt(keys::Mode, 3);  // a scene with no mode started: the draw below is the only one
        auto scene = buildGameScene(Services{scheduler, rng, log, store, nullptr, &content});
        // Attached before the draw, since its text is read after the generator has run.
        sim::ConditionLog conditions;
        conditions.listen(*scene->central.sostoyaniya);
        if (random)
            scene->central.generateProblem->GenerateRandom();
        else
            scene->central.generateProblem->Generate();
        // Each case adds one to one reason and one to one combination, so the numbers in either
        // map add up to count.
        ++reasons[shownReason(*scene)];
        ++combinations[conditions.text()];
    }
    // The length is 1 while only the brace is there, so the comma is left out before the first
    // entry. The map is sorted by key: Fire 3 and DTP 2 come out as {"DTP": 2, "Fire": 3}.
    auto object = [](const std::map<std::string, long long>& m) {
        std::string out = "{";
        for (const auto& [k, v] : m) out += (out.size() > 1 ? ", " : "") + jsonString(k) + ": " + std::to_string(v);
        return out + "}";
    };
    std::printf("{\"count\": %lld, \"reasons\": %s, \"combinations\": %s}\n", count, object(reasons).c_str(),
                object(combinations).c_str());
    return 0;
}

// ---- call -------------------------------------------------------------------

std::vector<ScriptLine> readScript(const Options& o) {
    std::vector<ScriptLine> lines;
    // No --script gives an empty list, which the callers treat as a run without controls.
    auto it = o.find("--script");
    if (it == o.end()) return lines;
    std::string text;
    if (auto err = readTextFile(it->second, text)) throw UsageError{*err};
    if (auto err = parseScript(text, it->second, lines)) throw UsageError{*err};
    return lines;
}

// These numbers are what call stores under keys::Mode and what batch compares with. The commands
// cases and patient store 3 instead, which stands for no mode.
int modeOf(const Options& o) {
    auto it = o.find("--mode");
    if (it == o.end()) throw UsageError{"call needs --mode career|death|random"};
    if (it->second == "career") return 0;
    if (it->second == "death") return 1;
    if (it->second == "random") return 2;
    throw UsageError{"--mode must be career, death or random, not '" + it->second + "'"};
}

// Every control a script names must exist in the game scene; checked on a
// scratch scene so that a bad script writes nothing to the real store.
void checkControls(const std::vector<ScriptLine>& lines, const std::string& file, const Content& content) {
    // Nothing to check, so the cost of building a scene is saved.
    if (lines.empty()) return;
    Scheduler scheduler;
    SeededRandom rng(0);
    MemoryStore store;
    prepareStore(store);
    NullSink sink;
    Log log(sink);
    auto scene = buildGameScene(Services{scheduler, rng, log, store, nullptr, &content});
    // Stops at the first unknown control and names its line in the script.
    for (const ScriptLine& l : lines)
        if (!scene->controls.has(l.control))
            throw UsageError{file + ":" + std::to_string(l.line) + ": unknown control '" + l.control + "'"};
}

std::string f(float v) { return floatText(v); }

// The column names must stay in the same order and number as the values in traceRow, 21 at
// present.
void traceHeader(std::FILE* out) {
    std::fputs(
        "game_seconds,HeartResource,Voltage,FebrillVessel,FebrillVentrical,Sp02Real,ArtPressureS,ArtPressureD,"
        "ArtPressureAverage,BloodVolumeActive,OxyStore,PerfusionEff,BrainResource,Sympatic,Glukoze,Temperature,"
        "HR,SpO2,ADs,ADmean,RR\n",
        out);
}

// Writes the inner state of the body first and then the five texts as the monitor shows them, so
// the two can be compared within one row.
void traceRow(std::FILE* out, double t, const CentralObject& c) {
    const Heart& h = *c.heart;
    const Blood& b = *c.blood;
    const Brain& br = *c.brain;
    const Interface& m = *c.interface;
    // Each f() returns a temporary string. It lives until the end of this whole expression, so the
    // pointers from c_str() are valid while fprintf reads them.
    std::fprintf(out, "%.2f,%s,%s,%d,%d,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s\n", t,
                 f(h.HeartResource).c_str(), f(h.Voltage).c_str(), h.FebrillVessel ? 1 : 0,
                 h.FebrillVentrical ? 1 : 0, f(b.Sp02Real).c_str(), f(b.ArtPressureS).c_str(),
                 f(b.ArtPressureD).c_str(), f(b.ArtPressureAverage).c_str(), f(b.BloodVolumeActive).c_str(),
                 f(c.lungs->OxyStore).c_str(), f(c.lungs->PerfusionEff).c_str(), f(br.BrainResource).c_str(),
                 f(br.Sympatic).c_str(), f(br.Glukoze).c_str(), f(br.Temperature).c_str(), m.HRValue->text.c_str(),
                 m.SpO2Value->text.c_str(), m.ADs->text.c_str(), m.ADmean->text.c_str(), m.RRObject->text.c_str());
}

// The --store file, or a memory store; nullptr (told) when the file cannot be
// used. A write that fails later (disk full) is told and sets `failed`, so
// that the run does not count as done.
std::unique_ptr<PreferenceStore> openStore(const Options& o, std::atomic<bool>& failed) {
    // Without --store everything stays in memory and is gone when the program ends.
    auto it = o.find("--store");
    if (it == o.end()) return std::make_unique<MemoryStore>();
    try {
        auto sqlite = std::make_unique<SqliteStore>(it->second);
        // The handler keeps a reference to the flag, so the flag must outlive the store; the
        // callers declare it first for that reason. It is atomic because a batch plays on another
        // thread.
        sqlite->setErrorHandler([&failed](const std::string& m) {
            failed = true;
            std::fprintf(stderr, "ulvaro-sim: %s\n", m.c_str());
        });
        return sqlite;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "ulvaro-sim: %s\n", e.what());
        // Returned instead of thrown, so that the caller ends with status 1 for a store problem
        // and not with 2 for bad arguments.
        return nullptr;
    }
}

int runCall(const Options& o) {
    // Options, script and content are all read and checked before the store is opened, so a
    // mistake in any of them leaves the store as it was.
    const int mode = modeOf(o);
    // Tells a given --course 0 from the default 0: without the option the course already in the
    // store is kept.
    const bool setCourse = o.count("--course") != 0;
    const int course = static_cast<int>(whole(o, "--course", 0, -1, 5));
    const double maxSeconds = number(o, "--max-seconds", 900, 1, 86400);
    const std::uint64_t seed = seedOf(o);
    const std::vector<ScriptLine> script = readScript(o);
    const Content content = loadEnglish();
    checkControls(script, o.count("--script") ? o.at("--script") : "", content);
    RunLog runLog(o);
    Log& log = runLog.log();

    // Opened before the store, so a trace that cannot be created ends the run while the store is
    // still untouched.
    std::optional<OutputFile> traceFile;
    std::FILE* trace = nullptr;
    if (auto it = o.find("--trace"); it != o.end()) {
        traceFile.emplace(it->second);
        if (auto err = traceFile->open()) throw UsageError{*err};
        trace = traceFile->stream();
    }

    std::atomic<bool> storeFailed{false};
    const std::unique_ptr<PreferenceStore> owned = openStore(o, storeFailed);
    if (!owned) return 1;
    PreferenceStore& store = *owned;
    if (!prepareStore(store)) return 1;
    store.setInt(keys::Mode, mode);
    if (setCourse) store.setInt(keys::Course, course);
    // Taken after the set-up, the mode and the course are written, so the summary does not list
    // those as changes made by the call.
    const auto before = store.all();

    Scheduler scheduler;
    SeededRandom rng(seed);
    // Logged even when the default was used, so that a run can be repeated from its log.
    log.info("random seed " + std::to_string(seed));
    SceneHost host(Services{scheduler, rng, log, store, nullptr, &content});
    host.endAtMenu = true;
    host.setScript(script);
    sim::ConditionLog conditions;
    // The script, the listener and the recorder are put in place before loadNow, so that they are
    // there from the scene's first moment.
    conditions.listen(host);
    // A store file keeps the call in its history, as the game does.
    const auto recorder = sim::historyRecorder(store, rng, seed, content);
    // The recorder may be empty, which is why it is tested again before end(). The host gets only
    // a plain pointer; this function keeps the ownership.
    host.recorder = recorder.get();
    host.loadNow(1);
    // Set up after loadNow, because host.game() gives the scene only once it is loaded. The rows
    // are spaced 0.05 s apart on the scheduler's clock, which is game time and not real time.
    if (trace) {
        traceHeader(trace);
        CentralObject* c = &host.game()->central;
        scheduler.repeat(0, 0.05, [trace, c, &scheduler] { traceRow(trace, scheduler.now(), *c); });
    }
    // Turns real seconds into steps and rounds up, so the limit is never shorter than asked for.
    const auto maxSteps = static_cast<std::uint64_t>(std::ceil(maxSeconds / SceneHost::kStep));
    const sim::CallEnd end = sim::runCall(host, conditions, maxSteps, nullptr, true);

    // Closed before store.all() is read below, so anything the recorder still writes is part of
    // the compared state.
    if (recorder) recorder->end(host, false);
    std::printf("%s\n", sim::callSummary(end, before, store.all()).c_str());
    // By now the summary is printed, so a trace that cannot be put in place gives status 2 after
    // complete JSON on stdout.
    if (traceFile)
        if (auto err = traceFile->commit()) throw UsageError{*err};
    // A write that failed during the call still lets the summary print, but the status tells that
    // the store is incomplete.
    return storeFailed ? 1 : 0;
}

// ---- batch ------------------------------------------------------------------

// "12000/100000 calls, 4100 calls/s" on one line of a terminal, renewed twice a
// second once the batch has run two seconds; nothing when stderr is a file or pipe.
class Progress {
public:
    // Keeps a reference to the counter that the playing side raises, so the counter has to live
    // longer than this object.
    Progress(long long count, const std::atomic<long long>& done)
        : count_(count), done_(done), shown_(::isatty(STDERR_FILENO) == 1) {}

    // Until finish() is called, on the calling thread.
    void follow() {
        using namespace std::chrono;
        const auto start = steady_clock::now();
        std::unique_lock<std::mutex> lock(mutex_);
        // The first wait is two seconds and later ones half a second, so a batch that ends sooner
        // prints no line at all.
        for (milliseconds wait = seconds(2); !finished_;) {
            // The wait gives up the mutex while it sleeps, which lets finish() take it. The
            // condition is tested before sleeping too, so a finish() that came early is seen at
            // once and a chance wake-up does not end the loop.
            if (woken_.wait_for(lock, wait, [this] { return finished_; })) break;
            wait = milliseconds(500);
            // Only the printing is skipped: follow() still has to hold the caller until the batch
            // is over.
            if (!shown_) continue;
            show(duration<double>(steady_clock::now() - start).count());
            written_ = true;
        }
        // The last line stays: every call done and the rate of the whole batch.
        if (written_) {
            // Reached only if a line was written, so at least two seconds have passed and the rate
            // in show() does not divide by zero.
            show(duration<double>(steady_clock::now() - start).count());
            std::fputc('\n', stderr);
        }
    }
    void finish() {
        {
            // The flag is changed under the mutex, otherwise the change could fall between the
            // waiter's test and its sleep and the wake-up would be lost.
            const std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        // Sent after the lock is released, so the woken thread does not have to wait for it.
        woken_.notify_one();
    }

private:
    void show(double seconds) const {
        // Read once, so that the count and the rate on a line belong to the same moment.
        const long long done = done_;
        // The carriage return at the front writes each line over the last one.
        std::fprintf(stderr, "\r%lld/%lld calls, %.0f calls/s ", done, count_, static_cast<double>(done) / seconds);
    }

    long long count_;
    const std::atomic<long long>& done_;
    bool shown_;
    bool written_ = false;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool finished_ = false;
};

// Gathers the options in a plan, lets playBatch carry it out on a second thread while this one
// shows the progress, then prints the totals as a single JSON object.
int runBatch(const Options& o) {
    sim::BatchPlan plan;
    plan.mode = modeOf(o);
    if (!o.count("--count")) throw UsageError{"batch needs --count K"};
    plan.count = whole(o, "--count", 0, 1, 10000000);
    const double maxSeconds = number(o, "--max-seconds", 900, 1, 86400);
    plan.maxSteps = static_cast<std::uint64_t>(std::ceil(maxSeconds / SceneHost::kStep));
    plan.policy = o.count("--policy") ? o.at("--policy") : "none";
    // The policy made here is thrown away; it only proves that the name is known. The name chaos
    // is let through before makePolicy is asked.
    if (plan.policy != "chaos" && !sim::makePolicy(plan.policy))
        throw UsageError{"--policy must be none, protocol or chaos, not '" + plan.policy + "'"};
    if (o.count("--course")) plan.course = static_cast<int>(whole(o, "--course", 0, -1, 5));
    plan.seed = seedOf(o);
    // hardware_concurrency may return 0 when the number is unknown, and a batch needs at least one
    // thread.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    plan.jobs = static_cast<unsigned>(whole(o, "--jobs", cores, 1, 1024));
#ifdef __EMSCRIPTEN__
    // The browser build has no threads; the totals are the same for every N.
    plan.jobs = 1;
#endif
    // Career counts here even without --store, when the one store is in memory.
    plan.oneStore = plan.mode == 0 || o.count("--store");
    const Content content = loadEnglish();

    // A write that fails stops the batch after its call (the store tells why).
    std::atomic<bool> storeFailed{false};
    const std::unique_ptr<PreferenceStore> store = openStore(o, storeFailed);
    if (!store) return 1;

    // Shared by the playing side, which raises it, and Progress, which reads it from this thread,
    // hence atomic.
    std::atomic<long long> done{0};
    Progress progress(plan.count, done);
    sim::BatchTotals totals;
    const auto wallStart = std::chrono::steady_clock::now();
    // Works on this function's variables by reference, so it must have ended before they go out of
    // scope. finish() comes last because follow() returns only after it.
    auto play = [&] {
        totals = sim::playBatch(plan, content, *store, done, &storeFailed);
        progress.finish();
    };
#ifdef __EMSCRIPTEN__
    // Runs on this thread, so there is no one to call follow() and no progress is shown.
    play();
#else
    std::thread player(play);
    progress.follow();
    // After the join the player no longer touches totals, so they can be read below without a
    // lock.
    player.join();
#endif
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // A batch cut short prints no JSON, since its totals would not cover the requested count; the
    // message says how far it came.
    if (storeFailed || totals.stoppedByStore) {
        std::fprintf(stderr, "ulvaro-sim: the batch stopped at call %lld of %lld\n", totals.calls, plan.count);
        return 1;
    }

    std::string out = "{";
    // The counts and their names are matched by position, so outcomes and kOutcomes must keep the
    // same order.
    for (std::size_t k = 0; k < totals.outcomes.size(); ++k)
        out += (out.size() > 1 ? ", " : "") + jsonString(sim::BatchTotals::kOutcomes[k]) + ": " +
               std::to_string(totals.outcomes[k]);
    out += "}";
    const sim::Chaos::Figures& chaos = totals.chaos;
    // Stays empty for the other policies, so the last placeholder of the output adds nothing for
    // them.
    std::string chaosJson;
    if (plan.policy == "chaos") {
        std::string faults;
        for (const std::string& f : chaos.faults) faults += (faults.empty() ? "" : ", ") + jsonString(f);
        chaosJson = ", \"chaos\": {\"calls\": " + std::to_string(chaos.calls) +
                    ", \"controls\": " + std::to_string(chaos.controls) +
                    ", \"checks\": " + std::to_string(chaos.checks) +
                    ", \"non_finite\": " + std::to_string(chaos.nonFinite) +
                    ", \"malformed_readouts\": " + std::to_string(chaos.malformed) + ", \"faults\": [" + faults +
                    "]}";
    }
    // The total is kept in millionths of a second: 2500000 gives 2.5.
    const double gameSeconds = static_cast<double>(totals.gameMicros) / 1e6;
    // The money at the end is the start plus the sum of all changes. count is at least 1 by its
    // option's range, while the wall time could be 0 and is therefore tested before each division.
    std::printf(
        "{\"count\": %lld, \"mode\": %s, \"policy\": %s, \"outcomes\": %s, \"saved\": %lld, \"killed\": %lld, "
        "\"money_start\": %d, \"money_end\": %lld, \"money_per_call\": %s, "
        "\"game_seconds\": %s, \"wall_seconds\": %s, \"calls_per_second\": %s, "
        "\"game_seconds_per_wall_second\": %s%s}\n",
        plan.count, jsonString(plan.mode == 0 ? "career" : plan.mode == 1 ? "death" : "random").c_str(),
        jsonString(plan.policy).c_str(), out.c_str(), totals.saved, totals.killed, totals.moneyStart,
        totals.moneyStart + totals.money,
        jsonNumber(static_cast<double>(totals.money) / static_cast<double>(plan.count)).c_str(),
        jsonNumber(gameSeconds).c_str(), jsonNumber(wall).c_str(),
        jsonNumber(wall > 0 ? static_cast<double>(plan.count) / wall : 0).c_str(),
        jsonNumber(wall > 0 ? gameSeconds / wall : 0).c_str(), chaosJson.c_str());
    // A single finding of either kind is enough for status 3, and the JSON with the details is
    // already printed.
    return chaos.nonFinite + chaos.malformed > 0 ? 3 : 0;
}

// ---- menu -------------------------------------------------------------------

// The menu scene without a window: the script's controls, then the store.
int runMenu(const Options& o) {
    // Refused here, before a games service is made with it.
    if (auto it = o.find("--cloud"); it != o.end() && it->second.empty())
        throw UsageError{"--cloud needs a folder"};
    const std::vector<ScriptLine> script = readScript(o);
    const Content content = loadEnglish();
    const std::string file = o.count("--script") ? o.at("--script") : "";
    // Checked on a scratch menu so that a bad script writes nothing to the real store.
    if (!script.empty()) {
        // The scratch menu gets the same set of services as the real one further down, the cloud
        // folder included, but its own empty store and a log that goes nowhere.
        Scheduler scheduler;
        SeededRandom rng(0);
        MemoryStore scratch;
        NullSink sink;
        Log log(sink);
        RecordingOpener opener;
        std::unique_ptr<LocalGamesService> games;
        if (o.count("--cloud")) games = std::make_unique<LocalGamesService>(o.at("--cloud"));
        auto scene =
            buildMenuScene(Services{scheduler, rng, log, scratch, nullptr, &content, games.get(), &opener});
        for (const ScriptLine& l : script)
            if (!scene->controls.has(l.control))
                throw UsageError{file + ":" + std::to_string(l.line) + ": unknown control '" + l.control + "'"};
    }

    RunLog runLog(o);
    Log& log = runLog.log();
    std::atomic<bool> storeFailed{false};
    const std::unique_ptr<PreferenceStore> owned = openStore(o, storeFailed);
    if (!owned) return 1;
    Scheduler scheduler;
    // This command has no --seed, so the source is fixed and a script meets the same random
    // numbers each time.
    SeededRandom rng(1);
    // Collects the addresses the menu asks for, so they can be logged after the run.
    RecordingOpener opener;
    // Without --cloud the menu runs with no games service, as on a device without one.
    std::unique_ptr<LocalGamesService> games;
    if (o.count("--cloud")) games = std::make_unique<LocalGamesService>(o.at("--cloud"), &log);
    SceneHost host(Services{scheduler, rng, log, *owned, nullptr, &content, games.get(), &opener});
    // Starting a call from the menu ends the run here.
    host.endAtGame = true;
    host.setScript(script);
    host.loadNow(0);
    // A store that fails as the menu first reads it is not played on, as one that cannot be opened.
    if (storeFailed) return 1;
    // Long enough after the last line for a mode button's start timer to run out.
    const auto settle = static_cast<std::uint64_t>(std::ceil(4.0 / SceneHost::kStep));
    // Counts only the steps made once the script is done, so a line late in the script is still
    // reached however long the wait before it.
    std::uint64_t after = 0;
    while (!host.gameRequested() && after < settle) {
        host.step();
        if (host.scriptDone()) ++after;
    }
    // These are info lines: they appear in the --log file, and on stderr only with --verbose.
    for (const std::string& address : opener.opened) log.info("opened " + address);

    std::string out = "{";
    for (const auto& [k, v] : owned->all()) out += (out.size() > 1 ? ", " : "") + jsonString(k) + ": " + sim::jsonValue(v);
    std::printf("%s}\n", out.c_str());
    // The store is printed even when a write failed on the way; the status then tells it.
    return storeFailed ? 1 : 0;
}

// ---- patient ----------------------------------------------------------------

std::string label(const SceneObject* o) { return o ? o->text : std::string(); }

// Builds the scene without a SceneHost and drives the scheduler itself, so no controls are pressed
// and nothing is kept after the run.
int runPatient(const Options& o) {
    const double seconds = number(o, "--seconds", 60, 0.05, 86400);
    const double reserve = number(o, "--reserve", 100, -50, 100);
    const Content content = loadEnglish();
    Scheduler scheduler;
    const std::uint64_t seed = seedOf(o);
    SeededRandom random(seed);
    MemoryStore store;
    prepareStore(store);
    store.setInt(keys::Mode, 3);  // no mode: the patient as the body starts, untreated
    RunLog runLog(o);
    Log& log = runLog.log();
    log.info("random seed " + std::to_string(seed));
    auto scene = buildGameScene(Services{scheduler, random, log, store, nullptr, &content});
    CentralObject& c = scene->central;
    // Set before the first step, so the patient starts in this state. The same goes for the
    // reserve.
    if (o.count("--vf")) c.heart->FebrillVentrical = true;
    c.heart->HeartResource = static_cast<float>(reserve);

    const Interface& m = *c.interface;
    std::printf("%8s %5s %5s %9s %5s %4s %7s %7s %s\n", "time", "HR", "SpO2", "NIBP", "MAP", "RR", "SpO2*", "brain",
                "alarms");
    // Counting whole steps avoids the error that adding up 0.05 would bring. The default 60 s
    // gives 1200 steps, and the smallest allowed value, 0.05, gives one.
    const long steps = std::lround(seconds / 0.05);
    for (long step = 1; step <= steps; ++step) {
        scheduler.advance(0.05);
        // A scheduler that stands still after a step is taken as the patient's death, as nobody
        // pauses the game here.
        const bool died = scheduler.speed() == 0;
        // Forty steps are 2 s, so 60 s give 30 rows. The step of the death gets its own row even
        // between two of these.
        if (step % 40 == 0 || died) {
            std::string alarms;
            alarms += m.Alarm1->activeSelf() ? "HR " : "";
            alarms += m.Alarm2->activeSelf() ? "SpO2 " : "";
            alarms += m.Alarm3->activeSelf() ? "NIBP " : "";
            std::printf("%8.2f %5s %5s %9s %5s %4s %7.2f %7.2f %s\n", scheduler.now(), label(m.HRValue).c_str(),
                        label(m.SpO2Value).c_str(), label(m.ADs).c_str(), label(m.ADmean).c_str(),
                        label(m.RRObject).c_str(), static_cast<double>(c.blood->Sp02Real),
                        static_cast<double>(c.brain->BrainResource), alarms.c_str());
        }
        // Time no longer moves, so further steps would show nothing new. A death is a normal
        // result and leaves the status at 0.
        if (died) {
            std::printf("the patient died at %.2f s of game time\n", scheduler.now());
            break;
        }
    }
    return 0;
}

// Nothing a run writes may land on its progress file: refused before anything is written.
void refuseOutputsOnStore(const Options& o) {
    // Without --store the progress is in memory and no path can clash with it.
    const auto store = o.find("--store");
    if (store == o.end()) return;
    // An option the command does not take was already refused by parseOptions, so one list can
    // serve every command.
    for (const char* output : {"--trace", "--log", "--export"})
        if (const auto it = o.find(output); it != o.end())
            if (auto clash = storeClash(it->second, store->second)) throw UsageError{*clash};
}

}  // namespace

// Reads the options by the command's own lists, answers help, refuses clashing outputs and only
// then runs the command, whose return value is the exit status. Usage errors from all these stages
// arrive at the one handler below.
int main(int argc, char** argv) {
    try {
        if (argc < 2) throw UsageError{"no command given"};
        const std::string cmd = argv[1];
        // Help and version come before the options are read, so they work without any command.
        if (cmd == "-h" || cmd == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (cmd == "--version") {
            std::printf("ulvaro-sim %s\n", versionText());
            return 0;
        }
        Options o;
        if (cmd == "cases") {
            // Skips the program's name and the command. The first list holds options that need a
            // value, the second plain flags.
            o = parseOptions(argc - 2, argv + 2, {"--course", "--count", "--seed"}, {});
        } else if (cmd == "call") {
            o = parseOptions(argc - 2, argv + 2,
                             {"--mode", "--course", "--seed", "--script", "--store", "--trace", "--max-seconds", "--log"},
                             {"--verbose"});
        } else if (cmd == "batch") {
            o = parseOptions(argc - 2, argv + 2,
                             {"--mode", "--course", "--count", "--seed", "--policy", "--max-seconds", "--store",
                              "--jobs"},
                             {});
        } else if (cmd == "menu") {
            o = parseOptions(argc - 2, argv + 2, {"--store", "--cloud", "--script", "--log"}, {"--verbose"});
        } else if (cmd == "patient") {
            o = parseOptions(argc - 2, argv + 2, {"--seconds", "--seed", "--reserve", "--log"}, {"--vf", "--verbose"});
        } else if (cmd == "history") {
            o = parseOptions(argc - 2, argv + 2, {"--store"}, {"--csv"});
        } else if (cmd == "replay") {
            o = parseOptions(argc - 2, argv + 2,
                             {"--store", "--call", "--export", "--take-over", "--script", "--max-seconds"}, {"--verbose"});
        } else if (cmd == "debrief") {
            o = parseOptions(argc - 2, argv + 2, {"--store", "--call", "--max-seconds"}, {});
        } else {
            throw UsageError{"unknown command '" + cmd + "'"};
        }
        // Tested before the command runs, so help is given even if required options are missing.
        // An unknown option on the same line still fails first.
        if (o.count("--help")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        // Has to stay ahead of the calls below, since they open their output files and the store.
        refuseOutputsOnStore(o);
        if (cmd == "cases") return runCases(o);
        if (cmd == "call") return runCall(o);
        if (cmd == "batch") return runBatch(o);
        if (cmd == "menu") return runMenu(o);
        if (cmd == "history") return sim::runHistory(o);
        if (cmd == "replay") return sim::runReplay(o);
        if (cmd == "debrief") return sim::runDebrief(o);
        // Only patient is left at this point: unknown commands were refused while the options were
        // read.
        return runPatient(o);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "ulvaro-sim: %s\n(see ulvaro-sim --help)\n", e.what.c_str());
        return 2;
    }
}
