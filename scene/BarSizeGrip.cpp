#include "scene/BarSizeGrip.h"

#include "core/GlobalParam.h"
#include "scene/SceneScrollBar.h"

#include <algorithm>

namespace kelvra {

namespace {

BarVariant variantOf(BarGripKind kind) { return kind == BarGripKind::ScrollBar ? BarVariant::ScrollBar : BarVariant::SpinOrToolBar; }

int32_t edgeOf(BarGripKind kind) { return kind == BarGripKind::SpinBar ? gripEdge::Top : gripEdge::Bottom; }

// A new height for a bar that keeps its proportions, one horizontal edge and its horizontal
// centre: the height at least minHeight, then the width at most maxWidth (the height follows).
Rect keepProportions(const Rect& start, double height, double minHeight, double maxWidth, bool keepTop)
{
    const double startHeight = std::max(start.height(), 1.0);
    height = std::max(height, minHeight);
    double width = start.width() * height / startHeight;
    if (width > maxWidth) {
        width = maxWidth;
        height = startHeight * width / std::max(start.width(), 1.0);
    }
    const double centre = start.left + start.width() / 2;
    Rect r { centre - width / 2, centre + width / 2, 0, 0 };
    if (keepTop) {
        r.top = start.top;
        r.bottom = start.top + height;
    } else {
        r.bottom = start.bottom;
        r.top = start.bottom - height;
    }
    return r;
}

} // namespace

BarSizeGrip::BarSizeGrip(BarGripKind kind) : DragGrip(edgeOf(kind), 0), m_kind(kind) { }

Rect BarSizeGrip::spinBarDrag(const Rect& start, double edgeY, double clientWidth)
{
    return keepProportions(start, start.bottom - edgeY, 80, clientWidth - 20, false);
}

Rect BarSizeGrip::toolBarDrag(const Rect& start, double edgeY, double clientWidth)
{
    return keepProportions(start, edgeY - start.top, 50, clientWidth - 20, true);
}

int BarSizeGrip::create(Window* parent)
{
    return Window::create(parent, -1, "", windowKind::Plain, 0x800, 0, 0, 0, 0);
}

void BarSizeGrip::beginDrag(const Rect& r, int x, int y)
{
    // The grab offset: the dragged edge of the start rectangle less the cursor's y.
    DragGrip::beginDrag(r, x, y);
    if (m_kind == BarGripKind::SpinBar)
        m_offsetY = r.top - y;
}

void BarSizeGrip::dragTo(Rect& r, int, int, int y)
{
    // y already carries the grab offset the press measured.
    Rect client;
    getAppClientRect(client);
    switch (m_kind) {
    case BarGripKind::ScrollBar:
        r = SceneScrollBar::gripDrag(pressRect(), 0.0, y, client.height(), globalParam.os_menu_height);
        break;
    case BarGripKind::SpinBar:
        r = spinBarDrag(pressRect(), y, client.width());
        break;
    case BarGripKind::ToolBar:
        r = toolBarDrag(pressRect(), y, client.width());
        break;
    }
    if (globalParam.w2_show_window_contents_while_dragging)
        apply(r);
}

void BarSizeGrip::drawLines() { drawBarPicture(*this, variantOf(m_kind), globalParam.szBmp_resize_normal, false); }
void BarSizeGrip::drawHover() { drawBarPicture(*this, variantOf(m_kind), globalParam.szBmp_resize_mouse_on, false); }
void BarSizeGrip::drawDragging() { drawBarPicture(*this, variantOf(m_kind), globalParam.szBmp_resize_mouse_on, false); }

} // namespace kelvra
