#include "flow/SceneHost.h"

#include "flow/CallRecorder.h"
#include "platform/GamesService.h"

namespace ulvaro {

void SceneHost::loadNow(int index) {
    pending_.reset();
    if (game_ && onUnload) onUnload(*game_);
    if (game_ && recorder) recorder->end(*this, true);
    // The old scene's schedule goes with it and the new one's game time starts
    // at 0 (a breath interval must not count the menu's time); the game speed
    // carries over.
    game_.reset();
    menu_.reset();
    services_.scheduler.clear();
    index_ = index;
    stepsInScene_ = 0;
    if (index == 1) {
        gameRequested_ = true;
        if (!endAtGame) {
            services_.ending = recorder;
            if (recorder) recorder->begin(*this);
            game_ = buildGameScene(services_, [this](GameScene& scene) {
                if (onWired) onWired(scene);
                if (recorder) recorder->wired(scene);
            });
        }
    } else {
        menuRequested_ = true;
        if (index == 0 && !endAtMenu) menu_ = buildMenuScene(services_);
    }
}

void SceneHost::step() {
    // Answers of the games service arrive on the main loop, never inside a request.
    if (services_.games) services_.games->deliver();
    Scene* scene = current();
    const double t = static_cast<double>(stepsInScene_) * kStep;
    while (scene && next_ < script_.size() && script_[next_].seconds <= t + 1e-9) {
        const ScriptLine& line = script_[next_++];
        if (takeLine && takeLine(line)) continue;
        if (!scene->controls.invoke(line.control, line.arg) && onUnknownControl) onUnknownControl(line);
        if (pending_) break;
    }
    if (!pending_ && scene) {
        services_.scheduler.advance(kStep);
        if (game_) game_->frame();
        if (menu_) menu_->frame();
        if (game_ && recorder) recorder->afterStep(*this);
    }
    ++stepsInScene_;
    ++steps_;
    if (pending_) loadNow(*pending_);
}

void SceneHost::runFrames(std::uint64_t frames, bool untilStill) {
    Scene* const scene = current();
    Scheduler& scheduler = services_.scheduler;
    // Script lines, answers of the games service and loads keep to their frames.
    // A recorded call is sampled after every step.
    const bool plain = scene && next_ >= script_.size() && !services_.games && !pending_ && !(game_ && recorder);
    std::uint64_t k = 0;
    while (k < frames) {
        if (plain) {
            // Frames with nothing due go by in one go; a still game is looked at after its first.
            const std::uint64_t idle = untilStill && !(scheduler.speed() > 0) ? 0 : scheduler.advanceIdle(kStep, frames - k);
            stepsInScene_ += idle;
            steps_ += idle;
            k += idle;
            if (k == frames) break;
            scheduler.advance(kStep);
            ++stepsInScene_;
            ++steps_;
            ++k;
            if (pending_) break;
        } else {
            step();
            ++k;
            if (current() != scene) return;
        }
        if (untilStill && !(scheduler.speed() > 0)) break;
    }
    if (plain) {
        if (game_) game_->frame();
        if (pending_) loadNow(*pending_);
    }
}

}  // namespace ulvaro
