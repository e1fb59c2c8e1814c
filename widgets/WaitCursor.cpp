#include "widgets/WaitCursor.h"

#include "widgets/ToolkitPlatform.h"

void beginWaitCursor() { toolkitPlatform().setCursor(cursor::Wait); }

void endWaitCursor() { toolkitPlatform().setCursor(cursor::Arrow); }
