#include "platform/gui/MessageBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvra {

namespace platform::gui {

void showErrorBox(const char* text)
{
    if (!text)
        return;
    const char* mode = std::getenv("KELVRA_MSGBOX");
    if (mode && std::strcmp(mode, "stderr") == 0) {
        std::fprintf(stderr, "Error: %s\n", text);
        std::fflush(stderr);
        return;
    }
    // The box belongs to whichever window has the focus; with no display SDL answers an error
    // and the text still reaches standard error.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, SDL_GL_GetCurrentWindow()) != 0) {
        std::fprintf(stderr, "Error: %s\n", text);
        std::fflush(stderr);
    }
}

} // namespace platform::gui

} // namespace kelvra
