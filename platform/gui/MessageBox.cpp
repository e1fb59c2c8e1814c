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

void showNoticeBox(const char* title, const char* text)
{
    const char* t = title ? title : "";
    const char* body = text ? text : "";
    const char* mode = std::getenv("KELVRA_MSGBOX");
    if (mode && std::strcmp(mode, "stderr") == 0) {
        std::fprintf(stderr, "%s: %s\n", t, body);
        std::fflush(stderr);
        return;
    }
    SDL_MessageBoxButtonData ok {};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.buttonid = 1;
    ok.text = "OK";
    SDL_MessageBoxData box {};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = t;
    box.message = body;
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", t, body);
        std::fflush(stderr);
    }
}

} // namespace platform::gui

} // namespace kelvra
