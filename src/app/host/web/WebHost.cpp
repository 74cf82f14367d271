// The browser's side of the host: WebGL2, a frame at each animation frame, and
// the progress store kept in the page's storage after the steps that committed
// (the page's half is pre.js; the store itself lives in memory between copies).
#include <emscripten.h>

#include <cstdint>

#include "app/host/Host.h"
#include "platform/AddressOpener.h"
#include "platform/Content.h"
#include "platform/SqliteStore.h"

extern "C" {
// In library.js.
void ulvaro_web_keep(const unsigned char* bytes, std::size_t size, double calls);
void ulvaro_web_frame(int inCall, int onTitle);
void ulvaro_web_texts(const char* download, const char* load, const char* loadBad, const char* loaded);
void ulvaro_web_open(const char* address);
}

// The loop sleeps until the browser's next animation frame (ASYNCIFY unwinds it meanwhile).
EM_ASYNC_JS(void, ulvaro_web_wait_frame, (), { await new Promise(function(r) { requestAnimationFrame(r); }); });

namespace ulvaro::app {

namespace {

SqliteStore* gStore = nullptr;
std::int64_t gKeptChanges = 0;

class WebOpener final : public AddressOpener {
public:
    void open(const std::string& address) override {
        if (isWebAddress(address)) ulvaro_web_open(address.c_str());
    }
};

}  // namespace

// The kept framebuffer's copy onto WebGL2's screen shows nothing in Chromium
// (no GL error, the framebuffer complete): the browser draws every window each frame.
const HostTraits kHostTraits{true, "#version 300 es", true, false};

// A copy of the whole store whenever a write changed it since the last copy.
// Taken at once, between two steps, so it is never half a transaction.
extern "C" EMSCRIPTEN_KEEPALIVE void ulvaro_web_keep_now() {
    if (!gStore || !gStore->ok()) return;
    const std::int64_t changes = gStore->changes();
    if (changes == gKeptChanges) return;
    const std::vector<unsigned char> image = gStore->image();
    if (image.empty()) return;
    gKeptChanges = changes;
    ulvaro_web_keep(image.data(), image.size(), static_cast<double>(gStore->callCount()));
}

void hostStarted(SqliteStore* store, const Content& content) {
    gStore = store;
    // Counted from the opening of the file: the first-run values are copied too.
    gKeptChanges = 0;
    ulvaro_web_texts(content.text("web.Download").c_str(), content.text("web.Load").c_str(),
                     content.text("web.LoadBad").c_str(), content.text("web.Loaded").c_str());
}

void hostKeep(SqliteStore* store) {
    if (store && store == gStore) ulvaro_web_keep_now();
}

void hostFrameDone(const FrameState& frame) {
    ulvaro_web_frame(frame.inCall, frame.onTitle);
    ulvaro_web_wait_frame();
}

void hostQuietSoundLibrary() {}

AddressOpener& hostOpener() {
    static WebOpener opener;
    return opener;
}

}  // namespace ulvaro::app
