/*
 * Translates SDL key codes into the keys the views know. The way out is tested first, then the
 * named keys, then the ranges of digits and letters; a key that matches nothing becomes
 * Key::Other.
 */
#include "app/host/SdlInput.h"

namespace ulvaro::app {

Key keyFromSdl(SDL_Keycode code, Uint16 mod) {
    // Must come before the letters, or Ctrl+Q would arrive as a plain q.
    if (code == SDLK_F10 || (code == SDLK_q && (mod & KMOD_CTRL))) return Key::Quit;
    switch (code) {
        case SDLK_ESCAPE: return Key::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_SPACE: return Key::Space;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS: return Key::Plus;
        case SDLK_MINUS:
        case SDLK_KP_MINUS: return Key::Minus;
        default: break;
    }
    if (code >= SDLK_0 && code <= SDLK_9) return keyOf(static_cast<char>('0' + (code - SDLK_0)));
    if (code >= SDLK_KP_1 && code <= SDLK_KP_9) return keyOf(static_cast<char>('1' + (code - SDLK_KP_1)));
    // SDL numbers keypad 0 after keypad 9, so it cannot join the range above.
    if (code == SDLK_KP_0) return Key::Digit0;
    if (code >= SDLK_a && code <= SDLK_z) return keyOf(static_cast<char>('a' + (code - SDLK_a)));
    return Key::Other;
}

}  // namespace ulvaro::app
