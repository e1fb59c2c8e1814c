#include "tabulon/Importers.h"

namespace kelvra {

// Not built yet: no Outlook data file is read.
bool readOutlookFolders(const char*, std::vector<std::string>& folders)
{
    folders.clear();
    return false;
}

bool writeOutlookContacts(const char*, int, const char*, std::string&)
{
    return false;
}

} // namespace kelvra
