#pragma once
// The one record of a mouse event and of a key event, as the frame, the toolkit's window manager
// and the scenes pass them on. Windows see the same values through their handlers
// (onLButtonDown(keys, x, y), onKeyDown(key, flags)...), with the same types.
//
// Nothing here includes SDL.

#include <cstdint>

namespace kelvra {

struct MouseInput {
    // MK_* flags: the buttons and modifier keys held (the low word of the message's wParam).
    int32_t keys { 0 };
    // Client coordinates (main-window pixels, y down).
    int x { 0 };
    int y { 0 };
    // Wheel events only: +-120 per notch, positive away from the user.
    int delta { 0 };
};

struct KeyInput {
    // The virtual key (key down and up) or the code point (characters).
    uint32_t code { 0 };
    // The key message's lParam bits: repeat count, scan code, extended and previous-state flags.
    int32_t flags { 0 };
};

} // namespace kelvra
