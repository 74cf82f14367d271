#pragma once
// What the desktop and the browser hosts do differently. The desktop's are in
// desktop/, the browser's in web/; the build takes one of the two.
#include <string>

namespace ulvaro {
class AddressOpener;
class Content;
class SqliteStore;
}  // namespace ulvaro

namespace ulvaro::app {

struct HostTraits {
    bool glEs;         // an OpenGL ES 3.0 context (WebGL2) instead of desktop OpenGL 3.0
    const char* glsl;  // the shaders' version line for Dear ImGui
    bool pacesFrames;  // the host gives each frame its turn (the browser's animation frames)
    bool keptFrames;   // still windows kept in a framebuffer between frames
};
extern const HostTraits kHostTraits;

// Where a store and the texts are ready: the browser tells its page what it restored.
void hostStarted(SqliteStore* store, const Content& content);

// What the frame showed, for a host that follows it (the browser keeps its
// screen on during a call and offers the progress file on the title).
struct FrameState {
    bool inCall = false;
    bool onTitle = false;
};

// After the steps of a frame: the browser keeps a copy of the store when one
// of them committed a write (the desktop's store syncs its own file).
void hostKeep(SqliteStore* store);

// After each drawn frame: the browser hands the page its turn until the next
// animation frame.
void hostFrameDone(const FrameState& frame);

// Before SDL's sound starts: the desktop keeps ALSA's own search off the terminal.
void hostQuietSoundLibrary();

// Opens a web address: xdg-open on the desktop, a new tab in the browser.
AddressOpener& hostOpener();

}  // namespace ulvaro::app
