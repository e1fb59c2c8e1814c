/*
 * Runs one exchange on a thread of its own and passes work between it and the thread that calls
 * pump(). A single mutex guards the job slot, the message queue and the finished flag, and a
 * single condition variable wakes both sides, so both waits test a predicate. A job goes from
 * onOwner() to pump(), which runs it and hands the result back; messages take the same way from
 * say() to the callback. The stop and finished flags are never reset, so a session serves one
 * exchange.
 */
#include "core/database/SyncSession.h"

#include "platform/Clock.h"
#include "platform/PasswordHash.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kelvra {

namespace {
std::atomic<int32_t> g_running { 0 };
}

int32_t syncRunning() { return g_running.load(); }

SyncSession::SyncSession(MemDBFile& document, SyncSettings settings)
    : m_document(document)
    , m_settings(std::move(settings))
{
}

SyncSession::~SyncSession()
{
    // The thread reads the settings, so it must be joined before the password is wiped.
    stop();
    platform::wipeSecret(m_settings.serverPassword);
}

bool SyncSession::start(bool* busy)
{
    int32_t idle = 0;
    if (!g_running.compare_exchange_strong(idle, 1)) {
        if (busy)
            *busy = true;
        return false;
    }
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // No run() will clear the flag now; left set, it would make later starts report busy.
        g_running.store(0);
        return false;
    }
    return true;
}

void SyncSession::run()
{
    ThreadSendAndReceive(*this);
    std::error_code ec;
    std::filesystem::remove_all(m_settings.workFolder, ec);
    // The flag goes first: a start that sees this exchange finished must not find it still set.
    g_running.store(0);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_wake.notify_all();
}

bool SyncSession::pump(uint64_t waitMs, FerroxCallback callback)
{
    if (!m_thread.joinable())
        return false;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait_for(lock, std::chrono::milliseconds(waitMs),
        [this] { return m_jobPending || !m_messages.empty() || m_finished; });
    // Expects the lock held and returns with it held. It is dropped around the callback so that
    // say() can go on queueing, and the loop picks up what arrived meanwhile.
    auto deliver = [&] {
        while (!m_messages.empty()) {
            std::vector<std::string> messages;
            messages.swap(m_messages);
            lock.unlock();
            for (const std::string& text : messages) {
                if (callback)
                    callback(text.c_str(), 3, 0, 0);
            }
            lock.lock();
        }
    };
    deliver();
    if (m_jobPending) {
        // Run without the lock, because a job may call say(), which takes the same mutex.
        std::function<int()> job = std::move(m_job);
        m_job = nullptr;
        m_jobPending = false;
        lock.unlock();
        const int result = job();
        lock.lock();
        m_jobResult = result;
        m_jobDone = true;
        m_wake.notify_all();
        deliver();
    }
    if (!m_finished)
        return true;
    deliver();
    lock.unlock();
    m_thread.join();
    return false;
}

void SyncSession::stop()
{
    if (!m_thread.joinable())
        return;
    m_stop.store(true);
    {
        // Taken so the thread cannot be between its check and its wait when it is woken.
        std::lock_guard<std::mutex> lock(m_mutex);
    }
    m_wake.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.clear();
    m_job = nullptr;
    m_jobPending = false;
}

int SyncSession::onOwner(const std::function<int()>& job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop.load())
        return kSyncStopped;
    m_job = job;
    m_jobPending = true;
    m_jobDone = false;
    m_wake.notify_all();
    m_wake.wait(lock, [this] { return m_jobDone || m_stop.load(); });
    // Withdrawn, since the job may refer to locals of the caller that are gone once this returns.
    if (!m_jobDone) {
        m_job = nullptr;
        m_jobPending = false;
        return kSyncStopped;
    }
    m_jobDone = false;
    return m_jobResult;
}

void SyncSession::say(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.push_back(text);
    }
    m_wake.notify_all();
}

void SyncSession::pause(uint64_t ms)
{
    const uint64_t until = platform::monotonicMs() + ms;
    while (!m_stop.load()) {
        const uint64_t now = platform::monotonicMs();
        if (now >= until)
            return;
        // Short slices keep a long pause responsive to a stop: 50 ms is slept as about 20, 20 and
        // 10.
        platform::sleepMs(std::min<uint64_t>(until - now, 20));
    }
}

} // namespace kelvra
