#include "core/DebugLog.h"

#include "platform/FileIo.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace kelvra {

namespace {

// Entries collect here and reach the file in blocks and at close, so a chatty loader does not
// make one system call per entry.
constexpr size_t kFlushAt = 8192;
constexpr size_t kMaxEntry = 2023;

int g_logFd = -1;
std::string g_pending;
bool g_atExitRegistered = false;

void flushPending()
{
    if (g_logFd >= 0 && !g_pending.empty())
        platform::writeAll(g_logFd, g_pending.data(), g_pending.size()); // a log write failure is ignored
    g_pending.clear();
}

// Moves a cut back to the start of a UTF-8 character so an entry never ends in half of one;
// text[cut] is the first byte left out.
size_t utf8Boundary(const char* text, size_t cut)
{
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

int consoleOpen()
{
    if (g_logFd >= 0)
        return 1;
    // Emptied only once the lock is ours, so a second program's log is never cut short.
    platform::UniqueFd fd(platform::openFile("console.txt", O_RDWR | O_CREAT, 0644));
    if (!fd.valid())
        return -1;
    if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try) || ::ftruncate(fd.get(), 0) != 0)
        return -1;
    g_logFd = fd.release();
    g_pending.clear();
    if (!g_atExitRegistered) {
        g_atExitRegistered = true;
        std::atexit(consoleAtExit);
    }
    return g_logFd;
}

void consoleClose()
{
    if (g_logFd < 0)
        return;
    flushPending();
    ::fsync(g_logFd);
    ::close(g_logFd);
    g_logFd = -1;
}

bool consoleIsOpen()
{
    return g_logFd >= 0;
}

void consoleLog(const char* format, ...)
{
    if (g_logFd < 0 || format == nullptr)
        return;
    char entry[kMaxEntry + 8]; // room to see the first byte beyond the cap
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(entry, sizeof entry, format, args);
    va_end(args);
    if (n < 0)
        return;
    size_t length = static_cast<size_t>(n);
    if (length > kMaxEntry)
        length = utf8Boundary(entry, kMaxEntry);
    g_pending.append(entry, length);
    g_pending.append("  ");
    if (g_pending.size() >= kFlushAt)
        flushPending();
}

void consoleAtExit()
{
    consoleClose();
}

} // namespace kelvra
