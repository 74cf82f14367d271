#pragma once
#include <SDL.h>

#include "app/ui/Input.h"

namespace ulvaro::app {

// The desktop host's key codes as the views' keys.
Key keyFromSdl(SDL_Keycode code);

}  // namespace ulvaro::app
