#pragma once
// One update run of the updater: fetch the signed release description, compare its release
// number with the installed one, offer the new release, download its setup program, check it
// against the size and SHA-256 the description names, and start it; then offer a new major
// version when the description announces one. A completed run (up to date, upgrade declined, or
// the setup started) records today as the last check in nimbrel.ini; a failed or cancelled one
// records nothing, so the program starts the updater again at its next exit.
//
// What a failure shows:
//   server unreachable (no name, no connection)  the log's "unreachable" line, then its box
//   any other failed download                    a log line naming the file and the cause
//                                                (certificate refused, too large, redirected,
//                                                stalled, ...), no box
//   description unsigned or badly signed         a log line, no box
//   description without [Info] version_e         its box
//   version.ini missing or without version_e     its box
//   setup not published, damaged, not started    a log line, no box
//   no server set                                a log line, and nothing is fetched
// The state is Failed in every one of them, and no date is recorded.
//
// Everything the user sees goes through UpdaterUi, and everything started through
// UpdaterLaunchers, so tests run a whole update against a loopback server with no window and no
// real process. cancel() may be called from any thread (or a signal handler): a running download
// stops at its next block and leaves no file.
//
// Implemented: [x] signed description (Ed25519), https only, size caps on every download
//              [x] setup checked by size and SHA-256 before it is made executable and started
//              [x] the major-version offer (https:// pages only)  [x] leftovers of earlier runs removed
//              [x] every cause of a failed download named in the log; a low-speed limit
//              [x] a second's wait after the setup program starts, so its window comes up first

#include "core/Date.h"
#include "nimbrel/UpdateDescription.h"
#include "nimbrel/UpdaterConfig.h"
#include "platform/HttpDownload.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

class UpdaterUi {
public:
    virtual ~UpdaterUi() = default;
    // A line (or part of one) of the run's log; texts carry their own "\r\n".
    virtual void log(const std::string& text) = 0;
    // A box with one OK button, caption kUpdaterCaption.
    virtual void message(const std::string& text) = 0;
    // A Yes/No question, caption kUpdaterCaption; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // Bytes of this run's downloads so far, and the total once the current download's is known.
    virtual void progress(int64_t done, int64_t total)
    {
        (void)done;
        (void)total;
    }
    // The setup program's download begins: the bar starts empty (and a hidden window shows).
    virtual void setupDownloadStarts() { progress(0, 0); }
    // After "up to date": leave the log in view this long before the end.
    virtual void stay(int milliseconds) { (void)milliseconds; }
    // The setup program runs: the window steps aside (a later question shows it again).
    virtual void setupStarted() { }
};

struct UpdaterLaunchers {
    // Starts the checked setup program (an executable file); true when it started. Unset: the
    // file itself, in a session of its own, never through a shell.
    std::function<bool(const std::string& path)> startSetup;
    // Opens an https:// web page. Unset: xdg-open with the address as its one argument.
    std::function<bool(const std::string& url)> openWebAddress;
    // Whether the updater runs as root (it then installs nothing). Unset: geteuid() == 0.
    std::function<bool()> runsAsRoot;
};

class UpdateRun {
public:
    enum State { Running = 0, Completed = 1, Failed = -1 };
    // How long the run waits after starting the setup program, its window hidden, before it goes
    // on to the major-version offer or its end.
    static constexpr int kSetupStartWaitMilliseconds = 1000;

    UpdateRun(UpdaterConfig config, UpdaterUi& ui, UpdaterLaunchers launchers = {});

    // The whole run; answers Completed or Failed. On Completed today is recorded as the last check.
    // state() is Completed from the moment the check has completed (during the stay of "up to
    // date", for one); cancel() then no longer undoes it.
    int run(const Date& today);
    void cancel() { m_cancel.store(true); }
    int state() const { return m_state.load(); }

    // The steps, for tests that look at one.
    // 1 when the server's release is newer, 0 when not, -1 without a readable version.ini.
    int compareVersions(const UpdateDescription& description);
    // 1 when the checked setup program was started, 0 when not.
    int downloadAndRunSetup(const UpdateDescription& description);

private:
    enum class Fetch { Ok, Failed, Cancelled };
    // quiet: a failure is the caller's to report.
    Fetch fetch(const std::string& name, int64_t maxBytes, platform::DownloadedFile& file, bool quiet = false);
    bool readDescription(UpdateDescription& out);
    void offerMajorVersion(const UpdateDescription& description);
    void removeLeftovers();
    bool cancelled() const { return m_cancel.load(); }

    UpdaterConfig m_config;
    UpdaterUi& m_ui;
    UpdaterLaunchers m_launchers;
    std::atomic<int> m_state { Running };
    std::atomic<bool> m_cancel { false };
    int64_t m_base { 0 }; // bytes of the downloads finished in this run
};

} // namespace kelvra
