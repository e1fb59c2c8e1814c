/*
 * Decides whether the updater should run, builds its command line and starts it, through the
 * caller's starter or else as a detached process.
 */
#include "app/update/UpdaterLaunch.h"

#include "core/DebugLog.h"
#include "core/UpdaterSettings.h"
#include "platform/Folders.h"
#include "platform/Spawn.h"

namespace kelvra {

std::string updaterProgramPath()
{
    const std::string folder = platform::executableFolder();
    // No separator is added here, so the folder has to end in one. An empty result makes
    // launchUpdater answer kUpdaterNotStarted.
    return folder.empty() ? std::string() : folder + "nimbrel";
}

int launchUpdater(int kind, const UpdaterStarter& start)
{
    // Only WhenDue can be turned away here; Setup and other kinds go straight to the start.
    if (kind == updaterLaunch::WhenDue) {
        std::string iniPath;
        getUpdaterIniPath(iniPath);
        if (readUpdateServer(iniPath).empty() || isUpdateDue() == 0)
            return kUpdaterNotDue;
    }
    const std::string program = updaterProgramPath();
    if (program.empty())
        return kUpdaterNotStarted;
    const std::vector<std::string> argv { program, kind == updaterLaunch::Setup ? "setup" : "startupdate" };
    bool started = false;
    if (start) {
        started = start(argv);
    } else {
        std::string error;
        started = platform::spawnDetached(argv, &error) > 0;
        if (!started)
            consoleLog("the updater was not started: %s", error.c_str());
    }
    return started ? kUpdaterStarted : kUpdaterNotStarted;
}

} // namespace kelvra
