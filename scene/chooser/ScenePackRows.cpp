/*
 * Turns the scene list into entries read from each pack's ini file, and entries into row texts and
 * back. Entries keep the scene list's indexes, while the rows leave out unlisted packs and are
 * sorted later, so a row's position says nothing about its pack; findScenePack goes by the name in
 * the text instead.
 */
#include "scene/chooser/ScenePackRows.h"

#include "core/CNumber.h"
#include "core/Files.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"

namespace kelvra {

std::vector<ScenePackEntry> readScenePackEntries()
{
    std::vector<ScenePackEntry> packs;
    for (int32_t i = 0; i < SceneList::count(); ++i) {
        ScenePackEntry e;
        SceneList::get(i, e.sceneFile);
        int32_t type = 0;
        const bool exists = fileExists(e.sceneFile) == 1;
        const bool named = exists && readIniString(e.sceneFile, "Info", "Name", e.name) == 1;
        const bool typed = exists && readIniInt(e.sceneFile, "Info", "Type", type) == 1;
        e.type = type;
        e.listed = named && typed;
        std::string icon;
        if (exists && readIniString(e.sceneFile, "Info", "Icon", icon) == 1) {
            GlobalParam::scenePath(e.sceneFile, icon);
            if (!icon.empty() && fileExists(icon) == 1)
                e.icon = icon;
        }
        // Pushed even when the file is missing or incomplete, so that entry i stays pack i of
        // SceneList.
        packs.push_back(std::move(e));
    }
    return packs;
}

std::vector<std::string> scenePackRowTexts(const std::vector<ScenePackEntry>& packs)
{
    std::vector<std::string> rows;
    for (const ScenePackEntry& e : packs)
        if (e.listed)
            rows.push_back(formatIntC(e.type) + " " + e.name);
    return rows;
}

int32_t findScenePack(const std::vector<ScenePackEntry>& packs, const std::string& rowText)
{
    const std::string name = rowName(rowText);
    // Entries without a name are passed over, so a text without a blank, whose rowName is empty,
    // gives -1 instead of matching an unnamed pack.
    for (size_t i = 0; i < packs.size(); ++i)
        if (!packs[i].name.empty() && packs[i].name == name)
            return int32_t(i);
    return -1;
}

int32_t rowType(const std::string& rowText)
{
    return atoiC(rowText);
}

std::string rowName(const std::string& rowText)
{
    // Splits at the first blank alone: "2 Night Studio" gives "Night Studio".
    const size_t blank = rowText.find(' ');
    return blank == std::string::npos ? std::string() : rowText.substr(blank + 1);
}

} // namespace kelvra
