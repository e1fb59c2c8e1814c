/*
 * Couples SDL's relative mouse mode with mouse capture, and keeps one static record of the focused
 * window and the pointer position from the first switch on, which the switch off uses to warp the
 * pointer back.
 */
#include "platform/gui/MouseLook.h"

#include <SDL.h>

namespace kelvra::platform::gui {

namespace {

struct Remembered {
    bool active { false };
    Uint32 windowId { 0 };
    int x { 0 };
    int y { 0 };
};

Remembered& remembered()
{
    static Remembered r;
    return r;
}

} // namespace

void setMouseLook(bool on)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    Remembered& r = remembered();
    if (on) {
        // A repeated switch on skips this, so the first saved place survives.
        if (!r.active) {
            SDL_Window* window = SDL_GetMouseFocus();
            if (!window)
                window = SDL_GetKeyboardFocus();
            r.windowId = window ? SDL_GetWindowID(window) : 0;
            SDL_GetMouseState(&r.x, &r.y);
            r.active = true;
        }
        SDL_SetRelativeMouseMode(SDL_TRUE);
        SDL_CaptureMouse(SDL_TRUE);
        return;
    }
    SDL_CaptureMouse(SDL_FALSE);
    SDL_SetRelativeMouseMode(SDL_FALSE);
    if (r.active) {
        r.active = false;
        // The window may be gone by now; the lookup then gives null and no warp happens.
        if (SDL_Window* window = SDL_GetWindowFromID(r.windowId))
            SDL_WarpMouseInWindow(window, r.x, r.y);
    }
}

} // namespace kelvra::platform::gui
