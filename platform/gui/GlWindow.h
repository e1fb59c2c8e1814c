#pragma once
// The program's one top-level window and its OpenGL context.
//
// Implemented: [x] video start-up that refuses the invisible offscreen and dummy drivers
//              [x] borderless SDL window, compatibility-profile context, double buffer, 24-bit
//                  colour, 32-bit depth (24 and 16 as fallbacks), an optional sample count
//              [x] show, raise, restore, maximise, minimise, full screen on the desktop mode,
//                  minimum size, title  [x] X11 shape with cut top corners
//              [x] system cursors: arrow, text, wait
//              [ ] Wayland shapes (no cut corners there)

#include <cstdint>
#include <string>

#include <vector>

struct SDL_Window;

namespace kelvra {



namespace platform::gui {

struct ShapeRect {
    int x, y, width, height;
    bool operator==(const ShapeRect&) const = default;
};

struct GlWindowSettings {
    std::string title;
    int x { -1 };          // -1: centred
    int y { -1 };
    int width { 1024 };
    int height { 768 };
    int samples { 0 };     // multisample count asked for; 0 none
    bool hidden { true };  // shown later with show()
};

// Starts SDL's video (and events). Refuses a driver that would open no visible window unless
// the environment holds KELVRA_ALLOW_OFFSCREEN. False with a reason in `error`.
bool initVideo(std::string& error);
void quitVideo();

class GlWindow {
public:
    GlWindow() = default;
    ~GlWindow() { destroy(); }
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Creates the window and its context and makes the context current.
    bool create(const GlWindowSettings& settings, std::string& error);
    void destroy();
    bool valid() const { return m_window != nullptr; }

    void swapBuffers();
    uint32_t id() const;
    SDL_Window* sdlWindow() const { return m_window; }

    // What the context really has (a driver may give more samples than asked).
    int depthBits() const { return m_depthBits; }
    int samples() const { return m_samples; }
    // Colour depth of the desktop the window is on.
    int desktopBitsPerPixel() const;

    void size(int& width, int& height) const;
    void position(int& x, int& y) const;
    void setGeometry(int x, int y, int width, int height);
    void desktopBounds(int& x, int& y, int& width, int& height) const;
    void show();
    void hide();
    void raise();
    void restore();
    void maximize();
    void minimize();
    bool isMaximized() const;
    bool isMinimized() const;
    // Whether anything drawn can be seen: false while the window is minimised or hidden (a window
    // manager unmaps an iconified window).
    bool isOnScreen() const;
    void setFullscreenDesktop(bool on);
    void setMinimumSize(int width, int height);
    void setTitle(const std::string& title);

    // The window's outline with the two top corners cut diagonally by `cut` pixels (0 clears
    // the shape). Only on X11; elsewhere it does nothing and answers false.
    bool setCutCornerShape(int cut);
    // The rectangles of the window's outline as the X server has them (empty when unknown).
    std::vector<ShapeRect> shapeRectangles() const;

    // Hands a caption drag to the window manager (it moves the window until the button is
    // released). Without a window manager it answers false and the caller moves the window.
    bool beginSystemMove(int screenX, int screenY);
    // Hands a resize by the edge or corner `hitTest` (HTLEFT ... HTBOTTOMRIGHT) to the window
    // manager; false when there is none (the caller then resizes the window itself).
    bool beginSystemResize(int hitTest, int screenX, int screenY);
    bool hasWindowManager() const;

private:
    SDL_Window* m_window { nullptr };
    void* m_context { nullptr };
    int m_depthBits { 0 };
    int m_samples { 0 };
};

// The cursors the program shows; the values are the cursor resource numbers of the frame and
// the toolkit.
// The arrow, text and wait cursors carry the application's cursor numbers; the resize cursors
// show over the window frame's borders and corners.
enum class CursorKind { Arrow = 1000, Text = 1002, Wait = 1003, SizeWestEast = 1010, SizeNorthSouth = 1011,
    SizeNorthWestSouthEast = 1012, SizeNorthEastSouthWest = 1013 };
void setCursor(CursorKind kind);
CursorKind shownCursor();
// Hides or shows the pointer over the window (the scene's delete mode draws a crosshair of its
// own in its place); pointerShown answers the last choice.
void showPointer(bool shown);
bool pointerShown();

// Keeps mouse events coming to the window while the pointer is outside it (a drag).
void captureMouse(bool on);

// Whether this thread has a current GL context (the scene picks only with one).
bool hasCurrentContext();

// Mesa's software renderers are too slow for the scene and get a notice; llvmpipe is a capable
// renderer and runs without one.
bool isSoftwareRenderer(const char* rendererString);

} // namespace platform::gui

} // namespace kelvra
