#pragma once
// Fetching one file from a web address (libcurl), for pictures and documents named by address.
//
// Implemented: [x] http and https only, also across redirects (at most 5)
//              [x] certificate and host name checks for https (the system's trust store)
//              [x] a size cap (by the announced length and by the bytes really received)
//              [x] a time-out for the connection and for the whole transfer
//              [x] a low-speed limit: a transfer slower than it for its whole window ends
//              [x] the bytes land in a new private file (0600, unique name) in a folder the
//                  caller names; on any failure that file is removed again
//              [x] https only on request (the updater), a progress report that can cancel
//              [ ] proxies other than the ones libcurl takes from the environment
//
// Safe from any thread; no state is kept between calls.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace kelvra {

namespace platform {

struct DownloadLimits {
    int64_t maxBytes { int64_t(32) * 1024 * 1024 };
    int connectTimeoutSeconds { 10 };
    int totalTimeoutSeconds { 60 };
    // Refuse plain http, for the address and for every redirect.
    bool httpsOnly { false };
    // A transfer that receives fewer than lowSpeedBytes bytes in lowSpeedSeconds (after the
    // connection is made) ends as Stalled: a server that sends a few bytes at a time cannot hold
    // the caller until the total time-out. 0 seconds: no such limit.
    int64_t lowSpeedBytes { 1024 };
    int lowSpeedSeconds { 30 };
    // Trusted certificates in this PEM file instead of the system's store (tests with a server
    // of their own).
    std::string caFile;
    // Called as bytes arrive (and about once a second while none do), with the bytes received and
    // the announced length (0 when unknown); answering false stops the transfer
    // (DownloadResult::Cancelled), also while connecting.
    std::function<bool(int64_t received, int64_t expected)> progress;
};

enum class DownloadResult {
    Ok,
    NotAWebAddress, // not http:// or https://
    TooLarge,         // more bytes than DownloadLimits::maxBytes
    TimedOut,         // the whole transfer took longer than its time-out
    Stalled,          // slower than the low-speed limit for its whole window
    HttpError,        // the server answered with a status of 400 or above
    NoFile,           // the temporary file could not be made or written
    Cancelled,        // DownloadLimits::progress answered false
    Unreachable,      // the name did not resolve, or no connection could be made in time
    CertificateRefused, // the server's certificate (or its host name) did not pass the checks
    RedirectRefused,  // a redirect to an address the limits refuse (plain http under httpsOnly)
    Failed,           // anything else: protocol errors, a connection broken off
};

// A short English name of the result for logs ("certificate refused").
const char* downloadResultText(DownloadResult result);

// True for an address starting with "http://" or "https://" (scheme in any letter case).
bool isWebAddress(const std::string& text);

// A downloaded file: removed from disk when the object goes.
class DownloadedFile {
public:
    DownloadedFile() = default;
    // Takes over an existing file.
    explicit DownloadedFile(std::string path) : m_path(std::move(path)) { }
    ~DownloadedFile();
    DownloadedFile(DownloadedFile&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    DownloadedFile& operator=(DownloadedFile&& other) noexcept;
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;

    const std::string& path() const { return m_path; }
    bool valid() const { return !m_path.empty(); }
    // Keeps the file on disk: answers its path, and the object no longer owns it.
    std::string release();

private:
    std::string m_path;
};

// Fetches `url` into a new file inside `folder` (which should be private to the user). On Ok,
// `out` owns the file; on any other answer no file is left behind and `out` is empty.
DownloadResult downloadToFile(const std::string& url, const std::string& folder, DownloadedFile& out,
    const DownloadLimits& limits = {});

} // namespace platform

} // namespace kelvra
