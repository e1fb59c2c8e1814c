#pragma once
// A small toolkit panel that floats over the record scene near the main window's right edge (the
// delete panel, the quick-search panel): a 15-pixel drag handle at its left edge with the
// interface folder's move pictures, a two-tone background in the spin bar's style, and dragging
// that keeps the panel inside the main window and below the menu bar. The panel goes back to its
// own place whenever the main window is resized.
//
// Implemented: [x] handle hover and drag with mouse capture  [x] the clamp of a drag  [x] the
//              two-tone background and its border  [x] hover cleared when the mouse leaves
#include "widgets/FrameTimer.h"
#include "widgets/Window.h"

#include <string>

namespace kelvra {

class FloatingPanel : public Window {
public:
    static constexpr double kHandleWidth = 15;

    // Where the handle picture stands and how the background divides, per panel.
    struct Look {
        // The darker band starts at top + height / bandDivisor of the background rectangle.
        double bandDivisor;
        // True: the base colour is raised by 40 when any channel is below 40; false: only red
        // decides.
        bool raiseOnAnyChannel;
        // The border's top and bottom against the background rectangle's.
        double borderTopShift;
        double borderBottomShift;
    };

    explicit FloatingPanel(Look look);
    ~FloatingPanel() override;

    // Puts the panel at its own place over the scene (main-window coordinates).
    virtual void place() = 0;

    // Where a drag to the main-window point (x, y) puts a panel of the given rectangle that was
    // grabbed at (offsetX, offsetY): kept inside the client area with its top at least the menu
    // height below the client top. The clamps run right, bottom, top, left, so the top and left
    // win when the window is smaller than the panel.
    static Rect dragRect(const Rect& panel, double x, double y, double offsetX, double offsetY, const Rect& client, double menuHeight);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    int onMouseMove(int32_t flags, int x, int y) override;
    void onFrame() override;
    void drawBackground() override;
    void draw() override;
    void onParentResize(int width, int height) override;

    int dragging() const { return m_dragging; }
    int handleHover() const { return m_hover; }

protected:
    // The handle picture's top-left corner in window coordinates, from the client rectangle.
    virtual void handlePicturePoint(const Rect& client, double& x, double& y) const = 0;
    bool inHandle(int x, int y) const;

private:
    Look m_look;
    std::string m_normalPicture;
    std::string m_hoverPicture;
    int m_dragging { 0 };
    int m_hover { 0 };
    FrameTimer m_hoverTimer { 100 };
    double m_offsetX { 0 };
    double m_offsetY { 0 };
};

} // namespace kelvra
