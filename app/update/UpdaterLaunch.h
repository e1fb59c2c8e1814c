#pragma once
// Kelvra's side of updating: it never looks for updates itself. At its exit it starts the updater
// (nimbrel, beside the kelvra executable) when a check is due by nimbrel.ini (see
// core/UpdaterSettings.h), and does not wait for it; nothing of the check comes back. With no
// update server set in nimbrel.ini no check is ever due, and the file is left as it is.

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

// Starts a program from its argument vector without waiting; true when it started.
using UpdaterStarter = std::function<bool(const std::vector<std::string>& argv)>;

namespace updaterLaunch {
constexpr int Setup = 1;     // nimbrel "setup": its own settings dialog
constexpr int WhenDue = 2;   // nimbrel "startupdate", only when a server is set and a check is due
// Any other kind: "startupdate" at once.
} // namespace updaterLaunch

// What launchUpdater answers, in the manner of the shell's start call: above 32 started.
inline constexpr int kUpdaterStarted = 33;
inline constexpr int kUpdaterNotDue = 1;
inline constexpr int kUpdaterNotStarted = 2;

// The updater program: "nimbrel" in the running executable's folder.
std::string updaterProgramPath();

// Starts the updater as `kind` asks, through `start` (unset: a detached process of its own).
int launchUpdater(int kind, const UpdaterStarter& start = {});

} // namespace kelvra
