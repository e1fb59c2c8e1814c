// listFiles: a folder listing as a String list.
#include "core/ListFiles.h"

#include "core/FolderListing.h"

#include <string>

namespace kelvra {

String* listFiles(const char* folder, const char* pattern, int limit, int kind)
{
    if (!folder)
        return nullptr;
    bool listed = false;
    std::vector<std::string> names = listFileNames(folder, pattern, limit, kind, &listed);
    // An empty result with listed set still gives a list, one with no items; null is kept for a
    // null folder or one that was not listed.
    if (!listed)
        return nullptr;
    auto* list = new String(259);
    list->setReuseSlots(0);
    list->setAutoRefresh(0);
    for (const std::string& name : names)
        list->add(name.c_str());
    list->setAutoRefresh(1);
    return list;
}

} // namespace kelvra
