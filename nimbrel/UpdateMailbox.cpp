/*
 * Passes an update run's log, progress and questions from the worker thread to the side that shows
 * them. The worker's calls collect everything in m_mail under m_mutex, and the other side picks it
 * up with take(). A question blocks the worker on m_changed until answer() or close() wakes it.
 */
#include "nimbrel/UpdateMailbox.h"

#include <chrono>

namespace kelvra {

void UpdateMailbox::log(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mail.log += text;
}

// The worker waits here until the notice is answered, though the answer itself is dropped.
void UpdateMailbox::message(const std::string& text) { ask(UpdateQuestion { false, text }); }

bool UpdateMailbox::askYesNo(const std::string& text) { return ask(UpdateQuestion { true, text }); }

bool UpdateMailbox::ask(UpdateQuestion question)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_closed)
        return false;
    m_mail.question = std::move(question);
    m_mail.showWanted = true;
    m_questionOpen = true;
    m_questionTaken = false;
    m_changed.wait(lock, [this] { return !m_questionOpen || m_closed; });
    // answer() clears m_questionOpen and close() does not, so a question cut off by closing counts
    // as No and an old m_answer is not used.
    const bool yes = !m_questionOpen && m_answer;
    m_questionOpen = false;
    m_mail.question.reset();
    return yes;
}

void UpdateMailbox::progress(int64_t done, int64_t total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mail.progressChanged = true;
    m_mail.done = done;
    // Only the latest figures are kept; steps between two take() calls are lost.
    m_mail.total = total;
}

void UpdateMailbox::setupDownloadStarts()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mail.showWanted = true;
    m_mail.progressChanged = true;
    m_mail.done = 0;
    m_mail.total = 0;
}

void UpdateMailbox::setupStarted()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mail.hideWanted = true;
    // Drops a show request not yet collected, which would otherwise arrive together with the hide.
    m_mail.showWanted = false;
    m_shown = false;
}

void UpdateMailbox::stay(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_shown)
        return;
    // Only closing ends the wait early; the predicate sends other wake-ups back to sleep.
    m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_closed; });
}

UpdateMail UpdateMailbox::take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    UpdateMail mail;
    mail.log = std::move(m_mail.log);
    m_mail.log.clear();
    mail.progressChanged = m_mail.progressChanged;
    mail.done = m_mail.done;
    mail.total = m_mail.total;
    m_mail.progressChanged = false;
    mail.showWanted = m_mail.showWanted;
    m_mail.showWanted = false;
    mail.hideWanted = m_mail.hideWanted;
    m_mail.hideWanted = false;
    // The question is handed out once, however often take() is called while it is open.
    if (m_questionOpen && !m_questionTaken) {
        mail.question = m_mail.question;
        m_questionTaken = true;
    }
    return mail;
}

void UpdateMailbox::answer(bool yes)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second or late answer has no question to settle and is ignored.
        if (!m_questionOpen)
            return;
        m_answer = yes;
        m_questionOpen = false;
    }
    m_changed.notify_all();
}

void UpdateMailbox::setShown()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_shown = true;
}

bool UpdateMailbox::shown() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_shown;
}

void UpdateMailbox::close()
{
    // First, while the worker still waits: a question it wakes from must find the run stopped.
    if (auto action = std::move(m_closeAction))
        action();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    // Wakes a worker waiting in ask() or in stay().
    m_changed.notify_all();
}

} // namespace kelvra
