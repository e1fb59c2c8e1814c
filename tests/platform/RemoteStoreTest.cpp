// The two stores of the server exchange, each against what it talks to for real: a folder, and
// an OpenSSH server the test starts.
#include "platform/FolderStore.h"
#include "platform/SftpStore.h"

#include "tests/support/Sandbox.h"
#include "tests/support/SshServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kelvra::test {

using platform::PutMode;
using platform::TransferResult;

namespace {

// The test parameter: each TEST_P below runs once per store.
enum class Kind { Sftp, Folder };

// Works on its own copy. Folder listings come in no fixed order, so they are sorted before being
// compared.
std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Includes hidden names, so a leftover temporary file shows up whatever it is called.
std::vector<std::string> entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    return sorted(names);
}

// Both stores work on the same folder of this machine, since the SSH server runs on the loopback
// address. That lets a test act through the store and check the outcome directly on disk, with the
// same expectations for either kind.
class RemoteStoreTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        ::setenv("no_proxy", "127.0.0.1", 1);
        ::setenv("NO_PROXY", "127.0.0.1", 1);
        m_root = Sandbox::current()->path("store");
        m_local = Sandbox::current()->path("local");
        std::filesystem::create_directories(m_root);
        std::filesystem::create_directories(m_local);
        if (GetParam() == Kind::Sftp) {
            m_server = std::make_unique<SshServer>(Sandbox::current()->path("sshd"));
            // A fatal failure in SetUp also keeps the test body from running, so the tests can
            // rely on an open store.
            ASSERT_TRUE(m_server->ok()) << m_server->error();
            m_store = platform::makeSftpStore(account());
        } else {
            m_store = platform::makeFolderStore("");
        }
        ASSERT_EQ(m_store->open(), TransferResult::Ok);
    }

    // Needs a running m_server, so it is for the Sftp kind only. It also writes the known_hosts
    // file that the account names.
    platform::SftpAccount account() const
    {
        platform::SftpAccount a;
        a.host = "127.0.0.1";
        a.port = m_server->port();
        a.user = m_server->userName();
        a.knownHostsFile = Sandbox::current()->path("known_hosts");
        writeFile(a.knownHostsFile, m_server->knownHostsLine() + "\n");
        a.privateKeyFile = m_server->clientKey();
        return a;
    }

    // Writes a file to be sent and returns its path, so it can stand directly in a call to put.
    std::string local(const std::string& name, const std::string& bytes) const
    {
        writeFile(m_local + "/" + name, bytes);
        return m_local + "/" + name;
    }

    // Declared before m_store and therefore destroyed after it: the server is still there while
    // the store shuts down.
    std::unique_ptr<SshServer> m_server;
    std::unique_ptr<platform::RemoteStore> m_store;
    std::string m_root;
    std::string m_local;
};

} // namespace

TEST_P(RemoteStoreTest, ANewPutNeverReplacesAndLeavesNoTemporaryFile)
{
    const std::string target = m_root + "/7.tb";
    EXPECT_EQ(m_store->put(local("a", "first"), target, PutMode::New), TransferResult::Ok);
    // New must fail on an existing target and leave the first content in place; only Replace may
    // overwrite it.
    EXPECT_EQ(m_store->put(local("b", "second"), target, PutMode::New), TransferResult::Exists);
    EXPECT_EQ(readFile(target), "first");
    EXPECT_EQ(m_store->put(local("b", "second"), target, PutMode::Replace), TransferResult::Ok);
    EXPECT_EQ(readFile(target), "second");
    EXPECT_EQ(entries(m_root), std::vector<std::string>({ "7.tb" }));
}

TEST_P(RemoteStoreTest, AFetchReplacesTheLocalFileWholeOrNotAtAll)
{
    const std::string here = local("here", "old");
    EXPECT_EQ(m_store->get(m_root + "/missing.tb", here, 1000), TransferResult::NotFound);
    EXPECT_EQ(readFile(here), "old");
    writeFile(m_root + "/big.tb", std::string(5000, 'x'));
    // The limit is inclusive: a file of 5000 bytes is too large for 4999 and fits 5000. After
    // either failure the local file must still hold its old content.
    EXPECT_EQ(m_store->get(m_root + "/big.tb", here, 4999), TransferResult::TooLarge);
    EXPECT_EQ(readFile(here), "old");
    EXPECT_EQ(m_store->get(m_root + "/big.tb", here, 5000), TransferResult::Ok);
    EXPECT_EQ(readFile(here), std::string(5000, 'x'));
    EXPECT_EQ(entries(m_local), std::vector<std::string>({ "here" })) << "a temporary file stayed behind";
}

TEST_P(RemoteStoreTest, FoldersAreMadeListedAndFilesRemoved)
{
    const std::string folder = m_root + "/bob";
    EXPECT_EQ(m_store->checkFolder(folder), TransferResult::NotFound);
    EXPECT_EQ(m_store->makeFolder(folder), TransferResult::Ok);
    EXPECT_EQ(m_store->makeFolder(folder), TransferResult::Exists);
    EXPECT_EQ(m_store->checkFolder(folder), TransferResult::Ok);
    // Names with blanks and quotes travel as they are.
    const std::string odd = "it's \"odd\" a\\b.tb";
    EXPECT_EQ(m_store->put(local("a", "1"), folder + "/" + odd, PutMode::New), TransferResult::Ok);
    EXPECT_EQ(m_store->put(local("b", "2"), folder + "/2.tb", PutMode::Replace), TransferResult::Ok);
    std::vector<std::string> names;
    EXPECT_EQ(m_store->list(folder, names), TransferResult::Ok);
    // '2' sorts before 'i', which fixes the order of the expected list.
    EXPECT_EQ(sorted(names), std::vector<std::string>({ "2.tb", odd }));
    EXPECT_EQ(m_store->remove(folder + "/" + odd), TransferResult::Ok);
    // The second removal must fail, but the test leaves open with which result.
    EXPECT_NE(m_store->remove(folder + "/" + odd), TransferResult::Ok);
    EXPECT_EQ(entries(folder), std::vector<std::string>({ "2.tb" }));
    EXPECT_EQ(m_store->list(m_root + "/nobody", names), TransferResult::NotFound);
}

TEST_P(RemoteStoreTest, ACancelledStoreDoesNothingMore)
{
    // The cancellation comes before the call and still holds for it: nothing may reach the folder,
    // not even a temporary file.
    m_store->cancel();
    EXPECT_EQ(m_store->put(local("a", "1"), m_root + "/1.tb", PutMode::New), TransferResult::Cancelled);
    EXPECT_TRUE(entries(m_root).empty());
}

TEST_P(RemoteStoreTest, PathsWithControlCharactersAreRefused)
{
    // The line break is followed by text that looks like a command of its own. The path has to be
    // refused whole, with nothing created.
    EXPECT_EQ(m_store->put(local("a", "1"), m_root + "/a\nrm x", PutMode::New), TransferResult::Refused);
    EXPECT_EQ(m_store->makeFolder(""), TransferResult::Refused);
    EXPECT_TRUE(entries(m_root).empty());
}

// The function names the instances, so they appear as Sftp and Folder instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Stores, RemoteStoreTest, testing::Values(Kind::Sftp, Kind::Folder),
    [](const testing::TestParamInfo<Kind>& info) { return info.param == Kind::Sftp ? "Sftp" : "Folder"; });

// An address without a port gets 22. Several colons without brackets are read as a bare IPv6 host,
// so a port after such a host needs the brackets. A user name, a path, a blank, an empty port or
// one above 65535 makes the address invalid.
TEST(SftpStoreTest, ServerAddressesAreParsedOrRefused)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        { "files.example.org", true, "files.example.org", 22 },
        { "files.example.org:2222", true, "files.example.org", 2222 },
        { "sftp://10.0.0.5:23/", true, "10.0.0.5", 23 },
        { "[fe80::1]:2200", true, "fe80::1", 2200 },
        { "fe80::1", true, "fe80::1", 22 },
        { "", false, "", 0 },
        { "host:", false, "", 0 },
        { "host:70000", false, "", 0 },
        { "user@host", false, "", 0 },
        { "host/path", false, "", 0 },
        { "host name", false, "", 0 },
        { "[fe80::1", false, "", 0 },
    };
    for (const Case& c : cases) {
        std::string host;
        int port = 0;
        EXPECT_EQ(platform::parseSftpServer(c.text, host, port), c.ok) << c.text;
        // On a refusal the two outputs are not looked at.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
}

TEST(SftpStoreTest, AServerWithoutAKnownHostsFileIsNeverContacted)
{
    SshServer server(Sandbox::current()->path("sshd"));
    ASSERT_TRUE(server.ok()) << server.error();
    platform::SftpAccount a;
    a.host = "127.0.0.1";
    a.port = server.port();
    a.user = server.userName();
    a.privateKeyFile = server.clientKey();
    // No known hosts file is named at all here; next comes one that does not exist, then one with
    // a line that does not belong to this server. All three must end the same way, before any
    // login.
    EXPECT_EQ(platform::makeSftpStore(a)->open(), TransferResult::HostKeyRefused);
    a.knownHostsFile = Sandbox::current()->path("no-such-file");
    EXPECT_EQ(platform::makeSftpStore(a)->open(), TransferResult::HostKeyRefused);
    a.knownHostsFile = Sandbox::current()->path("known_hosts");
    writeFile(a.knownHostsFile, server.foreignKnownHostsLine() + "\n");
    EXPECT_EQ(platform::makeSftpStore(a)->open(), TransferResult::HostKeyRefused);
    // The right line, a key the server does not know: the login is refused.
    writeFile(a.knownHostsFile, server.knownHostsLine() + "\n");
    a.privateKeyFile = Sandbox::current()->path("sshd/other_ed25519");
    // LoginRefused in place of HostKeyRefused shows that the host key was accepted and the login
    // came after it.
    EXPECT_EQ(platform::makeSftpStore(a)->open(), TransferResult::LoginRefused);
    server.stop();
    a.privateKeyFile = server.clientKey();
    // Host line and client key are both right again, so the stopped server is the one remaining
    // cause.
    EXPECT_EQ(platform::makeSftpStore(a)->open(), TransferResult::Unreachable);
}

} // namespace kelvra::test
