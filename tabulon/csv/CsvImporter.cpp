#include "tabulon/Importers.h"

namespace kelvra {

// Not built yet: no text file is read.
bool writeCsvTable(const char*, const char*, bool, char)
{
    return false;
}

} // namespace kelvra
