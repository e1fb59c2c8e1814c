#pragma once
// The wait cursor long commands (opening, saving, importing, printing, sorting) show while they work.

namespace kelvra {

void beginWaitCursor();
void endWaitCursor();

} // namespace kelvra
