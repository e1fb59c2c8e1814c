#include "widgets/controls/SampleClickWindow.h"

namespace kelvra {

int SampleClickWindow::onLButtonDown(int32_t, int, int)
{
    m_closing = 1;
    show(0);
    return 1;
}

int SampleClickWindow::onMouseWheel(int32_t, int, int, int) { return 0; }

int SampleClickWindow::onTimer()
{
    if (m_closing) {
        // The timer pass looks every window up again by serial, so a window may go here.
        delete this;
        return 0;
    }
    return 0;
}

} // namespace kelvra
