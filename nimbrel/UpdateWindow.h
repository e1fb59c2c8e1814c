#pragma once
// The update window ("Update..."): a progress bar over the run's downloads, the run's log, and a
// Stop button, drawn with the toolkit in a window of its own. The update run works on a thread of
// its own and reaches the window through an UpdateMailbox; the window picks up what came in on
// each timer tick and shows the run's boxes and questions over itself.
//
// Stop asks "Are you sure you want to cancel the update ?" while the run works; Yes stops the
// run (a download in progress stops at its next block and leaves no file) and closes the window
// at once. Once the run has ended the button closes without a question. A run that ends up to
// date stays in view 3 seconds; one that failed while the window was in view stays until the user
// closes it, so the line of the log that names the cause can be read.
//
// Started hidden (at the program's exit), the window shows itself only when the run has
// something to ask or to download; a run that has neither ends without ever showing it. Once the
// setup program has started the window hides; a new major version's offer shows it again.
//
// Implemented: [x] progress bar, log, Stop with its question, the stay  [x] hidden start
//              [x] the window steps aside while the setup program runs

#include "core/Date.h"
#include "nimbrel/UpdateRun.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/ProgressBar.h"

#include <atomic>
#include <functional>

namespace kelvra {

class UpdateMailbox;

// The bar of the update window: a black frame, the received share in the headline colour, the
// rest white.
class UpdateProgressBar : public ProgressBar {
public:
    void draw() override;
};

// The form itself, filling the program's window.
class UpdateForm : public Form {
public:
    static constexpr int32_t StopId = 2;
    static constexpr int32_t LogId = 103;

    UpdateForm(UpdateRun& run, UpdateMailbox& mailbox, std::atomic<bool>& workerDone, std::function<void()> showWindow,
        std::function<void()> hideWindow, const std::atomic<bool>* stopRequested = nullptr);

    int onInitialUpdate() override;
    int onLayout() override;
    int onTimer() override;
    int onMessage(const Message& message) override;

    const UpdateProgressBar& bar() const { return m_bar; }
    const MemoBox& log() const { return m_log; }
    const Button& stopButton() const { return m_stop; }

private:
    void pickUpMail();
    void showNow();
    void finish();
    void stop();

    UpdateRun& m_run;
    UpdateMailbox& m_mailbox;
    std::atomic<bool>& m_workerDone;
    std::function<void()> m_showWindow;
    std::function<void()> m_hideWindow;
    const std::atomic<bool>* m_stopRequested;
    UpdateProgressBar m_bar;
    MemoBox m_log;
    Button m_stop;
    bool m_busy { false };
    bool m_finished { false };
    bool m_stopped { false };
};

struct UpdateWindowOptions {
    // Hidden until there is something to ask or to download.
    bool startHidden { false };
    // Makes the program's window visible (it holds the update window), and hides it again.
    std::function<void()> showWindow;
    std::function<void()> hideWindow;
    Date today;
    // Set from outside (a signal handler: Ctrl+C, a shutdown): the window closes as after a
    // confirmed Stop, and a download stops leaving no file.
    const std::atomic<bool>* stopRequested { nullptr };
};

// The size of the program's window that holds the update window.
inline constexpr int kUpdateWindowWidth = 480;
inline constexpr int kUpdateWindowHeight = 260;

// Runs one update in the update window, on a toolkit that is open; answers the run's state
// (UpdateRun::Completed, or Failed when it failed or was stopped).
int runUpdateWindow(const UpdaterConfig& config, const UpdaterLaunchers& launchers, const UpdateWindowOptions& options);

} // namespace kelvra
