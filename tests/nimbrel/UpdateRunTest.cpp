// Whole update runs against a loopback server publishing a release signed with the test's key:
// what the user is told and asked, what is downloaded and started, and whether the check is
// recorded as done.

#include "tests/nimbrel/UpdaterFixture.h"

#include "nimbrel/UpdaterTexts.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::string message(int n) { return "message " + messageText(n); }
std::string question(int n) { return "ask " + messageText(n); }

TEST_F(UpdaterTest, ARunWithNoNewerReleaseIsUpToDateAndRecordsTheCheck)
{
    for (int version : { 5, 4, -1 }) {
        SCOPED_TRACE(version);
        std::filesystem::remove(config.settingsPath);
        ui = RecordingUi();
        publish(release(version));
        EXPECT_EQ(run(), UpdateRun::Completed);
        EXPECT_NE(ui.logText.find(messageText(updaterText::UpToDate)), std::string::npos) << ui.logText;
        EXPECT_TRUE(ui.events.empty()) << "nothing asked, nothing shown";
        EXPECT_TRUE(dateRecorded());
        EXPECT_FALSE(wasRequested("kvr-update.exe"));
        EXPECT_EQ(filesLeft(), 0) << "the description and its signature are not kept";
    }
}

TEST_F(UpdaterTest, ANewerReleaseAcceptedIsDownloadedCheckedAndStarted)
{
    const std::string program = setupProgram();
    publish(release(6, setupSection(program)));
    serve("kvr-update.exe", program);
    ui.answers = { true };
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_EQ(ui.events, (std::vector<std::string> { question(updaterText::UpgradeQuestion) }));
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].rfind(config.downloadFolder, 0), 0u) << started[0];
    EXPECT_EQ(startedBytes, program);
    EXPECT_EQ(startedMode, std::filesystem::perms::owner_all) << "executable by its owner only";
    EXPECT_GT(ui.lastDone, int64_t(program.size())) << "the progress counts the whole run's downloads";
    EXPECT_EQ(ui.lastTotal, ui.lastDone);
    EXPECT_TRUE(dateRecorded());

    // The next run clears what the last one left for the setup program.
    ui = RecordingUi();
    publish(release(5));
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_EQ(filesLeft(), 0);
}

TEST_F(UpdaterTest, ANewerReleaseDeclinedDownloadsNothingAndRecordsTheCheck)
{
    publish(release(6, setupSection(setupProgram())));
    serve("kvr-update.exe", setupProgram());
    ui.answers = { false };
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_FALSE(wasRequested("kvr-update.exe"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(dateRecorded());
}

TEST_F(UpdaterTest, ASetupThatIsNotThePublishedOneIsNeverStarted)
{
    const std::string program = setupProgram();
    std::string tampered = program;
    tampered[100] ^= 1;
    HttpReply truncated { 200, program.substr(0, program.size() - 10), false };
    HttpReply longer { 200, program + "more", false };
    const struct {
        const char* what;
        std::string description;
        HttpReply setup;
        std::string shown;
    } cases[] = {
        { "one byte changed", release(6, setupSection(program)), HttpReply { 200, tampered }, message(updaterText::SetupDamaged) },
        { "cut short", release(6, setupSection(program)), truncated, message(updaterText::SetupDamaged) },
        { "longer than published", release(6, setupSection(program)), longer, message(updaterText::ServerUnreachableBox) },
        { "server error", release(6, setupSection(program)), HttpReply { 500, "" }, message(updaterText::ServerUnreachableBox) },
        { "no size or checksum published", release(6), HttpReply { 200, program }, message(updaterText::NoSetupChecksum) },
        { "a checksum that is not hex", release(6, "[Setup]\nsize=3060\nsha256=xyz\n"), HttpReply { 200, program },
            message(updaterText::NoSetupChecksum) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config.settingsPath);
        ui = RecordingUi();
        ui.answers = { true };
        publish(c.description);
        serve("kvr-update.exe", c.setup);
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_TRUE(started.empty());
        ASSERT_EQ(ui.events.size(), 2u);
        EXPECT_EQ(ui.events[1], c.shown);
        EXPECT_EQ(filesLeft(), 0) << "nothing of the download stays";
        EXPECT_FALSE(dateRecorded()) << "the program starts the updater again next time";
    }
}

TEST_F(UpdaterTest, OnlyADescriptionSignedByTheReleaseKeyIsRead)
{
    std::string otherPublic;
    std::string otherSecret;
    ASSERT_TRUE(platform::makeSigningKeyPair(otherPublic, otherSecret));
    const std::string good = release(6, setupSection(setupProgram()));
    std::string flipped = platform::signDetached(good, secretKey);
    flipped[0] ^= 1;
    const struct {
        const char* what;
        std::string served;
        std::string signature; // "-": none on the server
        std::string key;       // the key built in
    } cases[] = {
        { "signed by another key", good, platform::signDetached(good, otherSecret), publicKey },
        { "changed after signing", release(7, setupSection(setupProgram())), platform::signDetached(good, secretKey), publicKey },
        { "damaged signature", good, flipped, publicKey },
        { "signature cut short", good, platform::signDetached(good, secretKey).substr(0, 63), publicKey },
        { "no signature on the server", good, "-", publicKey },
        { "no release key built in", good, platform::signDetached(good, secretKey), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config.settingsPath);
        ui = RecordingUi();
        ui.answers = { true, true };
        config.publicKey = c.key;
        serve("update.ini", c.served);
        if (c.signature == "-")
            unpublish("update.ini.sig");
        else
            serve("update.ini.sig", c.signature);
        serve("kvr-update.exe", setupProgram());
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_EQ(ui.events, (std::vector<std::string> { message(updaterText::NotSigned) })) << "no upgrade offered";
        EXPECT_FALSE(wasRequested("kvr-update.exe"));
        EXPECT_FALSE(dateRecorded());
    }
}

TEST_F(UpdaterTest, MissingVersionsFailTheRunWithTheirMessages)
{
    const struct {
        const char* what;
        std::string description;
        std::string installed; // "" : no version.ini
        int shown;
    } cases[] = {
        { "server's version missing", "[Info]\nversion=6\n", "[Info]\nversion_e=5\n", updaterText::ServerIniError },
        { "server's version empty", "[Info]\nversion_e=\n", "[Info]\nversion_e=5\n", updaterText::ServerIniError },
        { "no version.ini", release(6), "", updaterText::VersionIniError },
        { "version.ini without version_e", release(6), "[Info]\n", updaterText::VersionIniError },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui = RecordingUi();
        publish(c.description);
        std::filesystem::remove(config.versionIniPath);
        if (!c.installed.empty())
            writeFile(config.versionIniPath, c.installed);
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_EQ(ui.events, (std::vector<std::string> { message(c.shown) }));
        EXPECT_FALSE(dateRecorded());
    }
}

TEST_F(UpdaterTest, AnUnreachableServerIsLoggedAndShownAndNotRecorded)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
    } cases[] = {
        { "no release published", [] {} },
        { "server error", [this] { serve("update.ini", HttpReply { 500, "" }); } },
        { "description too large", [this] { publish(release(5, std::string(70 * 1024, ';'))); } },
        { "nobody listening", [this] { server.reset(); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui = RecordingUi();
        c.arrange();
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_EQ(ui.events, (std::vector<std::string> { message(updaterText::ServerUnreachableBox) }));
        EXPECT_NE(ui.logText.find("\r\n" + messageText(updaterText::ServerUnreachableLog) + "\r\n"), std::string::npos);
        EXPECT_FALSE(dateRecorded());
        EXPECT_EQ(filesLeft(), 0);
    }
}

TEST_F(UpdaterTest, APlainHttpServerIsRefusedOutsideTests)
{
    publish(release(5));
    config.allowLoopbackHttp = false;
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_TRUE(requested.empty()) << "no request left the updater";
    EXPECT_EQ(ui.events, (std::vector<std::string> { message(updaterText::ServerUnreachableBox) }));
}

TEST_F(UpdaterTest, TheMajorVersionOfferOpensOnlyAnHttpsPage)
{
    const struct {
        const char* what;
        std::string purchase;
        bool asked;
    } cases[] = {
        { "version 3 with a page", "new_major_version=3\nnew_major_version_web=https://kelvra.example/v3\n", true },
        { "version 2", "new_major_version=2\nnew_major_version_web=https://kelvra.example/v2\n", false },
        { "no page", "new_major_version=3\n", false },
        { "a file instead of a page", "new_major_version=3\nnew_major_version_web=file:///bin/sh\n", false },
        { "a plain http page", "new_major_version=3\nnew_major_version_web=http://kelvra.example/v3\n", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui = RecordingUi();
        ui.answers = { true };
        opened.clear();
        publish(release(5, "[PurchaseInfo]\n" + c.purchase));
        EXPECT_EQ(run(), UpdateRun::Completed);
        if (c.asked) {
            std::string text = messageText(updaterText::MajorVersionOffer);
            text.replace(text.find("%d"), 2, "3");
            EXPECT_EQ(ui.events, (std::vector<std::string> { "ask " + text }));
            EXPECT_EQ(opened, (std::vector<std::string> { "https://kelvra.example/v3" }));
        } else {
            EXPECT_TRUE(ui.events.empty());
            EXPECT_TRUE(opened.empty());
        }
    }
}

TEST_F(UpdaterTest, StopDuringTheSetupDownloadLeavesNoFileAndNoRecord)
{
    const std::string program(400 * 1024, 'p');
    publish(release(6, setupSection(program)));
    serve("kvr-update.exe", program);
    ui.answers = { true };
    UpdateRun update(config, ui, launchers);
    ui.onProgress = [&](int64_t done) {
        if (done > 1000 && wasRequested("kvr-update.exe"))
            update.cancel();
    };
    EXPECT_EQ(update.run(today), UpdateRun::Failed);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(filesLeft(), 0);
    EXPECT_FALSE(dateRecorded());
}

TEST_F(UpdaterTest, RunningAsRootInstallsNothing)
{
    publish(release(6, setupSection(setupProgram())));
    serve("kvr-update.exe", setupProgram());
    ui.answers = { true };
    launchers.runsAsRoot = [] { return true; };
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_FALSE(wasRequested("kvr-update.exe"));
    EXPECT_EQ(ui.events.back(), message(updaterText::RunningAsRoot));
}

TEST_F(UpdaterTest, TheProgramsConfigurationDownloadsIntoAPrivateCacheFolder)
{
    UpdaterConfig own;
    ASSERT_TRUE(updaterConfig(own));
    const std::string folder = Sandbox::current()->path("home/.cache/kelvra/nimbrel/");
    EXPECT_EQ(own.downloadFolder, folder);
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_FALSE(own.allowLoopbackHttp);
    EXPECT_EQ(own.serverAddress, kDefaultUpdateServer);
    EXPECT_EQ(buildUpdateUrl(own, "update.ini"), std::string(kDefaultUpdateServer) + "/update/kelvra/usa/kvr/version1/update.ini");

    // A folder opened up by someone is closed again before anything lands in it.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_TRUE(updaterConfig(own));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
}

} // namespace
