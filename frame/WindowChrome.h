#pragma once
// The window's own frame: a borderless window whose black frame, outline, caption text and
// caption buttons are drawn in GL around the client area, with cut top corners. It answers the
// hit test, runs the caption buttons' press-and-release loop, moves the window by its caption
// and resizes it by its borders and corners (through the window manager when there is one, else
// by following the pointer), never below the smallest size.
//
// Implemented: [x] hit test  [x] caption buttons  [x] caption drag after a few pixels
//              [x] border and corner resizing  [x] cut corners  [x] caption text

#include "frame/AppFrame.h"

namespace kelvra {

class WindowChrome {
public:
    static constexpr int kMinimumWidth = 799;
    static constexpr int kMinimumHeight = 599;

    explicit WindowChrome(AppFrame& app) : m_app(app) { }

    // The HT* code of a point in window coordinates for a window of this size.
    int hitTest(int x, int y, int width, int height) const;
    // The same for a point in screen coordinates.
    int hitTestScreen(int screenX, int screenY) const;

    // A left press on the frame: a caption button's loop, the start of a move or a resize.
    int onNcLButtonDown(int hit, int screenX, int screenY);
    int onCaptionDblClk(int screenX, int screenY);
    // Pointer motion while a caption or border press is held: moves or resizes the window.
    // False when nothing is held (the motion is the client area's).
    bool onPointerMotion(int screenX, int screenY);
    // A left release ends a held caption button (true when one was held) ...
    bool endCaptionButton();
    // ... and a held caption or border (true when one was held).
    bool endHold();
    bool holding() const { return m_held != Held::None; }

    void paint();
    void applyShape();
    void clearShape();
    int captionButtonState(int button) const { return m_captionButtons[button % 3]; }

    // The geometry after the held edge moved by (dx, dy), never smaller than the smallest size;
    // the opposite edges stay.
    static void resizedGeometry(int edge, int dx, int dy, int& x, int& y, int& width, int& height);

private:
    enum class Held { None, Caption, Border };

    int captionButtonAt(int x, int y, int width) const;
    void runCaptionButton(int button);
    void paintCaptionText(int width, const AppFrame::FrameMetrics& m);

    AppFrame& m_app;
    int32_t m_captionButtons[3] { 0, 0, 0 }; // close, maximise, minimise: 2 while pressed
    bool m_captionLoop { false };
    bool m_shaped { false };
    Held m_held { Held::None };
    int m_heldEdge { 0 };
    int m_pressX { 0 };
    int m_pressY { 0 };
    int m_startX { 0 };
    int m_startY { 0 };
    int m_startWidth { 0 };
    int m_startHeight { 0 };
};

} // namespace kelvra
