// The desktop's side of the host: SDL paces the frames by vsync, the store
// syncs its own file, and addresses go to xdg-open.
#include "app/host/Host.h"
#include "platform/AddressOpener.h"

namespace ulvaro::app {

const HostTraits kHostTraits{false, "#version 130", false};

void hostStarted(SqliteStore*, const Content&) {}

void hostFrameDone(SqliteStore*, const FrameState&) {}

AddressOpener& hostOpener() {
    static DesktopOpener opener;
    return opener;
}

}  // namespace ulvaro::app
