#include "widgets/UiText.h"

#include "core/StringTable.h"

#include <utility>

namespace kelvra {

namespace {

UiTextSource& source()
{
    static UiTextSource s;
    return s;
}

std::string builtIn(int id)
{
    switch (id) {
    case 100: return "OK";
    case 101: return "Cancel";
    case 108: return "Yes";
    case 109: return "No";
    case 314: return "A file of that name already exists. Replace it?";
    default: return {};
    }
}

} // namespace

void setUiTextSource(UiTextSource s) { source() = std::move(s); }

std::string uiText(int id)
{
    if (source())
        return source()(id);
    int found = 0;
    const char* text = StringTable::get(id, &found);
    return found ? std::string(text) : builtIn(id);
}

} // namespace kelvra
