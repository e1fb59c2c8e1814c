/*
 * Draws a button as one tinted picture, loaded at the first draw and kept by handle. The normal,
 * pressed and hover looks share drawImage and differ in tint and background; each draws nothing
 * while the shared mouse-look flag reads 1.
 */
#include "widgets/controls/PictureButton.h"

#include "widgets/ToolkitLook.h"

#include "core/GlobalParam.h"

namespace kelvra {

namespace {

// Read afresh at each query, so the flag must outlive its use here or be replaced with null.
const int32_t* g_mouseLook = nullptr;

} // namespace

bool PictureButton::mouseLookHeld() { return g_mouseLook && *g_mouseLook == 1; }

void PictureButton::setMouseLookFlag(const int32_t* flag)
{
    g_mouseLook = flag;
}

PictureButton::PictureButton(const char* fileName)
    : m_imagePath(fileName ? fileName : "")
{
    GlobalParam::uiSharePath(m_imagePath);
}

int PictureButton::createPicture(Window* parent, int32_t id, const char* caption)
{
    return create(parent, id, caption, 0x800, buttonStyle::Push, 0, 0, 0, 0);
}

PictureHandle PictureButton::image()
{
    // The painter that draws is the one that prepares the picture, so it is asked at the first
    // draw, once: a missing file is not looked for again every frame.
    if (!m_imageTried) {
        m_imageTried = true;
        m_image = painter().loadPicture(m_imagePath);
    }
    return m_image;
}

void PictureButton::drawImage(Rgba tint)
{
    const PictureHandle handle = image();
    int w = 0, h = 0;
    if (!handle || !painter().pictureSize(handle, w, h))
        return;
    Rect c;
    getClientRect(c);
    const double x = c.left + 4;
    // Centres a picture 16 high, then moves it one down: in a client area from 0 to 24, y is 12 -
    // 8 + 1 = 5.
    const double y = c.top + ((c.bottom - c.top) / 2 - 8) + 1;
    Rect r { x, x + w, y, y + h };
    clientToScreenRect(this, r);
    painter().picture(r, handle, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, 255);
}

void PictureButton::drawNormal()
{
    if (mouseLookHeld())
        return;
    drawImage(toolkitLook().w2d_color_os_menu_font);
}

void PictureButton::drawPressed()
{
    drawNormal();
}

void PictureButton::drawHover()
{
    if (mouseLookHeld())
        return;
    // The fill must come before the picture, or it would cover it.
    Rect c;
    getClientRect(c);
    const Rgba back = toolkitLook().w2d_color_hedline_text_back;
    fillRect(c, back.r, back.g, back.b, -1);
    drawImage(toolkitLook().w2d_color_hedline_text_font);
}

} // namespace kelvra
