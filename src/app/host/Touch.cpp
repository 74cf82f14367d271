/*
 * Turns fingers into the mouse that ImGui understands, and plays scripted fingers for tests.
 * Touch::event() gathers finger events as they arrive, and apply() turns them once a frame into a
 * button, a position and wheel steps. A touch starts as a press and may become a scroll or a
 * pinch, which it stays until the last finger lifts. takePinch() hands over the zoom gathered in
 * the meantime. TouchScript::parse() reads timed gestures, and push() feeds them frame by frame
 * into SDL's event queue.
 */
#include "app/host/Touch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <sstream>

namespace ulvaro::app {

// The pointer is good only until fingers_ changes; null means the finger is not known.
Touch::Finger* Touch::find(SDL_FingerID id) {
    for (Finger& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// Only the two fingers that have been down longest count; a third does not change the spread.
float Touch::spread() const {
    if (fingers_.size() < 2) return 0;
    const ImVec2 a = fingers_[0].at, b = fingers_[1].at;
    return std::hypot(a.x - b.x, a.y - b.y);
}

ImVec2 Touch::middle() const {
    if (fingers_.size() < 2) return at_;
    return {(fingers_[0].at.x + fingers_[1].at.x) / 2, (fingers_[0].at.y + fingers_[1].at.y) / 2};
}

bool Touch::event(const SDL_Event& e, int width, int height) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return false;
    // SDL gives finger positions as fractions of the window, 0 to 1.
    const ImVec2 at{e.tfinger.x * static_cast<float>(width), e.tfinger.y * static_cast<float>(height)};
    Finger* f = find(e.tfinger.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (!f) fingers_.push_back({e.tfinger.fingerId, at});
        if (fingers_.size() == 1) {
            // A new touch; one still being released is done with.
            mode_ = Mode::Press;
            start_ = at_ = at;
            // Stays set until apply() has shown the button down, so a tap that begins and ends
            // between two frames still clicks.
            downUnseen_ = true;
            lifted_ = cancel_ = false;
            scrollY_ = 0;
        } else if (fingers_.size() == 2) {
            // A second finger makes it a pinch; the first one's press comes to nothing.
            if (mode_ == Mode::Press) cancel_ = !downUnseen_;
            // A press that apply() has not shown yet needs no release, so it is just forgotten.
            downUnseen_ = false;
            mode_ = Mode::Pinch;
            lastSpread_ = spread();
        }
    } else if (f) {
        if (e.type == SDL_FINGERMOTION) {
            f->at = at;
            if (f == &fingers_.front()) {
                // Movement adds up here until apply() spends it, since several motions can arrive
                // in one frame.
                scrollY_ += at.y - at_.y;
                at_ = at;
            }
            if (mode_ == Mode::Pinch && fingers_.size() >= 2) {
                const float now = spread();
                // The ratios multiply: a spread going 120, 150, 180 gives 1.25 * 1.2 = 1.5.
                // Spreads of a point or less are left out, as their ratio would be huge or
                // undefined.
                if (lastSpread_ > 1 && now > 1) pinch_ *= now / lastSpread_;
                lastSpread_ = now;
            }
        } else {
            // Worked out before the erase, after which f no longer points at this finger.
            const bool first = f == &fingers_.front();
            if (first) at_ = at;
            fingers_.erase(fingers_.begin() + (f - fingers_.data()));
            // The next finger takes over the position without adding to scrollY_, so the change of
            // finger does not scroll.
            if (!fingers_.empty() && first) at_ = fingers_.front().at;
            // Measured afresh, so that if a third finger moves up into the pair, the factor does
            // not jump.
            lastSpread_ = spread();
            if (fingers_.empty()) lifted_ = true;
        }
    }
    return true;
}

void Touch::apply(ImGuiIO& io, float slop, bool onSlider) {
    // With no touch, io is left alone and a real mouse keeps working.
    if (mode_ == Mode::None) return;
    // A slider the finger went down on follows it; on anything else a finger
    // that moves scrolls the window under it.
    if (mode_ == Mode::Press && !downUnseen_ && !onSlider &&
        std::hypot(at_.x - start_.x, at_.y - start_.y) > slop) {
        // Reached only after the press was shown for a frame. There is no way back to Press, so a
        // finger that returns to its start does not click.
        mode_ = Mode::Scroll;
        cancel_ = true;
    }
    io.MouseDown[0] = false;
    io.MousePos = mode_ == Mode::Pinch ? middle() : at_;
    if (cancel_) {
        // Released away from everything: the button held lets go without a click.
        io.MousePos = {-FLT_MAX, -FLT_MAX};
        cancel_ = false;
        // Leaves before scrollY_ and lifted_ are used: the distance moved so far scrolls on the
        // next frame, and a finger already lifted ends the touch then.
        return;
    }
    if (mode_ == Mode::Press) {
        // Down for at least one frame, even when the finger was already lifted.
        io.MouseDown[0] = downUnseen_ || !lifted_;
        const bool shown = downUnseen_;
        downUnseen_ = false;
        // The release has to wait for the next frame. For a quick tap, this frame has the button
        // down; the next finds lifted_ set, lets go and ends the touch.
        if (shown) return;
    } else if (mode_ == Mode::Scroll) {
        // As ImGui's wheel: a step scrolls five lines.
        const float step = 5 * ImGui::GetFontSize();
        // With a font of 13 the step is 65, so a finger moving 65 points down turns the wheel by
        // 1.
        if (step > 0) io.MouseWheel += scrollY_ / step;
    }
    scrollY_ = 0;
    if (lifted_) mode_ = Mode::None;
}

// Gives the factor gathered since the last call and resets it to 1, which means no pinch.
float Touch::takePinch(ImVec2& at) {
    const float f = pinch_;
    pinch_ = 1;
    at = middle();
    return f;
}

// Stops at the first bad row with "file:row: problem"; the rows read before it stay in lines_.
std::optional<std::string> TouchScript::parse(const std::string& text, const std::string& fileName) {
    std::istringstream in(text);
    std::string row;
    int number = 0;
    double last = 0;
    while (std::getline(in, row)) {
        ++number;
        const std::string where = fileName + ":" + std::to_string(number) + ": ";
        if (const std::size_t hash = row.find('#'); hash != std::string::npos) row.resize(hash);
        std::istringstream words(row);
        Line l;
        l.line = number;
        if (!(words >> l.seconds)) {
            std::string rest;
            // The time could not be read. If the row still holds a word it is an error; a blank
            // row or one with only a # comment is skipped.
            if (std::istringstream(row) >> rest) return where + "a line starts with its time in seconds";
            continue;
        }
        // Equal times are allowed, and since last starts at 0, negative ones are refused.
        if (!std::isfinite(l.seconds) || l.seconds < last) return where + "times must not go backwards";
        last = l.seconds;
        words >> l.gesture;
        // How many numbers follow the gesture; -1 marks an unknown one. A key's name is a word,
        // read separately below.
        const int needs = l.gesture == "tap"     ? 2
                          : l.gesture == "pinch" ? 3
                          : l.gesture == "drag"  ? 4
                          : l.gesture == "wait" || l.gesture == "key" ? 0
                                                 : -1;
        if (needs < 0) return where + "the gesture is tap, pinch, drag, key or wait, not '" + l.gesture + "'";
        if (l.gesture == "key" && (!(words >> l.key) || keyCode(l.key) == SDLK_UNKNOWN))
            return where + "key needs the name of a key: left, right, home or end";
        // The meaning of a and b depends on the gesture: a pinch keeps its factor in a, a drag its
        // end point in a and b.
        float* fields[] = {&l.x, &l.y, &l.a, &l.b};
        for (int i = 0; i < needs; ++i)
            if (!(words >> *fields[i]) || !std::isfinite(*fields[i]) || std::abs(*fields[i]) > 100000)
                return where + l.gesture + " needs " + std::to_string(needs) + " numbers";
        if (l.gesture == "pinch" && !(l.a > 0.05f && l.a < 20)) return where + "a pinch's factor is from 0.05 to 20";
        std::string extra;
        if (words >> extra) return where + "more than the gesture needs: '" + extra + "'";
        lines_.push_back(l);
    }
    return std::nullopt;
}

SDL_Keycode TouchScript::keyCode(const std::string& name) {
    if (name == "left") return SDLK_LEFT;
    if (name == "right") return SDLK_RIGHT;
    if (name == "home") return SDLK_HOME;
    if (name == "end") return SDLK_END;
    return SDLK_UNKNOWN;
}

// Queues a gesture's events, each with the number of push() calls to wait. A "wait" matches no
// branch and queues nothing.
void TouchScript::schedule(const Line& l, SDL_Window* window) {
    int w = 1, h = 1;
    SDL_GetWindowSize(window, &w, &h);
    const Uint32 id = SDL_GetWindowID(window);
    auto finger = [&](int frame, Uint32 type, SDL_FingerID which, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = which;
        // The reverse of the scaling in Touch::event(), from window points back to fractions.
        e.tfinger.x = x / static_cast<float>(std::max(w, 1));
        e.tfinger.y = y / static_cast<float>(std::max(h, 1));
        e.tfinger.pressure = 1;
        e.tfinger.windowID = id;
        queue_.push_back({frame, e});
    };
    constexpr int kMoves = 4;  // frames a moving gesture takes
    if (l.gesture == "key") {
        for (const Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.timestamp = SDL_GetTicks();
            e.key.windowID = id;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = keyCode(l.key);
            e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
            queue_.push_back({type == SDL_KEYDOWN ? 0 : 2, e});
        }
    } else if (l.gesture == "tap") {
        finger(0, SDL_FINGERDOWN, 1, l.x, l.y);
        finger(2, SDL_FINGERUP, 1, l.x, l.y);
    } else if (l.gesture == "drag") {
        finger(0, SDL_FINGERDOWN, 1, l.x, l.y);
        for (int i = 1; i <= kMoves; ++i) {
            // A drag from x 100 to 300 moves through 150, 200, 250 and 300.
            const float t = static_cast<float>(i) / kMoves;
            finger(i, SDL_FINGERMOTION, 1, l.x + (l.a - l.x) * t, l.y + (l.b - l.y) * t);
        }
        finger(kMoves + 1, SDL_FINGERUP, 1, l.a, l.b);
    } else if (l.gesture == "pinch") {
        // Two fingers either side of the point, their spread growing by the factor.
        const float half = 60;
        finger(0, SDL_FINGERDOWN, 1, l.x - half, l.y);
        finger(0, SDL_FINGERDOWN, 2, l.x + half, l.y);
        for (int i = 1; i <= kMoves; ++i) {
            // For a factor of 2, d goes 75, 90, 105, 120, so the spread grows from 120 to 240.
            const float d = half * (1 + (l.a - 1) * static_cast<float>(i) / kMoves);
            finger(i, SDL_FINGERMOTION, 1, l.x - d, l.y);
            finger(i, SDL_FINGERMOTION, 2, l.x + d, l.y);
        }
        finger(kMoves + 1, SDL_FINGERUP, 1, l.x - half * l.a, l.y);
        finger(kMoves + 1, SDL_FINGERUP, 2, l.x + half * l.a, l.y);
    }
}

// Meant to run once per frame. A gesture that falls due while another is still playing starts late
// but is not lost. The small tolerance lets a time that rounding left just short still count.
void TouchScript::push(double sceneSeconds, SDL_Window* window) {
    // One gesture at a time: the next begins once the last has ended.
    if (queue_.empty() && next_ < lines_.size() && lines_[next_].seconds <= sceneSeconds + 1e-9)
        schedule(lines_[next_++], window);
    // The count is tested before it drops: an event at 0 goes out in this same call and becomes
    // -1, which removes it below; one at 2 goes out two calls later.
    for (Pending& p : queue_)
        if (p.frame-- == 0) SDL_PushEvent(&p.event);
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), [](const Pending& p) { return p.frame < 0; }),
                 queue_.end());
}

}  // namespace ulvaro::app
