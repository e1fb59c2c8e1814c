#include "scene/BarSizeGrip.h"

#include "core/GlobalParam.h"
#include "scene/SceneScrollBar.h"

namespace kelvra {

BarSizeGrip::BarSizeGrip(BarVariant variant) : DragGrip(gripEdge::Bottom, 0), m_variant(variant) { }

int BarSizeGrip::create(Window* parent)
{
    return Window::create(parent, -1, "", windowKind::Plain, 0x800, 0, 0, 0, 0);
}

void BarSizeGrip::dragTo(Rect& r, int, int, int y)
{
    // y already carries the grab offset the press measured from the bottom edge.
    Rect client;
    getAppClientRect(client);
    r = SceneScrollBar::gripDrag(pressRect(), 0.0, y, client.height(), globalParam.os_menu_height);
    if (globalParam.w2_show_window_contents_while_dragging)
        apply(r);
}

void BarSizeGrip::drawLines() { drawBarPicture(*this, m_variant, globalParam.szBmp_resize_normal, false); }
void BarSizeGrip::drawHover() { drawBarPicture(*this, m_variant, globalParam.szBmp_resize_mouse_on, false); }
void BarSizeGrip::drawDragging() { drawBarPicture(*this, m_variant, globalParam.szBmp_resize_mouse_on, false); }

} // namespace kelvra
