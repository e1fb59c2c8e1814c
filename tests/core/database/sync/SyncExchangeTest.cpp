// Whole exchanges between the copies of one shared database, over a real SFTP server and over
// a folder: what arrives where, what stays, and the messages on the way.
#include "tests/core/database/sync/SyncFixture.h"

#include "core/Ferrox.h"
#include "core/database/SyncMessages.h"
#include "core/database/UserPassword.h"

#include <atomic>
#include <thread>

namespace kelvra::test {

namespace {

// The records of a user's DATA table as "Name City Phone", sorted: the deleted ones left out.
std::vector<std::string> people(MemDBFile& doc)
{
    Table& data = *doc.tableByName("DATA");
    std::vector<std::string> out;
    Record r(data);
    for (int32_t s = 0; s < data.slotCount(); ++s) {
        // The status is the first byte of a slot, so slot number times record size finds it in the
        // raw block before the record is read.
        if (data.blockData()[size_t(s) * size_t(data.recordSize())] != RecordStatus::Live)
            continue;
        data.readRecord(r, s);
        out.push_back(textOf(data, r, "Name") + " " + textOf(data, r, "City") + " " + textOf(data, r, "Phone"));
    }
    // Sorting makes the result independent of slot order, which can differ between copies that
    // received or deleted records in another sequence.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST_P(SyncTest, TwoUsersExchangeAddedChangedAndDeletedRecordsBothWays)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    // The depot is still empty. With this flag alice's exchange also uploads user.tb and fields.tb
    // and makes the users' folders, which the other users' exchanges rely on.
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo", "111");
    const int64_t ben = addPerson(alice, "Ben", "Rome", "222");
    const int64_t cid = addPerson(alice, "Cid", "Bern", "333", "a note of Cid");
    exchange(alice);
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::NoNewData))) << allMessages();
    // Delivered to every other user: the marks are gone.
    EXPECT_EQ(changedMark(alice, ann), 0);
    // The three records travel together in one file. It takes its number from the counter, 0, and
    // the counter then holds the next number, 1.
    EXPECT_EQ(changedMark(alice, cid), 0);
    EXPECT_EQ(inboxFiles("bob"), std::vector<std::string>({ "0.tb" }));
    EXPECT_EQ(counterOf("bob"), 1);
    EXPECT_TRUE(inboxFiles("alice").empty()) << "the sender never receives its own records";

    // openAs copies the shared file as it was before alice's work, so whatever bob has after his
    // exchange came through the depot.
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_EQ(people(bob), std::vector<std::string>({ "Ann Oslo 111", "Ben Rome 222", "Cid Bern 333" })) << allMessages();
    EXPECT_EQ(notesOf(bob, cid), "a note of Cid");
    EXPECT_EQ(changedMark(bob, ann), 0) << "received records are not sent back";
    EXPECT_TRUE(inboxFiles("bob").empty()) << "merged inbox files leave the server";
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::NothingToSend))) << allMessages();

    setField(bob, ben, "City", "Paris");
    deletePerson(bob, cid);
    const int64_t dag = addPerson(bob, "Dag", "Lima", "444");
    exchange(bob);
    EXPECT_EQ(changedMark(bob, ben), 0);
    // slotOf also finds tombstones, so -1 means more than "not live": once the deletion is
    // delivered, its slot is given up as well.
    EXPECT_EQ(slotOf(bob, cid), -1) << "a sent deletion leaves no record behind";

    exchange(alice);
    EXPECT_EQ(people(alice), std::vector<std::string>({ "Ann Oslo 111", "Ben Paris 222", "Dag Lima 444" }))
        << allMessages();
    EXPECT_EQ(slotOf(alice, cid), -1);
    EXPECT_EQ(changedMark(alice, dag), 0);

    // Carol, who never exchanged before, gets both users' work from her inbox in order.
    MemDBFile& carol = openAs("carol", "c-secret");
    // Her inbox holds alice's file, then bob's. The first brings Ann, Ben and Cid; the second
    // changes Ben, deletes Cid and adds Dag. In the other order the deletion would meet an unknown
    // record and give the UnexpectedState message that is excluded below.
    exchange(carol);
    EXPECT_EQ(people(carol), std::vector<std::string>({ "Ann Oslo 111", "Ben Paris 222", "Dag Lima 444" }))
        << allMessages();
    EXPECT_FALSE(sawMessage(SyncText::UnexpectedState)) << allMessages();
}

TEST_P(SyncTest, StructureUploadMakesTheTreeAndSendsPasswordHashesOnly)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    // Carol's row as an older file left it: her password in clear.
    Table& users = *alice.tableByName("USERS");
    for (int32_t s = 0; s < users.slotCount(); ++s) {
        Record r(users);
        users.readRecord(r, s);
        if (textOf(users, r, "Name") != "carol")
            continue;
        // The lengths include the closing zero: "clear-pw" has 8 characters, so 9. With the hash
        // emptied, the clear text is the one password this row has.
        users.setText(r, "Password", "clear-pw", 9);
        users.setText(r, "PasswordHash", "", 1);
        users.writeRecordRaw(r, s);
    }
    setCounter("bob", 7); // bob's inbox exists already: its counter stays
    alice.setStructureUpload(1);
    exchange(alice);

    // counterOf gives -1 unless last.num holds exactly four bytes, so 0 shows that a counter was
    // really written for these users.
    for (const char* user : { "owner", "alice", "carol" })
        EXPECT_EQ(counterOf(user), 0) << user;
    EXPECT_EQ(counterOf("bob"), 7);

    const std::string expanded = Sandbox::current()->path("user-expanded.tb");
    // Depot tables are stored compressed. The search for the clear password has to run on the
    // expanded bytes, since in the compressed ones a miss would prove nothing.
    ASSERT_EQ(iDecompress((m_root + "/user.tb").c_str(), expanded.c_str(), nullptr), 1);
    const std::string bytes = readFile(expanded);
    EXPECT_EQ(bytes.find("clear-pw"), std::string::npos) << "a password went to the server in clear";
    Table serverUsers;
    ASSERT_EQ(serverUsers.loadFromFile(expanded.c_str()), 1);
    // Counts the rows that were verified. Without it the loop would also pass on an empty table or
    // one that lacks alice or carol.
    int checked = 0;
    for (int32_t s = 0; s < serverUsers.slotCount(); ++s) {
        Record r(serverUsers);
        serverUsers.readRecord(r, s);
        const std::string name = textOf(serverUsers, r, "Name");
        const PasswordVerifier v = PasswordVerifier::fromRecord(serverUsers, r);
        if (name == "carol") {
            // The upload turned carol's clear password into a hash of the same password, so she
            // can still be checked against the server's table with what she types.
            EXPECT_EQ(v.kind(), PasswordVerifier::Kind::Hash);
            EXPECT_TRUE(v.verify("clear-pw"));
            ++checked;
        } else if (name == "alice") {
            EXPECT_TRUE(v.verify("a-secret"));
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2);

    const std::string fields = Sandbox::current()->path("fields-expanded.tb");
    ASSERT_EQ(iDecompress((m_root + "/fields.tb").c_str(), fields.c_str(), nullptr), 1);
    Table structure;
    ASSERT_EQ(structure.loadFromFile(fields.c_str()), 1);
    // fields.tb carries the structure alone: the four shared fields and no records.
    EXPECT_EQ(structure.fieldCount(), 4);
    EXPECT_EQ(structure.liveCount(), 0);
}

TEST_P(SyncTest, LocalChangesWinOverReceivedOnes)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    exchange(alice);
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    ASSERT_EQ(valueOf(bob, ann, "City"), "Oslo");

    setField(bob, ann, "City", "Bergen"); // not sent yet
    setField(alice, ann, "City", "Rome");
    // This send also clears alice's own mark on Ann. If it stayed set, her "Rome" would count as
    // an unsent local change and bob's "Bergen" could not replace it in her last exchange.
    exchange(alice);
    // Receiving comes before sending. "Rome" arrives first and is held off because Ann is marked
    // in bob's copy; then "Bergen" goes out and the mark is cleared.
    exchange(bob);
    EXPECT_EQ(valueOf(bob, ann, "City"), "Bergen") << "an unsent local change was overwritten";
    EXPECT_EQ(changedMark(bob, ann), 0) << "bob's change went out in the same exchange";
    exchange(alice);
    EXPECT_EQ(valueOf(alice, ann, "City"), "Bergen");
}

TEST_P(SyncTest, UnknownUserOrOtherPasswordIsRefused)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    addPerson(alice, "Ann", "Oslo");
    exchange(alice);

    // Dave exists only in this copy; carol has given herself another password since.
    MemDBFile& dave = openAs("carol", "c-secret");
    // These changes stay in this copy. The user.tb in the depot came from alice's, where dave has
    // no row and carol's row still verifies "c-secret", so both logins succeed locally and fail
    // against the server.
    addUser(*dave.tableByName("USERS"), 2004, "dave");
    ASSERT_EQ(dave.setUserPassword("dave", "d-secret"), 1);
    ASSERT_EQ(dave.setUserPassword("carol", "new-secret"), 1);
    for (const char* user : { "dave", "carol" }) {
        ASSERT_EQ(dave.login(user, user[0] == 'd' ? "d-secret" : "new-secret"), 1);
        exchange(dave);
        EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::UnknownUser))) << user << "\n" << allMessages();
        // Carol's inbox does hold Ann at this point, so an empty DATA shows that the refusal comes
        // before anything is received.
        EXPECT_EQ(people(dave).size(), 0u) << "nothing may be received";
    }
    EXPECT_EQ(inboxFiles("carol").size(), 1u) << "carol's inbox stays for her";
}

TEST_P(SyncTest, EmptyInboxAndNothingToSendAreReported)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    exchange(alice);
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::NoNewData))) << allMessages();
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::NothingToSend))) << allMessages();
    // With no marked records no file is written at all; an empty table would cost each receiver a
    // useless merge.
    EXPECT_TRUE(inboxFiles("bob").empty());
}

TEST_P(SyncTest, InboxFilesMergeInTheOrderOfTheirNumbers)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "first");
    exchange(alice);
    alice.setStructureUpload(0);
    // The older file becomes 2.tb and the newer 10.tb: sorted as text, 10 would come first.
    std::filesystem::rename(inbox("bob") + "/0.tb", inbox("bob") + "/2.tb");
    setCounter("bob", 10);
    setField(alice, ann, "City", "second");
    exchange(alice);
    ASSERT_EQ(inboxFiles("bob"), std::vector<std::string>({ "10.tb", "2.tb" }));

    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    // Merged as 10.tb then 2.tb, Ann would end as "first". Received records carry no mark, so the
    // later file is free to overwrite the earlier one.
    EXPECT_EQ(valueOf(bob, ann, "City"), "second");
}

TEST_P(SyncTest, TwoSendersNeverOverwriteEachOthersInboxFile)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    exchange(alice);
    const std::string first = readFile(inbox("bob") + "/0.tb");
    // Carol read the counter before alice wrote it back.
    setCounter("bob", 0);
    MemDBFile& carol = openAs("carol", "c-secret");
    const int64_t cat = addPerson(carol, "Cat", "Kiev");
    exchange(carol);
    // The counter says where to begin, not which name is free. Number 0 is taken, so carol's file
    // goes to 1 and the counter moves on to 2, past both files.
    EXPECT_EQ(inboxFiles("bob"), std::vector<std::string>({ "0.tb", "1.tb" }));
    EXPECT_EQ(readFile(inbox("bob") + "/0.tb"), first);
    EXPECT_EQ(counterOf("bob"), 2);
    // Nothing may be left beside the numbered files and last.num, such as a remainder of the
    // attempt at the taken name.
    EXPECT_TRUE(strayFiles("bob").empty());

    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_EQ(valueOf(bob, ann, "City"), "Oslo");
    EXPECT_EQ(valueOf(bob, cat, "City"), "Kiev");
}

TEST_P(SyncTest, RecordsChangedDuringTheExchangeKeepTheirMark)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    const int64_t ben = addPerson(alice, "Ben", "Rome");
    // While the records go to bob, the user edits Ben: the records to send were taken before,
    // so the edit belongs to the next send. The exchange thread waits in the middle of the
    // transfer until the edit is done.
    std::atomic<int> stage { 0 };
    // The observer is called for other transfers too. The path test picks table files in bob's
    // folder, so neither another user's inbox nor bob's last.num starts the wait.
    platform::setTransferObserver([&](const std::string& path, int64_t) {
        if (path.find("/bob/") == std::string::npos || path.find(".tb") == std::string::npos)
            return;
        int expected = 0;
        // The stage goes from 0 to 1 when the transfer is held and to 2 when the edit is done. The
        // exchange succeeds just once, so later callbacks find 2 and pass straight through, also
        // in the exchanges further down.
        if (stage.compare_exchange_strong(expected, 1)) {
            while (stage.load() != 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Done by hand instead of with exchange(), because the edit has to happen between two pumps
    // while the transfer is held.
    syncMessages().clear();
    ASSERT_EQ(alice.startSync(), 1);
    // pumpSync has to come back after its 20 ms even when nothing happens: the held thread is
    // released from inside this loop, so a pump that waited for it would block both.
    while (alice.pumpSync(20)) {
        if (stage.load() == 1) {
            setField(alice, ben, "City", "Milan");
            stage.store(2);
        }
    }
    // If no path had matched, the stage would still be 0 and the checks below would say nothing
    // about an edit during a send.
    ASSERT_EQ(stage.load(), 2) << allMessages();
    EXPECT_EQ(changedMark(alice, ann), 0);
    // Ann and Ben went out in the same file, yet their marks differ. Clearing is decided per
    // record, by whether it changed after it was taken for sending.
    EXPECT_EQ(changedMark(alice, ben), 1) << "an edit made during the send was marked as sent";
    exchange(alice);
    EXPECT_EQ(changedMark(alice, ben), 0);
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_EQ(valueOf(bob, ben, "City"), "Milan");
}

TEST_P(SyncTest, AFieldInsertedInTheSharedStructureShiftsNoValues)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo", "555");
    exchange(alice);
    // fields.tb is replaced by hand below, so alice's next exchange must not upload a structure of
    // her own.
    alice.setStructureUpload(0);
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    const int64_t bea = addPerson(bob, "Bea", "Bern", "777"); // bob's own, not sent yet

    // The owner's new structure: "Email" inserted after "Name", and "Phone" made longer.
    Table structure;
    // The order matters here: Email takes the second place that City had. Values copied by
    // position would put "Oslo" into Email and the phone number into City; they have to be matched
    // by field name.
    defineData(structure,
        { { "Name", FieldType::Text, FieldType::General, 40 }, { "Email", FieldType::Text, FieldType::Email, 60 },
            { "City", FieldType::Text, FieldType::General, 40 }, { "Phone", FieldType::Text, FieldType::General, 60 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 293 } });
    const std::string plain = Sandbox::current()->path("fields-plain.tb");
    ASSERT_GT(structure.saveToFile(plain.c_str()), 0);
    ASSERT_NE(iCompress(plain.c_str(), (m_root + "/fields.tb").c_str(), nullptr), 0);
    setField(alice, ann, "Phone", "556");
    exchange(alice);

    exchange(bob);
    Table& data = dataOf(bob);
    EXPECT_EQ(data.hasField("Email"), 1) << allMessages();
    EXPECT_EQ(data.fieldSize("Phone"), 60);
    EXPECT_EQ(valueOf(bob, ann, "City"), "Oslo");
    EXPECT_EQ(valueOf(bob, ann, "Phone"), "556");
    // Bea is in no inbox file, so her values can't be restored by a merge. They survive only if
    // bob's existing records are moved to the new layout.
    EXPECT_EQ(valueOf(bob, bea, "City"), "Bern") << "a local record lost a value to the new field";
    EXPECT_EQ(valueOf(bob, bea, "Phone"), "777");
    EXPECT_EQ(valueOf(bob, bea, "Name"), "Bea");
}

TEST_P(SyncTest, ASecondStartIsRefusedAndTheThreadEndsWithTheDocument)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    exchange(alice);
    syncMessages().clear();
    // startSync returns while the exchange is still under way. Nobody pumps alice from here on, so
    // it stays unfinished for the refusals that follow.
    ASSERT_EQ(alice.startSync(), 1);
    EXPECT_EQ(alice.startSync(), 0);
    EXPECT_TRUE(sawMessage(SyncText::NotFinished));
    MemDBFile& bob = openAs("bob", "b-secret");
    syncMessages().clear();
    // The limit holds for the whole program, not per document: bob has no exchange of his own, but
    // alice's still occupies the place.
    EXPECT_EQ(bob.startSync(), 0) << "two exchanges at once in one program";
    EXPECT_TRUE(sawMessage(SyncText::NotFinished));

    // Alice's document goes while its exchange waits for it: the thread must end with it.
    m_docs.erase(m_docs.begin());
    // Alice was opened first, so hers was the first entry; the reference to her is dead from here.
    // Bob's stays valid because the vector holds pointers, and the documents themselves do not
    // move.
    EXPECT_EQ(syncRunning(), 0);
    // A full exchange succeeds now, so the place alice held was given back when her document went.
    exchange(bob);
}

// Runs each SyncTest case twice, with a test server over SFTP and with a plain folder;
// transportName makes the names end in Sftp or Folder.
INSTANTIATE_TEST_SUITE_P(Transports, SyncTest, testing::Values(Transport::Sftp, Transport::Folder), transportName);

// ---- One transport is enough ----------------------------------------------------------------

class SyncFolderTest : public testing::Test, public SyncFixture {
protected:
    void SetUp() override { setUpSync(Transport::Folder); }
    void TearDown() override { tearDownSync(); }
};

TEST_F(SyncFolderTest, ALocalDatabaseStartsNothingAndOneWithoutADepotIsRefused)
{
    MemDBFile doc;
    doc.setMessageCallback(collectSyncMessage);
    Table data;
    defineData(data, sharedFields());
    ASSERT_EQ(createTestDatabase(doc, Sandbox::current()->path("local.kvd"), data), 1);
    syncMessages().clear();
    // A local database also answers 1, the same as a started exchange. Whether something is under
    // way has to be asked with isSyncRunning.
    EXPECT_EQ(doc.startSync(), 1);
    EXPECT_EQ(doc.isSyncRunning(), 0);
    EXPECT_EQ(syncRunning(), 0);
    EXPECT_TRUE(syncMessages().empty());

    DatabaseHeader shared = doc.header();
    // Mode 2 is the folder transport in the fixture's header. Here it is set without a depot path,
    // which turns the quiet success above into a refusal.
    shared.mode = 2;
    doc.setHeaderTexts(shared);
    EXPECT_EQ(doc.startSync(), 0);
    EXPECT_TRUE(sawMessage(SyncText::NoDepot)) << allMessages();
    EXPECT_EQ(doc.isSyncRunning(), 0);
}

TEST_F(SyncFolderTest, MarksStayUntilEveryUserHasTheRecords)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    exchange(alice);
    alice.setStructureUpload(0);
    // Bob's next hundred inbox numbers are all taken. (The server's part, a put that refuses a
    // taken name, is shown over SFTP by TwoSendersNeverOverwriteEachOthersInboxFile; a broken
    // delivery over SFTP by AServerStoppedMidTransferLosesNothing.)
    for (int n = 0; n < 100; ++n)
        writeFile(inbox("bob") + "/" + std::to_string(n) + ".tb", "taken");
    // From 0 the sender meets taken names up to 99 and then gives up on bob, but it still delivers
    // to carol.
    setCounter("bob", 0);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    exchange(alice);
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::DataSend) + " (bob)")) << allMessages();
    // A record has one mark for all receivers, not one per user. Carol's delivery therefore cannot
    // clear it while bob's is outstanding.
    EXPECT_EQ(changedMark(alice, ann), 1) << "bob never got the record, so it must be sent again";
    EXPECT_EQ(inboxFiles("carol").size(), 1u);
    EXPECT_EQ(readFile(inbox("bob") + "/5.tb"), "taken");

    for (int n = 0; n < 100; ++n)
        std::filesystem::remove(inbox("bob") + "/" + std::to_string(n) + ".tb");
    exchange(alice);
    EXPECT_EQ(changedMark(alice, ann), 0) << allMessages();
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_EQ(valueOf(bob, ann, "City"), "Oslo");
}

namespace {
// A record of one Name in `table`; its id.
int64_t addContactNamed(Table& table, const char* name)
{
    Record r(table);
    table.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
    int64_t id = 0;
    EXPECT_EQ(table.addRecord(r, 0, &id), 1);
    return id;
}
} // namespace

TEST_F(SyncFolderTest, DamagedInboxFilesAreSkippedAndKept)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t ann = addPerson(alice, "Ann", "Oslo");
    exchange(alice);
    // Not gzip at all, and gzip of something that is no table file.
    writeFile(inbox("bob") + "/5.tb", "garbage");
    const std::string plain = Sandbox::current()->path("plain.txt");
    writeFile(plain, std::string(3000, 'z'));
    // This one expands without trouble to 3000 letters and fails only when it is loaded as a
    // table, a later step than "garbage" fails at.
    ASSERT_NE(iCompress(plain.c_str(), (inbox("bob") + "/6.tb").c_str(), nullptr), 0);
    // A table of records whose field is wider than any DATA has.
    Table wide;
    std::vector<DataField> fields = sharedFields();
    // Index 1 is City, 40 wide in the shared structure. The file is a well-formed table, so it has
    // to be refused for its field size.
    fields[1].size = 100000;
    defineData(wide, fields);
    const int64_t eve = addContactNamed(wide, "Eve");
    const std::string widePath = Sandbox::current()->path("wide.tb");
    ASSERT_GT(wide.saveToFile(widePath.c_str()), 0);
    ASSERT_NE(iCompress(widePath.c_str(), (inbox("bob") + "/7.tb").c_str(), nullptr), 0);

    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    // Ann came in 0.tb, which is merged and removed as usual, so one bad file does not spoil the
    // others in the inbox.
    EXPECT_EQ(valueOf(bob, ann, "City"), "Oslo") << allMessages();
    EXPECT_EQ(valueOf(bob, eve, "Name"), "<none>");
    // What could not be read is not in the database, so it is not removed either.
    EXPECT_EQ(inboxFiles("bob"), std::vector<std::string>({ "5.tb", "6.tb", "7.tb" }));
}

TEST_F(SyncFolderTest, FetchRetriesEndAfterTwoMinutes)
{
    // No structure was ever uploaded: user.tb is missing, and the fetch gives up after its two
    // minutes (on a fake clock) with pauses growing to 5 s, not thousands of tries.
    std::filesystem::create_directories(m_root);
    MemDBFile& bob = openAs("bob", "b-secret");
    platform::setFakeMonotonicMs(1000000);
    exchange(bob);
    // The fake time has to be read before the real clocks return. The 90 s guard in exchange()
    // uses steady_clock, so two fake minutes do not trip it.
    const uint64_t waited = platform::monotonicMs() - 1000000;
    platform::useRealClocks();
    EXPECT_TRUE(sawMessage(syncCodeMessage(SyncCode::UsersFetch))) << allMessages();
    // The upper bound leaves room for the last pause: one of 5 s begun just under 120 s ends near
    // 125 s.
    EXPECT_GE(waited, 120000u);
    EXPECT_LE(waited, 130000u);
}

TEST_F(SyncFolderTest, AReceivedDeletionOfAnUnknownRecordOnlyGivesAMessage)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    const int64_t gone = addPerson(alice, "Gus", "Oslo");
    // The deletion is sent although the record never was, so bob is told to delete an id he has
    // never had.
    deletePerson(alice, gone); // added and deleted before it was ever sent
    exchange(alice);
    MemDBFile& bob = openAs("bob", "b-secret");
    exchange(bob);
    EXPECT_TRUE(sawMessage(SyncText::UnexpectedState)) << allMessages();
    EXPECT_EQ(slotOf(bob, gone), -1);
}

TEST_F(SyncFolderTest, AFieldOfAnotherTypeTakesItsNewFormWithTheValuesConverted)
{
    MemDBFile& alice = openAs("alice", "a-secret");
    alice.setStructureUpload(1);
    exchange(alice);
    alice.setStructureUpload(0);
    MemDBFile& bob = openAs("bob", "b-secret");
    // Entered while Phone is still text in bob's copy, so "777" has to be converted when the new
    // structure arrives.
    const int64_t bea = addPerson(bob, "Bea", "Bern", "777");

    Table structure;
    defineData(structure,
        { { "Name", FieldType::Text, FieldType::General, 40 }, { "City", FieldType::Text, FieldType::General, 40 },
            { "Phone", FieldType::Numeric, FieldType::Integer, 8 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 293 } });
    const std::string plain = Sandbox::current()->path("fields-plain.tb");
    ASSERT_GT(structure.saveToFile(plain.c_str()), 0);
    ASSERT_NE(iCompress(plain.c_str(), (m_root + "/fields.tb").c_str(), nullptr), 0);
    addPerson(alice, "Ann", "Oslo", "555");
    exchange(alice);

    exchange(bob);
    Table& data = dataOf(bob);
    ASSERT_EQ(data.fieldType("Phone"), FieldType::Numeric) << allMessages();
    // Made after the exchange, because the record layout changed with Phone: from text of 30 to a
    // number of 8.
    Record r(data);
    ASSERT_EQ(data.readRecord(r, slotOf(bob, bea)), 1);
    double phone = 0;
    data.getNumber(r, "Phone", &phone);
    EXPECT_EQ(phone, 777.0);
    // City keeps its type, so it must come through the conversion of its neighbour unchanged.
    EXPECT_EQ(valueOf(bob, bea, "City"), "Bern");
}

} // namespace kelvra::test
