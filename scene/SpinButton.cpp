/*
 * Turns a held mouse button into one report per frame to the parent. A press fixes the part and
 * captures the mouse, and a release sets phase 2 but does not end the reports. They go on until
 * the phase is set to 0 or the shared flag is cleared, so whoever receives them must do one or the
 * other.
 */
#include "scene/SpinButton.h"

#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "widgets/WindowManager.h"

namespace kelvra {

int32_t& spinActive()
{
    static int32_t active = 0;
    return active;
}

SpinButton::SpinButton(int kind)
    : m_kind(kind)
    , m_pictureCount(kind == 1 || kind == 2 ? 6 : 3)
{
}

int SpinButton::padPart(double w, double h, double x, double y)
{
    const double a = w / 2;
    const double c = h / 2;
    // On a 100 by 100 pad the band is 20, so y from 30 to 70 is left or right. Up and down span x
    // from about 8.3 to 91.7. The point (40, 40) lies in both areas and counts as left because
    // that test is first; (5, 10) hits nothing.
    const double band = c / 2.5;
    if (x >= 0 && x <= a && y >= c - band && y <= c + band)
        return 1;
    if (x >= a && x <= w && y >= c - band && y <= c + band)
        return 2;
    if (x >= a - a / 1.2 && x <= a + a / 1.2 && y >= 0 && y <= c)
        return 3;
    if (x >= a - a / 1.2 && x <= a + a / 1.2 && y >= c && y <= h)
        return 4;
    return 0;
}

int SpinButton::pictureIndex(int kind, bool pressed, bool hover, int part)
{
    if (kind == 3 || kind == 4)
        return pressed ? 3 : hover ? 2 : 1;
    // The pictures are not in part order: left, part 1, shows picture 6. A press that hit no part
    // shows the normal picture.
    if (pressed) {
        switch (part) {
        case 1: return 6;
        case 2: return 4;
        case 3: return 3;
        case 4: return 5;
        default: return 1;
        }
    }
    return hover ? 2 : 1;
}

int SpinButton::create(Window* parent, int32_t id)
{
    return Window::create(parent, id, "", windowKind::Plain, windowStyle::NoBackground, 0, 0, 0, 0);
}

void SpinButton::setPictures(const char* const names[kNames])
{
    for (int i = 0; i < kNames; ++i)
        m_pictureNames[size_t(i)] = names[i] ? names[i] : "";
    // The mask (the seventh) is never loaded.
    for (int i = 0; i < 6; ++i) {
        std::string& slot = m_pictures[size_t(i)];
        // Clearing first drops a picture from an earlier call when the new name is null or empty.
        slot.clear();
        if (i >= m_pictureCount || m_pictureNames[size_t(i)].empty())
            continue;
        slot = m_pictureNames[size_t(i)];
    }
}

int SpinButton::onLButtonDown(int32_t, int x, int y)
{
    // While held, a second press changes nothing, so the part stays the one first hit.
    if (m_pressed)
        return 1;
    m_part = 0;
    if (m_kind == 1 || m_kind == 2) {
        Rect c;
        getClientRect(c);
        m_part = padPart(c.width(), c.height(), x - c.left, y - c.top);
    }
    captureMouse();
    m_pressed = 1;
    m_phase = 1;
    spinActive() = 1;
    return 1;
}

int SpinButton::onLButtonDblClk(int32_t, int, int) { return 1; }

int SpinButton::onLButtonUp(int32_t, int, int)
{
    if (!m_pressed)
        return 1;
    releaseMouse();
    m_pressed = 0;
    m_phase = 2;
    return 1;
}

int SpinButton::mouseHook(int type, int32_t, int x, int y)
{
    // During a capture the hover state is frozen at its last value.
    if (WindowManager::mouseCapture())
        return 0;
    m_hover = type == hookType::MouseMove && rect().contains(x, y) && !WindowManager::topForm() ? 1 : 0;
    return 0;
}

void SpinButton::onFrame()
{
    if (!spinActive()) {
        // With the flag cleared, even a button still held stops reporting until a new press sets
        // the flag.
        m_phase = 0;
        return;
    }
    if (m_pressed || m_phase)
        sendTo(parent(), msg::Notify, id(), m_part);
}

void SpinButton::draw()
{
    const std::string& file = picture(pictureIndex(m_kind, m_pressed != 0, m_hover != 0, m_part));
    if (file.empty())
        return;
    Painter& p = painter();
    const PictureHandle handle = p.loadPicture(file);
    if (!handle)
        return;
    Rect r;
    getClientRect(r);
    clientToScreenRect(this, r);
    p.picture(r, handle, 1, 1, 1, 255);
}

} // namespace kelvra
