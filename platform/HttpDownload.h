#pragma once
// Fetching one file from a web address (libcurl), for pictures and documents named by address.
//
// Implemented: [x] http and https only, also across redirects (at most 5)
//              [x] certificate and host name checks for https (the system's trust store)
//              [x] a size cap (by the announced length and by the bytes really received)
//              [x] a time-out for the connection and for the whole transfer
//              [x] the bytes land in a new private file (0600, unique name) in a folder the
//                  caller names; on any failure that file is removed again
//              [ ] proxies other than the ones libcurl takes from the environment
//
// Safe from any thread; no state is kept between calls.

#include <cstdint>
#include <string>
#include <utility>

namespace kelvra {

namespace platform {

struct DownloadLimits {
    int64_t maxBytes { int64_t(32) * 1024 * 1024 };
    int connectTimeoutSeconds { 10 };
    int totalTimeoutSeconds { 60 };
};

enum class DownloadResult {
    Ok,
    NotAWebAddress, // not http:// or https://
    TooLarge,       // more bytes than DownloadLimits::maxBytes
    TimedOut,
    HttpError,      // the server answered with a status of 400 or above
    NoFile,         // the temporary file could not be made or written
    Failed,         // anything else: name resolution, connection, certificate, protocol
};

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

private:
    std::string m_path;
};

// Fetches `url` into a new file inside `folder` (which should be private to the user). On Ok,
// `out` owns the file; on any other answer no file is left behind and `out` is empty.
DownloadResult downloadToFile(const std::string& url, const std::string& folder, DownloadedFile& out,
    const DownloadLimits& limits = {});

} // namespace platform

} // namespace kelvra
