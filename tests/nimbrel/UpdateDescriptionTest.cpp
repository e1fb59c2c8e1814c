// The release description read only behind its signature, and what of it counts as a usable
// setup check.

#include "nimbrel/UpdateDescription.h"

#include "platform/Signing.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

// Every test gets a new key pair. If it cannot be made, the fatal check in SetUp keeps the test's
// body from running.
class UpdateDescriptionTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::makeSigningKeyPair(publicKey, secretKey)); }

    // Signs exactly the text it passes on, so the signature fits and the outcome depends on the
    // content alone.
    DescriptionResult read(const std::string& text, UpdateDescription& out)
    {
        return readUpdateDescription(text, platform::signDetached(text, secretKey), publicKey, out);
    }

    std::string publicKey;
    std::string secretKey;
};

TEST_F(UpdateDescriptionTest, ASignedDescriptionGivesEveryField)
{
    const std::string digest = platform::sha256("setup");
    UpdateDescription d;
    ASSERT_EQ(read("[Info]\r\nversion_e=7\r\n[PurchaseInfo]\r\nnew_major_version=3\r\n"
                   "new_major_version_web=https://kelvra.example/v3\r\n[Setup]\r\nsize=5\r\nsha256="
                + platform::toHex(digest) + "\r\n",
                  d),
        DescriptionResult::Ok);
    EXPECT_EQ(d.version, 7);
    EXPECT_EQ(d.newMajorVersion, 3);
    EXPECT_EQ(d.newMajorWeb, "https://kelvra.example/v3");
    EXPECT_EQ(d.setupSize, 5);
    // The file carries the digest as hex digits, and the description holds the decoded bytes.
    EXPECT_EQ(d.setupSha256, digest);
    EXPECT_TRUE(d.hasSetupCheck());
}

TEST_F(UpdateDescriptionTest, NothingIsReadWithoutAValidSignature)
{
    const std::string text = "[Info]\nversion_e=7\n";
    const std::string signature = platform::signDetached(text, secretKey);
    UpdateDescription d;
    // A value the text does not contain: 99 afterwards would mean the description was left as it
    // was, 7 that the unsigned text was read. The expected 0 shows it was reset.
    d.version = 99;
    EXPECT_EQ(readUpdateDescription(text, "", publicKey, d), DescriptionResult::BadSignature);
    EXPECT_EQ(d.version, 0) << "nothing of the text was taken";
    EXPECT_EQ(readUpdateDescription(text + " ", signature, publicKey, d), DescriptionResult::BadSignature);
    EXPECT_EQ(readUpdateDescription(text, signature, publicKey.substr(1), d), DescriptionResult::BadSignature);
    EXPECT_EQ(readUpdateDescription(text, signature + "x", publicKey, d), DescriptionResult::BadSignature);
    // The same text, signature and key unaltered are accepted, so each refusal above came from its
    // one change.
    EXPECT_EQ(readUpdateDescription(text, signature, publicKey, d), DescriptionResult::Ok);
}

TEST_F(UpdateDescriptionTest, ASetupCheckNeedsAPlainSizeAndAFullDigest)
{
    const std::string hex = platform::toHex(platform::sha256("setup"));
    // Each case spoils one value and leaves the other good. "12abc" must not pass as 12. The short
    // digest is still valid hex, 62 digits for 31 bytes, so only its length is wrong; the one of
    // 64 g's has the right length but does not decode.
    const struct {
        const char* what;
        std::string setup;
    } cases[] = {
        { "size with letters", "size=12abc\nsha256=" + hex },
        { "size zero", "size=0\nsha256=" + hex },
        { "negative size", "size=-5\nsha256=" + hex },
        { "size above the cap", "size=" + std::to_string(kMaxSetupBytes + 1) + "\nsha256=" + hex },
        { "digest cut short", "size=5\nsha256=" + hex.substr(2) },
        { "digest not hex", "size=5\nsha256=" + std::string(64, 'g') },
        { "no digest", "size=5" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateDescription d;
        // A useless setup section does not void the description: reading it still gives Ok, and
        // only hasSetupCheck() turns false.
        ASSERT_EQ(read("[Info]\nversion_e=7\n[Setup]\n" + c.setup + "\n", d), DescriptionResult::Ok);
        EXPECT_FALSE(d.hasSetupCheck());
    }
}

TEST_F(UpdateDescriptionTest, AnOverlongWebAddressIsDroppedNotCut)
{
    UpdateDescription d;
    // 23 characters and 1010 more make 1033. A cut address would still look like one but lead
    // elsewhere, so the field has to come back empty while the rest is read as Ok.
    const std::string longAddress = "https://kelvra.example/" + std::string(1010, 'a');
    ASSERT_EQ(read("[Info]\nversion_e=7\n[PurchaseInfo]\nnew_major_version=3\nnew_major_version_web=" + longAddress + "\n", d),
        DescriptionResult::Ok);
    EXPECT_EQ(d.newMajorWeb, "");
}

} // namespace
