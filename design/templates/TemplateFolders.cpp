#include "design/templates/TemplateFolders.h"

#include "core/FolderListing.h"
#include "core/Folders.h"
#include "core/PathNoCase.h"

namespace kelvra {

namespace {

std::string templatesFolder()
{
    std::string folder;
    return getTemplatesFolder(folder) ? folder : std::string();
}

} // namespace

std::string templatePath(const std::string& group, const std::string& file)
{
    const std::string folder = templatesFolder();
    if (folder.empty())
        return {};
    // Lists show a template's name without ".txt" and callers add it back: "Club.TXT" comes back
    // as "Club.txt", which names the same template.
    return joinPathNoCase(folder, group + "/" + file);
}

std::vector<std::string> listTemplateFoldersIn(const std::string& templatesFolder)
{
    if (templatesFolder.empty())
        return {};
    return listFileNames(templatesFolder, nullptr, -1, kListFolders);
}

std::vector<std::string> listTemplateFilesIn(const std::string& templatesFolder, const std::string& group)
{
    if (templatesFolder.empty())
        return {};
    return listFileNames(templatesFolder + "/" + group, "*.txt", -1, kListFiles);
}

std::vector<std::string> listTemplateFolders() { return listTemplateFoldersIn(templatesFolder()); }

std::vector<std::string> listTemplateFiles(const std::string& group)
{
    return listTemplateFilesIn(templatesFolder(), group);
}

} // namespace kelvra
