/*
 * Checks how drives, network servers and network shares are derived from a mount table. The
 * fixture writes a fixed table into the sandbox and points the code at it, so the results do not
 * depend on the machine's own mounts. listDrives appends to the list it is given, while the two
 * network calls replace its entries and set holdsServers to tell servers from shares.
 */
#include "core/DriveList.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace kelvra;

using kelvra::test::Sandbox;

namespace {

// The table's format writes a blank in a path as \040. FileServer appears in two spellings that
// mean one host, the RAM disk is neither removable nor remote, and the last line lacks the fields
// of a real entry.
const char* const kMounts =
    "sysfs /sys sysfs rw,nosuid 0 0\n"
    "/dev/nvme0n1p2 / ext4 rw,relatime 0 0\n"
    "tmpfs /run tmpfs rw 0 0\n"
    "/dev/sdb1 /media/ann/USB\\040STICK vfat rw 0 0\n"
    "/dev/sr0 /run/media/ann/DVD iso9660 ro 0 0\n"
    "tmpfs /mnt/ramdisk tmpfs rw 0 0\n"
    "//FileServer/contacts /home/ann/net/contacts cifs rw 0 0\n"
    "//fileserver/photos /mnt/photos cifs rw 0 0\n"
    "nas:/export/home /srv/nas nfs4 rw 0 0\n"
    "ann@backup.example.org:/data /home/ann/backup fuse.sshfs rw 0 0\n"
    "broken\n";

class DriveListTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string table = Sandbox::current()->path("mounts");
        kelvra::test::writeFile(table, kMounts);
        setMountTablePath(table);
    }
    void TearDown() override { setMountTablePath(""); }
};

// Returns the names in list order and checks on the way that each entry has the expected kind.
std::vector<std::string> namesOf(const DirEntryList& list, int32_t kind)
{
    std::vector<std::string> names;
    for (const DirEntry& e : list.entries) {
        EXPECT_EQ(e.kind, kind) << e.name;
        names.push_back(e.name);
    }
    return names;
}

} // namespace

TEST_F(DriveListTest, DrivesAreRootHomeAndRemovableMedia)
{
    DirEntryList list;
    // An entry from before the call, which must stay in first place.
    list.entries.push_back({ "kept", kDirEntryDrive });
    listDrives(list);
    // Folders end in a slash and the escaped blank is decoded. The home folder has no line in the
    // table, so it must come from elsewhere.
    EXPECT_EQ(namesOf(list, kDirEntryDrive),
              (std::vector<std::string> { "kept", "/", Sandbox::current()->path("home/"), "/media/ann/USB STICK/",
                                          "/run/media/ann/DVD/" }));
}

TEST_F(DriveListTest, ServersAreTheHostsOfMountedNetworkFileSystems)
{
    DirEntryList list;
    list.entries.push_back({ "stale", kDirEntryDrive });
    EXPECT_EQ(enumNetworkServers(list), 1);
    EXPECT_EQ(list.holdsServers, 1);
    // The first spelling of a host is kept. For sshfs the user before "@" and the path after ":"
    // are cut away.
    EXPECT_EQ(namesOf(list, kDirEntryNetwork), (std::vector<std::string> { "FileServer", "nas", "backup.example.org" }));
}

TEST_F(DriveListTest, SharesAreTheMountPointsOfOneServer)
{
    DirEntryList list;
    list.holdsServers = 1;
    // The host is compared without regard to case, so the shares of both spellings are found.
    EXPECT_EQ(enumNetworkShares(list, "fileserver"), 1);
    EXPECT_EQ(list.holdsServers, 0);
    EXPECT_EQ(namesOf(list, kDirEntryNetwork), (std::vector<std::string> { "/home/ann/net/contacts/", "/mnt/photos/" }));

    // A server without mounts is no failure: the answer is 1, and the shares of the previous call
    // are gone.
    EXPECT_EQ(enumNetworkShares(list, "nowhere"), 1);
    EXPECT_TRUE(list.entries.empty());
    EXPECT_EQ(list.holdsServers, 0);
}

TEST_F(DriveListTest, UnreadableMountTableGivesEmptyLists)
{
    setMountTablePath(Sandbox::current()->path("missing"));
    DirEntryList list;
    list.entries.push_back({ "stale", kDirEntryNetwork });
    // Failure answers 0 but still empties the list, so no stale entry can be taken for a result.
    EXPECT_EQ(enumNetworkServers(list), 0);
    EXPECT_TRUE(list.entries.empty());
    listDrives(list);
    EXPECT_EQ(list.entries.size(), 2u); // root and home still
}
