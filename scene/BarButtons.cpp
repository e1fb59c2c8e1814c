/*
 * Draws the bar buttons' pictures and picks the file for each button state. The draw overrides get
 * a file name from the virtual pictureFor and hand it to one shared routine, which asks the
 * painter for that picture at every draw.
 */
#include "scene/BarButtons.h"

#include "core/GlobalParam.h"
#include "widgets/Painter.h"

namespace kelvra {

int BarPictureButton::createBarButton(Window* parent, int32_t id)
{
    return create(parent, id, "", 0x800, 1, 0, 0, 0, 0);
}

void drawBarPicture(Window& window, BarVariant variant, const std::string& picture, bool pressed)
{
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(picture);
    int w = 0, h = 0;
    // A picture that cannot be loaded or measured leaves the button undrawn.
    if (!handle || !p.pictureSize(handle, w, h))
        return;
    Rect c;
    window.getClientRect(c);
    // The 8 is half of a 16-pixel picture whatever w is: a client area 40 wide starts the picture
    // 12 from its left.
    double x = variant == BarVariant::ScrollBar ? c.left + c.width() / 2 - 8 : c.left;
    double y = c.top;
    if (pressed) {
        x += 1;
        y += 1;
    }
    // The painter draws in view coordinates; the window's own are its client area's.
    Rect r { x, x + w, y, y + h };
    window.clientToScreenRect(&window, r);
    p.picture(r, handle, 1, 1, 1, 255);
}

void BarPictureButton::drawNormal() { drawBarPicture(*this, m_variant, pictureFor(false), false); }
void BarPictureButton::drawHover() { drawBarPicture(*this, m_variant, pictureFor(true), false); }
// Pressed shares the mouse-over picture, so only the one-pixel shift tells it from hover.
void BarPictureButton::drawPressed() { drawBarPicture(*this, m_variant, pictureFor(true), true); }

const std::string& DefaultSizeButton::pictureFor(bool mouseOn) const
{
    return mouseOn ? globalParam.szBmp_defpos_mouse_on : globalParam.szBmp_defpos_normal;
}

const std::string& AutoHideButton::pictureFor(bool mouseOn) const
{
    if (showsSecondPictures())
        return mouseOn ? globalParam.szBmp_autohide_mouse_on_2 : globalParam.szBmp_autohide_normal_2;
    return mouseOn ? globalParam.szBmp_autohide_mouse_on_1 : globalParam.szBmp_autohide_normal_1;
}

} // namespace kelvra
