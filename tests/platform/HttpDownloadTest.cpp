/*
 * Runs downloads against small HTTP and TLS servers on the loopback address and checks three
 * things: the result code, the bytes that arrived, and what is left in the target folder. A server
 * answers by request path through a handler given by the test, the limits steer when the client
 * gives up, and a DownloadedFile owns the file on disk until it is destroyed or released. Failures
 * are expected to leave the folder empty, which is why most tests end by counting its entries.
 */
#include "platform/HttpDownload.h"

#include "tests/support/LocalHttpServer.h"
#include "tests/support/LocalTlsServer.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

using namespace kelvra;
using namespace kelvra::platform;

namespace {

using kelvra::test::HttpReply;
using kelvra::test::LocalHttpServer;

class HttpDownloadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A proxy named in the environment must not take the loopback requests elsewhere.
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        m_folder = kelvra::test::Sandbox::current()->path("downloads");
        std::filesystem::create_directories(m_folder);
    }

    // Counts entries of any name, so a partial file left under a temporary name is noticed too.
    int filesInFolder() const
    {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
            ++count;
        return count;
    }

    // Holds no trailing slash; tests add "/" before a name.
    std::string m_folder;
};

// The cast keeps the low eight bits, so the sequence runs 3, 10, 17 and wraps from 255 at index 36
// to 6 at index 37. It repeats after 256 bytes and contains zero bytes, so text handling that
// stops at a zero, or lost and shifted blocks, would show in a comparison.
std::string pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + 3);
    return bytes;
}

TEST_F(HttpDownloadTest, FetchesIntoAPrivateFileThatGoesWithItsOwner)
{
    const std::string body = pattern(70000);
    LocalHttpServer server([&](const std::string& path) {
        return path == "/pic.bin" ? HttpReply { 200, body } : HttpReply { 404, "" };
    });
    ASSERT_TRUE(server.ok());
    // Declared outside the block so the path can still be looked up after both owners are gone.
    std::string path;
    {
        DownloadedFile file;
        ASSERT_EQ(downloadToFile(server.url("/pic.bin"), m_folder, file), DownloadResult::Ok);
        ASSERT_TRUE(file.valid());
        path = file.path();
        // rfind with position 0 tests for a prefix: the file must lie directly under the given
        // folder's path.
        EXPECT_EQ(path.rfind(m_folder + "/", 0), 0u) << path;
        EXPECT_EQ(kelvra::test::readFile(path), body);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The file must be readable and writable by its owner alone, whatever the umask would have
        // allowed.
        EXPECT_EQ(st.st_mode & 0777, 0600u);

        // A second download of the same address gets a file of its own.
        DownloadedFile second;
        ASSERT_EQ(downloadToFile(server.url("/pic.bin"), m_folder, second), DownloadResult::Ok);
        EXPECT_NE(second.path(), path);
    }
    EXPECT_FALSE(kelvra::test::fileExists(path));
    EXPECT_EQ(filesInFolder(), 0);
}

TEST_F(HttpDownloadTest, RefusedDownloadsLeaveNoFile)
{
    // The server's handler reads maxBytes through a reference to this object, so the sizes it
    // serves and the cap given to the client stay in step.
    DownloadLimits limits;
    limits.maxBytes = 4096;
    LocalHttpServer server([&](const std::string& path) {
        // 4097 bytes against a cap of 4096. Here the announced length already tells that the body
        // is too large.
        if (path == "/big-with-length")
            return HttpReply { 200, pattern(limits.maxBytes + 1) };
        // The third argument leaves the length out, so the cap can be noticed only by counting the
        // 16384 bytes as they arrive.
        if (path == "/big-without-length")
            return HttpReply { 200, pattern(size_t(limits.maxBytes) * 4), false };
        if (path == "/exact")
            return HttpReply { 200, pattern(size_t(limits.maxBytes)) };
        if (path == "/to-file")
        {
            // The first address is a proper web address; it is the redirect target that has to be
            // refused, with a result different from that of a file address given directly.
            HttpReply redirect(302);
            redirect.location = "file:///etc/passwd";
            return redirect;
        }
        return HttpReply { 404, "missing" };
    });
    ASSERT_TRUE(server.ok());

    // The address with a line break must be refused as a whole, since it would otherwise carry a
    // header line of its own into the request. Its length of 27 covers the entire literal, line
    // break included.
    const struct {
        std::string url;
        DownloadResult expected;
    } cases[] = {
        { server.url("/big-with-length"), DownloadResult::TooLarge },
        { server.url("/big-without-length"), DownloadResult::TooLarge },
        { server.url("/missing"), DownloadResult::HttpError },
        { server.url("/to-file"), DownloadResult::RedirectRefused },
        { "file:///etc/passwd", DownloadResult::NotAWebAddress },
        { "ftp://127.0.0.1/x", DownloadResult::NotAWebAddress },
        { "/etc/passwd", DownloadResult::NotAWebAddress },
        { std::string("http://127.0.0.1/a\r\nHost: b", 27), DownloadResult::NotAWebAddress },
    };
    for (const auto& c : cases) {
        DownloadedFile file;
        EXPECT_EQ(downloadToFile(c.url, m_folder, file, limits), c.expected) << c.url;
        EXPECT_FALSE(file.valid()) << c.url;
        EXPECT_EQ(filesInFolder(), 0) << c.url;
    }
    // Exactly the cap is still allowed.
    DownloadedFile exact;
    // 4096 bytes with a cap of 4096: the limit is inclusive.
    EXPECT_EQ(downloadToFile(server.url("/exact"), m_folder, exact, limits), DownloadResult::Ok);
}

TEST_F(HttpDownloadTest, AServerThatStallsTimesOut)
{
    LocalHttpServer server([](const std::string&) {
        HttpReply reply(200, std::string(100, 'x')); // announced, never sent
        reply.stall = true;
        return reply;
    });
    ASSERT_TRUE(server.ok());
    DownloadLimits limits;
    // One second keeps the test short. The expected result is the total time-out and not the
    // low-speed one.
    limits.totalTimeoutSeconds = 1;
    DownloadedFile file;
    EXPECT_EQ(downloadToFile(server.url("/slow"), m_folder, file, limits), DownloadResult::TimedOut);
    EXPECT_EQ(filesInFolder(), 0);
}

TEST_F(HttpDownloadTest, ATransferSlowerThanTheLowSpeedLimitEndsAsStalled)
{
    // Two bytes every 100 ms: 20 bytes a second, under a limit of 100 bytes a second, and the
    // whole body would take 30 s, far inside the total time-out.
    const std::string body = pattern(600);
    LocalHttpServer server([&](const std::string& path) {
        HttpReply reply(200, body);
        reply.trickleMs = 100;
        // "/steady" sends the 600 bytes in three pieces of 200, so it is done in well under a
        // second.
        reply.trickleBytes = path == "/trickle" ? 2 : 200;
        return reply;
    });
    ASSERT_TRUE(server.ok());
    DownloadLimits limits;
    limits.totalTimeoutSeconds = 120;
    limits.lowSpeedBytes = 100;
    limits.lowSpeedSeconds = 1;
    DownloadedFile file;
    EXPECT_EQ(downloadToFile(server.url("/trickle"), m_folder, file, limits), DownloadResult::Stalled);
    EXPECT_FALSE(file.valid());
    EXPECT_EQ(filesInFolder(), 0);

    // 2000 bytes a second passes the same limit.
    EXPECT_EQ(downloadToFile(server.url("/steady"), m_folder, file, limits), DownloadResult::Ok);
    // The same DownloadedFile served the failed attempt above, so an owner can be used again after
    // a failure.
    EXPECT_EQ(kelvra::test::readFile(file.path()), body);
}

TEST_F(HttpDownloadTest, EachCauseOfAFailureHasItsOwnResult)
{
    kelvra::test::LocalTlsServer tls;
    if (!tls.ok())
        GTEST_SKIP() << "the openssl program is not installed";
    tls.serve("/ok", 200, "secure");
    // The redirect points at a port where nobody listens. If it were followed, the result would be
    // Unreachable, so RedirectRefused shows that the scheme is judged before connecting.
    tls.serve("/to-http", 302, "", "Location: http://127.0.0.1:1/plain\r\n");

    DownloadLimits trusting;
    trusting.httpsOnly = true;
    // The server's own certificate serves as the trust anchor, which makes a self-signed
    // certificate acceptable.
    trusting.caFile = tls.certificate();
    // Same server and address, but no caFile: the certificate alone decides between Ok and
    // CertificateRefused.
    DownloadLimits systemStore;
    systemStore.httpsOnly = true;
    // Leaves httpsOnly at its default because its two addresses are plain http. They must fail at
    // connecting, not at the address check.
    DownloadLimits quick;
    quick.connectTimeoutSeconds = 5;
    const struct {
        const char* what;
        std::string url;
        // A reference, so the three limit objects above have to outlive the table.
        const DownloadLimits& limits;
        DownloadResult expected;
    } cases[] = {
        { "trusted certificate", tls.url("/ok"), trusting, DownloadResult::Ok },
        { "self-signed certificate", tls.url("/ok"), systemStore, DownloadResult::CertificateRefused },
        { "https redirected to http", tls.url("/to-http"), trusting, DownloadResult::RedirectRefused },
        { "nobody listening", "http://127.0.0.1:1/x", quick, DownloadResult::Unreachable },
        { "no such host", "http://kelvra-update.invalid/x", quick, DownloadResult::Unreachable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop so the file of the successful case is deleted before the next
        // case counts the folder's entries.
        DownloadedFile file;
        EXPECT_EQ(downloadToFile(c.url, m_folder, file, c.limits), c.expected);
        if (c.expected == DownloadResult::Ok)
            EXPECT_EQ(kelvra::test::readFile(file.path()), "secure");
        else
            EXPECT_EQ(filesInFolder(), 0);
    }
}

TEST_F(HttpDownloadTest, AFolderThatCannotTakeTheFileIsReported)
{
    DownloadedFile file;
    // Nobody listens on that port either, so NoFile instead of Unreachable shows that the file is
    // created before any connection is tried.
    EXPECT_EQ(downloadToFile("http://127.0.0.1:1/x", m_folder + "/missing", file), DownloadResult::NoFile);
}

TEST_F(HttpDownloadTest, AProgressThatAnswersFalseStopsAndLeavesNothing)
{
    const std::string body = pattern(300000);
    LocalHttpServer server([&](const std::string&) { return HttpReply { 200, body }; });
    ASSERT_TRUE(server.ok());
    DownloadLimits limits;
    int64_t lastReceived = 0;
    int64_t announced = 0;
    // Called with the bytes so far and the announced total. The first answer of false, at 50000
    // bytes or more, ends the transfer.
    limits.progress = [&](int64_t received, int64_t expected) {
        lastReceived = received;
        announced = expected;
        return received < 50000;
    };
    DownloadedFile file;
    EXPECT_EQ(downloadToFile(server.url("/big"), m_folder, file, limits), DownloadResult::Cancelled);
    EXPECT_FALSE(file.valid());
    EXPECT_EQ(filesInFolder(), 0);
    // The last call is the one that answered false, so it saw at least 50000 bytes, and fewer than
    // 300000 because the transfer stopped midway.
    EXPECT_GE(lastReceived, 50000);
    EXPECT_LT(lastReceived, int64_t(body.size()));
    EXPECT_EQ(announced, int64_t(body.size()));
}

TEST_F(HttpDownloadTest, HttpsOnlyRefusesPlainHttpBeforeAnyRequest)
{
    LocalHttpServer server([](const std::string&) { return HttpReply { 200, "x" }; });
    ASSERT_TRUE(server.ok());
    DownloadLimits limits;
    limits.httpsOnly = true;
    DownloadedFile file;
    EXPECT_EQ(downloadToFile(server.url("/a"), m_folder, file, limits), DownloadResult::NotAWebAddress);
    // The server's own count shows that the refusal came from the address, without contacting it.
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(HttpDownloadTest, AReleasedFileStaysOnDisk)
{
    LocalHttpServer server([](const std::string&) { return HttpReply { 200, "kept" }; });
    ASSERT_TRUE(server.ok());
    std::string path;
    {
        DownloadedFile file;
        ASSERT_EQ(downloadToFile(server.url("/a"), m_folder, file), DownloadResult::Ok);
        // Hands the file over to the caller: the object becomes invalid and its destructor no
        // longer deletes the file.
        path = file.release();
        EXPECT_FALSE(file.valid());
    }
    EXPECT_EQ(kelvra::test::readFile(path), "kept");
}

TEST(WebAddress, OnlyHttpAndHttpsCount)
{
    // The scheme is matched without regard to case, needs both slashes, and has to stand at the
    // very start of the text.
    const struct {
        const char* text;
        bool web;
    } cases[] = {
        { "http://example.test/a.png", true },
        { "HTTPS://example.test/a.png", true },
        { "https:/x", false },
        { "ftp://example.test/a.png", false },
        { "file:///tmp/a.png", false },
        { "pictures/http://x", false },
        { "", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWebAddress(c.text), c.web) << c.text;
}

} // namespace
