#include "platform/gui/MouseLook.h"

#include <SDL.h>

namespace kelvra::platform::gui {

void setMouseLook(bool on)
{
    SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
    SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

} // namespace kelvra::platform::gui
