// nimbrel: Kelvra's updater. Started by kelvra at its exit when a check is due ("startupdate"),
// or by the user with "setup" for its settings dialog.
//
//   nimbrel                 does nothing (exit code 0)
//   nimbrel setup           the update period dialog; exit code 1 unless it starts a check
//   nimbrel --help          what these arguments do
//   nimbrel <anything else> an update run (exit code 0)

#include "core/Date.h"
#include "core/UpdaterSettings.h"
#include "nimbrel/DesktopUi.h"
#include "nimbrel/SetupDialog.h"
#include "nimbrel/UpdateRun.h"
#include "nimbrel/UpdaterTexts.h"
#include "platform/Signals.h"

#include <csignal>
#include <cstdio>
#include <string>

using namespace kelvra;

namespace {

UpdateRun* g_run = nullptr;

// Ctrl+C or a shutdown stops a download at its next block; nothing half-downloaded stays.
void onStopSignal(int)
{
    if (g_run)
        g_run->cancel();
}

const char* const kUsage =
    "Usage: nimbrel [setup | startupdate | --help]\n"
    "  setup        choose how often Kelvra looks for updates, or look now\n"
    "  startupdate  look for a new release of Kelvra and offer to install it\n"
    "Without an argument nimbrel does nothing.\n";

} // namespace

int main(int argc, char** argv)
{
    // Under a file-size limit a download or a setting fails as on a full disk instead of ending
    // the updater.
    platform::ignoreFileSizeSignal();
    // The whole argument text, as one.
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            arguments += ' ';
        arguments += argv[i];
    }
    if (arguments.empty())
        return 0;
    if (arguments == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments == "setup") {
        std::string iniPath;
        getUpdaterIniPath(iniPath);
        if (runSetupDialog(iniPath, askSetupOnDesktop) == 0)
            return 1;
    }

    DesktopUi ui;
    UpdaterConfig config;
    if (!updaterConfig(config)) {
        ui.message(messageText(updaterText::ServerUnreachableBox));
        return 0;
    }
    UpdateRun run(config, ui);
    g_run = &run;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    Date today;
    Date::today(today);
    run.run(today);
    g_run = nullptr;
    return 0;
}
