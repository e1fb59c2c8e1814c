/*
 * Runs the toolkit's file dialog for database files, once for opening and once for saving. Both
 * functions collect the choice in a local string and copy it to the caller's path only on 1, so
 * any other result leaves path untouched.
 */
#include "app/dialogs/DatabaseFileDialog.h"

#include "core/Folders.h"
#include "widgets/controls/FileDialog.h"

namespace kelvra {

int chooseDatabaseFile(Window* owner, std::string& path)
{
    std::string folder;
    const bool haveFolder = getDataFolder(folder) != 0;
    std::string chosen;
    // Without a data folder the dialog is given a null start folder.
    const int result = runFileDialog(owner, fileDialogType::Open, DatabaseFileExtension, DatabaseFileDescription, 0,
        haveFolder ? folder.c_str() : nullptr, chosen);
    if (result == 1)
        path = chosen;
    return result;
}

int chooseDatabaseFileToSave(Window* owner, const std::string& folder, std::string& path)
{
    std::string chosen;
    const int result = runFileDialog(owner, fileDialogType::Save, DatabaseFileExtension, DatabaseFileDescription, 0,
        folder.empty() ? nullptr : folder.c_str(), chosen);
    if (result == 1)
        path = chosen;
    return result;
}

} // namespace kelvra
