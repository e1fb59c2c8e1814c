/*
 * Holds what stores have in common: result names, path splitting, temporary upload names and the
 * transfer observer. The observer is the only shared state and is guarded by its mutex.
 */
#include "platform/RemoteStore.h"

#include <cstdio>
#include <unistd.h>
#include <mutex>
#include <sys/random.h>

namespace kelvra {

namespace platform {

namespace {
std::mutex g_observerMutex;
TransferObserver g_observer;
}

const char* transferResultName(TransferResult result)
{
    switch (result) {
    case TransferResult::Ok: return "done";
    case TransferResult::Exists: return "already exists";
    case TransferResult::NotFound: return "not found";
    case TransferResult::Refused: return "refused by the server";
    case TransferResult::Unreachable: return "server not reachable or connection lost";
    case TransferResult::HostKeyRefused: return "the server's host key does not match the known hosts";
    case TransferResult::LoginRefused: return "login refused";
    case TransferResult::TooLarge: return "too large";
    case TransferResult::Cancelled: return "cancelled";
    case TransferResult::LocalFileError: return "local file error";
    }
    return "unknown";
}

bool isValidRemotePath(const std::string& path)
{
    if (path.empty())
        return false;
    // Read as unsigned so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters.
    for (unsigned char c : path) {
        if (c < 0x20 || c == 0x7f)
            return false;
    }
    return true;
}

std::string remoteFolderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {};
    // "/a" gives "/", "a/b" gives "a".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string remoteNameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string temporaryUploadName(const std::string& remotePath)
{
    uint64_t random = 0;
    if (::getrandom(&random, sizeof random, 0) != ssize_t(sizeof random))
        random = uint64_t(reinterpret_cast<uintptr_t>(&random)) ^ uint64_t(::getpid()) << 32;
    // A dot, 16 hex digits, ".part" and the terminator need 23 bytes.
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%016llx.part", static_cast<unsigned long long>(random));
    const std::string folder = remoteFolderOf(remotePath);
    std::string name = "." + remoteNameOf(remotePath) + suffix;
    if (folder.empty())
        return name;
    // The root is treated apart, since joining with another "/" would give "//name".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

void setTransferObserver(TransferObserver observer)
{
    std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = std::move(observer);
}

void notifyTransferObserver(const std::string& remotePath, int64_t bytesSent)
{
    // The observer is copied under the lock and called after it is released, so it may call
    // setTransferObserver() itself without a deadlock.
    TransferObserver observer;
    {
        std::lock_guard<std::mutex> lock(g_observerMutex);
        observer = g_observer;
    }
    if (observer)
        observer(remotePath, bytesSent);
}

} // namespace platform

} // namespace kelvra
