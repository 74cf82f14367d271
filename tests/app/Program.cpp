/*
 * Runs the real program as a child process on a virtual display and turns what it leaves behind
 * into data that tests can check. A Play becomes a script file and an argument list in play,
 * launch starts the process and waits for it, and the result comes back as a Played with exit
 * status, both output streams and the parsed UI dump. The Played queries and the two fault
 * functions then read that dump. All runs that need a display share one Xvfb, started on first
 * use.
 */
#include "Program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "persistence/StoreKeys.h"

extern char** environ;

namespace ulvaro::test {

const Keys kFullKit = {{keys::IVL, 3},      {keys::Defib, 3},    {keys::Blood, 3},      {keys::Infusion, 3},
                       {keys::Car, 3},      {keys::Time, 3},     {keys::Vinoslivost, 3}, {keys::Course, 5},
                       {keys::CourseOpened, 5}, {keys::Magnia, 1}, {keys::Litich, 1},   {keys::Insulin, 1},
                       {keys::Morpine, 1},  {keys::Eufulim, 1},  {keys::Etamzilat, 1},  {keys::Nitro, 1},
                       {keys::Glukoza, 1},  {keys::Streptokinaza, 1}, {keys::Geparin, 1}, {keys::ActivUgol, 1},
                       {keys::Emoxypin, 1}, {keys::Dopamin, 1},  {keys::Acizol, 1}};

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// One Xvfb for the whole test program, large enough for every window size the
// tests ask for; it dies with the test program.
class Display {
public:
    // The static local starts Xvfb on the first call, and C++ guarantees a single construction
    // even when several threads arrive together.
    static const std::string& name() {
        static Display d;
        return d.name_;
    }
    ~Display() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    Display() {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("no pipe for Xvfb");
        pid_ = fork();
        if (pid_ == 0) {
            // Linux sends this signal when the thread that forked ends, not only when the whole
            // process does, so the first use of Display must come from a thread that outlives the
            // tests.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            // With -displayfd, Xvfb picks a free display number itself and writes it with a
            // newline to the pipe once it is ready, so no fixed number can collide.
            execl(ULVARO_XVFB, ULVARO_XVFB, "-displayfd", fd.c_str(), "-screen", "0", "3840x2160x24", "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // static destructors copied from the test program.
            _exit(127);
        }
        // The parent must drop its write end, or the read below would never see end of file and
        // would hang if Xvfb died before writing. A written "99" and newline becomes ":99".
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) throw std::runtime_error("Xvfb did not start");
        name_ = ":" + number;
    }
    pid_t pid_ = -1;
    std::string name_;
};

// An empty value matches every widget, which lets callers of widgets filter on some fields and
// leave the others open.
bool contains(const Json& w, const char* field, const std::string& value) {
    return value.empty() || w[field].str() == value;
}

}  // namespace

const std::string& display() { return Display::name(); }

// Deletes whatever an earlier call with the same name left, so a second call within one test would
// lose its data. An empty ULVARO_TEST_TMP counts as unset.
fs::path scratch(const std::string& name) {
    const char* root = std::getenv("ULVARO_TEST_TMP");
    fs::path dir = fs::path(root && *root ? root : fs::temp_directory_path().string()) / "program" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// All files of a run sit in p.data and are named after name, so a second run in the same folder
// needs another name to keep the first run's files.
Played play(const Play& p, const std::string& name) {
    fs::create_directories(p.data);
    const fs::path script = p.data / (name + ".script");
    const fs::path dump = p.data / (name + ".json");
    std::ofstream(script) << p.script;
    // A dump left by an earlier run would otherwise be read as this run's result if the program
    // ended before writing its own.
    fs::remove(dump);

    std::vector<std::string> args = {"--data-dir", p.data.string(),
                                     "--seed", std::to_string(p.seed),
                                     "--size", std::to_string(p.width) + "x" + std::to_string(p.height),
                                     "--script", script.string(),
                                     "--dump-ui", dump.string()};
    if (!p.lang.empty()) args.insert(args.end(), {"--lang", p.lang});
    fs::path png;
    if (p.screenshot) {
        png = p.data / (name + ".png");
        args.insert(args.end(), {"--screenshot", png.string()});
    }
    args.insert(args.end(), p.args.begin(), p.args.end());
    Played out = launch(args, p.data / name, p.env);
    out.png = png;
    // Without a dump ui keeps its default value, so tests should check status before they trust
    // the widgets.
    if (fs::exists(dump)) out.ui = Json::parse(readFile(dump));
    return out;
}

// Results keep the order of plays, whichever run ends first. Every run gets the same name, so each
// Play needs its own data folder or the runs overwrite each other's files.
std::vector<Played> playAll(const std::vector<Play>& plays, const std::string& name) {
    // Starts Xvfb from the calling thread. If a worker were the first to need it, the end of that
    // worker would deliver the death signal and stop the display for later runs.
    display();
    std::vector<Played> out(plays.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    // A third of the hardware threads, but at least two: 16 give 5 workers, while 4, or an unknown
    // count reported as 0, give 2.
    for (unsigned w = 0; w < std::max(2u, std::thread::hardware_concurrency() / 3); ++w)
        pool.emplace_back([&] {
            // The atomic counter hands each index to one worker, and out already has its full
            // size, so workers write to separate elements without a lock.
            for (std::size_t i = next++; i < plays.size(); i = next++) out[i] = play(plays[i], name);
        });
    for (std::thread& t : pool) t.join();
    return out;
}

// Blocks until the program exits. Standard output and error go to files with .out and .err added
// to the given path, whose folder must already exist.
Played launch(const std::vector<std::string>& arguments, const fs::path& files, const std::vector<std::string>& extra,
              bool display) {
    std::vector<std::string> args = {ULVARO_PROGRAM};
    args.insert(args.end(), arguments.begin(), arguments.end());
    // Pointers are taken only once args is complete, since growing the vector could move the
    // strings. The closing nullptr is required by posix_spawn, and env is handled the same way
    // below.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // The tests' own display and no sound device, unless the test says otherwise.
    std::vector<std::string> env = extra;
    auto set = [&env](const std::string& name) {
        return std::any_of(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    };
#ifdef ULVARO_PROGRAM_ASAN_OPTIONS
    if (!set("ASAN_OPTIONS")) env.push_back(std::string("ASAN_OPTIONS=") + ULVARO_PROGRAM_ASAN_OPTIONS);
#endif
    if (display) env.push_back("DISPLAY=" + Display::name());
    if (!set("SDL_AUDIODRIVER")) env.push_back("SDL_AUDIODRIVER=dummy");
    // Inherited variables come last and only where the name is not yet set, so the test's values
    // win. The desktop's own DISPLAY and WAYLAND_DISPLAY are left out, so that no window opens
    // there.
    for (char** e = environ; *e; ++e) {
        const std::string v(*e);
        const std::string name = v.substr(0, v.find('='));
        if (name != "DISPLAY" && name != "WAYLAND_DISPLAY" && !set(name)) env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const fs::path out = files.string() + ".out", err = files.string() + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error(std::string("cannot start ") + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Played played;
    // Follows the shell's convention for a death by signal: SIGSEGV, number 11, gives 139.
    played.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    played.output = readFile(out);
    played.err = readFile(err);
    return played;
}

// The pointers lead into this Played's ui, so they must not outlive it.
std::vector<const Json*> Played::widgets(const std::string& kind, const std::string& text, const std::string& object,
                                         const std::string& control) const {
    std::vector<const Json*> out;
    for (const Json& w : ui["widgets"].array)
        if (contains(w, "kind", kind) && contains(w, "text", text) && contains(w, "object", object) &&
            contains(w, "control", control))
            out.push_back(&w);
    return out;
}

const Json& Played::widget(const std::string& text) const {
    const auto found = widgets("", text);
    if (found.empty()) {
        ADD_FAILURE() << "no widget '" << text << "' was drawn; stderr:\n" << err;
        // The failure is already recorded, and the empty static value lets the test go on without
        // a dangling reference.
        static const Json none;
        return none;
    }
    return *found.front();
}

const Json* Played::object(const std::string& name) const {
    for (const Json& o : ui["objects"].array)
        if (o["name"].str() == name) return &o;
    return nullptr;
}

std::vector<std::string> layoutFaults(const Played& run) {
    std::vector<std::string> faults;
    const double w = run.ui["width"].num(), h = run.ui["height"].num();
    for (const Json& x : run.ui["widgets"].array) {
        const Json& r = x["rect"];
        const std::string what = x["kind"].str() + " '" + x["text"].str() + "'";
        if (r[0].num() < -0.5 || r[1].num() < -0.5 || r[0].num() + r[2].num() > w + 0.5 ||
            r[1].num() + r[3].num() > h + 0.5)
            faults.push_back(what + " lies outside the window");
        else if (!x["visible"].yes())
            faults.push_back(what + " is clipped by its window");
        if (!x["fits"].yes()) faults.push_back(what + " is wider than its widget");
    }
    return faults;
}

// Compares the dump's object table with what was drawn, in both directions, then checks that
// widgets name only objects from that table. Widgets without an object field are passed over.
std::vector<std::string> coverageFaults(const Played& run) {
    std::vector<std::string> faults;
    for (const Json& n : run.ui["missing_names"].array)
        faults.push_back("the view asked for '" + n.str() + "', which the scene does not have");
    std::map<std::string, bool> known;
    for (const Json& o : run.ui["objects"].array) {
        known[o["name"].str()] = true;
        if (o["shown"].yes() && !o["drawn"].yes()) faults.push_back(o["name"].str() + " is shown but not drawn");
        if (!o["shown"].yes() && o["drawn"].yes()) faults.push_back(o["name"].str() + " is drawn but not shown");
    }
    for (const Json& x : run.ui["widgets"].array)
        if (x.has("object") && !known.count(x["object"].str()))
            faults.push_back("a widget draws '" + x["object"].str() + "', which the coverage table lacks");
    return faults;
}

}  // namespace ulvaro::test
