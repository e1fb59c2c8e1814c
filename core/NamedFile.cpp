/*
 * Decides where a typed file name lands: one that names a folder keeps its place, a bare one goes
 * into the given folder.
 */
#include "core/NamedFile.h"

#include "core/PathNames.h"
#include "core/PathNoCase.h"
#include "platform/Folders.h"

namespace kelvra {

bool namesFolder(const std::string& typed)
{
    return typed == "~" || typed.find('/') != std::string::npos;
}

std::string placeNamedFile(const std::string& typed, const std::string& folder,
    std::initializer_list<const char*> extensions)
{
    if (typed.empty())
        return typed;
    // Tested before namesFolder(), which would also match the slash and leave "~" unexpanded.
    if (typed.rfind("~/", 0) == 0) {
        const std::string home = platform::homeFolder();
        return home.empty() ? typed : home + typed.substr(1);
    }
    if (namesFolder(typed))
        return typed;
    std::string path;
    joinPath(folder, typed, path);
    std::string extension;
    getFileExtension(typed, extension);
    for (const char* accepted : extensions) {
        if (equalsNoCase(extension, std::string(".") + accepted))
            return path;
    }
    // With "csv" and "txt" accepted, "list.old" becomes "list.old.csv": the typed ending is kept.
    if (extensions.size() > 0)
        path += std::string(".") + *extensions.begin();
    return path;
}

} // namespace kelvra
