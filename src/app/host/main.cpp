// ulvaro: the desktop program. Draws the scenes, plays their sounds and turns
// clicks and keys into their controls; the game runs in fixed steps.
#include <GL/gl.h>
#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "app/ui/Art.h"
#include "app/host/Audio.h"
#include "app/host/Host.h"
#include "app/ui/Coverage.h"
#include "app/call/GameView.h"
#include "app/history/HistoryView.h"
#include "app/ui/KeptFrame.h"
#include "app/menu/MenuView.h"
#include "app/host/Options.h"
#include "app/ui/Png.h"
#include "app/ui/StoreFailurePanel.h"
#include "app/ui/Ui.h"
#include "app/host/SdlInput.h"
#include "app/host/Touch.h"
#include "flow/CallRecorder.h"
#include "flow/Replay.h"
#include "flow/SceneHost.h"
#include "flow/TakeOver.h"
#include "menu/History.h"
#include "persistence/ProgressStore.h"
#include "persistence/StoreKeys.h"
#include "platform/AddressOpener.h"
#include "platform/Content.h"
#include "platform/Files.h"
#include "platform/Helpers.h"
#include "platform/LocalGamesService.h"
#include "platform/Log.h"
#include "platform/OutputFile.h"
#include "platform/ProgramFiles.h"
#include "platform/Random.h"
#include "platform/Scheduler.h"
#include "platform/Script.h"
#include "platform/SqliteStore.h"

namespace {

using namespace ulvaro;
using namespace ulvaro::app;

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu/";
// ulvaro.log keeps the last MiB of the game's lines, ulvaro.log.1 the MiB before.
constexpr std::uintmax_t kLogBytes = 1 << 20;

int fail(const std::string& what, int status) {
    std::fprintf(stderr, "ulvaro: %s\n", what.c_str());
    return status;
}

// --lang first, then the player's choice in the game, then the locale.
std::string languageOf(const Options& o, const PreferenceStore& store) {
    if (!o.language.empty()) return o.language;
    if (store.hasKey(keys::Language)) {
        const std::string chosen = store.getString(keys::Language);
        if (chosen == "en" || chosen == "ru") return chosen;
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return std::string(v).rfind("ru", 0) == 0 ? "ru" : "en";
    }
    return "en";
}

std::size_t peakMemoryKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<std::size_t>(u.ru_maxrss);
}

class Window {
public:
    ~Window() {
        if (imgui_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
    }

    std::optional<std::string> open(int w, int h, bool fullscreen, bool vsync) {
        // Fingers are read as fingers (see Touch); a mouse made up of them would press twice.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0)
            return std::string("cannot open a window: no display available (") + SDL_GetError() + ")";
        // Without a display SDL may fall back to drawing nowhere; that is no window for a player.
        const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
        if (!std::getenv("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy" || driver == "evdev"))
            return "cannot open a window: no display available (set DISPLAY or WAYLAND_DISPLAY)";
        if (kHostTraits.glEs) SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow("Ulvaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
        // The layout follows any window down to the smallest phone's.
        SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
        gl_ = SDL_GL_CreateContext(window_);
        if (!gl_) return std::string("cannot start OpenGL: ") + SDL_GetError();
        SDL_GL_MakeCurrent(window_, gl_);
        if (kHostTraits.pacesFrames) {
            vsync_ = true;
        } else {
            vsync_ = vsync && SDL_GL_SetSwapInterval(1) == 0;
            if (!vsync) SDL_GL_SetSwapInterval(0);
        }
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) refresh_ = mode.refresh_rate;

        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        imgui_ = true;
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        ImGui::StyleColorsDark();
        ImGuiStyle& style = ImGui::GetStyle();
        style.FrameRounding = 5;
        style.WindowRounding = 8;
        style.FramePadding = {8, 6};
        // Buttons opaque and dark enough that their white labels read on them (4.5:1 and more), pressed or not.
        style.Colors[ImGuiCol_Button] = {0.16f, 0.29f, 0.47f, 1};
        style.Colors[ImGuiCol_ButtonHovered] = {0.21f, 0.36f, 0.58f, 1};
        style.Colors[ImGuiCol_ButtonActive] = {0.18f, 0.33f, 0.55f, 1};
        baseStyle_ = style;  // at scale 1; each UI scale starts from it
        // Cyrillic, the dashes of its punctuation, and the few signs the views
        // draw: a tick for a named condition, a cross for a missed one, a bullet for a list.
        ImFontGlyphRangesBuilder glyphs;
        glyphs.AddRanges(io.Fonts->GetGlyphRangesCyrillic());
        static const ImWchar punctuation[] = {0x2010, 0x205E, 0};
        glyphs.AddRanges(punctuation);
        glyphs.AddText("✓✗•");
        glyphs.BuildRanges(&glyphRanges_);
        if (!std::filesystem::exists(std::string(kFontDir) + "DejaVuSans.ttf") ||
            !std::filesystem::exists(std::string(kFontDir) + "DejaVuSans-Bold.ttf"))
            std::fprintf(stderr, "ulvaro: DejaVu fonts not found in %s; Russian texts will not show\n", kFontDir);
        ImGui_ImplSDL2_InitForOpenGL(window_, gl_);
        ImGui_ImplOpenGL3_Init(kHostTraits.glsl);
        return std::nullopt;
    }

    // The fonts and the style at the UI's size. The font atlas is built anew
    // only when a size in whole pixels changes; before the first frame it is
    // only laid out, and the renderer makes its texture.
    void useSize(const Metrics& m, Ui& ui) {
        const float text = std::round(m.text), big = std::round(m.big);
        if (text == fontText_ && big == fontBig_) return;
        fontText_ = text;
        fontBig_ = big;
        ImGuiIO& io = ImGui::GetIO();
        io.Fonts->Clear();
        // DejaVu carries the Cyrillic of the Russian texts.
        const std::string regular = std::string(kFontDir) + "DejaVuSans.ttf";
        const std::string bold = std::string(kFontDir) + "DejaVuSans-Bold.ttf";
        if (std::filesystem::exists(regular) && std::filesystem::exists(bold)) {
            io.Fonts->AddFontFromFileTTF(regular.c_str(), text, nullptr, glyphRanges_.Data);
            ui.bigFont = io.Fonts->AddFontFromFileTTF(bold.c_str(), big, nullptr, glyphRanges_.Data);
        } else {
            ImFontConfig plain;
            plain.SizePixels = text;
            io.Fonts->AddFontDefault(&plain);
            ui.bigFont = nullptr;
        }
        if (fontsMade_) {
            ImGui_ImplOpenGL3_DestroyFontsTexture();
            ImGui_ImplOpenGL3_CreateFontsTexture();
        }
        ImGuiStyle& style = ImGui::GetStyle();
        style = baseStyle_;
        style.ScaleAllSizes(text / kBaseText);
        ++fontGeneration_;
    }
    // The renderer has made the font texture of the first frame.
    void fontsMade() { fontsMade_ = true; }
    // Rises whenever the fonts are built anew.
    std::uint64_t fontGeneration() const { return fontGeneration_; }

    // What the display's dots per inch ask for, 1 at 96 dpi; 1 where SDL does not know.
    float dpiScale() const {
        float dpi = 0;
        const int display = SDL_GetWindowDisplayIndex(window_);
        if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || !(dpi > 0)) return 1;
        return dpi / 96.0f;
    }

    void toggleFullscreen() {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void size(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
    SDL_Window* sdl() const { return window_; }
    bool vsync() const { return vsync_; }
    int refresh() const { return refresh_; }

private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    ImVector<ImWchar> glyphRanges_;  // the font atlas reads them until it is built
    ImGuiStyle baseStyle_;
    float fontText_ = 0, fontBig_ = 0;
    bool fontsMade_ = false;
    std::uint64_t fontGeneration_ = 0;
    bool imgui_ = false;
    bool vsync_ = false;
    int refresh_ = 60;
};

std::vector<std::uint8_t> readPixels(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows go bottom up; PNG rows top down.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(y * row),
                         px.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                         px.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * row));
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    return px;
}

// The program: one host of scenes, their views, the window and the sound.
class Program {
public:
    Program(const Options& o, std::filesystem::path contentDir, Content& content, std::string language,
            PreferenceStore& store, GamesService* games, AddressOpener& opener, LogSink& sink, std::uint64_t seed,
            StoreFailurePanel& storeFailure)
        : options_(o), random_(seed), log_(sink),
          host_(Services{scheduler_, random_, log_, store, nullptr, &content, games, &opener}),
          contentDir_(std::move(contentDir)), content_(content), language_(std::move(language)),
          storeFailure_(storeFailure), contentId_(contentId(content, versionText())), callSeeds_(seed),
          recorder_(CallRecorder::Setup{dynamic_cast<CallHistory*>(&store), &random_,
                                        // Each call draws from a seed of its own, exact in any JSON reader.
                                        [this] { return callSeeds_() >> 11; }, localTimeNow, contentId_}) {
        log_.info("random seed " + std::to_string(seed));
        // Every call is recorded, and kept in the history of the progress file.
        host_.recorder = &recorder_;
        host_.services().history = dynamic_cast<CallHistory*>(&store);
        host_.services().contentId = &contentId_;
        menuView_.dev = o.dev;
        sqlite_ = dynamic_cast<SqliteStore*>(&store);
        if (auto* local = dynamic_cast<LocalGamesService*>(games)) menuView_.cloudFolder = local->folder().string();
    }

    int run(std::vector<ScriptLine> script, std::chrono::steady_clock::time_point launched) {
        launched_ = launched;
        if (options_.touchScript) {
            std::string text;
            if (auto err = readTextFile(*options_.touchScript, text)) return fail(*err, 2);
            touchScript_.emplace();
            if (auto err = touchScript_->parse(text, *options_.touchScript)) return fail(*err, 2);
        }
        const bool bench = options_.benchFrames.has_value();
        if (auto err = window_.open(options_.width, options_.height, options_.fullscreen && !bench, !bench))
            return fail(*err, 1);
        if (!bench) audio_.open();
        kept_.init(kHostTraits.keptFrames ? SDL_GL_GetProcAddress : nullptr);
        art_.load(contentDir_ / "art", log_);
        ui_.art = &art_;
        host_.setScript(std::move(script));
        // A call taken over is the player's: the script's controls go to it.
        host_.takeLine = [this](const ScriptLine& line) {
            GameScene* g = practice();
            return g && g->controls.invoke(line.control, line.arg);
        };
        host_.onUnknownControl = [this](const ScriptLine& line) {
            if (replayControl(line.control, line.arg) || hostControl(line.control)) return;
            if (!scriptError_)
                scriptError_ = *options_.script + ":" + std::to_string(line.line) + ": the scene has no control '" +
                               line.control + "'";
        };
        // A benchmark times a call in progress, or a screen of the menu; a player starts in the menu.
        const bool benchCall = bench && options_.benchScreen == "call";
        if (bench && options_.benchScreen == "history") benchHistory();
        host_.loadNow(benchCall ? 1 : 0);
        if (bench) return benchmark(*options_.benchFrames);
        // However the program ends (the window closed, SIGTERM, the end of a
        // script), a call still open is kept as left; a paid one already is.
        struct Leaving {
            Program& p;
            ~Leaving() {
                if (p.host_.game()) p.recorder_.end(p.host_, true);
                // A practice is kept as it stands.
                if (p.practice()) p.endPractice(false);
            }
        } leaving{*this};
        // A store that fails as the menu first reads it is as unusable as one
        // that cannot be opened: nothing is played over it.
        if (storeFailure_.failed()) return fail("the game does not start on a progress store it cannot use", 1);

        const bool quitAfterScript = options_.screenshot || options_.dumpUi;
        auto last = std::chrono::steady_clock::now();
        double acc = 0;
        long frames = 0;
        for (;;) {
            if (!events() || quitAsked_) return 0;
            const auto now = std::chrono::steady_clock::now();
            // A run that ends in a screenshot or a widget dump plays four steps a
            // frame, as fast as it can draw them: the same steps, sooner.
            acc += quitAfterScript ? 4 * SceneHost::kStep
                                   : std::min(0.25, std::chrono::duration<double>(now - last).count());
            last = now;
            while (acc >= SceneHost::kStep) {
                acc -= SceneHost::kStep;
                if (auto status = step()) return *status;
            }
            hostKeep(sqlite_);
            // A run that ends in a screenshot or a dump reads every frame back.
            const bool shown = draw(quitAfterScript);
            if (quit_) return 1;
            ++frames;
            // One second after the script's last line the frame is kept and the program ends.
            if (quitAfterScript && host_.scriptDone() && (!touchScript_ || touchScript_->done())) {
                if (!scriptDoneAt_) scriptDoneAt_ = steps_;
                if (steps_ >= *scriptDoneAt_ + 60 && frames >= 3) return finish();
            }
            if (shown) SDL_GL_SwapWindow(window_.sdl());
            if (frames == 1) firstFrame_ = std::chrono::steady_clock::now();
            hostFrameDone(frameState());
            // A frame not shown waits for no display refresh.
            if ((!window_.vsync() || !shown) && !quitAfterScript) pace(now);
        }
    }

private:
    FrameState frameState() {
        FrameState f;
        f.inCall = host_.game() != nullptr && !replay_;
        if (MenuScene* m = host_.menu())
            f.onTitle = !replay_ && ui_.shown(*m, "StartPanel") && !ui_.shown(*m, "PanelOff1") && !storeFailure_.open();
        return f;
    }

    double programSeconds() const { return static_cast<double>(steps_) * SceneHost::kStep; }

    // One fixed step of the host: due script lines, the scene's own step, a requested load.
    std::optional<int> step() {
        host_.step();
        ++steps_;
        if (scriptError_) return fail(*scriptError_, 2);
        followLanguage();
        followUiSize();
        stepReplay();
        return std::nullopt;
    }

    // A kept call watched again: it runs on its own at its speed while the
    // menu waits under it; the History screen asks for it.
    void stepReplay() {
        if (MenuScene* m = host_.menu(); m && m->history && m->history->replayRequested) {
            startReplay(*m->history->replayRequested);
            m->history->replayRequested.reset();
        }
        if (!replay_ || replayPaused_ || practiceLost_) return;
        for (int i = 0; i < replaySpeed_ && !replay_->done(); ++i) replay_->step();
        // A practice that left for the menu is over: kept, and the History again.
        if (replay_ && replay_->takenOver() && replay_->done()) endPractice();
    }

    // The replayed call taken over and still going: the player's own, as practice.
    GameScene* practice() {
        return replay_ && replay_->takenOver() && !replay_->done() && !practiceLost_ ? replay_->game() : nullptr;
    }

    // Keeps the practice under its call in the player's History, where the
    // player returns with its debrief open (`show`). One the History refuses
    // is over where it stands: its debrief on screen says so.
    void endPractice(bool show = true) {
        CallRecord played = practiceOf(*replay_);
        CallHistory* history = host_.services().history;
        if (history && keepPractice(*history, played, localTimeNow(), historyKeep(host_.services().store))) {
            log_.info("practice of call " + std::to_string(played.parent) + " kept as call " + std::to_string(played.id));
            replay_.reset();
            if (MenuScene* m = host_.menu(); show && m && m->history) m->history->ShowKept(played.id);
            return;
        }
        log_.warning("the practice of call " + std::to_string(replay_->kept().id) + " could not be kept");
        practiceLost_ = true;
    }

    void startReplay(const CallRecord& kept) {
        replay_ = std::make_unique<Replay>(kept, content_);
        replayView_.reset();
        replaySpeed_ = 1;
        replayPaused_ = false;
        practiceLost_ = false;
        log_.info("replay of call " + std::to_string(kept.id));
    }

    // The controls of the replay's bar, from a click, a key or a script; false
    // for any other control.
    bool replayControl(const std::string& control, std::optional<std::int64_t> arg) {
        if (control.rfind("Replay", 0) != 0 || !replay_) return false;
        if (control == "ReplayBack" && practice()) {
            endPractice();
        } else if (replay_->takenOver()) {
            // A practice runs as a call does, at the speeds of its own bar.
            if (control == "ReplayBack") replay_.reset();
            return true;
        } else if (control == "ReplayTakeOver") {
            if (replay_->done()) return true;
            replay_->takeOver();
            replaySpeed_ = 1;
            replayPaused_ = false;
            log_.info("call " + std::to_string(replay_->kept().id) + " taken over at " +
                      std::to_string(replay_->takenAt()) + " s");
        } else if (control == "ReplayPause") {
            replayPaused_ = !replayPaused_;
        } else if (control == "ReplaySpeed") {
            if (arg != 1 && arg != 2 && arg != 5 && arg != 20) return true;
            replaySpeed_ = static_cast<int>(*arg);
            replayPaused_ = false;
        } else if (control == "ReplayAgain") {
            startReplay(CallRecord(replay_->kept()));
        } else if (control == "ReplayBack") {
            replay_.reset();
        } else {
            return false;
        }
        return true;
    }

    // The program's own controls: the title's Quit ends it as the window's close does.
    bool hostControl(const std::string& control) {
        if (control != "Quit") return false;
        quitAsked_ = true;
        return true;
    }

    // The language panel writes the player's choice; the texts follow it at once.
    void followLanguage() {
        if (!options_.language.empty()) return;
        const PreferenceStore& store = host_.services().store;
        if (!store.hasKey(keys::Language)) return;
        const std::string chosen = store.getString(keys::Language);
        if (chosen == language_ || (chosen != "en" && chosen != "ru")) return;
        Content fresh;
        if (auto err = loadContent(contentDir_, chosen, fresh)) {
            log_.warning("the texts of '" + chosen + "' cannot be used: " + *err);
        } else {
            content_ = std::move(fresh);
            log_.info("language " + chosen);
        }
        language_ = chosen;
    }

    // The settings' size of text and controls; the next frame is drawn at it.
    void followUiSize() {
        const int percent = host_.services().store.getInt(keys::UiSize);
        playerFactor_ = keys::isUiSize(percent) ? static_cast<float>(percent) / 100.0f : 1.0f;
    }

    // A newly loaded scene gets a fresh view.
    void noticeLoad() {
        Scene* scene = host_.current();
        const double seconds = host_.sceneSeconds();
        if (scene != shownScene_ || seconds < shownSeconds_) {
            gameView_.reset();
            menuView_.reset();
        }
        shownScene_ = scene;
        shownSeconds_ = seconds;
    }

    bool events() {
        if (touchScript_) touchScript_->push(host_.sceneSeconds(), window_.sdl());
        int points = 0, pointsHigh = 0;
        SDL_GetWindowSize(window_.sdl(), &points, &pointsHigh);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (touch_.event(e, points, pointsHigh)) continue;
            // Whatever a system still makes of fingers as a mouse is left out: Touch has them.
            if ((e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) && e.button.which == SDL_TOUCH_MOUSEID)
                continue;
            if (e.type == SDL_MOUSEMOTION && e.motion.which == SDL_TOUCH_MOUSEID) continue;
            ImGui_ImplSDL2_ProcessEvent(&e);
            if (e.type == SDL_QUIT) return false;
            // A window shown again, or anew, has no pixels of its own until a frame is swapped.
            if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED) exposed_ = true;
            if (e.type == SDL_MOUSEWHEEL && practice()) replayView_.wheel(*practice(), ui_, e.wheel.preciseY);
            else if (e.type == SDL_MOUSEWHEEL && host_.game() && !replay_) gameView_.wheel(*host_.game(), ui_, e.wheel.preciseY);
            if (e.type == SDL_KEYDOWN && !e.key.repeat) {
                // A player who uses keys is shown them on the buttons from now on.
                ui_.keyHints = true;
                // The way out, from any screen, as the window's close does.
                if (keyFromSdl(e.key.keysym.sym, e.key.keysym.mod) == Key::Quit) return false;
                if (e.key.keysym.sym == SDLK_F11) {
                    window_.toggleFullscreen();
                } else if (storeFailure_.open()) {
                    storeFailure_.key(keyFromSdl(e.key.keysym.sym));
                } else if (GameScene* g = practice()) {
                    replayView_.key(*g, ui_, keyFromSdl(e.key.keysym.sym));
                } else if (replay_) {
                    replayKey(e.key.keysym.sym);
                } else if (ImGui::GetIO().WantTextInput) {
                } else if (host_.game()) {
                    gameView_.key(*host_.game(), ui_, keyFromSdl(e.key.keysym.sym));
                } else if (host_.menu()) {
                    menuView_.key(*host_.menu(), ui_, host_.services().games, keyFromSdl(e.key.keysym.sym));
                }
            }
        }
        pinch();
        applyClicks();
        return true;
    }

    // Whether a slider (or a chart, whose cursor a finger drags) of the last frame lies under `at`.
    bool onSlider(ImVec2 at) const {
        return std::any_of(ui_.widgets.begin(), ui_.widgets.end(), [at](const Widget& w) {
            return (w.kind == "slider" || w.kind == "chart") && at.x >= w.x && at.y >= w.y && at.x <= w.x + w.w && at.y <= w.y + w.h;
        });
    }

    // Two fingers' spread zooms what lies under their middle.
    void pinch() {
        ImVec2 middle;
        const float factor = touch_.takePinch(middle);
        if (factor == 1 || storeFailure_.open()) return;
        ImGui::GetIO().MousePos = middle;
        if (GameScene* g = practice())
            replayView_.pinch(*g, ui_, factor);
        else if (replay_)
            return;
        else if (host_.game())
            gameView_.pinch(*host_.game(), ui_, factor);
        else if (host_.menu())
            menuView_.pinch(*host_.menu(), ui_, host_.services().games, factor);
    }

    void replayKey(int key) {
        switch (key) {
            case SDLK_SPACE:
            case SDLK_p: replayControl("ReplayPause", std::nullopt); break;
            case SDLK_1: replayControl("ReplaySpeed", 1); break;
            case SDLK_2: replayControl("ReplaySpeed", 2); break;
            case SDLK_5: replayControl("ReplaySpeed", 5); break;
            case SDLK_0: replayControl("ReplaySpeed", 20); break;
            case SDLK_t: replayControl("ReplayTakeOver", std::nullopt); break;
            case SDLK_ESCAPE: replayControl("ReplayBack", std::nullopt); break;
            default: break;
        }
    }

    void applyClicks() {
        Scene* scene = host_.current();
        for (const Click& c : ui_.clicks) {
            if (replayControl(c.control, c.arg) || hostControl(c.control)) continue;
            // A replayed call is watched, a call taken over played; the menu under it waits.
            if (GameScene* g = practice())
                g->controls.invoke(c.control, c.arg);
            else if (scene && !replay_)
                scene->controls.invoke(c.control, c.arg);
        }
        ui_.clicks.clear();
    }

    // Draws a frame; false when it would show what the screen shows already
    // (nothing to swap), unless `force`d.
    bool draw(bool force) {
        int w = 0, h = 0;
        window_.size(w, h);
        // While a corner is dragged the pictures are not rasterised anew at every size.
        const auto now = std::chrono::steady_clock::now();
        if (drawnWidth_ != 0 && (w != drawnWidth_ || h != drawnHeight_)) resizedAt_ = now;
        drawnWidth_ = w;
        drawnHeight_ = h;
        const bool resizing = std::chrono::duration<double>(now - resizedAt_).count() < 0.3;
        art_.beginFrame(resizing);
        ui_.metrics = metricsFor(static_cast<float>(w), static_cast<float>(h), window_.dpiScale(), playerFactor_,
                                 options_.uiScale);
        // Nor are the fonts; the first frame has them at its size.
        if (!resizing || window_.fontGeneration() == 0) window_.useSize(ui_.metrics, ui_);
        ImGui_ImplOpenGL3_NewFrame();
        window_.fontsMade();
        ImGui_ImplSDL2_NewFrame();
        // A coarse clock (the browser's) can give two frames the same time; Dear ImGui wants a step.
        if (ImGui::GetIO().DeltaTime <= 0) ImGui::GetIO().DeltaTime = 1e-4f;
        touch_.apply(ImGui::GetIO(), 0.4f * ui_.metrics.target, onSlider(touch_.start()));
        ImGui::NewFrame();
        ui_.beginFrame(&content_);
        noticeLoad();
        ui_.blocked = storeFailure_.open();
        if (replay_) {
            drawReplay();
        } else if (GameScene* g = host_.game()) {
            gameView_.debrief = recorder_.live();
            gameView_.draw(*g, ui_, programSeconds());
            gameView_.sounds(*g, ui_, audio_);
        } else if (MenuScene* m = host_.menu()) {
            menuView_.draw(*m, ui_, host_.services().games);
            menuView_.sounds(*m, ui_, audio_);
        }
        ui_.blocked = false;
        if (storeFailure_.draw(ui_, host_.current())) quit_ = true;
        ImGui::Render();
        const Box& d = ui_.dimmed;
        const bool shown = kept_.render(ImGui::GetDrawData(), ui_.kept, ui_.shifted, {0.08f, 0.09f, 0.1f, 1},
                                        art_.generation() + window_.fontGeneration(), force || exposed_,
                                        {d.x, d.y, d.x + d.w, d.y + d.h, ui_.dimming});
        exposed_ = false;
        art_.endFrame();
        return shown;
    }

    // The replayed call as the player saw it, nothing in it to click; its bar
    // over it, and once it is over its debrief. Taken over, the call is the
    // player's to play, marked as practice in its own bar.
    void drawReplay() {
        const ImVec2 display = ImGui::GetIO().DisplaySize;
        const bool blocked = ui_.blocked;
        const bool playing = replay_->takenOver();
        if (GameScene* g = replay_->game()) {
            ui_.blocked = blocked || !playing;
            replayView_.banner = playing ? ui_.text("replay.Practice") : std::string();
            replayView_.debrief = replay_->recorder().live();
            replayView_.draw(*g, ui_, programSeconds());
            if (playing || (replaySpeed_ == 1 && !replayPaused_)) replayView_.sounds(*g, ui_, audio_);
            ui_.blocked = blocked;
        }
        if (replay_->done() || practiceLost_)
            HistoryView::drawReplayOver(ui_, *replay_, display);
        else if (!playing)
            HistoryView::drawReplayBar(ui_, *replay_, replaySpeed_, replayPaused_, display);
    }

    // Without vsync, draw no faster than the display refreshes.
    void pace(std::chrono::steady_clock::time_point frameStart) const {
        const double budget = 1.0 / window_.refresh();
        const double spent =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
        if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
    }

    int finish() {
        int w = 0, h = 0;
        window_.size(w, h);
        const std::vector<std::uint8_t> pixels = readPixels(w, h);
        if (options_.screenshot) {
            const std::string err = writePng(*options_.screenshot, w, h, pixels);
            if (!err.empty()) return fail(err, 1);
        }
        if (options_.dumpUi) {
            std::vector<ObjectState> objects;
            if (replay_) {
                if (GameScene* g = replay_->game()) objects = coverageState(gameCoverage(), *g, ui_.widgets);
            } else if (GameScene* g = host_.game()) {
                objects = coverageState(gameCoverage(), *g, ui_.widgets);
            } else if (MenuScene* m = host_.menu()) {
                objects = coverageState(menuCoverage(), *m, ui_.widgets);
            }
            markCovered(ui_.widgets);
            groundWidgets(ui_.widgets, pixels, w, h);
            const std::string json = widgetsJson(ui_.widgets, ui_.metrics, ui_.missingNames, objects, audio_.heardJson(), ui_.top);
            if (auto err = writeOutputFile(*options_.dumpUi, json)) return fail(*err, 1);
        }
        return 0;
    }

    // A History of a long career for the benchmark: rows of calls of every kind and end.
    void benchHistory() {
        static const char* const conditions[] = {"Stenocardiya", "ONMK", "HOBL", "LungsOtek", "Poisoning",
                                                 "Bleeding+Cherepno+InnerBleeding", "VentricalFibrillation+Anafilact"};
        static const char* const outcomes[] = {"home", "hospital", "died", "left", "timeout"};
        for (int i = 0; i < 400; ++i) {
            CallRow row;
            row.date = "2026-12-" + std::to_string(1 + i % 28) + " 10:" + std::to_string(10 + i % 50);
            row.mode = i % 3;
            row.course = i % 6;
            row.seed = static_cast<std::uint64_t>(i);
            row.content = contentId_;
            row.conditions = conditions[i % 7];
            row.outcome = outcomes[i % 5];
            row.result = row.outcome == std::string("died") ? -1 : row.outcome == std::string("left") ? 0 : 1;
            row.moneyBefore = 100 + i;
            row.moneyAfter = row.moneyBefore + (row.result > 0 ? 60 : 0);
            row.gameSeconds = 60.0 + i % 120;
            benchHistory_.keepCall(row, 0);
        }
        host_.services().history = &benchHistory_;
    }

    int benchmark(long frames) {
        const std::string& screen = options_.benchScreen;
        if (screen == "call") {
            if (!host_.game()) return fail("the benchmark call did not start", 1);
            host_.game()->controls.invoke("unPause");
        } else {
            if (!host_.menu()) return fail("the benchmark menu did not start", 1);
            Controls& k = host_.menu()->controls;
            if (screen == "hangar") k.invoke("ShowHangar");
            if (screen == "history") k.invoke("show HistoryPanel");
        }
        std::vector<double> ms;
        ms.reserve(static_cast<std::size_t>(frames));
        long redrawing = 0;  // frames that drew a kept window again
        for (long i = 0; i < frames; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!events()) break;
            if (auto status = step()) return *status;
            if (draw(false)) SDL_GL_SwapWindow(window_.sdl());
            glFinish();
            if (i == 0) firstFrame_ = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (kept_.redrawn() > 0) ++redrawing;
            hostFrameDone(frameState());
        }
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const double p99 = ms[std::min(ms.size() - 1, static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(ms.size()))) - 1)];
        int w = 0, h = 0;
        window_.size(w, h);
        const double first = std::chrono::duration<double, std::milli>(*firstFrame_ - launched_).count();
        std::printf("{\"frames\": %zu, \"width\": %d, \"height\": %d, \"median_ms\": %.3f, \"p99_ms\": %.3f, "
                    "\"peak_memory_kb\": %zu, \"first_frame_ms\": %.1f, \"kept_redrawn_frames\": %ld}\n",
                    ms.size(), w, h, median, p99, peakMemoryKb(), first, redrawing);
        return 0;
    }

    const Options& options_;
    SqliteStore* sqlite_ = nullptr;  // the progress store, when it is a file (not a benchmark's)
    Scheduler scheduler_;
    SeededRandom random_;
    Log log_;
    SceneHost host_;
    std::filesystem::path contentDir_;
    Content& content_;
    Window window_;
    ArtLibrary art_;
    KeptFrame kept_;
    Ui ui_;
    Audio audio_;
    GameView gameView_;
    MenuView menuView_;
    Touch touch_;
    std::optional<TouchScript> touchScript_;
    std::string language_;
    StoreFailurePanel& storeFailure_;
    const std::string contentId_;  // what the calls are played with
    std::mt19937_64 callSeeds_;
    CallRecorder recorder_;
    std::unique_ptr<Replay> replay_;
    GameView replayView_;
    MemoryCallHistory benchHistory_;
    int replaySpeed_ = 1;  // steps of the replayed call a step of the window
    bool replayPaused_ = false;
    bool practiceLost_ = false;  // the History refused the practice just played
    bool quitAsked_ = false;  // the title's Quit
    bool quit_ = false;  // the player chose to quit on the store-failure panel
    std::optional<std::string> scriptError_;
    std::optional<std::uint64_t> scriptDoneAt_;
    std::uint64_t steps_ = 0;
    int drawnWidth_ = 0, drawnHeight_ = 0;
    float playerFactor_ = 1;  // the player's size of text and controls
    bool exposed_ = true;     // the next frame is drawn and shown, whatever it holds
    std::chrono::steady_clock::time_point resizedAt_;
    const Scene* shownScene_ = nullptr;
    double shownSeconds_ = 0;
    std::chrono::steady_clock::time_point launched_;
    std::optional<std::chrono::steady_clock::time_point> firstFrame_;
};

}  // namespace

int main(int argc, char** argv) {
    const auto launched = std::chrono::steady_clock::now();
    Options o;
    if (auto err = parseOptions(argc, argv, o)) return fail(*err + "\n(see ulvaro --help)", 2);
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.version) {
        std::printf("ulvaro %s\n", versionText());
        return 0;
    }
    std::vector<ScriptLine> script;
    if (o.script) {
        std::string text;
        if (auto err = readTextFile(*o.script, text)) return fail(*err, 2);
        if (auto err = parseScript(text, *o.script, script)) return fail(*err, 2);
    }

    // The game refuses to start rather than play a shift it cannot save.
    StoreFailurePanel storeFailure;
    std::unique_ptr<PreferenceStore> store;
    std::optional<std::filesystem::path> storeFile;  // none for a benchmark's memory store
    try {
        if (o.benchFrames) {
            store = std::make_unique<MemoryStore>();
        } else {
            auto sqlite = openProgressStore(o.dataDir);
            // A read or write that fails mid-shift (disk full, folder gone) is
            // told at once, on the screen too, never passed over.
            sqlite->setErrorHandler([&storeFailure, s = sqlite.get()](const std::string& m) {
                std::fprintf(stderr, "ulvaro: %s\n", m.c_str());
                storeFailure.report(s->file().string(), s->reason(), s->fault());
            });
            storeFile = sqlite->file();
            // Nothing the run writes may land on the progress file.
            for (const auto& output : {o.screenshot, o.dumpUi})
                if (output)
                    if (auto clash = storeClash(*output, sqlite->file())) return fail(*clash, 2);
            store = std::move(sqlite);
        }
    } catch (const StoreError& e) {
        return fail(e.what(), 1);
    } catch (const std::exception& e) {
        return fail(std::string("the progress store cannot be opened: ") + e.what(), 1);
    }
    // A benchmark call is a drawn career case (tutorial over, basic exam passed) on a new player's store.
    if (o.benchFrames) {
        firstRunInitialisation(*store);
        store->setInt(keys::Career, 1);
        store->setInt(keys::Course, 0);
        store->setInt(keys::Mode, 0);
        // The menu's screens are timed as a returning player sees them: no first-run panels over them.
        store->setInt(keys::TutorialPanel, 1);
        store->setString(keys::Language, o.language.empty() ? "en" : o.language);
    }

    // The game's lines: every one to ulvaro.log in the data folder, warnings and
    // errors (every line with --verbose) also to the terminal.
    StderrSink console(o.verbose ? LogLevel::Info : LogLevel::Warning);
    TeeSink sinks;
    sinks.add(console);
    std::optional<FileSink> logFile;
    if (storeFile) {
        const std::filesystem::path logPath = storeFile->parent_path() / "ulvaro.log";
        try {
            if (auto clash = storeClash(logPath, *storeFile))
                throw std::runtime_error("log file " + *clash);
            logFile.emplace(logPath, kLogBytes, FileSink::Place::DataFolder);
            sinks.add(*logFile);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "ulvaro: %s; playing without a log file\n", e.what());
        }
    }

    const std::string language = languageOf(o, *store);
    const std::filesystem::path contentDir = contentFolder();
    Content content;
    if (auto err = loadContent(contentDir, language, content)) return fail(*err, 1);

    // Saved games of the cloud panel: a folder beside the progress store.
    Log gamesLog(sinks);
    std::unique_ptr<LocalGamesService> games;
    try {
        games = std::make_unique<LocalGamesService>(
            o.dataDir ? std::filesystem::path(*o.dataDir) / "cloud" : LocalGamesService::defaultFolder(), &gamesLog);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ulvaro: no cloud folder (%s); the cloud panel is off\n", e.what());
    }
    // The player is named by their login; without one the saved games screen
    // says "Player" in the language shown when it opens.
    if (const char* user = std::getenv("USER"); games && user && *user) games->setPlayerName(user);
    // A scripted run never opens a browser.
    RecordingOpener recorded;
    AddressOpener& opener = o.script ? static_cast<AddressOpener&>(recorded) : hostOpener();
    hostStarted(dynamic_cast<SqliteStore*>(store.get()), content);

    const std::uint64_t seed =
        o.seed ? *o.seed
               : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    Program program(o, contentDir, content, language, *store, games.get(), opener, sinks, seed, storeFailure);
    const int status = program.run(std::move(script), launched);
    // A game that went on unsaved did not end well, however it ended.
    if (status == 0 && !store->ok()) return fail("progress since the progress store failed was not saved", 1);
    return status;
}
