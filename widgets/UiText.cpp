/*
 * Looks up a text from the installed source, else from the string table, else from a few built-in
 * English texts, and fills one placeholder in it.
 */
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
    // An installed source answers alone: if it returns an empty text, neither the table nor the
    // built-in texts are tried.
    if (source())
        return source()(id);
    int found = 0;
    const char* text = StringTable::get(id, &found);
    return found ? std::string(text) : builtIn(id);
}

std::string filledText(int textId, const std::string& value)
{
    std::string text = uiText(textId);
    // Written as i + 1 < size so that an empty text does not wrap the unsigned size below zero.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && (text[i + 1] == 'd' || text[i + 1] == 's')) {
            text.replace(i, 2, value);
            // Stopping here leaves later placeholders as they are and keeps a "%d" inside the
            // value itself from being replaced.
            break;
        }
    }
    return text;
}

std::string filledText(int textId, long value) { return filledText(textId, std::to_string(value)); }

} // namespace kelvra
