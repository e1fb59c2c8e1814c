#pragma once
// The icons the file dialog shows beside its entries, converted once per file name or icon index
// into 24-bit pixel buffers and kept until the dialog empties the cache (before and after each
// use). Icons come from media/FileIcons.h.

#include "core/FolderListing.h"
#include "media/FileIcons.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

struct IconEntry {
    IconHandle icon;
    std::shared_ptr<const uint8_t[]> pixels;   // decoder shape, 24-bit
    int32_t width { 0 };
    int32_t height { 0 };
};

namespace IconCache {

// A folder entry gets the closed-folder icon (index 3), any other entry the icon of its name.
int get(const FolderEntry& entry, IconEntry& out);
int byName(const std::string& fileName, IconEntry& out);
int byIndex(int32_t index, IconEntry& out);
void clear();
size_t size();

} // namespace IconCache

// Empties the icon cache (the file dialog calls it around each use).
void clearIconCache();

} // namespace kelvra
