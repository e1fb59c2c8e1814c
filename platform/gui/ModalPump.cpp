#include "platform/gui/ModalPump.h"

namespace kelvra {

namespace {
ModalPump* g_pump = nullptr;
bool g_quitting = false;
} // namespace

void setModalPump(ModalPump* pump) { g_pump = pump; }
ModalPump* modalPump() { return g_pump; }

void setApplicationQuitting(bool quitting) { g_quitting = quitting; }
bool applicationQuitting() { return g_quitting; }

int pumpMessages()
{
    if (g_quitting || !g_pump)
        return 0;
    if (g_pump->pumpOnce() == 0) {
        g_quitting = true;
        return 0;
    }
    return g_quitting ? 0 : 1;
}

int ScriptedPump::pumpOnce()
{
    if (m_next >= m_steps.size())
        return 0;
    // The step may add more steps: take it by value before running it.
    Step step = m_steps[m_next++];
    return step();
}

} // namespace kelvra
