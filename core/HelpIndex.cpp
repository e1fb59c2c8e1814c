/*
 * Keeps a table of help titles and file names read from index.txt in the help folder, and answers
 * lookups by id from it. loadFrom() replaces the table and the folder, which filePath() later
 * joins with an entry's file name. The table, folder and last path are shared by all callers.
 */
#include "core/StringTable.h"

#include "core/Folders.h"
#include "core/IniStore.h"
#include "core/TextCopy.h"

#include <vector>

namespace kelvra {

namespace {

struct HelpEntry {
    int32_t id;
    std::string title;  // at most 253 bytes
    std::string file;   // at most 258 bytes
};

constexpr size_t kMaxTitleBytes = 253;
constexpr size_t kMaxFileBytes = 258;

std::vector<HelpEntry> g_entries;
std::string g_helpFolder;
std::string g_result;

const HelpEntry* findEntry(int32_t id)
{
    for (const HelpEntry& e : g_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::string cut(const std::string& text, size_t limit)
{
    return text.substr(0, utf8FitLength(text, limit));
}

} // namespace

void HelpIndex::load()
{
    std::string folder;
    if (!getHelpFolder(folder))
        return;
    loadFrom(folder);
}

void HelpIndex::loadFrom(const std::string& helpFolder)
{
    // Cleared before anything can fail, so a missing folder or index leaves an empty table and not
    // the previous one.
    g_entries.clear();
    g_helpFolder = helpFolder;
    if (g_helpFolder.empty())
        return;
    // "help//" becomes "help", while a lone "/" is kept because it is the root.
    while (g_helpFolder.size() > 1 && g_helpFolder.back() == '/')
        g_helpFolder.pop_back();
    auto doc = ini::load(g_helpFolder + "/index.txt");
    if (!doc)
        return;
    for (int32_t i = 0; i < kEntryCount; ++i) {
        const std::string* title = doc->find("Index", "Title_" + std::to_string(i));
        const std::string* file = doc->find("Index", "File_" + std::to_string(i));
        // Gaps are allowed: the entry stores i as its id, so lookups do not depend on its position
        // in the vector.
        if (!title || !file || title->empty() || file->empty())
            continue;
        g_entries.push_back(HelpEntry { i, cut(*title, kMaxTitleBytes), cut(*file, kMaxFileBytes) });
    }
}

// The returned pointer refers to g_result and holds only until the next call, so a caller that
// needs two paths must copy the first.
const char* HelpIndex::filePath(int32_t id, int* found)
{
    const HelpEntry* e = findEntry(id);
    if (found)
        *found = e ? 1 : 0;
    g_result = e ? g_helpFolder + "/" + e->file : std::string();
    return g_result.c_str();
}

// Points into the entry itself, so the text lasts until the table is reloaded or freed.
const char* HelpIndex::title(int32_t id, int* found)
{
    const HelpEntry* e = findEntry(id);
    if (found)
        *found = e ? 1 : 0;
    return e ? e->title.c_str() : "";
}

void HelpIndex::free()
{
    g_entries.clear();
    g_entries.shrink_to_fit();
}

} // namespace kelvra
