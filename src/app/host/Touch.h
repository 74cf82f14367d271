#pragma once
#include <SDL.h>
#include <imgui.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ulvaro::app {

// Fingers on the window as the views' pointer. A tap presses what it lands
// on, once; a finger dragged over a window scrolls it (a slider it went down
// on follows it instead); two fingers pinch, which the host hands to the view.
class Touch {
public:
    // Takes a finger event, its place in a window of `width` x `height`
    // points; false for any other event.
    bool event(const SDL_Event& e, int width, int height);
    // Between the backend's frame and ImGui's: while fingers are on, their
    // pointer takes the mouse's place. `slop` is how far a finger moves
    // before a press becomes a scroll, unless it went down `onSlider`.
    void apply(ImGuiIO& io, float slop, bool onSlider);
    // Where the first finger of this touch went down.
    ImVec2 start() const { return start_; }
    // How far the fingers spread since the last call (1: not at all; above 1
    // apart), and where their middle is.
    float takePinch(ImVec2& middle);
    bool active() const { return mode_ != Mode::None; }

private:
    enum class Mode { None, Press, Scroll, Pinch };
    struct Finger {
        SDL_FingerID id;
        ImVec2 at;
    };
    Finger* find(SDL_FingerID id);
    float spread() const;
    ImVec2 middle() const;

    std::vector<Finger> fingers_;
    Mode mode_ = Mode::None;
    ImVec2 start_{}, at_{};     // where the first finger went down, where it is
    bool downUnseen_ = false;   // a press ImGui has not been shown yet
    bool lifted_ = false;       // every finger is off: release in the next frame
    bool cancel_ = false;       // lift the press off its button, so that it does not click
    float scrollY_ = 0;         // finger travel not yet turned into scrolling
    float lastSpread_ = 0, pinch_ = 1;
};

// Finger events played into the window from a file, for tests: per line
// `<seconds> tap X Y`, `<seconds> pinch X Y FACTOR`,
// `<seconds> drag X0 Y0 X1 Y1`, `<seconds> key left|right|home|end` (a key
// pressed and let go) or `<seconds> wait` (nothing, but the run's end waits
// for it), at window points, the seconds counted from the load of the scene
// then shown, as in a script of controls.
class TouchScript {
public:
    struct Line {
        int line = 0;
        double seconds = 0;
        std::string gesture;
        float x = 0, y = 0, a = 0, b = 0;
        std::string key;  // of a key line
    };
    // On a malformed line returns "FILE:LINE: problem".
    std::optional<std::string> parse(const std::string& text, const std::string& fileName);
    // Pushes the events due in this frame: the gestures whose time has come
    // (the scene shown for `sceneSeconds`) and the rest of those begun.
    void push(double sceneSeconds, SDL_Window* window);
    bool done() const { return next_ >= lines_.size() && queue_.empty(); }

private:
    struct Pending {
        int frame;  // frames from now
        SDL_Event event;
    };
    void schedule(const Line& l, SDL_Window* window);
    // The key a key line names; SDLK_UNKNOWN for any other name.
    static SDL_Keycode keyCode(const std::string& name);

    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::vector<Pending> queue_;
};

}  // namespace ulvaro::app
