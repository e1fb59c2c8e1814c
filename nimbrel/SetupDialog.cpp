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

int runSetupDialog(const std::string& iniPath, const std::function<SetupAnswer(int32_t shown)>& ask)
{
    const SetupAnswer answer = ask(shownPeriod(readUpdatePeriod(iniPath)));
    if (answer.choice == SetupChoice::Cancel)
        return 0;
    writeUpdatePeriod(iniPath, shownPeriod(answer.period));
    return answer.choice == SetupChoice::CheckNow ? 1 : 0;
}

SetupAnswer askSetupOnDesktop(int32_t shown)
{
    const char* names[] = { "Every Week", "Every Month", "Never" };
    const int current = shown == updatePeriod::Weekly ? 0 : shown == updatePeriod::Monthly ? 1 : 2;
    const std::string text = std::string("Automatically check for product updates:\n\nNow: ") + names[current]
        + "\n\nChoose a period, or check for updates now.";
    const std::vector<std::string> buttons { names[0], names[1], names[2], "Check for updates now", "Cancel" };
    const int chosen = platform::gui::showChoiceBox("Auto update setup", text.c_str(), buttons, current, 4);
    if (chosen >= 0 && chosen <= 2)
        return SetupAnswer { SetupChoice::Ok, chosen + 1 };
    if (chosen == 3)
        return SetupAnswer { SetupChoice::CheckNow, shown };
    return SetupAnswer {};
}

} // namespace kelvra
