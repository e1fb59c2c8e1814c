#include "tabulon/excel/NumberFormat.h"

#include <string_view>

namespace kelvra {

namespace {

// A number format that shows a date or a time: one of the built-in date formats, or a format
// code with a date or time letter outside quotes, escapes and [colour]/[$locale] brackets.
bool isDateFormat(uint32_t id, const std::string* code)
{
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58))
        return true;
    if (!code)
        return false;
    bool quoted = false;
    int bracket = 0;
    for (size_t i = 0; i < code->size(); ++i) {
        char c = (*code)[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i; // an escaped, spacing or fill character
        } else if (c == '[') {
            // [h], [mm], [ss]: elapsed time
            size_t close = code->find(']', i);
            if (close != std::string::npos && close > i + 1) {
                char first = char((*code)[i + 1] | 0x20);
                if (first == 'h' || first == 'm' || first == 's')
                    return true;
            }
            ++bracket;
        } else if (c == ']') {
            bracket = bracket > 0 ? bracket - 1 : 0;
        } else if (bracket == 0) {
            char lower = char(c | 0x20);
            if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'h' || lower == 's')
                return true;
        }
    }
    return false;
}

// [h], [hh], [m], [mm], [s], [ss] outside quotes: an elapsed-time format.
bool hasElapsedPart(const std::string& code)
{
    bool quoted = false;
    for (size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\') {
            ++i;
        } else if (c == '[') {
            size_t close = code.find(']', i);
            if (close == std::string::npos)
                return false;
            std::string_view inner(code.data() + i + 1, close - i - 1);
            if (!inner.empty() && inner.find_first_not_of(inner[0]) == std::string_view::npos
                && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 'm' || inner[0] == 'M' || inner[0] == 's'
                    || inner[0] == 'S'))
                return true;
            i = close;
        }
    }
    return false;
}

bool isBooleanFormat(std::string_view code)
{
    constexpr std::string_view kBoolean = "\"TRUE\";\"TRUE\";\"FALSE\"";
    if (code.size() != kBoolean.size())
        return false;
    for (size_t i = 0; i < code.size(); ++i)
        if (char(code[i] & ~0x20) != char(kBoolean[i] & ~0x20))
            return false;
    return true;
}

} // namespace

NumberKind numberFormatKind(uint32_t id, const std::string* code)
{
    if (code && isBooleanFormat(*code))
        return NumberKind::Boolean;
    if (id == 46 || (code && hasElapsedPart(*code)))
        return NumberKind::Duration;
    return isDateFormat(id, code) ? NumberKind::Date : NumberKind::Number;
}

} // namespace kelvra
