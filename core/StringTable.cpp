#include "core/StringTable.h"

#include "core/Date.h"
#include "core/Folders.h"
#include "core/IniStore.h"
#include "core/TextCopy.h"

#include <cstring>
#include <map>
#include <vector>

namespace kelvra {

namespace {

struct TextItem {
    int32_t id;
    std::string text;
};

// The id map is node-based, so a text's address stays put while other ids are added.
std::map<int32_t, std::string> g_texts;
std::vector<TextItem> g_items;
char g_emptyResult[1024];
char g_linearResult[1024];

const char* missing(int* found)
{
    g_emptyResult[0] = '\0';
    if (found)
        *found = 0;
    return g_emptyResult;
}

const char* textOf(int id)
{
    return StringTable::get(id);
}

} // namespace

void StringTable::load()
{
    std::string folder;
    if (!getResourcesFolder(folder))
        return;
    loadFrom(folder + "/strings.txt");
}

void StringTable::loadFrom(const std::string& file)
{
    g_items.clear();
    // One parse for all ids: the document is looked up 5000 times, never re-read.
    auto doc = ini::load(file);
    if (!doc)
        return;
    // Month and weekday names come from the table from now on.
    Date::setTextLookup(textOf);
    for (int32_t id = 0; id < kIdCount; ++id) {
        const std::string* value = doc->find("ID", std::to_string(id));
        if (!value || value->empty())
            continue;
        std::string text = value->substr(0, utf8FitLength(*value, kMaxTextBytes));
        if (text.empty())
            continue;
        std::string& slot = g_texts[id];
        if (slot != text)
            slot = text;
        g_items.push_back(TextItem { id, std::move(text) });
    }
}

const char* StringTable::get(int32_t id, int* found)
{
    auto it = g_texts.find(id);
    if (it == g_texts.end())
        return missing(found);
    if (found)
        *found = 1;
    return it->second.c_str();
}

const char* StringTable::getLinear(int32_t id, int* found)
{
    for (const TextItem& item : g_items) {
        if (item.id == id) {
            size_t n = utf8FitLength(item.text, sizeof g_linearResult - 1);
            std::memcpy(g_linearResult, item.text.data(), n);
            g_linearResult[n] = '\0';
            if (found)
                *found = 1;
            return g_linearResult;
        }
    }
    return missing(found);
}

void StringTable::free()
{
    g_items.clear();
    g_items.shrink_to_fit();
}

} // namespace kelvra
