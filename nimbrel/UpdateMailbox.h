#pragma once
// The bridge between the update run, on its worker thread, and the update window, on the
// program's thread. The run talks to it as to any UpdaterUi: log lines and progress are left
// for the window to pick up; a box or a question waits until the window has shown it and the
// user has answered. Once the window closes, every question waiting or still to come is answered
// No at once, so the worker can always run to its end.
//
// The window asks it, on each of its timer ticks, for what has come in (take) and answers the
// question it was handed (answer).

#include "nimbrel/UpdateRun.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kelvra {

struct UpdateQuestion {
    bool yesNo { false }; // false: a box with one OK button
    std::string text;
};

struct UpdateMail {
    std::string log;            // log text since the last take
    bool progressChanged { false };
    int64_t done { 0 };
    int64_t total { 0 };
    bool hideWanted { false };  // the setup program runs: the window should step aside
    bool showWanted { false };  // something to ask or to download: the window should show (after
                                // any hiding)
    std::optional<UpdateQuestion> question; // handed over once; answer() it
};

class UpdateMailbox : public UpdaterUi {
public:
    // The worker's side.
    void log(const std::string& text) override;
    void message(const std::string& text) override;
    bool askYesNo(const std::string& text) override;
    void progress(int64_t done, int64_t total) override;
    void setupDownloadStarts() override;
    void setupStarted() override;
    // Waits the time when the window is in view; returns at once when it is not, or closes.
    void stay(int milliseconds) override;

    // The window's side.
    UpdateMail take();
    void answer(bool yes);
    // The window is in view from now on.
    void setShown();
    bool shown() const;
    // The window has gone: the close action runs (the run is stopped) before any waiting
    // question or stay returns; questions are answered No from now on, a stay ends.
    void close();
    void setCloseAction(std::function<void()> action) { m_closeAction = std::move(action); }

private:
    bool ask(UpdateQuestion question);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    UpdateMail m_mail;
    bool m_questionOpen { false }; // asked and not yet answered
    bool m_questionTaken { false };
    bool m_answer { false };
    bool m_shown { false };
    bool m_closed { false };
    std::function<void()> m_closeAction; // the window's thread only
};

} // namespace kelvra
