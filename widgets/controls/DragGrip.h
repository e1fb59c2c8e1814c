#pragma once
// A strip on one edge or corner of its parent: pressing it and moving the mouse resizes the
// parent, live at every step or, with live resizing off, as an outline that follows the mouse
// until the release. Its drawing and drag arithmetic are virtual so the resize grips of the side
// panels and bars can replace what they need. Grips for the left and top edges replace
// beginDrag and dragTo (the base measures the offsets from the parent's right and bottom edges).
//
// Implemented: [x] the five edges with minimum and maximum sizes  [x] live and outline modes
//              [x] line pattern, hover and dragging faces

#include "widgets/Window.h"

#include <cstdint>

namespace kelvra {

namespace gripEdge {
constexpr int32_t Left = 1;
constexpr int32_t Right = 2;
constexpr int32_t Top = 3;
constexpr int32_t Bottom = 4;
constexpr int32_t Corner = 5;
} // namespace gripEdge

class DragGrip : public Window {
public:
    DragGrip(int32_t edge, int32_t gripStyle);

    int onLButtonDown(int32_t flags, int x, int y) override;
    int onLButtonUp(int32_t flags, int x, int y) override;
    void draw() override;
    int mouseHook(int type, int32_t flags, int x, int y) override;

    // Id -1, no caption, plain kind, no background, zero rectangle.
    virtual int create(Window* parent);
    virtual void drawDragging();
    virtual void drawHover();
    virtual void drawLines();
    // r in main-window coordinates.
    virtual void drawOutline(Rect r);
    // Gives the rectangle to the parent, which lays itself out again.
    virtual void apply(const Rect& r);
    virtual void beginDrag(const Rect& r, int x, int y);
    virtual void dragTo(Rect& r, int hookType, int x, int y);

    int32_t edge() const { return m_edge; }
    int32_t gripStyle() const { return m_gripStyle; }
    int dragging() const { return m_dragging; }
    int mouseOver() const { return m_mouseOver; }
    const Rect& pressRect() const { return m_pressRect; }
    const Rect& dragRect() const { return m_dragRect; }
    void setLimits(double minWidth, double maxWidth, double minHeight, double maxHeight);

protected:
    double m_offsetX { 0 };
    double m_offsetY { 0 };
    double m_minHeight { 50 };
    double m_maxHeight { 100000 };
    double m_minWidth { 50 };
    double m_maxWidth { 100000 };

private:
    int32_t m_edge;
    int32_t m_gripStyle;
    int m_dragging { 0 };
    Rect m_dragRect { -1, -1, -1, -1 };
    Rect m_pressRect { -1, -1, -1, -1 };
    int m_mouseOver { 0 };
};

} // namespace kelvra
