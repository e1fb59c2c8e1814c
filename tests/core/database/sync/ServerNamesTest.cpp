/*
 * Checks two mappings between names and the depot's file system: a user name becomes a single
 * folder name, and an inbox file name becomes its number, or -1 when refused.
 */
#include "core/database/ServerNames.h"

#include <gtest/gtest.h>

namespace kelvra::test {

TEST(ServerNamesTest, UserNamesBecomeFoldersThatStayInsideTheDepot)
{
    // A dot is escaped only at the start or end, so "j.doe" stays readable. Escaping "%" itself
    // keeps "a/b" (a%2Fb) apart from "a%2Fb" (a%252Fb).
    const std::pair<const char*, const char*> cases[] = {
        { "bob", "bob" },
        { "Anna Berg", "Anna Berg" },
        { "j.doe", "j.doe" },
        { "..", "%2E%2E" },
        { ".profile", "%2Eprofile" },
        { "a/../../etc", "a%2F..%2F..%2Fetc" },
        { "trailing.", "trailing%2E" },
        { " lead", "%20lead" },
        { "50%", "50%25" },
        { "J\xC3\xBCrgen", "J%C3%BCrgen" },
        { "back\\slash", "back%5Cslash" },
        { "", "" },
    };
    for (const auto& [name, folder] : cases)
        EXPECT_EQ(serverFolderName(name), folder) << name;
    // Two names never share a folder.
    EXPECT_NE(serverFolderName("a/b"), serverFolderName("a%2Fb"));
}

TEST(ServerNamesTest, OnlyNumberedTableFilesAreInboxFiles)
{
    // Nine digits at most keep the number inside int32_t, and -1 can mean refusal because "-1.tb"
    // is refused too.
    const std::pair<const char*, int32_t> cases[] = {
        { "0.tb", 0 },
        { "10.tb", 10 },
        { "999999999.tb", 999999999 },
        { "1234567890.tb", -1 },
        { ".tb", -1 },
        { "x.tb", -1 },
        { "1.tb.part", -1 },
        { "../1.tb", -1 },
        { "-1.tb", -1 },
        { "1.TB", -1 },
        { "", -1 },
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(inboxFileNumber(name), number) << name;
}

} // namespace kelvra::test
