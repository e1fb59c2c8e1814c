/*
 * Keeps one unowned painter pointer; while it is null, painter() returns a shared NullPainter.
 */
#include "widgets/Painter.h"

namespace kelvra {

namespace {
Painter* g_installed = nullptr;
}

Painter& painter()
{
    static NullPainter none;
    return g_installed ? *g_installed : none;
}

void setPainter(Painter* p) { g_installed = p; }

} // namespace kelvra
