#include "platform/HttpDownload.h"

#include "platform/FileIo.h"

#include <curl/curl.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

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

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    int fd { -1 };
    int64_t received { 0 };
    int64_t maxBytes { 0 };
    bool tooLarge { false };
    bool writeFailed { false };
    bool cancelled { false };
    const std::function<bool(int64_t, int64_t)>* progress { nullptr };
    CURL* curl { nullptr };
};

size_t onData(char* data, size_t size, size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const size_t bytes = size * count;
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
        curl_off_t expected = -1;
        if (curl_easy_getinfo(sink.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) != CURLE_OK || expected < 0)
            expected = 0;
        if (!(*sink.progress)(sink.received, int64_t(expected))) {
            sink.cancelled = true;
            return 0;
        }
    }
    return bytes;
}

struct CurlHandle {
    CURL* curl { curl_easy_init() };
    ~CurlHandle()
    {
        if (curl)
            curl_easy_cleanup(curl);
    }
};

} // namespace

bool isWebAddress(const std::string& text)
{
    return startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://");
}

DownloadedFile::~DownloadedFile()
{
    if (!m_path.empty())
        ::unlink(m_path.c_str());
}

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

std::string DownloadedFile::release()
{
    std::string path = std::move(m_path);
    m_path.clear();
    return path;
}

DownloadResult downloadToFile(const std::string& url, const std::string& folder, DownloadedFile& out,
    const DownloadLimits& limits)
{
    out = DownloadedFile {};
    const bool addressAllowed = limits.httpsOnly ? startsWithNoCase(url, "https://") : isWebAddress(url);
    if (!addressAllowed || url.find_first_of(std::string("\0\r\n", 3)) != std::string::npos)
        return DownloadResult::NotAWebAddress;
    initCurlOnce();

    // mkostemp makes the file 0600 with a name nobody can guess or have planted beforehand.
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != '/')
        pattern += '/';
    pattern += "download-XXXXXX";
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
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    const char* protocols = limits.httpsOnly ? "https" : "http,https";
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
    if (limits.httpsOnly)
        curl_easy_setopt(curl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(limits.connectTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(limits.totalTimeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(limits.maxBytes));
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode code = curl_easy_perform(curl);
    if (sink.cancelled)
        return DownloadResult::Cancelled;
    if (sink.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return DownloadResult::TooLarge;
    if (sink.writeFailed)
        return DownloadResult::NoFile;
    if (code == CURLE_OPERATION_TIMEDOUT)
        return DownloadResult::TimedOut;
    if (code == CURLE_HTTP_RETURNED_ERROR)
        return DownloadResult::HttpError;
    if (code != CURLE_OK)
        return DownloadResult::Failed;
    out = std::move(file);
    return DownloadResult::Ok;
}

} // namespace platform

} // namespace kelvra
