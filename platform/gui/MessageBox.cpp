/*
 * Shows blocking desktop message boxes through SDL and falls back to standard error when SDL can't
 * show one. The notice and choice boxes take null texts as empty, check the environment switch
 * before calling SDL, and wrap the body before filling in the box data. That data only points at
 * the strings, so they have to live until the SDL call returns.
 */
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

namespace {
// The widest line a notice shows, in characters: the box stays well inside an 800-pixel screen.
constexpr size_t kNoticeColumns = 90;

size_t characters(const std::string& s)
{
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter such
    // as é (C3 A9) counts once.
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
}

// Builds one line at a time and moves it to the output at a line break, at the end of the text or
// when the next word won't fit. With 7 columns, "aaa bbb ccc" fills the first line with "aaa bbb"
// (3 + 1 + 3); the space after it is skipped because the line is full, and "ccc" (7 + 3 > 7)
// starts the second.
std::string wrapNoticeText(const char* text, size_t columns)
{
    std::string out;
    if (!text)
        return out;
    std::string line;
    size_t lineLength = 0;
    auto endLine = [&] {
        out += line;
        line.clear();
        lineLength = 0;
    };
    for (const char* p = text;;) {
        if (*p == '\n' || *p == 0) {
            endLine();
            if (*p == 0)
                break;
            out += '\n';
            ++p;
            continue;
        }
        if (*p == ' ') {
            ++p;
            // Spaces at the start of a line are dropped, so the text after a break starts flush
            // left.
            if (lineLength > 0 && lineLength < columns) {
                line += ' ';
                ++lineLength;
            }
            continue;
        }
        const char* end = p;
        while (*end && *end != ' ' && *end != '\n')
            ++end;
        std::string word(p, end);
        const size_t wordLength = characters(word);
        // A space the line ended with is dropped when the word goes to the next line.
        if (lineLength > 0 && lineLength + wordLength > columns) {
            if (!line.empty() && line.back() == ' ')
                line.pop_back();
            endLine();
            out += '\n';
        }
        // A word longer than the limit lands here whole, since an empty line takes a word of any
        // length.
        line += word;
        lineLength += wordLength;
        p = end;
    }
    return out;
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
    const std::string wrapped = wrapNoticeText(body, kNoticeColumns);
    box.message = wrapped.c_str();
    box.numbuttons = 1;
    box.buttons = &ok;
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", t, body);
        std::fflush(stderr);
    }
}

int showChoiceBox(const char* title, const char* text, const std::vector<std::string>& buttons,
    int defaultButton, int escapeButton)
{
    const char* t = title ? title : "";
    const char* body = text ? text : "";
    const char* mode = std::getenv("KELVRA_MSGBOX");
    // Without buttons there is nothing to press, so the text is only written out and the answer is
    // -1.
    if ((mode && std::strcmp(mode, "stderr") == 0) || buttons.empty()) {
        std::fprintf(stderr, "%s: %s\n", t, body);
        std::fflush(stderr);
        return -1;
    }
    std::vector<SDL_MessageBoxButtonData> data(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        data[i].buttonid = int(i);
        data[i].text = buttons[i].c_str();
        // An index that matches no button, such as -1, leaves that key without one.
        if (int(i) == defaultButton)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (int(i) == escapeButton)
            data[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box {};
    box.flags = SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.window = SDL_GL_GetCurrentWindow();
    box.title = t;
    const std::string wrapped = wrapNoticeText(body, kNoticeColumns);
    box.message = wrapped.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        std::fprintf(stderr, "%s: %s\n", t, body);
        std::fflush(stderr);
        return -1;
    }
    // SDL reports -1 when the box is closed without a button; the range check means a caller gets
    // either a valid index or -1.
    return pressed >= 0 && pressed < int(buttons.size()) ? pressed : -1;
}

} // namespace platform::gui

} // namespace kelvra
