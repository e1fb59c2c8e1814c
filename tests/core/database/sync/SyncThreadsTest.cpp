// The exchange thread beside the program's own thread: a whole exchange over each transport
// while the program goes on reading and changing DATA between its pumps. Built on its own under
// ThreadSanitizer too (sync_tsan_tests), which fails on any access the two threads race for.
#include "tests/core/database/sync/SyncFixture.h"

namespace kelvra::test {

class SyncThreadsTest : public SyncTest {
};

TEST_P(SyncThreadsTest, AnExchangeRunsBesideTheProgramsOwnWork)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    std::vector<int64_t> sent;
    for (int i = 0; i < 40; ++i)
        sent.push_back(addPerson(alice, ("P" + std::to_string(i)).c_str(), "Oslo", "", std::string(500, char('a' + i % 26))));

    syncMessages().clear();
    ASSERT_EQ(alice.startSync(), 1);
    int round = 0;
    std::vector<int64_t> later;
    while (alice.pumpSync(2)) {
        // The program's own work between two pumps: reading records, adding and changing some.
        std::string seen = valueOf(alice, sent[size_t(round) % sent.size()], "Name");
        EXPECT_NE(seen, "<none>");
        if (round % 5 == 0)
            later.push_back(addPerson(alice, ("L" + std::to_string(round)).c_str(), "Rome"));
        setField(alice, sent[size_t(round) % sent.size()], "Phone", std::to_string(round).c_str());
        ++round;
    }
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    // Whatever alice counts as sent, bob has exactly so; the rest goes next time.
    int unsent = 0;
    sent.insert(sent.end(), later.begin(), later.end());
    for (int64_t id : sent) {
        if (changedMark(alice, id) != 0) {
            ++unsent;
            continue;
        }
        EXPECT_EQ(valueOf(bob, id, "Name"), valueOf(alice, id, "Name"));
        EXPECT_EQ(valueOf(bob, id, "Phone"), valueOf(alice, id, "Phone")) << "a change made during the send counted as sent";
    }
    EXPECT_GT(unsent, 0) << "the program's edits all landed before the send took its records";
}

INSTANTIATE_TEST_SUITE_P(Transports, SyncThreadsTest, testing::Values(Transport::Sftp, Transport::Folder), transportName);

} // namespace kelvra::test
