/*
 * Downloads one address into a fresh temporary file through a libcurl easy handle. downloadToFile
 * checks the address, makes the file and runs the transfer; meanwhile libcurl calls onData for
 * received bytes and onTick at intervals. Both share one Sink, where they count bytes and note why
 * they stopped the transfer. Afterwards those flags are read before libcurl's own code, since a
 * stop from a callback reaches libcurl as a general abort or write error. The file belongs to a
 * local DownloadedFile and moves to the caller on success alone.
 */
#include "platform/HttpDownload.h"

#include "platform/FileIo.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <vector>

namespace kelvra {

namespace platform {

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= text.size())
            return false;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        if (c != static_cast<unsigned char>(prefix[i]))
            return false;
    }
    return true;
}

// curl_global_init must not race with itself in older libcurl builds, so the first download runs
// it and concurrent ones wait for it to finish.
void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

using SteadyClock = std::chrono::steady_clock;

// What the two callbacks share during one transfer. It lives on the stack of downloadToFile, which
// outlasts curl_easy_perform.
struct Sink {
    int fd { -1 };
    int64_t received { 0 };
    int64_t maxBytes { 0 };
    bool tooLarge { false };
    bool writeFailed { false };
    bool cancelled { false };
    bool stalled { false };
    // Points at the caller's function object, which may be empty; hence the callbacks test both
    // the pointer and the function.
    const std::function<bool(int64_t, int64_t)>* progress { nullptr };
    CURL* curl { nullptr };
    // The low-speed window: its start, and the bytes received by then.
    int64_t lowSpeedBytes { 0 };
    int lowSpeedSeconds { 0 };
    SteadyClock::time_point windowStart {};
    int64_t windowBytes { 0 };
};

// libcurl answers -1 when the server gave no length; the progress function gets 0 for that.
int64_t announcedLength(CURL* curl)
{
    curl_off_t expected = -1;
    if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) != CURLE_OK || expected < 0)
        return 0;
    return int64_t(expected);
}

// The connect time stays 0 until a connection has been made, which tells a slow connect from a
// slow transfer.
bool connected(CURL* curl)
{
    curl_off_t connectTime = 0;
    return curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime) == CURLE_OK && connectTime > 0;
}

// libcurl calls this many times a second, data or not: the place to notice a cancel while
// connecting or waiting, and a transfer slower than the low-speed limit.
int onTick(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    Sink& sink = *static_cast<Sink*>(user);
    if (sink.progress && *sink.progress && !(*sink.progress)(sink.received, announcedLength(sink.curl))) {
        sink.cancelled = true;
        return 1;
    }
    if (sink.lowSpeedSeconds <= 0)
        return 0;
    const SteadyClock::time_point now = SteadyClock::now();
    // The window starts once the connection stands: a slow connect is the connect time-out's.
    if (!connected(sink.curl) || sink.windowStart == SteadyClock::time_point {}) {
        sink.windowStart = now;
        sink.windowBytes = sink.received;
        return 0;
    }
    if (now - sink.windowStart < std::chrono::seconds(sink.lowSpeedSeconds))
        return 0;
    // Windows follow one another and do not slide. With 1024 bytes in 30 seconds, a window that
    // brought 1000 bytes ends the transfer, while one that brought 1024 starts the next window
    // from the current count.
    if (sink.received - sink.windowBytes < sink.lowSpeedBytes) {
        sink.stalled = true;
        return 1;
    }
    sink.windowStart = now;
    sink.windowBytes = sink.received;
    return 0;
}

size_t onData(char* data, size_t size, size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Tested before writing, so the file never grows past maxBytes; a total of exactly maxBytes is
    // accepted. This also covers servers that announce no length or a wrong one.
    if (sink.received + int64_t(bytes) > sink.maxBytes) {
        sink.tooLarge = true;
        return 0; // a short answer makes libcurl stop the transfer
    }
    if (!writeAll(sink.fd, data, bytes)) {
        sink.writeFailed = true;
        return 0;
    }
    sink.received += int64_t(bytes);
    if (sink.progress && *sink.progress) {
        if (!(*sink.progress)(sink.received, announcedLength(sink.curl))) {
            sink.cancelled = true;
            return 0;
        }
    }
    return bytes;
}

// Frees the easy handle on each return path of downloadToFile. `curl` is null when libcurl could
// not make one.
struct CurlHandle {
    CURL* curl { curl_easy_init() };
    ~CurlHandle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

const char* downloadResultText(DownloadResult result)
{
    switch (result) {
    case DownloadResult::Ok: return "done";
    case DownloadResult::NotAWebAddress: return "not an address that may be fetched";
    case DownloadResult::TooLarge: return "too large";
    case DownloadResult::TimedOut: return "timed out";
    case DownloadResult::Stalled: return "stalled (too slow)";
    case DownloadResult::HttpError: return "refused by the server";
    case DownloadResult::NoFile: return "could not be stored";
    case DownloadResult::Cancelled: return "cancelled";
    case DownloadResult::Unreachable: return "server unreachable";
    case DownloadResult::CertificateRefused: return "certificate refused";
    case DownloadResult::RedirectRefused: return "redirected to an address that is refused";
    case DownloadResult::Failed: return "failed";
    }
    return "failed";
}

bool isWebAddress(const std::string& text)
{
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

DownloadedFile::~DownloadedFile()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

// Removes the file held so far before taking the other one, and empties the source so that its
// destructor does not delete the file that has just moved.
DownloadedFile& DownloadedFile::operator=(DownloadedFile&& other) noexcept
{
    if (this != &other) {
        if (!m_path.empty())
            ::unlink(m_path.c_str());
        m_path = std::move(other.m_path);
        other.m_path.clear();
    }
    return *this;
}

// The explicit clear matters: a moved-from string has unspecified content, and the destructor
// unlinks whatever path is left.
std::string DownloadedFile::release()
{
    std::string path = std::move(m_path);
    m_path.clear();
    return path;
}

DownloadResult downloadToFile(const std::string& url, const std::string& folder, DownloadedFile& out,
    const DownloadLimits& limits)
{
    // Assigning an empty object deletes a file that `out` still owned from an earlier download, so
    // `out` is empty on each failure below.
    out = DownloadedFile {};
    const bool addressAllowed = limits.httpsOnly ? startsWithNoCase(url, "https://") : isWebAddress(url);
    // The length 3 is needed because the set begins with a NUL. A NUL inside the address would cut
    // it short at c_str(), and line breaks have no place in a request line.
    if (!addressAllowed || url.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
        return DownloadResult::NotAWebAddress;
    initCurlOnce();

    // mkostemp makes the file 0600 with a name nobody can guess or have planted beforehand.
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += "download-XXXXXX";
    // mkostemp replaces the six X characters in place, so it needs a writable, terminated buffer;
    // afterwards `name` holds the real path.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    UniqueFd fd(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd.valid())
        return DownloadResult::NoFile;
    DownloadedFile file(name.data()); // removed again on every early return

    CurlHandle handle;
    if (!handle.curl)
        return DownloadResult::Failed;
    CURL* curl = handle.curl;
    Sink sink;
    sink.fd = fd.get();
    sink.maxBytes = limits.maxBytes;
    sink.progress = &limits.progress;
    sink.curl = curl;
    sink.lowSpeedBytes = limits.lowSpeedBytes;
    sink.lowSpeedSeconds = limits.lowSpeedSeconds;
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    const char* protocols = limits.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    // Redirects have a protocol list of their own; without this line an https-only download could
    // be sent on to plain http.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    // This sets the lowest version accepted; newer TLS versions can still be negotiated.
    if (limits.httpsOnly)
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.totalTimeoutSeconds));
    // Lets libcurl refuse by the announced length before the body arrives; onData counts the bytes
    // really received.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    // Turns a status of 400 or above into CURLE_HTTP_RETURNED_ERROR. Otherwise the server's error
    // page would be stored and reported as Ok.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its time-outs, which is needed when downloads run in
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onTick);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
    // libcurl leaves the progress callback uncalled by default; without this, onTick could notice
    // neither a cancel nor a stall.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    if (!limits.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, limits.caFile.c_str());

    const CURLcode code = curl_easy_perform(curl);
    if (sink.cancelled)
        return DownloadResult::Cancelled;
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return DownloadResult::TooLarge;
    if (sink.writeFailed)
        return DownloadResult::NoFile;
    if (sink.stalled)
        return DownloadResult::Stalled;
    switch (code) {
    case CURLE_OK:
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return DownloadResult::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        // libcurl uses one code for both time-outs, so the connect time decides: no connection yet
        // means Unreachable, otherwise the transfer itself ran out of time.
        return connected(curl) ? DownloadResult::TimedOut : DownloadResult::Unreachable;
    case CURLE_PEER_FAILED_VERIFICATION:
        return DownloadResult::CertificateRefused;
    case CURLE_HTTP_RETURNED_ERROR:
        return DownloadResult::HttpError;
    case CURLE_UNSUPPORTED_PROTOCOL: {
        // A refused scheme after a redirect: the address the server sent is the one refused.
        long redirects = 0;
        if (curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &redirects) == CURLE_OK && redirects > 0)
            return DownloadResult::RedirectRefused;
        return DownloadResult::Failed;
    }
    default:
        return DownloadResult::Failed;
    }
    // From here `out` owns the path and the local `file` is empty, so its destructor removes
    // nothing.
    out = std::move(file);
    return DownloadResult::Ok;
}

} // namespace platform

} // namespace kelvra
