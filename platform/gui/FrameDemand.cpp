/*
 * Keeps a single flag, so several requests before a frame merge into one.
 */
#include "platform/gui/FrameDemand.h"

namespace kelvra::frameDemand {

namespace {
bool g_requested = false;
} // namespace

void request() { g_requested = true; }
bool pending() { return g_requested; }
void drawn() { g_requested = false; }

} // namespace kelvra::frameDemand
