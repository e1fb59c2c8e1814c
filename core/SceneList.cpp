// Scene-pack discovery, the chosen pack, and the paths of pack and shared files.

#include "core/SceneList.h"

#include "core/Folders.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/PathNoCase.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace kelvra {

namespace {

// The value that "Id" in the [Info] section must have for a file to count as a scene pack. The
// comparison is exact, letter case included.
constexpr const char* kPackId = "Dovrane";

struct SceneListState {
    std::vector<std::string> entries;
    // An index into entries, or -1 while no pack is selected. Replacing the entries makes an old
    // index meaningless, so load() and unload() reset it together with them.
    int32_t current { -1 };
};
SceneListState g_list;

std::string graphicsFolder()
{
    std::string folder;
    // Without a configured folder, "Graphics" relative to the working directory is used.
    if (getGraphicsFolder(folder) != 1 || folder.empty())
        folder = "Graphics";
    // Trailing slashes go because callers append "/" and a name; a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string folderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // The slash is kept. A path without one gives "", which joinPathNoCase reads as the current
    // folder.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isDirectory(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a folder is accepted as a folder here.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool lessNoCase(const std::string& a, const std::string& b)
{
    auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; };
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        int x = fold(static_cast<unsigned char>(a[i]));
        int y = fold(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    // Ties are broken by length and then by bytes, so names that differ only in case still have a
    // fixed order: "Pack" comes before "pack".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// A file name from a pack file, made relative and safe: "\" becomes "/", and a name that is
// absolute, names a drive or climbs out of its folder with ".." is refused (answered empty).
std::string packRelativeName(const std::string& name)
{
    std::string n = name;
    // Converting first lets the checks below deal with one separator: "Art\Card.PNG" becomes
    // "Art/Card.PNG", and "..\x" is caught as a climb.
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.empty() || n[0] == '/' || (n.size() >= 2 && n[1] == ':'))
        return {};
    size_t pos = 0;
    while (pos <= n.size()) {
        size_t slash = n.find('/', pos);
        std::string part = n.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        // Whole components are compared, so a name such as "a..b" is kept.
        if (part == "..")
            return {};
        if (slash == std::string::npos)
            break;
        pos = slash + 1;
    }
    return n;
}

// Prefixes a name with a folder; empty names stay empty (nothing to find).
void prefixWithFolder(const std::string& folder, std::string& name)
{
    if (name.empty())
        return;
    std::string relative = packRelativeName(name);
    // A refused name ends up empty, just like a name that was empty to begin with, so callers
    // cannot tell the two apart.
    name = relative.empty() ? std::string() : joinPathNoCase(folder, relative);
}

} // namespace

int isScenePackFile(const std::string& sceneFile)
{
    std::string id;
    if (readIniString(sceneFile, "Info", "Id", id) != 1)
        return 0;
    return id == kPackId ? 1 : 0;
}

int isInGraphicsFolder(const std::string& path)
{
    return isPathInsideFolder(path, graphicsFolder());
}

std::vector<std::string> findScenePacks()
{
    std::vector<std::string> packs;
    const std::string graphics = graphicsFolder();
    std::vector<std::string> names;
    {
        std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(graphics.c_str()), ::closedir);
        if (!dir)
            return packs;
        while (dirent* e = ::readdir(dir.get())) {
            std::string name = e->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
    }
    // Directory order is arbitrary; sorting fixes the order of the packs, and with it the indexes
    // that get() and select() use.
    std::sort(names.begin(), names.end(), lessNoCase);
    for (const std::string& name : names) {
        const std::string folder = graphics + "/" + name;
        if (!isDirectory(folder))
            continue;
        std::string scene = SceneList::fileInFolder(folder, "Scene.txt");
        // The containment test works on resolved paths, so a folder linked from elsewhere is left
        // out. It also drops folders without a scene file, because a missing path has no canonical
        // form.
        if (isInGraphicsFolder(scene) && isScenePackFile(scene))
            packs.push_back(scene);
    }
    return packs;
}

std::string SceneList::fileInFolder(const std::string& folder, const std::string& name)
{
    return joinPathNoCase(folder, name);
}

void SceneList::load()
{
    // The list must be filled before the chosen pack is looked up in it, as select() checks its
    // index against the new entries. Since select() also writes the setting, loading can store the
    // default pack's path when the stored one was unusable.
    g_list.entries = findScenePacks();
    g_list.current = -1;
    std::string chosen;
    if (GlobalParam::currentSceneFile(chosen) != 1)
        return;
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        if (equalsNoCase(g_list.entries[i], chosen)) {
            select(i);
            return;
        }
    }
    // The same pack reached by another spelling of its path (a linked folder, "//").
    const std::string real = canonicalPath(chosen);
    // An empty canonical path means the file could not be resolved; without this check it would
    // equal any entry that also fails to resolve.
    for (int32_t i = 0; i < n && !real.empty(); ++i) {
        if (canonicalPath(g_list.entries[i]) == real) {
            select(i);
            return;
        }
    }
}

void SceneList::unload()
{
    g_list.entries.clear();
    g_list.current = -1;
}

int SceneList::get(int32_t index, std::string& out)
{
    // This also rejects the -1 of an empty selection, which currentName() relies on to answer 0.
    if (index < 0 || index >= count())
        return 0;
    out = g_list.entries[index];
    return 1;
}

int32_t SceneList::currentIndex()
{
    return g_list.current;
}

int SceneList::select(int32_t index)
{
    if (index < 0 || index >= count())
        return 0;
    g_list.current = index;
    // The selection is already in effect here, so 0 for a valid index means only that the setting
    // was not written.
    return writeSettingString("Info", "DefScene", g_list.entries[index]) != 0 ? 1 : 0;
}

int SceneList::currentName(std::string& out)
{
    return get(g_list.current, out);
}

int32_t SceneList::count()
{
    return static_cast<int32_t>(g_list.entries.size());
}

int GlobalParam::currentSceneFile(std::string& out)
{
    std::string stored;
    if (readSettingString("Info", "DefScene", stored) == 1) {
        std::string path = resolvePathNoCase(stored);
        // The stored path is tested again on each call, because the pack may have been moved or
        // removed since it was saved. Failing either test leads to the default pack, which has to
        // pass the same two.
        if (isScenePackFile(path) && isInGraphicsFolder(path)) {
            out = path;
            return 1;
        }
    }
    std::string fallback = SceneList::fileInFolder(graphicsFolder(), "Default/Scene.txt");
    if (isScenePackFile(fallback) && isInGraphicsFolder(fallback)) {
        out = fallback;
        return 1;
    }
    return 0;
}

void GlobalParam::scenePath(const std::string& sceneFile, std::string& name)
{
    // The name is replaced in place by its path below the scene file's own folder, or by "" when
    // it is refused.
    prefixWithFolder(folderOf(sceneFile), name);
}

void GlobalParam::uiSharePath(std::string& name)
{
    prefixWithFolder(SceneList::fileInFolder(graphicsFolder(), "UI_Share"), name);
}

void GlobalParam::defaultScenePath(std::string& name)
{
    prefixWithFolder(SceneList::fileInFolder(graphicsFolder(), "Default"), name);
}

const char* GlobalParam::uiShareFile(const char* name)
{
    // The returned pointer refers to this buffer and holds only until the next call of this
    // function; sceneFile() has a buffer of its own, so the two do not disturb each other.
    static std::string buffer;
    buffer = name ? name : "";
    uiSharePath(buffer);
    return buffer.c_str();
}

const char* GlobalParam::sceneFile(const char* name)
{
    static std::string buffer;
    buffer = name ? name : "";
    std::string scene;
    // With no pack selected, before load() or after unload(), names are looked up in the "Default"
    // folder instead.
    if (SceneList::currentName(scene) == 1)
        scenePath(scene, buffer);
    else
        defaultScenePath(buffer);
    return buffer.c_str();
}

} // namespace kelvra
