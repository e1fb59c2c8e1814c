#include "nimbrel/UpdateWindow.h"

#include "nimbrel/UpdateMailbox.h"
#include "nimbrel/UpdaterTexts.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/ToolkitLook.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/WindowText.h"

#include <atomic>
#include <memory>
#include <system_error>
#include <thread>

namespace kelvra {

namespace {

// A box or question with the updater's caption, over the update window.
int showUpdaterBox(Window* owner, bool yesNo, const std::string& text)
{
    auto box = std::make_unique<MsgBoxForm>(yesNo ? MsgBoxYesNo : MsgBoxOk,
        withoutCarriageReturns(text).c_str(), yesNo ? msg::IdYes : -1);
    box->createForm(owner, -1, kUpdaterCaption, 0x8a, 0, 0, 400, 200);
    box->setPlacement(placement::Centered);
    return box->runModal();
}

} // namespace

void UpdateProgressBar::draw()
{
    // Side by side, never over each other: the frame, the received share, the white rest.
    Rect c;
    getClientRect(c);
    const Rect edges[] = {
        { c.left, c.right, c.top, c.top + 1 },
        { c.left, c.right, c.bottom - 1, c.bottom },
        { c.left, c.left + 1, c.top + 1, c.bottom - 1 },
        { c.right - 1, c.right, c.top + 1, c.bottom - 1 },
    };
    for (const Rect& edge : edges)
        fillRect(edge, 0, 0, 0, -1);
    Rect inside { c.left + 1, c.right - 1, c.top + 1, c.bottom - 1 };
    double split = inside.left;
    if (maximum() > 0)
        split = inside.left + (inside.right - inside.left) * position() / maximum();
    if (split > inside.left) {
        const Rgba k = toolkitLook().w2d_color_hedline_text_back;
        fillRect(Rect { inside.left, split, inside.top, inside.bottom }, k.r, k.g, k.b, -1);
    }
    if (split < inside.right)
        fillRect(Rect { split, inside.right, inside.top, inside.bottom }, 255, 255, 255, -1);
}

UpdateForm::UpdateForm(UpdateRun& run, UpdateMailbox& mailbox, std::atomic<bool>& workerDone,
    std::function<void()> showWindow, std::function<void()> hideWindow, const std::atomic<bool>* stopRequested)
    : m_run(run)
    , m_mailbox(mailbox)
    , m_workerDone(workerDone)
    , m_showWindow(std::move(showWindow))
    , m_hideWindow(std::move(hideWindow))
    , m_stopRequested(stopRequested)
{
}

int UpdateForm::onInitialUpdate()
{
    m_bar.create(this);
    m_log.createMemo(this, LogId, 0x1200, textStyle::ReadOnly, 0, 0, 0, 0);
    m_log.setMaxLength(WindowText::MultiLineMax);
    m_stop.createButton(this, StopId, "Stop", buttonStyle::Push, 0, 0, 0, 0);
    m_stop.setFocus();
    return 1;
}

int UpdateForm::onLayout()
{
    Rect c;
    getClientRect(c);
    const double width = c.right - c.left;
    m_bar.place(c.left + 10, c.top + 12, width - 20, 18);
    m_log.move(c.left + 10, c.top + 40, width - 20, c.bottom - c.top - 85);
    m_stop.move(c.right - 100, c.bottom - 35, 90, 25);
    return 1;
}

int UpdateForm::onTimer()
{
    Form::onTimer();
    if (ended())
        return 0;
    if (m_stopRequested && m_stopRequested->load()) {
        m_stopped = true;
        m_mailbox.close();
        endModal(StopId);
        return 0;
    }
    if (m_busy)
        return 0;
    pickUpMail();
    if (m_workerDone.load() && !m_finished)
        finish();
    return 0;
}

int UpdateForm::onMessage(const Message& message)
{
    if (message.category == msg::Notify && message.p1 == StopId && message.p2 == msg::Clicked)
        stop();
    return 1;
}

void UpdateForm::pickUpMail()
{
    UpdateMail mail = m_mailbox.take();
    if (!mail.log.empty())
        m_log.insertText(withoutCarriageReturns(mail.log).c_str(), m_log.textLength());
    if (mail.progressChanged)
        m_bar.setPosition(double(mail.total > 0 ? mail.done : 0), double(mail.total > 0 ? mail.total : 1));
    if (mail.hideWanted && m_hideWindow)
        m_hideWindow();
    if (mail.showWanted)
        showNow();
    if (mail.question) {
        m_busy = true;
        const int answer = showUpdaterBox(this, mail.question->yesNo, mail.question->text);
        m_busy = false;
        // The program ending under a question is a Stop, not a No: a declined upgrade would
        // count as a completed check.
        if (answer == -1)
            m_mailbox.close();
        else
            m_mailbox.answer(answer == msg::IdYes);
    }
}

void UpdateForm::showNow()
{
    if (m_mailbox.shown())
        return;
    m_mailbox.setShown();
    if (m_showWindow)
        m_showWindow();
}

// The run has ended: close, or stay with a failure in view until the user closes.
void UpdateForm::finish()
{
    m_finished = true;
    pickUpMail(); // the last lines
    if (m_run.state() == UpdateRun::Failed && m_mailbox.shown() && !m_stopped) {
        m_stop.setCaption("Close");
        return;
    }
    endModal(StopId);
}

void UpdateForm::stop()
{
    if (m_busy)
        return;
    if (m_run.state() == UpdateRun::Running && !m_workerDone.load()) {
        m_busy = true;
        const int answer = showUpdaterBox(this, true, messageText(updaterText::StopQuestion));
        m_busy = false;
        if (answer != msg::IdYes)
            return;
        m_stopped = true;
        m_run.cancel();
    }
    m_mailbox.close();
    endModal(StopId);
}

int runUpdateWindow(const UpdaterConfig& config, const UpdaterLaunchers& launchers, const UpdateWindowOptions& options)
{
    UpdateMailbox mailbox;
    UpdateRun run(config, mailbox, launchers);
    // The window going away stops the run before the worker hears of it.
    mailbox.setCloseAction([&run] { run.cancel(); });
    std::atomic<bool> workerDone { false };
    auto form = std::make_unique<UpdateForm>(
        run, mailbox, workerDone, options.showWindow, options.hideWindow, options.stopRequested);
    form->createForm(nullptr, -1, kUpdaterCaption, 0x82, 0, 0, kUpdateWindowWidth, kUpdateWindowHeight);
    if (!options.startHidden) {
        mailbox.setShown();
        if (options.showWindow)
            options.showWindow();
    }
    std::thread worker;
    try {
        worker = std::thread([&] {
            run.run(options.today);
            workerDone.store(true);
        });
    } catch (const std::system_error&) {
        // No worker: the window stays until the user closes it, and nothing is checked.
        mailbox.setShown();
        if (options.showWindow)
            options.showWindow();
    }
    form->runModal();
    // However the window ended (Stop, the end of the program), the worker must end before the
    // run it works on: a stopped download ends at its next block, a question is answered No.
    if (!workerDone.load())
        mailbox.close();
    if (worker.joinable())
        worker.join();
    form.reset();
    return run.state();
}

} // namespace kelvra
