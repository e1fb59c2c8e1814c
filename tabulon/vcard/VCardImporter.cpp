#include "tabulon/Importers.h"

namespace kelvra {

// Not built yet: no vCard file is read.
bool writeVCardContacts(const char*, const char*)
{
    return false;
}

} // namespace kelvra
