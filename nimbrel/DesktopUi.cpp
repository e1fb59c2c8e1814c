/*
 * Prints the updater's log and download percentage on standard output and shows its notices and
 * questions in desktop boxes, with carriage returns taken out of the texts first.
 */
#include "nimbrel/DesktopUi.h"

#include "nimbrel/UpdaterTexts.h"
#include "platform/gui/MessageBox.h"

#include <unistd.h>

#include <cstdio>

namespace kelvra {

void DesktopUi::log(const std::string& text)
{
    std::fputs(withoutCarriageReturns(text).c_str(), stdout);
    std::fflush(stdout);
}

void DesktopUi::message(const std::string& text)
{
    platform::gui::showNoticeBox(kUpdaterCaption, withoutCarriageReturns(text).c_str());
}

bool DesktopUi::askYesNo(const std::string& text)
{
    // Button 0 is Yes; Esc stands for button 1, and a box closed without a button also counts as
    // No.
    return platform::gui::showChoiceBox(kUpdaterCaption, withoutCarriageReturns(text).c_str(), { "Yes", "No" }, 0, 1)
        == 0;
}

void DesktopUi::progress(int64_t done, int64_t total)
{
    // A total of zero would divide by zero below.
    if (total <= 0 || !::isatty(STDOUT_FILENO))
        return;
    const int percent = int(done * 100 / total);
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    std::printf("\r%3d %%%s", percent, percent >= 100 ? "\n" : "");
    std::fflush(stdout);
}

} // namespace kelvra
