// String and Struct one-field tables, and listFiles.
#include "MemdbFixture.h"

#include "core/ListFiles.h"
#include "core/table/String.h"
#include "core/table/Struct.h"
#include "tests/support/Sandbox.h"

#include <filesystem>
#include <memory>

using namespace kelvra;

namespace {

// Copies the texts out in the list's current order, from position 0 to count() - 1, so the tests
// compare values and see the effect of a sort or a removal.
std::vector<std::string> items(String& s)
{
    std::vector<std::string> out;
    for (int32_t k = 0; k < s.count(); ++k)
        out.push_back(s.itemText(k));
    return out;
}

using StringTest = MemdbTest;

} // namespace

TEST_F(StringTest, KeepsInsertionOrderUntilSortedThenStaysSorted)
{
    String s(10);
    s.add("b");
    s.add("a");
    s.append("c")->append("B2");
    EXPECT_EQ(items(s), (std::vector<std::string> { "b", "a", "c", "B2" }));
    // 0 sorts ascending and 1 descending. Case is ignored, and a text comes before a longer one
    // that begins with it: "b" before "B2".
    EXPECT_EQ(s.sort(0), 0);
    EXPECT_EQ(items(s), (std::vector<std::string> { "a", "b", "B2", "c" }));
    // A sorted list places a new item by its text: "Ab" goes in at position 1 instead of at the
    // end.
    s.add("Ab");
    EXPECT_EQ(items(s), (std::vector<std::string> { "a", "Ab", "b", "B2", "c" }));
    s.sort(1);
    EXPECT_EQ(items(s), (std::vector<std::string> { "c", "B2", "b", "Ab", "a" }));
}

TEST_F(StringTest, ItemsAreCutToTheItemSize)
{
    String s(10);
    s.add("abcdefghijk");
    // Ten bytes with no room for a NUL: a full item fills all of them, so the result is compared
    // by length. The eleventh letter, "k", is lost.
    char out[10];
    ASSERT_EQ(s.get(0, out), 1);
    EXPECT_EQ(std::string(out, 10), "abcdefghij");
    EXPECT_STREQ(s.itemText(0), "abcdefghij");
    EXPECT_STREQ(s.itemText(5), "");
    EXPECT_EQ(s.get(5, out), 0);
}

TEST_F(StringTest, RemoveKeepsTheOrderOfTheRest)
{
    String s(8);
    for (const char* t : { "one", "two", "three" })
        s.add(t);
    EXPECT_EQ(s.remove(1), 1);
    EXPECT_EQ(items(s), (std::vector<std::string> { "one", "three" }));
    // Removing an item leaves no empty slot behind, so slots and items stay equal in number.
    EXPECT_EQ(s.slotCount(), 2); // packed
    EXPECT_EQ(s.remove(5), 0);
}

// A successful set leaves no mark behind: the table can still be saved and its fields changed.
TEST_F(StringTest, SetReplacesTheTextAndLeavesNoMark)
{
    String s(8);
    s.add("old");
    s.add("other");
    ASSERT_EQ(s.set(0, "new"), 1);
    EXPECT_EQ(items(s), (std::vector<std::string> { "new", "other" }));
    EXPECT_EQ(s.markedCount(), 0);
    RecBuf b(s);
    s.readRecord(b, 0);
    EXPECT_EQ(Table::isMarked(b), 0);
    const std::string path = kelvra::test::Sandbox::current()->path("list.tbl");
    EXPECT_GT(s.saveToFile(path.c_str()), 0);

    // An entry another operation holds marked is refused and keeps its text.
    s.filterMark(s.viewName(), 1);
    EXPECT_EQ(s.set(1, "changed"), 0);
    EXPECT_STREQ(s.itemText(1), "other");
    // Still 1: the refused set neither released the mark it met nor added one of its own.
    EXPECT_EQ(s.markedCount(), 1);
    // The current entry (n = -1).
    s.filterFirst(s.viewName());
    // filterFirst has moved the current entry to position 0, which is not marked, so this set
    // succeeds while entry 1 is still held.
    EXPECT_EQ(s.set(-1, "first"), 1);
    EXPECT_STREQ(s.itemText(0), "first");
}

TEST_F(StringTest, SeekUsesTheSortDirection)
{
    String s(10);
    for (const char* t : { "pear", "apple", "fig" })
        s.add(t);
    EXPECT_EQ(s.seek("fi"), 0); // unsorted: equality only
    EXPECT_EQ(s.seek("FIG"), 1);
    EXPECT_EQ(s.filterPosition(s.viewName()), 2);
    s.sort(0);
    // Sorted, a seek needs no exact match. In apple, fig, pear it lands on "fig", the nearest text
    // not below "b".
    EXPECT_EQ(s.seek("b"), 1);
    EXPECT_STREQ(s.itemText(-1), "fig");
    s.sort(1);
    // In pear, fig, apple the first item is also not below "b", so a seek that ignored the
    // direction would stop at "pear". The right answer is again "fig".
    EXPECT_EQ(s.seek("b"), 1);
    EXPECT_STREQ(s.itemText(-1), "fig");
}

TEST_F(StringTest, BulkFillOfFiftyThousandItems)
{
    String s(12);
    s.setReuseSlots(0);
    // With automatic refresh off, adding items does not update the view: count() stays 0 even
    // after refresh(), until the setting is turned on again.
    EXPECT_EQ(s.setAutoRefresh(0), 1);
    for (int k = 0; k < 50000; ++k)
        s.add(std::to_string(49999 - k).c_str());
    EXPECT_EQ(s.refresh(), 0);
    EXPECT_EQ(s.count(), 0); // the view has not been run again yet
    s.setAutoRefresh(1);
    EXPECT_EQ(s.count(), 50000);
    s.sort(0);
    EXPECT_STREQ(s.itemText(0), "0");
    // The order is that of text, not of numbers: "9999" comes after "49999" because '9' is above
    // '4'.
    EXPECT_STREQ(s.itemText(49999), "9999");
}

TEST_F(StringTest, StructKeepsBytesAfterANulAndReusesSlots)
{
    Struct s(6);
    // NULs in the middle and a nonzero last byte show that all 6 bytes are stored, where a text
    // copy would stop at the second byte.
    const char a[6] = { 'a', 0, 'b', 'c', 0, 'd' };
    const char b[6] = { 'x', 'y', 'z', 0, 0, 1 };
    ASSERT_EQ(s.add(a), 1);
    ASSERT_EQ(s.add(b), 1);
    char out[6];
    ASSERT_EQ(s.get(0, out), 1);
    EXPECT_EQ(std::memcmp(out, a, 6), 0);
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.remove(0), 1);
    EXPECT_EQ(s.count(), 1);
    ASSERT_EQ(s.add(b), 1);
    // The freed slot 0 takes the new item, so a slot number may stand for other data after a
    // removal and an add.
    EXPECT_EQ(s.currentIndex(), 0);
    ASSERT_EQ(s.get(0, out), 1);
    EXPECT_EQ(std::memcmp(out, b, 6), 0);
    EXPECT_EQ(s.get(2, out), 0);
    // Here -1 is refused, unlike in String, where it means the current entry.
    EXPECT_EQ(s.get(-1, out), 0);
}

TEST_F(StringTest, ListFilesGivesTheNamesAsAStringList)
{
    kelvra::test::Sandbox* box = kelvra::test::Sandbox::current();
    const std::string folder = box->path("list");
    std::filesystem::create_directories(folder + "/sub");
    for (const char* n : { "b.txt", "a.txt", "c.dat" })
        kelvra::test::writeFile(folder + "/" + n, "x");
    // The caller owns the returned list, hence the unique_ptr.
    std::unique_ptr<String> files(listFiles(folder.c_str(), "*.txt", -1, kListFiles));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(items(*files), (std::vector<std::string> { "a.txt", "b.txt" }));
    std::unique_ptr<String> folders(listFiles(folder.c_str(), nullptr, -1, kListFolders));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(items(*folders), std::vector<std::string> { "sub" });
    // No match gives an empty list, while a folder that does not exist gives null, so callers must
    // test the pointer before using the list.
    std::unique_ptr<String> none(listFiles(folder.c_str(), "*.none", -1, kListFiles));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->count(), 0);
    EXPECT_EQ(listFiles((folder + "/missing").c_str(), "*", -1, kListFiles), nullptr);
}
