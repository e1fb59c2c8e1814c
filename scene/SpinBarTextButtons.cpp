/*
 * Draws a centred caption and records where it landed, because the frame, the arrow and the tip
 * are all placed from that box. Within drawState the box must be set before drawExtras and the
 * frame use it. While the mouse is held for looking around, a button keeps its normal text colour
 * and gets no frame.
 */
#include "scene/SpinBarTextButtons.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"

#include <algorithm>

namespace kelvra {

namespace {

bool mouseLookHeld() { return SceneManager::state().mouseLook != 0; }

} // namespace

int SpinBarTextButton::createTextButton(Window* parent, int32_t id, const char* caption)
{
    return create(parent, id, caption, 0x800, 1, 0, 0, 0, 0);
}

void SpinBarTextButton::drawState(int state)
{
    setFont(globalParam.SP_FS, globalParam.SP_FW);
    const int32_t* t = globalParam.w2_color_spinbar_text;
    const int32_t* border = globalParam.w2d_color_os_spinbar_border;
    Rgba text { t[0], t[1], t[2], 255 };
    if (state == 2 && !mouseLookHeld())
        text = Rgba { border[0], border[1], border[2], 255 };
    Rect c;
    getClientRect(c);
    c.top += 5;
    if (leftMargin() > 5)
        c.bottom -= 3;
    setColors(text.r, text.g, text.b, 255);
    drawText(c, caption(), -1, textAlign::CenterX | textAlign::CenterY);
    Rect box;
    getTextRect(box);
    // Left, top and bottom come from the text rectangle, but the right edge comes from the
    // measured caption width.
    m_captionBox = Rect { box.left, box.left + textWidth(caption()), box.top, box.bottom };
    drawExtras(text);
    if (state == 0 || mouseLookHeld())
        return;
    Rgba frame = text;
    if (state == 2) {
        frame = Rgba { border[0], border[1], border[2], border[3] < 0 ? -1 : std::min(border[3], 255) };
    } else if (globalParam.generalOptions._2d_interface_type == 0) {
        const int32_t* f = globalParam.w2d_color_button_mouseon_frame;
        frame = Rgba { f[0], f[1], f[2], -1 };
    } else {
        frame.a = -1;
    }
    // For a caption from 100 to 160 the plain button's frame runs from 95 to 165, the arrow
    // button's from 81 to 165.
    const Rect r { m_captionBox.left - leftMargin(), m_captionBox.right + 5, m_captionBox.top, m_captionBox.bottom + 5 };
    drawRoundRect(r, 4, 0, frame.r, frame.g, frame.b, frame.a);
}

void SpinBarTextButton::showTipAt(int, int)
{
    Rect box = m_captionBox;
    clientToScreenRect(this, box);
    showTip(tipText(), int(box.left + tipShift()), int(box.bottom + 10), 1);
}

void SpinBarArrowButton::drawExtras(const Rgba& text)
{
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(globalParam.szBmp_black_arov_normal);
    int w = 0, h = 0;
    if (!handle || !p.pictureSize(handle, w, h))
        return;
    // The arrow starts 16 pixels left of the caption, which is 3 inside the frame's margin of 19.
    Rect r { m_captionBox.left - 16, m_captionBox.left - 16 + w, m_captionBox.bottom - 11, m_captionBox.bottom - 11 + h };
    clientToScreenRect(this, r);
    // Tinting with the text colour makes the arrow follow the caption when it is pressed.
    p.picture(r, handle, text.r / 255.0, text.g / 255.0, text.b / 255.0, 255);
}

} // namespace kelvra
