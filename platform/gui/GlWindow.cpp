/*
 * Wraps SDL's OpenGL window together with the program-wide video, cursor and mouse-capture calls,
 * and talks to X11 directly for the window's outline and for moves and resizes led by the window
 * manager. initVideo() comes first, then create(), which makes window and context as a pair that
 * destroy() takes down again. Without a window the other methods do nothing or answer zero, false
 * or a default. The X11 parts borrow display and window from SDL and give up under any other video
 * driver. The cursor functions remember what was asked even while video is not running.
 */
#include "platform/gui/GlWindow.h"
#include "platform/gui/WinMessages.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace kelvra {

namespace platform::gui {

bool initVideo(std::string& error)
{
    // The hints and the class name have to be in place before SDL_Init, since the video driver
    // reads them as it starts. They leave the screen saver enabled, deliver the click that focuses
    // the window as a click too, and let the two presses of a double click lie 4 pixels apart.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "4");
    // The X11 window class names the program for the desktop (StartupWMClass of kelvra.desktop).
    if (!std::getenv("SDL_VIDEO_X11_WMCLASS"))
        ::setenv("SDL_VIDEO_X11_WMCLASS", "KelvraClass", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("SDL_Init: ") + SDL_GetError();
        return false;
    }
    // Without a display SDL quietly falls back to an offscreen driver: the program would run
    // invisibly and hold the single-instance lock. Refuse that unless a test asks for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        && !std::getenv("KELVRA_ALLOW_OFFSCREEN")) {
        error = std::string("no display (video driver \"") + driver + "\")";
        // SDL_Init has succeeded by now, so the refusal has to undo it; the caller owes a
        // quitVideo() only after a true answer.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    return true;
}

void quitVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Tries depth buffers of 32, 24 and 16 bits and keeps the first that yields both a window and a
// context. A failed try leaves its text in error even if a later one succeeds, so the return value
// decides, not the text.
bool GlWindow::create(const GlWindowSettings& settings, std::string& error)
{
    destroy();
    // On X11 the visual is fixed when the window is made, so every attribute goes first.
    for (int depth : { 32, 24, 16 }) {
        // These attributes are global to SDL and outlive a window, so each try starts again from
        // the defaults.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, settings.samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, settings.samples > 0 ? settings.samples : 0);

        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS;
        if (settings.hidden)
            flags |= SDL_WINDOW_HIDDEN;
        // Any negative coordinate asks for centring, so -1 is not a place left of the origin here.
        // setGeometry() does pass negative positions through.
        int x = settings.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : settings.x;
        int y = settings.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : settings.y;
        m_window = SDL_CreateWindow(settings.title.c_str(), x, y, settings.width, settings.height, flags);
        if (!m_window) {
            error = std::string("SDL_CreateWindow: ") + SDL_GetError();
            continue;
        }
        m_context = SDL_GL_CreateContext(m_window);
        if (!m_context) {
            error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
            // The window is bound to the visual of this depth and is no use for the next try. The
            // null pointer also lets the check after the loop see that every try failed.
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
            continue;
        }
        break;
    }
    if (!m_window)
        return false;
    if (SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) != 0) {
        error = std::string("SDL_GL_MakeCurrent: ") + SDL_GetError();
        destroy();
        return false;
    }
    // The frame paces itself; waiting for the display's refresh would only add latency.
    SDL_GL_SetSwapInterval(0);
    // The sizes asked for are only wishes or minimums; the members record what the driver really
    // gave.
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &m_depthBits);
    int buffers = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &m_samples);
    // Without a multisample buffer the sample count means nothing and is reported as 0.
    if (buffers == 0)
        m_samples = 0;
    return true;
}

// The context is released and deleted while its window still exists. Both pointers are cleared, so
// a second call does nothing and create() can start with one.
void GlWindow::destroy()
{
    if (m_context) {
        SDL_GL_MakeCurrent(m_window, nullptr);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        m_context = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

void GlWindow::swapBuffers()
{
    if (m_window)
        SDL_GL_SwapWindow(m_window);
}

// SDL numbers its windows from 1, so 0 matches none of them.
uint32_t GlWindow::id() const
{
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

// Uses the display the window is on, or the first one without a window or when SDL cannot tell.
// The result counts colour bits, not storage: a format with 8 bits each for red, green and blue in
// 4 bytes gives 24, which is also the answer when the mode is unknown.
int GlWindow::desktopBitsPerPixel() const
{
    SDL_DisplayMode mode {};
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0)
        return 24;
    return static_cast<int>(SDL_BITSPERPIXEL(mode.format));
}

void GlWindow::size(int& width, int& height) const
{
    width = height = 0;
    if (m_window)
        SDL_GetWindowSize(m_window, &width, &height);
}

void GlWindow::position(int& x, int& y) const
{
    x = y = 0;
    if (m_window)
        SDL_GetWindowPosition(m_window, &x, &y);
}

void GlWindow::setGeometry(int x, int y, int width, int height)
{
    if (!m_window)
        return;
    SDL_SetWindowPosition(m_window, x, y);
    SDL_SetWindowSize(m_window, width, height);
}

void GlWindow::desktopBounds(int& x, int& y, int& width, int& height) const
{
    // These values remain if SDL cannot tell the display's bounds, so the caller gets a usable
    // size in any case.
    SDL_Rect r { 0, 0, 1024, 768 };
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    SDL_GetDisplayBounds(display < 0 ? 0 : display, &r);
    x = r.x;
    y = r.y;
    width = r.w;
    height = r.h;
}

void GlWindow::show() { if (m_window) SDL_ShowWindow(m_window); }
void GlWindow::hide() { if (m_window) SDL_HideWindow(m_window); }
void GlWindow::raise() { if (m_window) SDL_RaiseWindow(m_window); }
void GlWindow::restore() { if (m_window) SDL_RestoreWindow(m_window); }
void GlWindow::maximize() { if (m_window) SDL_MaximizeWindow(m_window); }
void GlWindow::minimize() { if (m_window) SDL_MinimizeWindow(m_window); }

bool GlWindow::isMaximized() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

bool GlWindow::isMinimized() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

// Only the window's own state counts: one wholly covered by others is still on screen by this
// test.
bool GlWindow::isOnScreen() const
{
    return m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// The desktop variant keeps the display's video mode and stretches the window over it; 0 returns
// to a normal window.
void GlWindow::setFullscreenDesktop(bool on)
{
    if (m_window)
        SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::setMinimumSize(int width, int height)
{
    if (m_window)
        SDL_SetWindowMinimumSize(m_window, width, height);
}

void GlWindow::setTitle(const std::string& title)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, title.c_str());
}

// Cuts the two top corners in steps by giving the X server the rectangles that remain visible. The
// shape is worked out from the present size, so it has to be set again after a resize. False means
// that there is no window or that it is not an X11 one.
bool GlWindow::setCutCornerShape(int cut)
{
    if (!m_window)
        return false;
    SDL_SysWMinfo info;
    // SDL checks the version the caller was built with before it fills the structure, so it must
    // be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    ::Window xwindow = info.info.x11.window;
    if (cut <= 0) {
        // An empty mask takes the shape away and gives back the plain rectangle.
        XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
        XFlush(display);
        return true;
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(m_window, &w, &h);
    // One row per cut pixel, each a pixel wider on both sides, then the rest of the window.
    std::array<XRectangle, 16> rects {};
    // For a cut of 3 in a window 100 wide, the rows start at 3, 2 and 1 with widths 94, 96 and 98,
    // and the full width follows from row 3 down. At most 15 rows are written, which keeps the
    // last of the 16 places for that remainder. Widths and heights stop at 0, because a negative
    // one would wrap to a huge unsigned value.
    int n = 0;
    for (int row = 0; row < cut && row < 15; ++row) {
        int inset = cut - row;
        rects[static_cast<size_t>(n++)] = { static_cast<short>(inset), static_cast<short>(row),
                                            static_cast<unsigned short>(w > 2 * inset ? w - 2 * inset : 0), 1 };
    }
    rects[static_cast<size_t>(n++)] = { 0, static_cast<short>(cut), static_cast<unsigned short>(w),
                                        static_cast<unsigned short>(h > cut ? h - cut : 0) };
    XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, rects.data(), n, ShapeSet, Unsorted);
    // Xlib collects requests in a buffer; flushing sends the new shape now and not with some later
    // call.
    XFlush(display);
    return true;
}

namespace {

// Fetches the X11 handles that SDL holds for a window. The outputs are written only when it
// answers true; a null window or another video driver gives false. The handles remain SDL's and
// must not be closed here.
bool x11Info(SDL_Window* window, Display*& display, ::Window& xwindow)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    xwindow = info.info.x11.window;
    return true;
}

} // namespace

// Reads the outline back from the X server, so it shows what is really in force. An empty list
// also comes back when there is no X11 window to ask.
std::vector<ShapeRect> GlWindow::shapeRectangles() const
{
    std::vector<ShapeRect> out;
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Info(m_window, display, xwindow))
        return out;
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, xwindow, ShapeBounding, &count, &ordering);
    for (int i = 0; i < count; ++i)
        out.push_back({ rects[i].x, rects[i].y, rects[i].width, rects[i].height });
    // Xlib allocates the array and leaves it to the caller to free.
    if (rects)
        XFree(rects);
    return out;
}

bool GlWindow::hasWindowManager() const
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Info(m_window, display, xwindow))
        return false;
    // With True the atom is looked up and not created: if no client has ever named it, no window
    // manager of this kind has run on the display.
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads one item of the property from the root window, where window managers following the
    // EWMH standard put it. Only its presence matters; the window it names is not looked at.
    bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                                    &format, &count, &after, &data) == Success
        && count > 0;
    // Xlib may hand back a buffer even for an empty property, so freeing depends on the pointer
    // and not on the count.
    if (data)
        XFree(data);
    return found;
}

namespace {

// Asks the window manager to move or resize the window with the pointer (_NET_WM_MOVERESIZE).
bool sendMoveResize(SDL_Window* window, int screenX, int screenY, long direction)
{
    Display* display = nullptr;
    ::Window xwindow = 0;
    if (!x11Info(window, display, xwindow))
        return false;
    Atom moveResize = XInternAtom(display, "_NET_WM_MOVERESIZE", False);
    // The button press gave us an implicit grab; the window manager needs the pointer.
    XUngrabPointer(display, CurrentTime);
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = moveResize;
    event.xclient.format = 32;
    event.xclient.data.l[0] = screenX;
    event.xclient.data.l[1] = screenY;
    event.xclient.data.l[2] = direction;
    event.xclient.data.l[3] = Button1;
    event.xclient.data.l[4] = 1; // from a normal application
    // Sent to the root window with the substructure masks, since that is where the window manager
    // listens; the event itself names the window to move. A true answer means the request was
    // sent, not that it was granted.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
    return true;
}

} // namespace

// The window manager is looked for first, because sendMoveResize() gives up the pointer grab and
// nobody would take it over otherwise. False tells the caller that no system move was asked for.
bool GlWindow::beginSystemMove(int screenX, int screenY)
{
    return hasWindowManager() && sendMoveResize(m_window, screenX, screenY, 8); // _NET_WM_MOVERESIZE_MOVE
}

bool GlWindow::beginSystemResize(int hitTest, int screenX, int screenY)
{
    // _NET_WM_MOVERESIZE_SIZE_TOPLEFT (0) clockwise to _NET_WM_MOVERESIZE_SIZE_LEFT (7).
    long direction;
    // A code that is not an edge or corner, such as HTCLIENT, ends here before anything is sent.
    switch (hitTest) {
    case HTTOPLEFT: direction = 0; break;
    case HTTOP: direction = 1; break;
    case HTTOPRIGHT: direction = 2; break;
    case HTRIGHT: direction = 3; break;
    case HTBOTTOMRIGHT: direction = 4; break;
    case HTBOTTOM: direction = 5; break;
    case HTBOTTOMLEFT: direction = 6; break;
    case HTLEFT: direction = 7; break;
    default: return false;
    }
    return hasWindowManager() && sendMoveResize(m_window, screenX, screenY, direction);
}

namespace {

struct SystemCursor {
    CursorKind kind;
    SDL_SystemCursor system;
};
// The arrow has to stay first: setCursor() falls back to row 0 for a kind it does not find.
constexpr SystemCursor kSystemCursors[] {
    { CursorKind::Arrow, SDL_SYSTEM_CURSOR_ARROW },
    { CursorKind::Text, SDL_SYSTEM_CURSOR_IBEAM },
    { CursorKind::Wait, SDL_SYSTEM_CURSOR_WAIT },
    { CursorKind::SizeWestEast, SDL_SYSTEM_CURSOR_SIZEWE },
    { CursorKind::SizeNorthSouth, SDL_SYSTEM_CURSOR_SIZENS },
    { CursorKind::SizeNorthWestSouthEast, SDL_SYSTEM_CURSOR_SIZENWSE },
    { CursorKind::SizeNorthEastSouthWest, SDL_SYSTEM_CURSOR_SIZENESW },
};
constexpr size_t kCursorCount = sizeof kSystemCursors / sizeof kSystemCursors[0];

CursorKind g_shownCursor { CursorKind::Arrow };
// One slot per row of the table above, filled when that cursor is first wanted and used again
// afterwards.
SDL_Cursor* g_cursors[kCursorCount] {};

bool g_pointerShown = true;

} // namespace

void setCursor(CursorKind kind)
{
    // Remembered before the check for video, so shownCursor() answers with the kind last asked for
    // even when nothing can be displayed.
    g_shownCursor = kind;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    size_t index = 0;
    while (index < kCursorCount && kSystemCursors[index].kind != kind)
        ++index;
    if (index == kCursorCount)
        index = 0;
    if (!g_cursors[index])
        g_cursors[index] = SDL_CreateSystemCursor(kSystemCursors[index].system);
    // If SDL could not make the cursor, the one on screen stays; the empty slot is tried again at
    // the next call.
    if (g_cursors[index])
        SDL_SetCursor(g_cursors[index]);
}

CursorKind shownCursor()
{
    return g_shownCursor;
}

// A call made while video is not running changes only what pointerShown() answers.
void showPointer(bool shown)
{
    g_pointerShown = shown;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool pointerShown()
{
    return g_pointerShown;
}

// During capture SDL keeps reporting the mouse outside the window, so a drag can go on past its
// edge.
void captureMouse(bool on)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// Video is checked first, so without it the answer is false and SDL's OpenGL side is not asked.
bool hasCurrentContext()
{
    return SDL_WasInit(SDL_INIT_VIDEO) && SDL_GL_GetCurrentContext() != nullptr;
}

// Looks for the known names anywhere in the string, with case mattering. A null string, which
// OpenGL gives when no context is current, counts as software.
bool isSoftwareRenderer(const char* rendererString)
{
    if (!rendererString)
        return true;
    return std::strstr(rendererString, "softpipe") || std::strstr(rendererString, "Software Rasterizer")
        || std::strstr(rendererString, "swrast");
}

} // namespace platform::gui

} // namespace kelvra
