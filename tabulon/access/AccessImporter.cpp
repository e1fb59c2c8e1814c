#include "tabulon/Importers.h"

namespace kelvra {

// Not built yet: no Access database is read.
bool readAccessTableNames(const char*, std::vector<std::string>& names)
{
    names.clear();
    return false;
}

bool writeAccessTable(const char*, const char*, const char*)
{
    return false;
}

} // namespace kelvra
