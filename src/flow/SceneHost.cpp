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

}  // namespace ulvaro
