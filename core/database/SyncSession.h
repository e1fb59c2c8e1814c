#pragma once
// One server exchange of the open database: the thread that talks to the server
// (ThreadSendAndReceive, SyncThread.cpp) and the hand-over through which it has the document's
// thread do every piece of table work.
//
// The exchange thread never touches a Table, not even one of its own: tables share the
// process-wide Memo store, which belongs to the document's thread. The thread fetches, expands,
// compresses and sends files; whenever it needs tables (the structure and user files to send,
// the user check, merging what arrived, the records to send, clearing what was delivered) it
// hands a job over and waits until the document's thread has run it in pump(). Messages of the
// exchange reach the message callback in pump() too, so the program sees all of it on its own
// thread and needs no lock.
//
// Only one exchange runs in the process at a time (syncRunning()). stop() ends the exchange
// early: a job not yet run is never run, transfers under way are cancelled, and the thread is
// joined before stop() returns.
//
// Implemented: [x] thread start and join, hand-over, message queue, cancel, bounded back-off
//              [x] one exchange per process (the running flag)

#include "core/Ferrox.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvra {

class MemDBFile;

// What one exchange works with: taken from the document when it starts, never read again.
struct SyncSettings {
    uint8_t mode { 0 };
    std::string server;
    std::string depotPath;
    std::string serverUser;
    std::string serverPassword;
    std::string userName;
    int64_t userId { -1 };
    bool uploadStructure { false };
    FerroxSshFiles sshFiles; // read from the settings on the document's thread
    std::string workFolder; // private, made for this exchange, removed at its end
};

// A job's answer when the exchange was stopped before the job ran.
inline constexpr int kSyncStopped = -1000;

// 1 while an exchange runs anywhere in the process.
int32_t syncRunning();

class SyncSession {
public:
    SyncSession(MemDBFile& document, SyncSettings settings);
    ~SyncSession(); // stop()s
    SyncSession(const SyncSession&) = delete;
    SyncSession& operator=(const SyncSession&) = delete;

    // Takes the process-wide running flag and starts the thread. False when another exchange
    // runs (`busy` set) or the thread could not be started; the flag is then as it was.
    bool start(bool* busy);

    // ---- The document's thread ----
    // Delivers queued messages and runs a handed-over job, waiting up to waitMs for either. True
    // while the exchange runs; false once it ended (the thread is then joined).
    bool pump(uint64_t waitMs, FerroxCallback callback);
    void stop();

    // ---- The exchange thread ----
    MemDBFile& document() { return m_document; }
    const SyncSettings& settings() const { return m_settings; }
    // Runs `job` on the document's thread and answers its result, or kSyncStopped.
    int onOwner(const std::function<int()>& job);
    void say(const std::string& text);
    bool stopping() const { return m_stop.load(); }
    platform::CancelFlag stopFlag() const { return &m_stop; }
    // Waits `ms` (by the program's clock) unless the exchange is stopped first.
    void pause(uint64_t ms);

private:
    void run();

    MemDBFile& m_document;
    SyncSettings m_settings;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::function<int()> m_job;
    bool m_jobPending { false };
    bool m_jobDone { false };
    int m_jobResult { 0 };
    std::vector<std::string> m_messages;
    bool m_finished { false };
    std::atomic<bool> m_stop { false };
};

// The thread procedure: connect, the structure upload when asked for, the user check, receive,
// send, disconnect (SyncThread.cpp).
void ThreadSendAndReceive(SyncSession& session);

} // namespace kelvra
