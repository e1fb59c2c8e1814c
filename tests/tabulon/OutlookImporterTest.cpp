// The Outlook exports on files that are not Outlook data files: false, the reason, no output.

#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;
using kelvra::test::Sandbox;

namespace {

TEST(OutlookImporter, UnreadableFilesFailWithTheReasonAndWriteNothing)
{
    Sandbox* box = Sandbox::current();
    std::string garbage(4096, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 131 + 7) & 0xff);
    // The signature of a data file, then nothing a reader can use.
    std::string signatureOnly = "!BDN" + std::string(60, '\xAB');
    kelvra::test::writeFile(box->path("garbage.pst"), garbage);
    kelvra::test::writeFile(box->path("signature.pst"), signatureOnly);
    kelvra::test::writeFile(box->path("empty.pst"), "");
    kelvra::test::writeFile(box->path("folder/inside.txt"), "x");

    const std::string reason = TabulonApp::text(TabulonText::CannotOpenSource);
    ASSERT_FALSE(reason.empty());
    const std::string output = box->path("out.tb");
    for (const char* name : { "missing.pst", "garbage.pst", "signature.pst", "empty.pst", "folder" }) {
        const std::string path = box->path(name);
        EXPECT_EQ(GetOutlookFolders(path.c_str()), 0) << name;
        EXPECT_EQ(GetOutlookFolder(0), nullptr) << name;
        char error[1024] = "untouched";
        EXPECT_FALSE(WriteOutlookContacts(path.c_str(), 0, output.c_str(), error, sizeof error)) << name;
        EXPECT_EQ(std::string(error), reason) << name;
        EXPECT_FALSE(kelvra::test::fileExists(output)) << name;
    }

    // The reason is cut to the caller's buffer; no buffer is no fault.
    char small[8];
    EXPECT_FALSE(WriteOutlookContacts(box->path("garbage.pst").c_str(), 0, output.c_str(), small, sizeof small));
    EXPECT_EQ(std::string(small), reason.substr(0, 7));
    EXPECT_FALSE(WriteOutlookContacts(box->path("garbage.pst").c_str(), 0, output.c_str(), nullptr, 0));
}

} // namespace
