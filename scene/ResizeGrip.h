#pragma once
// The grip at the right edge of the record list panel: dragging it changes the panel's width
// within the limits its owner sets. It draws the interface folder's left-pointing resize
// pictures, centred in its width (pressed a pixel down and right while dragging).
#include "widgets/controls/DragGrip.h"

#include <string>

namespace kelvra {

class ResizeGrip : public DragGrip {
public:
    ResizeGrip();

    // Id -1, no background, zero rectangle.
    int create(Window* parent) override;
    void drawLines() override;
    void drawHover() override;
    void drawDragging() override;

private:
    std::string m_normal;
    std::string m_mouseOn;
};

} // namespace kelvra
