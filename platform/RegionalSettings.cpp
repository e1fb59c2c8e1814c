/*
 * Reads the user's date and time patterns through a private locale object, and reduces a strftime
 * pattern to its conversion letters. The two functions share no state.
 */
#include "platform/RegionalSettings.h"

#include <cstring>

#include <langinfo.h>
#include <locale.h>

namespace kelvra {

namespace platform {

RegionalTimeFormats regionalTimeFormats()
{
    // Never setlocale(): that would switch the whole process, numbers included.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0))
        loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    RegionalTimeFormats out { "%m/%d/%y", "%H:%M:%S" };
    if (loc == static_cast<locale_t>(0))
        return out;
    if (const char* d = nl_langinfo_l(D_FMT, loc))
        out.dateFormat = d;
    if (const char* t = nl_langinfo_l(T_FMT, loc))
        out.timeFormat = t;
    // The strings from nl_langinfo_l can belong to loc, so they are copied into out before it is
    // freed.
    freelocale(loc);
    return out;
}

std::string strftimeConversions(std::string_view format)
{
    std::string letters;
    // Stopping one short of the end means a lone trailing "%" gives no letter.
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        size_t j = i + 1;
        while (j < format.size() && format[j] != '\0' && std::strchr("_-0^#", format[j]))
            ++j;
        while (j < format.size() && format[j] >= '0' && format[j] <= '9')
            ++j;
        if (j < format.size() && (format[j] == 'E' || format[j] == 'O'))
            ++j;
        if (j >= format.size())
            break;
        letters += format[j];
        // Resuming after the letter makes "%%" one conversion.
        i = j;
    }
    return letters;
}

} // namespace platform

} // namespace kelvra
