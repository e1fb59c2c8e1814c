// nimbrel: Kelvra's updater. Started by kelvra at its exit when a check is due ("startupdate"),
// or by the user with "setup" for its settings dialog.
//
//   nimbrel                 does nothing (exit code 0)
//   nimbrel setup           the update period dialog; exit code 1 unless it starts a check
//   nimbrel startupdate     an update run whose window shows only when there is something to
//                           ask or to download (how kelvra starts it)
//   nimbrel --help          what these arguments do
//   nimbrel <anything else> an update run in its window (exit code 0)
//
// The windows are the toolkit's, in a window of the program's own. Without a display (or GL) the
// run falls back to the desktop's message boxes and the log on standard output.

#include "core/Date.h"
#include "core/UpdaterSettings.h"
#include "nimbrel/DesktopUi.h"
#include "nimbrel/SetupDialog.h"
#include "nimbrel/SetupForm.h"
#include "nimbrel/UpdateRun.h"
#include "nimbrel/UpdateWindow.h"
#include "nimbrel/UpdaterTexts.h"
#include "platform/Signals.h"
#include "widgets/gl/StandaloneToolkit.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

using namespace kelvra;

namespace {

UpdateRun* g_run = nullptr;
std::atomic<bool> g_stopRequested { false };

// Ctrl+C or a shutdown stops a download at its next block; nothing half-downloaded stays. With a
// window the window closes as after a confirmed Stop.
void onStopSignal(int)
{
    g_stopRequested.store(true);
    if (g_run)
        g_run->cancel();
}

void catchStopSignals()
{
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const char* const kUsage =
    "Usage: nimbrel [setup | startupdate | --help]\n"
    "  setup        choose how often Kelvra looks for updates, or look now\n"
    "  startupdate  look for a new release of Kelvra and offer to install it\n"
    "Without an argument nimbrel does nothing.\n";

std::unique_ptr<StandaloneToolkit> openToolkit(const char* title, bool hidden)
{
    StandaloneToolkitSettings settings;
    settings.program = "nimbrel";
    settings.title = title;
    settings.width = kUpdateWindowWidth;
    settings.height = kUpdateWindowHeight;
    settings.top = Rgba { 236, 236, 236 };
    settings.bottom = Rgba { 236, 236, 236 };
    settings.startHidden = hidden;
    auto toolkit = std::make_unique<StandaloneToolkit>();
    if (!toolkit->open(settings))
        return nullptr;
    return toolkit;
}

int runWithoutWindow(const UpdaterConfig& config, const Date& today)
{
    DesktopUi ui;
    UpdateRun run(config, ui);
    g_run = &run;
    catchStopSignals();
    run.run(today);
    g_run = nullptr;
    return 0;
}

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
    std::unique_ptr<StandaloneToolkit> toolkit;
    if (arguments == "setup") {
        std::string iniPath;
        getUpdaterIniPath(iniPath);
        toolkit = openToolkit("Auto update setup", false);
        const auto ask = [&](int32_t shown) {
            return toolkit ? askSetupInWindow(shown, kUpdateWindowWidth, kUpdateWindowHeight) : askSetupOnDesktop(shown);
        };
        if (runSetupDialog(iniPath, ask) == 0)
            return 1;
        if (toolkit)
            toolkit->setTitle(kUpdaterCaption);
    }

    Date today;
    Date::today(today);
    UpdaterConfig config;
    if (!updaterConfig(config)) {
        DesktopUi().message(messageText(updaterText::ServerUnreachableBox));
        return 0;
    }
    // Started by kelvra at its exit, the window waits until there is something to show.
    const bool quiet = arguments == "startupdate";
    if (!toolkit)
        toolkit = openToolkit(kUpdaterCaption, quiet);
    if (!toolkit)
        return runWithoutWindow(config, today);
    UpdateWindowOptions options;
    options.startHidden = quiet;
    options.showWindow = [&] { toolkit->showWindow(); };
    options.hideWindow = [&] { toolkit->hideWindow(); };
    options.today = today;
    options.stopRequested = &g_stopRequested;
    catchStopSignals();
    runUpdateWindow(config, {}, options);
    return 0;
}
