#pragma once
// The size grip of the bars over the record scene. On the scene scroll bar it drags the bar's
// bottom edge: the bar grows or shrinks about the middle of the window, never below 150 pixels
// and never above the client height less three menu heights. It draws the interface folder's
// resize picture (the mouse-over one while hovered or dragged), centred in its width.
#include "scene/BarButtons.h"
#include "widgets/controls/DragGrip.h"

namespace kelvra {

class BarSizeGrip : public DragGrip {
public:
    explicit BarSizeGrip(BarVariant variant);

    // Id -1, window style 0x800, zero rectangle.
    int create(Window* parent) override;
    void dragTo(Rect& r, int hookType, int x, int y) override;
    void drawLines() override;
    void drawHover() override;
    void drawDragging() override;

private:
    BarVariant m_variant;
};

} // namespace kelvra
