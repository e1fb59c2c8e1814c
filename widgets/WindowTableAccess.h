#pragma once
// The window manager's private hold on a window's registration fields. Only WindowManager.cpp
// includes it.

#include "widgets/Window.h"

namespace kelvra {

struct WindowTableAccess {
    static void attach(Window* w, int64_t serial)
    {
        w->m_serial = serial;
        w->m_layoutDone = 0;
        w->m_initialUpdateDone = 0;
        w->m_placement = 0;
    }
    static void detach(Window* w) { w->m_serial = -1; }
    static void setManagerOwned(Window* w, bool owned) { w->m_managerOwned = owned; }
    static bool managerOwned(const Window* w) { return w->m_managerOwned; }
};

} // namespace kelvra
