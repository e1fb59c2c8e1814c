#include "widgets/WaitCursor.h"

#include "widgets/ToolkitPlatform.h"

void beginWaitCursor() { toolkitPlatform().setCursor(cursorId::Wait); }

void endWaitCursor() { toolkitPlatform().setCursor(cursorId::Arrow); }
