/*
 * Draws a push button and, over its face, the shared picture that belongs to its kind; setKind
 * picks the path and draw loads the picture on first use.
 */
#include "design/recordform/FieldIconButton.h"

#include "core/GlobalParam.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitLook.h"

namespace kelvra {

namespace {
const char* const kPictures[] = { "qx_list.png", "qx_phone.png", "qx_email.png", "qx_web.png", "qx_plus.png",
    "qx_minus.png", "qx_browse.png" };
} // namespace

FieldIconButton::FieldIconButton(int kind) { setKind(kind); }

void FieldIconButton::setKind(int kind)
{
    m_kind = kind;
    m_path.clear();
    m_handle = 0;
    m_tried = false;
    if (kind < 0 || kind > Browse)
        return;
    m_path = kPictures[kind];
    GlobalParam::uiSharePath(m_path);
}

void FieldIconButton::draw()
{
    Button::draw();
    if (m_path.empty())
        return;
    // m_tried is set before loading, so a picture that cannot be loaded is asked for once and not
    // at each repaint; setKind clears the flag for the new path.
    if (!m_tried) {
        m_tried = true;
        m_handle = painter().loadPicture(m_path);
    }
    int w = 0;
    int h = 0;
    if (!m_handle || !painter().pictureSize(m_handle, w, h) || w <= 0 || h <= 0)
        return;
    Rect c;
    getClientRect(c);
    // Whole pixels only: a face 26 wide and a picture 15 wide leave 11, so the picture starts 5
    // in.
    const double x = c.left + int((c.right - c.left - w) / 2);
    const double y = c.top + int((c.bottom - c.top - h) / 2);
    Rect r { x, x + w, y, y + h };
    clientToScreenRect(this, r);
    const Rgba tint = toolkitLook().w2d_color_button_text_normal;
    painter().picture(r, m_handle, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 255);
}

} // namespace kelvra
