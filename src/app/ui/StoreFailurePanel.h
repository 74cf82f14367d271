#pragma once
#include <string>

#include "app/ui/Input.h"
#include "app/ui/Ui.h"
#include "platform/Scene.h"
#include "platform/SqliteStore.h"

namespace ulvaro::app {

// Tells the player at once, over either scene, that their progress is not
// being kept: a panel naming the file and the reason, and after they chose
// to play on, a strip that stays. While the panel is up nothing under it
// takes a click or a key.
class StoreFailurePanel {
public:
    // The store stopped: its file, what failed (the store's own words) and the kind of trouble.
    void report(std::string file, std::string details, StoreFault fault);

    bool failed() const { return failed_; }
    // Up and waiting for the player's choice.
    bool open() const { return failed_ && !dismissed_; }
    // Draws the panel or the strip over `scene`, and says there when its call
    // was not paid. True once the player chose to quit.
    bool draw(Ui& ui, const Scene* scene);
    // Esc and Enter play on.
    void key(Key key);

private:
    bool failed_ = false;
    bool dismissed_ = false;
    bool quit_ = false;
    std::string file_, details_;
    StoreFault fault_ = StoreFault::None;
};

}  // namespace ulvaro::app
