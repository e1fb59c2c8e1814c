/*
 * Drives whole update runs in the test's process, with queued answers in place of a person. SetUp
 * makes the keys, starts the server and fills config and launchers; a test then publishes files,
 * queues answers and calls run(). What happened is read back from ui, started, opened, the
 * settings file and the download folder. The server's handler and the helpers share files and
 * requested, so both sides take m_mutex.
 */
#pragma once
// What the updater's tests share: a release key of the test's own, a loopback server that
// publishes a release (update.ini, its signature, the setup program) under the release path, an
// installed version.ini, and a recording stand-in for the updater's boxes and for the programs it
// starts.

#include "core/IniFile.h"
#include "core/UpdaterSettings.h"
#include "nimbrel/UpdateRun.h"
#include "platform/Signing.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace kelvra::test {

// Every box and question in order ("message <text>", "ask <text>"), and the log as one text.
class RecordingUi : public UpdaterUi {
public:
    void log(const std::string& text) override { logText += text; }
    void message(const std::string& text) override { events.push_back("message " + text); }
    bool askYesNo(const std::string& text) override
    {
        events.push_back("ask " + text);
        // The hook runs before the queue is read, so it can still add an answer or stop the run.
        if (onAsk)
            onAsk();
        // With no answer queued the reply is No, so an unexpected question does not lead to an
        // installation.
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void progress(int64_t done, int64_t total) override
    {
        lastDone = done;
        lastTotal = total;
        if (onProgress)
            onProgress(done);
    }

    void stay(int milliseconds) override
    {
        stays.push_back(milliseconds);
        if (onStay)
            onStay();
    }

    void setupStarted() override
    {
        if (onSetupStarted)
            onSetupStarted();
    }

    std::string logText;
    std::vector<std::string> events;
    std::vector<int> stays;
    std::deque<bool> answers;
    // Stays at -1 until progress is reported, which tells no report from a report of 0 bytes.
    int64_t lastDone { -1 };
    int64_t lastTotal { -1 };
    // The hooks may stay empty. A set hook runs inside the call that triggers it, so the run waits
    // until it returns.
    std::function<void(int64_t)> onProgress;
    std::function<void()> onStay;
    std::function<void()> onAsk;
    std::function<void()> onSetupStarted;
};

class UpdaterTest : public testing::Test {
protected:
    static constexpr const char* kRelease = "/update/kelvra/usa/kvr/version1/";

    void SetUp() override
    {
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        ASSERT_TRUE(platform::makeSigningKeyPair(publicKey, secretKey));
        // The path is noted before the look-up, so a file that gets a 404 counts as requested too.
        // The reply is copied under the lock, and a test may replace the file while the old one is
        // being sent.
        server = std::make_unique<LocalHttpServer>([this](const std::string& path) {
            std::lock_guard<std::mutex> lock(m_mutex);
            requested.push_back(path);
            auto it = files.find(path);
            return it == files.end() ? HttpReply { 404, "" } : it->second;
        });
        ASSERT_TRUE(server->ok());
        config.serverAddress = server->url("");
        config.publicKey = publicKey;
        config.downloadFolder = Sandbox::current()->path("downloads/");
        std::filesystem::create_directories(config.downloadFolder);
        config.versionIniPath = Sandbox::current()->path("program/version.ini");
        writeFile(config.versionIniPath, "[Info]\nversion_e=5\n");
        getUpdaterIniPath(config.settingsPath);
        config.allowLoopbackHttp = true;
        config.connectTimeoutSeconds = 5;
        config.totalTimeoutSeconds = 20;
        today.year = 2026;
        today.month = 3;
        today.day = 15;
        launchers.startSetup = [this](const std::string& path) {
            started.push_back(path);
            // Mode and bytes are taken during the call, because a later run clears the folder.
            startedMode = std::filesystem::status(path).permissions() & std::filesystem::perms::all;
            startedBytes = readFile(path);
            return true;
        };
        launchers.openWebAddress = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        launchers.runsAsRoot = [] { return false; };
    }

    // The handler uses files, requested and m_mutex. These are declared after server and would be
    // destroyed before it, so the server has to stop here first.
    void TearDown() override { server.reset(); }

    // Publishes a release: update.ini with the version (and the rest), signed with the test's key.
    void publish(const std::string& ini, const std::string& signingKey = {})
    {
        serve("update.ini", ini);
        // Signs the exact bytes served. An empty key means the test's own secretKey, the partner
        // of config.publicKey.
        serve("update.ini.sig", platform::signDetached(ini, signingKey.empty() ? secretKey : signingKey));
    }
    void serve(const std::string& name, HttpReply reply)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        files[std::string(kRelease) + name] = std::move(reply);
    }
    void serve(const std::string& name, const std::string& body) { serve(name, HttpReply { 200, body }); }
    void unpublish(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        files.erase(std::string(kRelease) + name);
    }
    // Compares the full release path and covers all requests since SetUp, as nothing clears the
    // list.
    bool wasRequested(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const std::string& p : requested)
            if (p == std::string(kRelease) + name)
                return true;
        return false;
    }

    // A setup program and the [Setup] section that names it.
    static std::string setupProgram() { return "#!/bin/sh\necho installing\n" + std::string(3000, 'x'); }
    // Size and checksum come from the same bytes, so the section matches as long as that very
    // program is served.
    static std::string setupSection(const std::string& program)
    {
        return "[Setup]\nsize=" + std::to_string(program.size()) + "\nsha256=" + platform::toHex(platform::sha256(program))
            + "\n";
    }
    static std::string release(int version, const std::string& more = {})
    {
        return "[Info]\nversion_e=" + std::to_string(version) + "\n" + more;
    }

    // Makes a new UpdateRun per call, while config, ui and the files on disk carry over from one
    // run to the next.
    int run()
    {
        UpdateRun update(config, ui, launchers);
        return update.run(today);
    }
    bool dateRecorded()
    {
        std::string text;
        // A last_day that is present but empty does not count as a recorded check.
        return readIniString(config.settingsPath, "Info", "last_day", text) && !text.empty();
    }
    int filesLeft() const
    {
        int count = 0;
        // Counts the direct entries of the folder. The iterator throws if the folder is missing,
        // so a run must not remove it.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(config.downloadFolder))
            ++count;
        return count;
    }

    std::string publicKey;
    std::string secretKey;
    std::unique_ptr<LocalHttpServer> server;
    std::map<std::string, HttpReply> files;
    std::vector<std::string> requested;
    UpdaterConfig config;
    UpdaterLaunchers launchers;
    RecordingUi ui;
    Date today;
    std::vector<std::string> started;
    std::filesystem::perms startedMode {};
    std::string startedBytes;
    std::vector<std::string> opened;

private:
    std::mutex m_mutex;
};

} // namespace kelvra::test
