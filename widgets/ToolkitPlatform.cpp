/*
 * Implements the hand-driven platform, whose setters store the state its queries return, and picks
 * which platform the toolkit talks to. An installed platform is only pointed to, so it must stay
 * alive until it is replaced or null is set.
 */
#include "widgets/ToolkitPlatform.h"

namespace kelvra {

namespace {
ToolkitPlatform* g_installed = nullptr;
}

void SettablePlatform::cursorPos(int& x, int& y)
{
    x = m_x;
    y = m_y;
}

bool SettablePlatform::keyDown(int virtualKey)
{
    // The range check comes first because m_keys has 256 entries; a number outside it reads as not
    // pressed.
    return virtualKey >= 0 && virtualKey < 256 && m_keys[virtualKey];
}

void SettablePlatform::setCapture(bool on) { m_captured = on; }

void SettablePlatform::setCursor(int cursorId)
{
    m_cursor = cursorId;
    // Repeated shapes are recorded too, so the history shows each call and not just changes.
    m_cursorHistory.push_back(cursorId);
}

void SettablePlatform::setCursorPos(int x, int y)
{
    m_x = x;
    m_y = y;
}

void SettablePlatform::setKey(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256)
        m_keys[virtualKey] = down;
}

// Rect takes left, right, top, bottom, hence the zeros in first and third place.
void SettablePlatform::setClientSize(int width, int height) { m_client = Rect { 0, double(width), 0, double(height) }; }

SettablePlatform& settablePlatform()
{
    static SettablePlatform platform;
    return platform;
}

ToolkitPlatform& toolkitPlatform() { return g_installed ? *g_installed : settablePlatform(); }

void setToolkitPlatform(ToolkitPlatform* platform) { g_installed = platform; }

} // namespace kelvra
