// The desktop's side of the host: SDL paces the frames by vsync, the store
// syncs its own file, and addresses go to xdg-open.
#include <dlfcn.h>

#include "app/host/Host.h"
#include "platform/AddressOpener.h"

extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

namespace ulvaro::app {

// Without a sound card ALSA prints its own search to stderr; the game says
// once that it plays silent instead. SDL loads the same library later.
void hostQuietSoundLibrary() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (!lib) return;
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quietAlsaError);
}

const HostTraits kHostTraits{false, "#version 130", false, true};

void hostStarted(SqliteStore*, const Content&) {}

void hostKeep(SqliteStore*) {}

void hostFrameDone(const FrameState&) {}

AddressOpener& hostOpener() {
    static DesktopOpener opener;
    return opener;
}

}  // namespace ulvaro::app
