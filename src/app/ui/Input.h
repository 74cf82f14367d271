#pragma once

namespace ulvaro::app {

// A key as the views know it. Each host turns its own key codes into these,
// so that the same views run under any host.
enum class Key {
    Other,
    Escape,
    Enter,
    Space,
    Plus,
    Minus,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Quit,  // the program's own way out (F10, Ctrl+Q on the desktop)
};

// The key of a digit 0 to 9 or a lower-case letter; Other for anything else.
constexpr Key keyOf(char c) {
    if (c >= '0' && c <= '9') return static_cast<Key>(static_cast<int>(Key::Digit0) + (c - '0'));
    if (c >= 'a' && c <= 'z') return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a'));
    return Key::Other;
}

}  // namespace ulvaro::app
