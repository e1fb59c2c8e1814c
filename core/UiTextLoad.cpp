// The UI text table and the help index read from the program folder.
#include "core/Folders.h"
#include "core/StringTable.h"

void StringTable::load()
{
    std::string folder;
    if (!getResourcesFolder(folder))
        return;
    loadFrom(folder + "/strings.txt");
}

void HelpIndex::load()
{
    std::string folder;
    if (!getHelpFolder(folder))
        return;
    loadFrom(folder);
}
