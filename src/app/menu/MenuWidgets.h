#pragma once
#include <string>
#include <vector>

#include "app/ui/Ui.h"

namespace ulvaro::app {

// The small pieces the menu's screens and the History share so that a finger
// reaches everything and nothing is told by colour alone.

// While it lives, every frame (button, slider) is at least a finger's target
// high, a scroll bar wide enough to drag, and a pressed button's label as
// legible as a resting one's.
class TouchSized {
public:
    explicit TouchSized(const Metrics& m);
    ~TouchSized();
    TouchSized(const TouchSized&) = delete;
    TouchSized& operator=(const TouchSized&) = delete;
};

// The label with its key after it, once the player has used the keys.
std::string keyed(const Ui& ui, const std::string& label, const std::string& key);

// A chosen option wears a tick besides its colour.
std::string chosen(bool on);
inline const ImVec4 kChosen{0.2f, 0.38f, 0.66f, 1};

// The text cut, with "…", to the width it is drawn in.
std::string fittedText(const std::string& text, float width);

// The text broken at spaces into lines no wider than `width`.
std::string wrappedLines(const std::string& text, float width);

// A name in at most two lines no wider than `width`: broken between words,
// a word too long for a line broken with a hyphen, the rest cut with "…".
std::vector<std::string> twoLines(const std::string& text, float width);

// A button `size` big whose label goes to a second line rather than
// shrinking below the body text; returns whether it was pressed. Without a
// control it is a plain button (a mark drawn as one).
bool fittedButton(Ui& ui, const std::string& label, const std::string& control, std::optional<int> arg, bool enabled,
                  ImVec2 size);

}  // namespace ulvaro::app
