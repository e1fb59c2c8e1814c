#include "nimbrel/SetupDialog.h"

#include "core/UpdaterSettings.h"
#include "platform/gui/MessageBox.h"

#include <vector>

namespace kelvra {

int32_t shownPeriod(int32_t stored)
{
    if (stored == updatePeriod::Weekly || stored == updatePeriod::Monthly)
        return stored;
    return updatePeriod::Never;
}

int runSetupDialog(const std::string& iniPath, const std::function<SetupChoice(int32_t shown)>& ask)
{
    const int32_t shown = shownPeriod(readUpdatePeriod(iniPath));
    switch (ask(shown)) {
    case SetupChoice::EveryWeek:
        writeUpdatePeriod(iniPath, updatePeriod::Weekly);
        return 0;
    case SetupChoice::EveryMonth:
        writeUpdatePeriod(iniPath, updatePeriod::Monthly);
        return 0;
    case SetupChoice::Never:
        writeUpdatePeriod(iniPath, updatePeriod::Never);
        return 0;
    case SetupChoice::CheckNow:
        writeUpdatePeriod(iniPath, shown);
        return 1;
    case SetupChoice::Cancel:
        return 0;
    }
    return 0;
}

SetupChoice askSetupOnDesktop(int32_t shown)
{
    const char* names[] = { "Every Week", "Every Month", "Never" };
    const int current = shown == updatePeriod::Weekly ? 0 : shown == updatePeriod::Monthly ? 1 : 2;
    const std::string text = std::string("Automatically check for product updates:\n\nNow: ") + names[current]
        + "\n\nChoose a period, or check for updates now.";
    const std::vector<std::string> buttons { names[0], names[1], names[2], "Check for updates now", "Cancel" };
    switch (platform::gui::showChoiceBox("Auto update setup", text.c_str(), buttons, current, 4)) {
    case 0: return SetupChoice::EveryWeek;
    case 1: return SetupChoice::EveryMonth;
    case 2: return SetupChoice::Never;
    case 3: return SetupChoice::CheckNow;
    default: return SetupChoice::Cancel;
    }
}

} // namespace kelvra
