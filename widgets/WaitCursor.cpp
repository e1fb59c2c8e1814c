/*
 * Sets the wait shape and afterwards the arrow, without nesting: the first end call restores the
 * arrow.
 */
#include "widgets/WaitCursor.h"

#include "widgets/ToolkitPlatform.h"

namespace kelvra {

void beginWaitCursor() { toolkitPlatform().setCursor(cursorId::Wait); }

void endWaitCursor() { toolkitPlatform().setCursor(cursorId::Arrow); }

} // namespace kelvra
