/*
 * Handles the mouse and the painting for a panel that can be dragged by its handle. A press in the
 * handle stores the grab point and takes the mouse capture; moves then go through dragRect to
 * setRect until the release ends the drag. Outside a drag, moves only set the hover flag, which
 * picks the picture in draw and is cleared from onFrame.
 */
#include "app/panels/FloatingPanel.h"

#include "core/GlobalParam.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitPlatform.h"

#include <cmath>

namespace kelvra {

FloatingPanel::FloatingPanel(Look look)
    : m_look(look), m_normalPicture("move_normal.png"), m_hoverPicture("move_mouse_over.png")
{
    GlobalParam::uiSharePath(m_normalPicture);
    GlobalParam::uiSharePath(m_hoverPicture);
}

FloatingPanel::~FloatingPanel() = default;

// Example: a 200 x 50 panel grabbed at (5, 10), client 800 x 600 from 0, menu height 30. A drag to
// (790, 20) gives left 785, pulled back to 600, and top 10, pushed down to 30.
Rect FloatingPanel::dragRect(const Rect& panel, double x, double y, double offsetX, double offsetY, const Rect& client, double menuHeight)
{
    const double w = panel.width();
    const double h = panel.height();
    double left = x - offsetX;
    double top = y - offsetY;
    if (left + w > client.right)
        left = client.right - w;
    if (top + h > client.bottom)
        top = client.bottom - h;
    if (top < client.top + menuHeight)
        top = std::trunc(client.top + menuHeight);
    if (left < client.left)
        left = client.left;
    return Rect { left, left + w, top, top + h };
}

bool FloatingPanel::inHandle(int x, int y) const
{
    Rect c;
    getClientRect(c);
    return x >= c.left && x <= c.left + kHandleWidth && y >= c.top && y <= c.bottom;
}

int FloatingPanel::onLButtonDown(int32_t, int x, int y)
{
    // A second press during a drag must not replace the grab point, or the panel would jump.
    if (!m_dragging && inHandle(x, y)) {
        m_offsetX = x;
        m_offsetY = y;
        captureMouse();
        m_dragging = 1;
    }
    return 1;
}

int FloatingPanel::onLButtonUp(int32_t, int, int)
{
    // Only a capture taken by this panel's own drag is released.
    if (m_dragging) {
        releaseMouse();
        m_dragging = 0;
    }
    return 1;
}

int FloatingPanel::onMouseMove(int32_t, int x, int y)
{
    if (!m_dragging) {
        m_hover = inHandle(x, y) ? 1 : 0;
        return 1;
    }
    // While the panel holds the capture the point comes in main-window coordinates.
    setRect(dragRect(rect(), x, y, m_offsetX, m_offsetY, toolkitPlatform().clientRect(), globalParam.os_menu_height));
    return 1;
}

void FloatingPanel::onFrame()
{
    // onMouseMove judges only the points it is given, so a pointer that has left the panel is
    // found by asking for the cursor position.
    if (!m_hoverTimer.tick())
        return;
    int x = 0, y = 0;
    toolkitPlatform().cursorPos(x, y);
    if (!rect().contains(x, y))
        m_hover = 0;
}

void FloatingPanel::drawBackground()
{
    Rect c;
    getClientRect(c);
    Rect r = c;
    r.top += 2;
    if (globalParam.w2d_os_spinbar_border) {
        const int32_t* b = globalParam.w2d_color_os_spinbar_border;
        frameRect(Rect { r.left, r.right, r.top + m_look.borderTopShift, r.bottom + m_look.borderBottomShift }, b[0], b[1], b[2], b[3]);
    }
    int red = globalParam.w2d_color_background[0];
    int green = globalParam.w2d_color_background[1];
    int blue = globalParam.w2d_color_background[2];
    // Raising first leaves room for the band's subtraction: red 30 becomes 70, and the band gets
    // 30 again.
    const bool dark = m_look.raiseOnAnyChannel ? (red < 40 || green < 40 || blue < 40) : red < 40;
    if (dark) {
        red += 40;
        green += 40;
        blue += 40;
    }
    const int alpha = globalParam.w2d_os_spinbar_alpha_back;
    const Rect band { r.left, r.right, r.top + r.height() / m_look.bandDivisor, r.bottom - 1 };
    // The band goes under the full background, so its darker tone shows only through a translucent
    // fill.
    fillRect(band, red - 40, green - 40, blue - 40, alpha);
    fillRect(r, red, green, blue, alpha);
}

void FloatingPanel::draw()
{
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(m_hover ? m_hoverPicture : m_normalPicture);
    int w = 0, h = 0;
    // Without a picture the handle is just not drawn; inHandle does not depend on it, so dragging
    // still works.
    if (!handle || !p.pictureSize(handle, w, h))
        return;
    Rect c;
    getClientRect(c);
    double x = 0, y = 0;
    handlePicturePoint(c, x, y);
    // The painter draws in view coordinates.
    Rect r { x, x + w, y, y + h };
    clientToScreenRect(this, r);
    p.picture(r, handle, 1, 1, 1, 255);
}

void FloatingPanel::onParentResize(int, int)
{
    place();
}

} // namespace kelvra
