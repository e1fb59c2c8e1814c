#pragma once
// The wait cursor long commands (opening, saving, importing, printing, sorting) show while they work.

void beginWaitCursor();
void endWaitCursor();
