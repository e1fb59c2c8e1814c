/*
 * Draws a drag grip from two pictures: one at rest, the other both under the mouse and during a
 * drag, where only the last flag differs.
 */
#include "scene/ResizeGrip.h"

#include "core/GlobalParam.h"
#include "scene/BarButtons.h"

namespace kelvra {

ResizeGrip::ResizeGrip()
    : DragGrip(gripEdge::Right, 0), m_normal("resize_normal_left.png"), m_mouseOn("resize_mouse_on_left.png")
{
    GlobalParam::uiSharePath(m_normal);
    GlobalParam::uiSharePath(m_mouseOn);
}

int ResizeGrip::create(Window* parent)
{
    // With a zero size the grip covers nothing until it is given a rectangle.
    return Window::create(parent, -1, "", windowKind::Plain, windowStyle::NoBackground, 0, 0, 0, 0);
}

void ResizeGrip::drawLines() { drawBarPicture(*this, BarVariant::ScrollBar, m_normal, false); }
void ResizeGrip::drawHover() { drawBarPicture(*this, BarVariant::ScrollBar, m_mouseOn, false); }
void ResizeGrip::drawDragging() { drawBarPicture(*this, BarVariant::ScrollBar, m_mouseOn, true); }

} // namespace kelvra
