/*
 * Keeps one process-wide table of held keys and mouse buttons, indexed by virtual key, beside the
 * last client and window pointer positions. The setters write these values and the queries read
 * them back, with no locking in between. Modifier keys are stored per side, and the generic Shift,
 * Control and Alt entries are recomputed from the two sides after a key change.
 */
#include "platform/gui/InputState.h"

#include "platform/gui/WinMessages.h"

#include <array>
#include <cstddef>

namespace kelvra {

namespace platform::gui {

namespace {
std::array<bool, 256> g_keys {};
int g_mouseX { 0 };
int g_mouseY { 0 };
int g_pointerX { 0 };
int g_pointerY { 0 };
bool g_pointerInside { false };

void refreshGeneric()
{
    g_keys[VK_SHIFT] = g_keys[VK_LSHIFT] || g_keys[VK_RSHIFT];
    g_keys[VK_CONTROL] = g_keys[VK_LCONTROL] || g_keys[VK_RCONTROL];
    g_keys[VK_MENU] = g_keys[VK_LMENU] || g_keys[VK_RMENU];
}
}

int16_t keyState(int virtualKey)
{
    // -128 is 0xFF80 in 16 bits, so a caller may test either the sign or the top bit.
    return isKeyDown(virtualKey) ? static_cast<int16_t>(-128) : 0;
}

bool isKeyDown(int virtualKey)
{
    // Codes outside 1..255 read as not held instead of indexing past the table.
    return virtualKey > 0 && virtualKey < 256 && g_keys[static_cast<std::size_t>(virtualKey)];
}

uintptr_t mouseKeyFlags()
{
    uintptr_t flags = 0;
    if (g_keys[VK_LBUTTON])
        flags |= MK_LBUTTON;
    if (g_keys[VK_RBUTTON])
        flags |= MK_RBUTTON;
    if (g_keys[VK_MBUTTON])
        flags |= MK_MBUTTON;
    if (g_keys[VK_SHIFT])
        flags |= MK_SHIFT;
    if (g_keys[VK_CONTROL])
        flags |= MK_CONTROL;
    return flags;
}

void mousePosition(int& x, int& y)
{
    x = g_mouseX;
    y = g_mouseY;
}

void setKeyDown(int virtualKey, bool down)
{
    if (virtualKey <= 0 || virtualKey >= 256)
        return;
    // A generic modifier set directly stands for its left key.
    if (virtualKey == VK_SHIFT)
        virtualKey = VK_LSHIFT;
    else if (virtualKey == VK_CONTROL)
        virtualKey = VK_LCONTROL;
    else if (virtualKey == VK_MENU)
        virtualKey = VK_LMENU;
    g_keys[static_cast<std::size_t>(virtualKey)] = down;
    // With both Shift keys down, releasing the left one leaves the generic entry true, because the
    // right one still holds it.
    refreshGeneric();
}

void setMouseButtonDown(int virtualKey, bool down)
{
    // Other codes are ignored, so a modifier can't change here without its generic entry being
    // recomputed.
    if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON || virtualKey == VK_MBUTTON)
        g_keys[static_cast<std::size_t>(virtualKey)] = down;
}

void setMousePosition(int x, int y)
{
    g_mouseX = x;
    g_mouseY = y;
}

void pointerWindowPosition(int& x, int& y)
{
    x = g_pointerX;
    y = g_pointerY;
}

void setPointerWindowPosition(int x, int y)
{
    g_pointerX = x;
    g_pointerY = y;
}

bool pointerInside()
{
    return g_pointerInside;
}

void setPointerInside(bool inside)
{
    g_pointerInside = inside;
}

void resetInputState()
{
    g_keys.fill(false);
    g_mouseX = 0;
    g_mouseY = 0;
    g_pointerInside = false;
}

} // namespace platform::gui

} // namespace kelvra
