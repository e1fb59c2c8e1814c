#include "nimbrel/SetupDialog.h"

#include "core/UpdaterSettings.h"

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

SetupAnswer askSetupOnDesktop(int32_t shown, const ChoiceBox& box)
{
    // The box makes every button as wide as the widest and lays them in one row: short labels
    // keep six of them on a small screen, and the text names the period in the dialog's words.
    const char* const names[] = { "Every Week", "Every Month", "Never" };
    const char* const labels[] = { "Weekly", "Monthly", "Never" };
    constexpr int kOk = 3;
    constexpr int kCheckNow = 4;
    constexpr int kCancel = 5;
    int32_t chosen = shownPeriod(shown);
    for (;;) {
        const std::string text = std::string("Automatically check for product updates: ") + names[chosen - 1]
            + "\n\nChoose a period, then OK to keep it, or \"Check now\" to keep it and check at once.";
        std::vector<std::string> buttons;
        for (int32_t period = updatePeriod::Weekly; period <= updatePeriod::Never; ++period)
            buttons.push_back(std::string(period == chosen ? "(*) " : "( ) ") + labels[period - 1]);
        buttons.insert(buttons.end(), { "OK", "Check now", "Cancel" });
        const int pressed = box("Auto update setup", text.c_str(), buttons, kOk, kCancel);
        if (pressed >= 0 && pressed < kOk) {
            chosen = pressed + 1;
            continue;
        }
        if (pressed == kOk)
            return SetupAnswer { SetupChoice::Ok, chosen };
        if (pressed == kCheckNow)
            return SetupAnswer { SetupChoice::CheckNow, chosen };
        return SetupAnswer {};
    }
}

} // namespace kelvra
