// Whole update runs against a loopback server publishing a release signed with the test's key:
// what the user is told and asked, what is downloaded and started, and whether the check is
// recorded as done.

#include "tests/nimbrel/UpdaterFixture.h"

#include "nimbrel/UpdaterTexts.h"
#include "platform/Clock.h"
#include "tests/support/LocalTlsServer.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// These two helpers spell an entry exactly as RecordingUi stores it in events. A test can thus
// compare the whole list at once, which checks the texts, their order and that nothing else was
// shown.
std::string message(int n) { return "message " + messageText(n); }
std::string question(int n) { return "ask " + messageText(n); }
// The log line of a failed download.
std::string failedLine(const std::string& name, platform::DownloadResult cause)
{
    // The text needs two "%s" places. With one missing, find returns npos and replace throws
    // std::out_of_range, which fails the test.
    std::string text = messageText(updaterText::DownloadFailed);
    text.replace(text.find("%s"), 2, name);
    // The search starts from the front again and finds the second place because the first is
    // already filled. This holds as long as the name itself contains no "%s".
    text.replace(text.find("%s"), 2, platform::downloadResultText(cause));
    // The line end is part of the match, so a log with more text after the cause does not pass.
    return text + "\r\n";
}
bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The fixture installs version_e=5, so the loop covers an equal version, an older one and a
// negative one. The -1 counts as a version that was read: the run completes instead of failing as
// it does when the server's version is missing.
TEST_F(UpdaterTest, ARunWithNoNewerReleaseIsUpToDateAndRecordsTheCheck)
{
    for (int version : { 5, 4, -1 }) {
        SCOPED_TRACE(version);
        // A completed pass writes last_day into this file. Left in place, it would make
        // dateRecorded() true for the next pass whatever that run did.
        std::filesystem::remove(config.settingsPath);
        ui = RecordingUi();
        publish(release(version));
        EXPECT_EQ(run(), UpdateRun::Completed);
        EXPECT_NE(ui.logText.find(messageText(updaterText::UpToDate)), std::string::npos) << ui.logText;
        EXPECT_TRUE(ui.events.empty()) << "nothing asked, nothing shown";
        // Comparing the whole list also shows that the run stayed once and not several times.
        EXPECT_EQ(ui.stays, (std::vector<int> { 3000 })) << "the log stays in view";
        EXPECT_TRUE(dateRecorded());
        // The list of requested paths is not cleared between passes, so this check covers the
        // earlier versions too.
        EXPECT_FALSE(wasRequested("kvr-update.exe"));
        EXPECT_EQ(filesLeft(), 0) << "the description and its signature are not kept";
    }
}

// Follows an accepted upgrade to the launcher, then uses a second run to see the download folder
// cleared. The started program stays on disk after the first run, because the setup still needs
// it.
TEST_F(UpdaterTest, ANewerReleaseAcceptedIsDownloadedCheckedAndStarted)
{
    const std::string program = setupProgram();
    publish(release(6, setupSection(program)));
    serve("kvr-update.exe", program);
    // One answer is enough: the description has no [PurchaseInfo], so the upgrade question is the
    // single one expected.
    ui.answers = { true };
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_EQ(ui.events, (std::vector<std::string> { question(updaterText::UpgradeQuestion) }));
    ASSERT_EQ(started.size(), 1u);
    // rfind with position 0 can match at the very start or not at all, so this asks whether the
    // path begins with the download folder.
    EXPECT_EQ(started[0].rfind(config.downloadFolder, 0), 0u) << started[0];
    // The launcher read these bytes while it was being called, so they show that the file was
    // complete at the moment of starting.
    EXPECT_EQ(startedBytes, program);
    EXPECT_EQ(startedMode, std::filesystem::perms::owner_all) << "executable by its owner only";
    // The setup program has 3026 bytes (26 of script and 3000 of padding). The description and its
    // signature are counted as well, so the last figure must be above that.
    EXPECT_GT(ui.lastDone, int64_t(program.size())) << "the progress counts the whole run's downloads";
    EXPECT_EQ(ui.lastTotal, ui.lastDone);
    EXPECT_TRUE(dateRecorded());

    // The next run clears what the last one left for the setup program.
    ui = RecordingUi();
    // The fake launcher installs nothing, so version.ini still says 5 and this release is up to
    // date. No new setup file arrives, and an empty folder afterwards means the old one was
    // removed.
    publish(release(5));
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_EQ(filesLeft(), 0);
}

// A No is a finished check, so the date is recorded. Stopping the run under the same question is
// not, which AStopCountsOnlyBeforeTheCheckHasCompleted covers.
TEST_F(UpdaterTest, ANewerReleaseDeclinedDownloadsNothingAndRecordsTheCheck)
{
    publish(release(6, setupSection(setupProgram())));
    serve("kvr-update.exe", setupProgram());
    ui.answers = { false };
    EXPECT_EQ(run(), UpdateRun::Completed);
    EXPECT_FALSE(wasRequested("kvr-update.exe"));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(ui.stays.empty()) << "only up to date stays";
    EXPECT_TRUE(dateRecorded());
}

TEST_F(UpdaterTest, ASetupThatIsNotThePublishedOneIsNeverStarted)
{
    const std::string program = setupProgram();
    std::string tampered = program;
    // Index 100 lies in the padding, where the change turns an 'x' into a 'y'. The length stays at
    // 3026, so the checksum alone can tell the two programs apart.
    tampered[100] ^= 1;
    // A reply with status 200 and 3016 of the 3026 published bytes. The transfer counts as done,
    // and the comparison with the published values has to catch it.
    HttpReply truncated { 200, program.substr(0, program.size() - 10), false };
    // At 3030 bytes this one passes the published size, so the download itself is ended as
    // TooLarge and no checksum is compared.
    HttpReply longer { 200, program + "more", false };
    // The rows fail at different points: at the download, at the comparison with the published
    // size and checksum, or because the description gives no usable values to compare with. The
    // logged text tells which of them stopped the run.
    const struct {
        const char* what;
        std::string description;
        HttpReply setup;
        std::string logged;
    } cases[] = {
        { "one byte changed", release(6, setupSection(program)), HttpReply { 200, tampered }, messageText(updaterText::SetupDamaged) },
        { "cut short", release(6, setupSection(program)), truncated, messageText(updaterText::SetupDamaged) },
        { "longer than published", release(6, setupSection(program)), longer,
            failedLine("kvr-update.exe", platform::DownloadResult::TooLarge) },
        { "server error", release(6, setupSection(program)), HttpReply { 500, "" },
            failedLine("kvr-update.exe", platform::DownloadResult::HttpError) },
        { "no size or checksum published", release(6), HttpReply { 200, program }, messageText(updaterText::NoSetupChecksum) },
        { "a checksum that is not hex", release(6, "[Setup]\nsize=3060\nsha256=xyz\n"), HttpReply { 200, program },
            messageText(updaterText::NoSetupChecksum) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(config.settingsPath);
        ui = RecordingUi();
        // The user accepts in each row, so a setup that is not started was refused by the run and
        // not by the answer.
        ui.answers = { true };
        // The description is signed afresh with the right key, so the signature check passes and
        // the failure comes from the setup part.
        publish(c.description);
        serve("kvr-update.exe", c.setup);
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_TRUE(started.empty());
        EXPECT_EQ(ui.events, (std::vector<std::string> { question(updaterText::UpgradeQuestion) })) << "no box";
        EXPECT_TRUE(contains(ui.logText, c.logged)) << ui.logText;
        EXPECT_EQ(filesLeft(), 0) << "nothing of the download stays";
        EXPECT_FALSE(dateRecorded()) << "the program starts the updater again next time";
    }
}

// The signature is checked before anything in the description is used. Even a newer version with a
// complete [Setup] section must lead to no question and no setup download.
TEST_F(UpdaterTest, OnlyADescriptionSignedByTheReleaseKeyIsRead)
{
    std::string otherPublic;
    std::string otherSecret;
    // A second valid key pair. Its signatures are well formed, so the first row fails on whose key
    // it is and not on the signature's shape.
    ASSERT_TRUE(platform::makeSigningKeyPair(otherPublic, otherSecret));
    const std::string good = release(6, setupSection(setupProgram()));
    std::string flipped = platform::signDetached(good, secretKey);
    // One bit changes and the length stays, so the signature has to be refused by the verification
    // and not by a length check.
    flipped[0] ^= 1;
    // Each row names its own key, so the empty key of the last row cannot leak into another one if
    // rows are added or moved.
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
        // Yes is queued for two questions, so a run that wrongly went on would get as far as it
        // could and fail the checks below.
        ui.answers = { true, true };
        config.publicKey = c.key;
        // The files are set one by one because publish() would sign the description and so repair
        // the very mismatch the row needs.
        serve("update.ini", c.served);
        // Earlier rows have left a signature on the server. Serving nothing new is not enough for
        // this row; the old one has to be taken away.
        if (c.signature == "-")
            unpublish("update.ini.sig");
        else
            serve("update.ini.sig", c.signature);
        serve("kvr-update.exe", setupProgram());
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_TRUE(ui.events.empty()) << "no upgrade offered, no box";
        EXPECT_TRUE(contains(ui.logText, messageText(updaterText::NotSigned) + "\r\n")) << ui.logText;
        EXPECT_FALSE(wasRequested("kvr-update.exe"));
        EXPECT_FALSE(dateRecorded());
    }
}

// A version that cannot be read ends the run with a box, whereas a bad signature or a damaged
// setup is just logged. The first two rows break the server's side with a good version.ini, the
// last two break the installed side with a good release.
TEST_F(UpdaterTest, MissingVersionsFailTheRunWithTheirMessages)
{
    // The first row does have a "version" key. It must not be taken for version_e, which is the
    // key that counts.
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
        // The file from SetUp or from the row before is removed first, so the row without a
        // version.ini really has none.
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
    // The address in the configuration still names the port that was just closed, so the
    // connection is refused at once and no time-out has to pass.
    server.reset(); // nobody listening
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_EQ(ui.events, (std::vector<std::string> { message(updaterText::ServerUnreachableBox) }));
    // The leading line end requires the message to start a line of its own, below something logged
    // earlier.
    EXPECT_TRUE(contains(ui.logText, "\r\n" + messageText(updaterText::ServerUnreachableLog) + "\r\n"));
    EXPECT_FALSE(dateRecorded()) << "the next exit tries again";
    EXPECT_EQ(filesLeft(), 0);
}

// In contrast to an unreachable server, these failures open no box. The log has to name the file
// and the particular cause, and must not call the server unreachable.
TEST_F(UpdaterTest, AnyOtherFailedDownloadIsOnlyLoggedWithItsCause)
{
    using platform::DownloadResult;
    // 10 bytes a second: the whole description would take 20 s.
    HttpReply trickle(200, release(5, "[Pad]\nx=" + std::string(180, 'x') + "\n"));
    // One byte every 100 ms makes the 10 bytes a second.
    trickle.trickleMs = 100;
    trickle.trickleBytes = 1;
    HttpReply toFile(302);
    // A local file that exists on the platform. A client that followed the redirect would read it
    // with success, so the failure has to come from refusing the redirect.
    toFile.location = "file:///etc/passwd";
    const struct {
        const char* what;
        // Called after the loop has put everything back, so a row sets up just what differs. The
        // first row does nothing and gets the server's 404.
        std::function<void()> arrange;
        std::string logged;
    } cases[] = {
        { "no release published", [] {}, failedLine("update.ini", DownloadResult::HttpError) },
        { "server error", [&] { serve("update.ini", HttpReply { 500, "" }); }, failedLine("update.ini", DownloadResult::HttpError) },
        { "description too large", [&] { publish(release(5, std::string(70 * 1024, ';'))); },
            failedLine("update.ini", DownloadResult::TooLarge) },
        { "a few bytes at a time", [&] { serve("update.ini", trickle); }, failedLine("update.ini", DownloadResult::Stalled) },
        { "redirected to a file", [&] { serve("update.ini", toFile); }, failedLine("update.ini", DownloadResult::RedirectRefused) },
        { "plain http outside tests", [&] { publish(release(5)); config.allowLoopbackHttp = false; },
            failedLine("update.ini", DownloadResult::NotAWebAddress) },
    };
    // A limit the trickle (10 bytes a second) stays under, well inside the total time-out.
    config.lowSpeedBytes = 100;
    // At 10 bytes a second the trickle is below 100 from the start, so about one second is enough
    // to end it as Stalled.
    config.lowSpeedSeconds = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui = RecordingUi();
        // Puts back what a row may have changed: files from the row before, and the plain http
        // permission that the last row turns off.
        unpublish("update.ini");
        unpublish("update.ini.sig");
        config.allowLoopbackHttp = true;
        c.arrange();
        EXPECT_EQ(run(), UpdateRun::Failed);
        EXPECT_TRUE(ui.events.empty()) << "no box";
        EXPECT_TRUE(contains(ui.logText, c.logged)) << ui.logText;
        EXPECT_FALSE(contains(ui.logText, messageText(updaterText::ServerUnreachableLog))) << "the cause, not unreachable";
        EXPECT_FALSE(dateRecorded());
        EXPECT_EQ(filesLeft(), 0);
    }
}

// Three runs against a second server that speaks TLS: with an unknown certificate, with that
// certificate named as trusted, and with a redirect to the fixture's plain http server.
TEST_F(UpdaterTest, AnHttpsServerIsTrustedOnlyByItsCertificateAndNeverSendsUsToHttp)
{
    test::LocalTlsServer tls;
    if (!tls.ok())
        GTEST_SKIP() << "the openssl program is not installed";
    const std::string description = release(5);
    tls.serve(std::string(kRelease) + "update.ini", 200, description);
    // The description is properly signed from the start, so the first run can fail on nothing but
    // the certificate.
    tls.serve(std::string(kRelease) + "update.ini.sig", 200, platform::signDetached(description, secretKey));
    config.serverAddress = tls.url("");
    // With this off, plain http is refused even on the loopback address, as it is for the real
    // program.
    config.allowLoopbackHttp = false;

    // The system's trust store does not know the test's certificate.
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(contains(ui.logText, failedLine("update.ini", platform::DownloadResult::CertificateRefused))) << ui.logText;
    EXPECT_FALSE(dateRecorded());

    ui = RecordingUi();
    config.caFile = tls.certificate();
    EXPECT_EQ(run(), UpdateRun::Completed) << ui.logText;
    // The run that succeeded recorded its date. Without this the last check would see that date
    // and not what the redirected run did.
    std::filesystem::remove(config.settingsPath);

    ui = RecordingUi();
    tls.serve(std::string(kRelease) + "update.ini", 302, "", "Location: " + server->url(std::string(kRelease) + "update.ini") + "\r\n");
    // The redirect's target offers a complete, correctly signed release. Had the run followed it,
    // it would have completed.
    publish(release(5));
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_TRUE(contains(ui.logText, failedLine("update.ini", platform::DownloadResult::RedirectRefused))) << ui.logText;
    // Paths are noted by the plain server alone, so this stays false although the TLS server was
    // asked for the same name.
    EXPECT_FALSE(wasRequested("update.ini")) << "nothing reached the plain http server";
    EXPECT_FALSE(dateRecorded());
}

TEST_F(UpdaterTest, WithoutAServerNothingIsFetchedOrRecorded)
{
    publish(release(5));
    // The server is up and has a release; just the address is gone. A run that fell back on
    // another source for it would be seen in the requests.
    config.serverAddress.clear();
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_FALSE(wasRequested("update.ini"));
    EXPECT_TRUE(ui.events.empty());
    EXPECT_TRUE(contains(ui.logText, messageText(updaterText::NoServer))) << ui.logText;
    EXPECT_FALSE(dateRecorded());
}

// Release 5 equals the installed version, so no upgrade question comes first and the offer is the
// one thing that can be asked. A missing or refused page drops the offer without failing the run.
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
        // The answer is Yes in all rows, so an offer made by mistake would also open its page and
        // show up in opened.
        ui.answers = { true };
        // A new RecordingUi does not reset this list, which belongs to the fixture. The page
        // opened in the first row would fail the others.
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

TEST_F(UpdaterTest, TheRunWaitsASecondAfterStartingTheSetupBeforeItGoesOn)
{
    // The fake clock: the wait moves it on instead of taking a real second.
    const std::string program = setupProgram();
    const std::string offer = "[PurchaseInfo]\nnew_major_version=3\nnew_major_version_web=https://kelvra.example/v3\n";
    publish(release(6, setupSection(program) + offer));
    serve("kvr-update.exe", program);
    // A copy of the fixture's launcher, taken before the loop replaces it. The replacement calls
    // this copy; calling launchers.startSetup there would call itself without end.
    const auto start = launchers.startSetup;
    // In the first row the question comes at 1000, the setup starts and the window hides at 1000,
    // the wait of 1000 ms moves the clock to 2000, and the offer comes then. In the second row
    // nothing moves the clock.
    const struct {
        const char* what;
        bool setupStarts;
        std::vector<uint64_t> asked; // when the upgrade question and the offer came
        uint64_t hiddenAt;           // 0: the window never stepped aside
        uint64_t endedAt;
    } cases[] = {
        { "started: hidden, then the wait, then the offer", true, { 1000, 2000 }, 1000, 2000 },
        { "not started: no wait and no offer", false, { 1000 }, 0, 1000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each pass, because the one before may have left the clock at 2000. Starting above
        // 0 also keeps 0 free to mean that the window was not hidden.
        platform::setFakeMonotonicMs(1000);
        ui = RecordingUi();
        // Yes to the upgrade, then No to the offer, so no page is opened.
        ui.answers = { true, false };
        std::vector<uint64_t> asked;
        uint64_t hiddenAt = 0;
        ui.onAsk = [&] { asked.push_back(platform::monotonicMs()); };
        ui.onSetupStarted = [&] { hiddenAt = platform::monotonicMs(); };
        // In the second row start() is not called at all, so the launcher reports failure and
        // leaves no trace in started.
        launchers.startSetup = [&](const std::string& path) { return c.setupStarts && start(path); };
        run();
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(hiddenAt, c.hiddenAt);
        EXPECT_EQ(platform::monotonicMs(), c.endedAt);
    }
}

TEST_F(UpdaterTest, StopDuringTheSetupDownloadLeavesNoFileAndNoRecord)
{
    const std::string program(400 * 1024, 'p');
    publish(release(6, setupSection(program)));
    serve("kvr-update.exe", program);
    ui.answers = { true };
    // Built here and not by run(), because the callback needs the object to cancel it.
    UpdateRun update(config, ui, launchers);
    ui.onProgress = [&](int64_t done) {
        // The count covers the whole run, so 1000 bytes alone could be reached by another file.
        // The request for the setup program makes sure that its download is the one being stopped.
        // Later reports may call cancel() again.
        if (done > 1000 && wasRequested("kvr-update.exe"))
            update.cancel();
    };
    EXPECT_EQ(update.run(today), UpdateRun::Failed);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(filesLeft(), 0);
    EXPECT_FALSE(dateRecorded());
}

// The same call has two outcomes. Before the check has completed it makes the run fail and leaves
// no date; afterwards it changes neither the state nor the record.
TEST_F(UpdaterTest, AStopCountsOnlyBeforeTheCheckHasCompleted)
{
    // Stopped under the upgrade question: not a decline, so not a completed check.
    publish(release(6, setupSection(setupProgram())));
    {
        UpdateRun update(config, ui, launchers);
        // No answer is queued, so the question returns No right after the stop. The run must look
        // at the stop first, or it would record a declined upgrade.
        ui.onAsk = [&] { update.cancel(); };
        EXPECT_EQ(update.run(today), UpdateRun::Failed);
    }
    EXPECT_FALSE(dateRecorded());

    // Closed while "up to date" stays in view: the check had completed.
    ui = RecordingUi();
    publish(release(5));
    UpdateRun update(config, ui, launchers);
    ui.onStay = [&] {
        EXPECT_EQ(update.state(), UpdateRun::Completed) << "Stop closes without a question now";
        // The state is already Completed when the stay begins, so this cancel ends the waiting at
        // most.
        update.cancel();
    };
    EXPECT_EQ(update.run(today), UpdateRun::Completed);
    EXPECT_TRUE(dateRecorded());
}

// The refusal comes after the user's Yes and before the download: the question is in the events,
// the setup program is not among the requests, and the reason is in the log.
TEST_F(UpdaterTest, RunningAsRootInstallsNothing)
{
    publish(release(6, setupSection(setupProgram())));
    serve("kvr-update.exe", setupProgram());
    ui.answers = { true };
    launchers.runsAsRoot = [] { return true; };
    EXPECT_EQ(run(), UpdateRun::Failed);
    EXPECT_FALSE(wasRequested("kvr-update.exe"));
    EXPECT_EQ(ui.events, (std::vector<std::string> { question(updaterText::UpgradeQuestion) }));
    EXPECT_TRUE(contains(ui.logText, messageText(updaterText::RunningAsRoot))) << ui.logText;
}

TEST_F(UpdaterTest, TheProgramsConfigurationDownloadsIntoAPrivateCacheFolder)
{
    // Filled by the program's own updaterConfig(), not by the fixture, so these are the values a
    // real run would use inside the sandbox's home folder.
    UpdaterConfig own;
    ASSERT_TRUE(updaterConfig(own));
    const std::string folder = Sandbox::current()->path("home/.cache/kelvra/nimbrel/");
    EXPECT_EQ(own.downloadFolder, folder);
    // The mask leaves the permission bits for owner, group and others. Equality with owner_all
    // means that the last two have none.
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
    EXPECT_FALSE(own.allowLoopbackHttp);
    EXPECT_EQ(own.serverAddress, "") << "no server is built in";
    writeFile(own.settingsPath, "[Server]\naddress=https://updates.example.org/\n");
    // The address is read when the configuration is built, so it has to be built again after the
    // settings file was written. The address ends in a slash, and the expected result shows that
    // joining does not double it.
    ASSERT_TRUE(updaterConfig(own));
    EXPECT_EQ(buildUpdateUrl(own, "update.ini"), "https://updates.example.org/update/kelvra/usa/kvr/version1/update.ini");

    // A folder opened up by someone is closed again before anything lands in it.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    ASSERT_TRUE(updaterConfig(own));
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);
}

} // namespace
