#include "platform/RegionalSettings.h"

#include <langinfo.h>
#include <locale.h>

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
    freelocale(loc);
    return out;
}

} // namespace platform
