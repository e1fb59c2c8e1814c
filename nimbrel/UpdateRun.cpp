#include "nimbrel/UpdateRun.h"

#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "nimbrel/UpdaterTexts.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"
#include "platform/Signing.h"
#include "platform/Spawn.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace kelvra {

namespace {

const char* const kDescriptionName = "update.ini";
const char* const kSignatureName = "update.ini.sig";
const char* const kSetupName = "kvr-update.exe";

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The first "%s" of `text` replaced by `value`.
std::string withValue(std::string text, const std::string& value)
{
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, value);
    return text;
}


// The whole file, at most `limit` bytes; false when it cannot be read.
bool readSmallFile(const std::string& path, int64_t limit, std::string& out)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    if (!fd.valid())
        return false;
    std::string bytes(size_t(limit) + 1, '\0');
    const int64_t n = platform::readFully(fd.get(), bytes.data(), bytes.size());
    if (n < 0 || n > limit)
        return false;
    bytes.resize(size_t(n));
    out = std::move(bytes);
    return true;
}

bool defaultStartSetup(const std::string& path)
{
    // An absolute path: posix_spawnp takes it as it stands, with no search along PATH.
    return platform::spawnDetached({ path }) > 0;
}

bool defaultOpenWebAddress(const std::string& url)
{
    return platform::spawnDetached({ "xdg-open", url }) > 0;
}

} // namespace

UpdateRun::UpdateRun(UpdaterConfig config, UpdaterUi& ui, UpdaterLaunchers launchers)
    : m_config(std::move(config))
    , m_ui(ui)
    , m_launchers(std::move(launchers))
{
    if (!m_launchers.startSetup)
        m_launchers.startSetup = defaultStartSetup;
    if (!m_launchers.openWebAddress)
        m_launchers.openWebAddress = defaultOpenWebAddress;
    if (!m_launchers.runsAsRoot)
        m_launchers.runsAsRoot = [] { return ::geteuid() == 0; };
}

int UpdateRun::run(const Date& today)
{
    m_state.store(Running);
    m_base = 0;
    m_ui.log(messageText(updaterText::Checking));
    m_ui.log("\r\n");
    removeLeftovers();

    int state = Failed;
    UpdateDescription description;
    if (m_config.serverAddress.empty()) {
        m_ui.log(messageText(updaterText::NoServer) + "\r\n");
    } else if (readDescription(description)) {
        const int newer = compareVersions(description);
        if (newer == 1) {
            const bool yes = m_ui.askYesNo(messageText(updaterText::UpgradeQuestion));
            // Stopped under the question is not a No: a declined upgrade is a completed check.
            if (!cancelled() && (!yes || downloadAndRunSetup(description) == 1))
                state = Completed;
        } else if (newer == 0) {
            m_ui.log(messageText(updaterText::UpToDate));
            m_ui.log("\r\n");
            // Completed before the stay: closing the window while it stays loses nothing.
            state = Completed;
            m_state.store(Completed);
            m_ui.stay(m_config.upToDateStayMilliseconds);
        }
        if (state == Completed && !cancelled())
            offerMajorVersion(description);
    }
    // A stop before the check completed leaves it Failed (a stopped download, a stopped
    // question); after, it only cuts the major-version offer short.
    m_state.store(state);
    if (state == Completed && !m_config.settingsPath.empty())
        recordCheckDate(m_config.settingsPath, today);
    return state;
}

UpdateRun::Fetch UpdateRun::fetch(const std::string& name, int64_t maxBytes, platform::DownloadedFile& file, bool quiet)
{
    const std::string url = buildUpdateUrl(m_config, name);
    platform::DownloadLimits limits;
    limits.maxBytes = maxBytes;
    limits.connectTimeoutSeconds = m_config.connectTimeoutSeconds;
    limits.totalTimeoutSeconds = m_config.totalTimeoutSeconds;
    limits.lowSpeedBytes = m_config.lowSpeedBytes;
    limits.lowSpeedSeconds = m_config.lowSpeedSeconds;
    limits.caFile = m_config.caFile;
    limits.httpsOnly = !(m_config.allowLoopbackHttp && startsWith(url, "http://127.0.0.1:"));
    limits.progress = [this](int64_t received, int64_t expected) {
        m_ui.progress(m_base + received, expected > 0 ? m_base + expected : 0);
        return !cancelled();
    };
    const platform::DownloadResult result = platform::downloadToFile(url, m_config.downloadFolder, file, limits);
    if (result == platform::DownloadResult::Cancelled || cancelled())
        return Fetch::Cancelled;
    if (result != platform::DownloadResult::Ok) {
        if (quiet)
            return Fetch::Failed;
        if (result == platform::DownloadResult::Unreachable) {
            // Nothing answered: the one failure with a box, since the user can do something
            // about it (the connection, a filter).
            m_ui.log("\r\n" + messageText(updaterText::ServerUnreachableLog) + "\r\n");
            m_ui.message(messageText(updaterText::ServerUnreachableBox));
            return Fetch::Failed;
        }
        m_ui.log(withValue(withValue(messageText(updaterText::DownloadFailed), name),
                     platform::downloadResultText(result))
            + "\r\n");
        return Fetch::Failed;
    }
    struct stat st {};
    if (::stat(file.path().c_str(), &st) == 0)
        m_base += int64_t(st.st_size);
    m_ui.log(messageText(updaterText::Success));
    return Fetch::Ok;
}

bool UpdateRun::readDescription(UpdateDescription& out)
{
    platform::DownloadedFile descriptionFile;
    if (fetch(kDescriptionName, kMaxDescriptionBytes, descriptionFile) != Fetch::Ok)
        return false;
    std::string bytes;
    if (!readSmallFile(descriptionFile.path(), kMaxDescriptionBytes, bytes))
        return false;
    // A missing (or oversized) signature is no different from a wrong one.
    platform::DownloadedFile signatureFile;
    std::string signature;
    const Fetch signatureFetch = fetch(kSignatureName, kMaxSignatureBytes, signatureFile, true);
    if (signatureFetch == Fetch::Cancelled)
        return false;
    if (signatureFetch == Fetch::Ok)
        readSmallFile(signatureFile.path(), kMaxSignatureBytes, signature);

    switch (readUpdateDescription(bytes, signature, m_config.publicKey, out)) {
    case DescriptionResult::Ok:
        return true;
    case DescriptionResult::BadSignature:
        m_ui.log(messageText(updaterText::NotSigned) + "\r\n");
        return false;
    case DescriptionResult::NoVersion:
        m_ui.message(messageText(updaterText::ServerIniError));
        return false;
    }
    return false;
}

int UpdateRun::compareVersions(const UpdateDescription& description)
{
    int32_t installed = 0;
    if (m_config.versionIniPath.empty() || !readIniInt(m_config.versionIniPath, "Info", "version_e", installed)) {
        m_ui.message(messageText(updaterText::VersionIniError));
        return -1;
    }
    // Never back: a lower number on the server counts as up to date.
    return description.version > installed ? 1 : 0;
}

int UpdateRun::downloadAndRunSetup(const UpdateDescription& description)
{
    m_ui.log(messageText(updaterText::Downloading));
    m_ui.log("\r\n");
    m_ui.setupDownloadStarts();
    // The setup program is only ever refused in the log: no box, as for any failed download.
    if (!description.hasSetupCheck()) {
        m_ui.log(messageText(updaterText::NoSetupChecksum) + "\r\n");
        return 0;
    }
    if (m_launchers.runsAsRoot()) {
        m_ui.log(messageText(updaterText::RunningAsRoot) + "\r\n");
        return 0;
    }
    platform::DownloadedFile setup;
    // The announced size is the cap: a longer body stops at once.
    if (fetch(kSetupName, description.setupSize, setup) != Fetch::Ok)
        return 0;
    std::string digest;
    int64_t size = -1;
    if (!platform::sha256OfFile(setup.path(), digest, size) || size != description.setupSize
        || digest != description.setupSha256) {
        m_ui.log(messageText(updaterText::SetupDamaged) + "\r\n");
        return 0; // the file goes with `setup`
    }
    if (::chmod(setup.path().c_str(), 0700) != 0) {
        m_ui.log(messageText(updaterText::SetupNotStarted) + "\r\n");
        return 0;
    }
    // From here the file belongs to the setup program; the next run removes it.
    const std::string path = setup.release();
    if (!m_launchers.startSetup(path)) {
        ::unlink(path.c_str());
        m_ui.log(messageText(updaterText::SetupNotStarted) + "\r\n");
        return 0;
    }
    m_ui.setupStarted();
    // The setup program gets a moment to open its window before the updater goes on: the run's
    // end closes the updater, and a major-version offer brings its window back. Going on at once,
    // the update would vanish with nothing in its place for a while, or the offer would come up
    // while the setup is still opening, and the setup's window would then cover the question.
    platform::sleepMs(kSetupStartWaitMilliseconds);
    return 1;
}

void UpdateRun::offerMajorVersion(const UpdateDescription& description)
{
    if (description.newMajorVersion <= 2 || description.newMajorWeb.empty())
        return;
    // The address comes from the server: only a web page is ever opened, never a file or program.
    if (!startsWith(description.newMajorWeb, "https://"))
        return;
    std::string text = messageText(updaterText::MajorVersionOffer);
    if (const size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(description.newMajorVersion));
    if (m_ui.askYesNo(text))
        m_launchers.openWebAddress(description.newMajorWeb);
}

void UpdateRun::removeLeftovers()
{
    // Downloads of earlier runs: setup programs started then, or files of a run that was killed.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(m_config.downloadFolder, ec)) {
        const std::string name = entry.path().filename().string();
        if (startsWith(name, "download-") && entry.is_regular_file(ec) && !entry.is_symlink(ec))
            std::filesystem::remove(entry.path(), ec);
    }
}

} // namespace kelvra
