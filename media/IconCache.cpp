/*
 * Looks icons up in two process-wide maps, one keyed by file name and one by icon index; on a miss
 * the icon is fetched, converted to pixels and stored. A folder entry goes to the index map, any
 * other entry to the name map. A failed conversion is not stored, so the next call for that key
 * tries again. Nothing here locks the maps, so calls must not overlap between threads.
 */
#include "media/IconCache.h"

#include <map>

namespace kelvra {

namespace {

std::map<std::string, IconEntry>& byNameMap()
{
    static std::map<std::string, IconEntry> map;
    return map;
}

std::map<int32_t, IconEntry>& byIndexMap()
{
    static std::map<int32_t, IconEntry> map;
    return map;
}

// Converts an icon; nothing is cached when there is no icon or it cannot be read.
bool convert(const IconHandle& icon, IconEntry& out)
{
    if (icon.empty())
        return false;
    int w = 0, h = 0;
    PixelBuffer pixels = iconToPixels(icon, w, h);
    if (!pixels)
        return false;
    out.icon = icon;
    // The shared pointer takes over the buffer, so an entry copied out to a caller keeps its
    // pixels after clear().
    out.pixels = std::shared_ptr<const uint8_t[]>(pixels.release());
    out.width = w;
    out.height = h;
    return true;
}

} // namespace

namespace IconCache {

int get(const FolderEntry& entry, IconEntry& out)
{
    if (entry.attributes & kAttrFolder)
        return byIndex(kShellIconFolder, out);
    return byName(entry.name, out);
}

int byName(const std::string& fileName, IconEntry& out)
{
    auto& map = byNameMap();
    if (auto it = map.find(fileName); it != map.end()) {
        out = it->second;
        return 1;
    }
    IconEntry entry;
    // On failure out is left as the caller passed it.
    if (!convert(shellIconForFile(fileName, false), entry))
        return 0;
    out = map[fileName] = entry;
    return 1;
}

int byIndex(int32_t index, IconEntry& out)
{
    auto& map = byIndexMap();
    if (auto it = map.find(index); it != map.end()) {
        out = it->second;
        return 1;
    }
    IconEntry entry;
    if (!convert(shellIconByIndex(index, false), entry))
        return 0;
    out = map[index] = entry;
    return 1;
}

void clear()
{
    byNameMap().clear();
    byIndexMap().clear();
}

size_t size()
{
    return byNameMap().size() + byIndexMap().size();
}

} // namespace IconCache

void clearIconCache()
{
    IconCache::clear();
}

} // namespace kelvra
