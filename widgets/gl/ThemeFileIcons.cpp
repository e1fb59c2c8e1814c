/*
 * Answers the file dialog's icon requests by forwarding them to the shared icon functions, keeping
 * no state itself.
 */
#include "widgets/gl/ThemeFileIcons.h"

#include "media/FileIcons.h"
#include "media/IconCache.h"

namespace kelvra {

std::string ThemeFileIcons::iconFileFor(const std::string& path, bool folder)
{
    return folder ? shellIconByIndex(kShellIconFolder, false) : shellIconForFile(path, false);
}

void ThemeFileIcons::clear()
{
    clearIconCache();
}

} // namespace kelvra
