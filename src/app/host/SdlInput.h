#pragma once
#include <SDL.h>

#include "app/ui/Input.h"

namespace ulvaro::app {

// The desktop host's key codes as the views' keys.
// `mod` is the modifiers held: Ctrl+Q is the way out, as F10 is.
Key keyFromSdl(SDL_Keycode code, Uint16 mod = 0);

}  // namespace ulvaro::app
