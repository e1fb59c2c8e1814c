#pragma once
// The debug log console.txt. Configuration readers and loaders write one entry per step; the
// log writes only while its file is open, so a closed log costs one test per call.

#include <string>

namespace kelvra {

int consoleOpen();     // 1 when it was open already, else the new descriptor (-1 on failure)
void consoleClose();
bool consoleIsOpen();
void consoleLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void consoleAtExit();

} // namespace kelvra
