// What only a real server can show: its host key checked, and the server going away in the
// middle of a transfer.
#include "tests/core/database/sync/SyncFixture.h"

#include "core/Folders.h"
#include "core/database/SyncMessages.h"

#include <random>

namespace kelvra::test {

// Runs the shared sync fixture over the Sftp transport alone. Both tests depend on a real server
// object, m_server, which they can stop, restart and ask for its key line.
class SyncSftpTest : public testing::Test, public SyncFixture {
protected:
    void SetUp() override { setUpSync(Transport::Sftp); }
    void TearDown() override { tearDownSync(); }

    // HOME must be set, since a std::string cannot be built from the null that getenv gives for a
    // missing variable.
    static std::string knownHostsPath() { return std::string(std::getenv("HOME")) + "/.ssh/known_hosts"; }
};

TEST_F(SyncSftpTest, AServerWhoseHostKeyIsNotTheKnownOneIsRefused)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    // Two cases have to fail alike: a known_hosts line with a foreign key, and an empty file that
    // knows no host at all.
    for (const std::string& knownHosts : { m_server->foreignKnownHostsLine() + "\n", std::string() }) {
        writeFile(knownHostsPath(), knownHosts);
        exchange(alice);
        EXPECT_TRUE(sawMessage(SyncText::ConnectFailed)) << allMessages();
        EXPECT_TRUE(sawMessage("host key")) << allMessages();
        EXPECT_FALSE(std::filesystem::exists(m_root)) << "something reached a server that was not checked";
        // The mark stays at 1, so the record is still due. The exchange with the right key line
        // then sends it and brings the mark to 0.
        EXPECT_EQ(changedMark(alice, ann), 1);
    }
    // With the server's own line the same database goes through.
    writeFile(knownHostsPath(), m_server->knownHostsLine() + "\n");
    exchange(alice);
    EXPECT_EQ(changedMark(alice, ann), 0) << allMessages();
}

TEST_F(SyncSftpTest, AServerStoppedMidTransferLosesNothing)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    // This exchange runs before Ann exists and with structure upload on. The upload is then
    // switched off, so the exchange broken off below is about the record.
    exchange(alice);
    alice.setStructureUpload(0);
    // A note that does not compress, so the inbox file goes over the wire in many pieces.
    std::mt19937 random(5);
    // 409600 bytes from a fixed seed, so each run sends the same note.
    std::string note(400 * 1024, '\0');
    for (char& c : note)
        c = char(random());
    const int64_t ann = addPerson(alice, "Ann", "Oslo", "1", note);

    bool stopped = false;
    platform::setTransferObserver([&](const std::string& path, int64_t sent) {
        // Stops the server once, and only after some bytes of a file on a /bob/ path were reported
        // sent, so the break falls inside that upload.
        if (!stopped && sent > 0 && path.find("/bob/") != std::string::npos) {
            stopped = true;
            m_server->stop();
        }
    });
    exchange(alice);
    // The observer holds references to locals of this test. It is cleared before the ASSERT below,
    // which could return early and leave it dangling.
    platform::setTransferObserver(nullptr);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::DataSend) + " (bob)")) << allMessages();
    EXPECT_EQ(changedMark(alice, ann), 1) << "bob does not have the record: it must be sent again";
    EXPECT_TRUE(inboxFiles("bob").empty()) << "a half file stands under an inbox name";
    EXPECT_EQ(counterOf("bob"), 0);
    for (const std::string& stray : strayFiles("bob"))
        EXPECT_EQ(stray.substr(stray.size() - 5), ".part") << stray;
    std::string temp;
    ASSERT_EQ(getTempFolder(temp), 1);
    EXPECT_TRUE(folderEntries(temp).empty()) << "the exchange left files behind on this side";

    ASSERT_TRUE(m_server->start()) << m_server->error();
    exchange(alice);
    EXPECT_EQ(changedMark(alice, ann), 0) << allMessages();
    // One file, not two: the retry delivers the record without leaving a second copy from the
    // failed attempt.
    EXPECT_EQ(inboxFiles("bob").size(), 1u);
    EXPECT_TRUE(strayFiles("bob").empty()) << "the broken upload's temporary file stayed on the server";

    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_EQ(notesOf(bob, ann), note);
}

} // namespace kelvra::test
