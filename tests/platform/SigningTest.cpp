// Digests and signatures as the updater relies on them: the published SHA-256 test vector, a
// file's digest equal to its bytes' digest, and signatures that hold only for the exact bytes
// and the right key.

#include "platform/Signing.h"

#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::platform;

namespace {

TEST(Signing, Sha256OfBytesAndOfAFileAgree)
{
    EXPECT_EQ(toHex(sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    std::string big(200000, '\0');
    // Since 31 is odd, i * 31 + 7 runs through every byte value in each 256 bytes, zero included,
    // so a file reader that stopped at a NUL byte would give another digest or size.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = char(i * 31 + 7);
    const std::string path = test::Sandbox::current()->path("big.bin");
    test::writeFile(path, big);
    std::string digest;
    int64_t size = 0;
    ASSERT_TRUE(sha256OfFile(path, digest, size));
    EXPECT_EQ(digest, sha256(big));
    EXPECT_EQ(size, int64_t(big.size()));
    // A file that can't be opened is told by the return value; digest and size still carry the
    // values of the call before and aren't looked at here.
    EXPECT_FALSE(sha256OfFile(path + ".missing", digest, size));
}

TEST(Signing, ASignatureHoldsForItsBytesAndKeyOnly)
{
    std::string publicKey, secretKey, otherPublic, otherSecret;
    ASSERT_TRUE(makeSigningKeyPair(publicKey, secretKey));
    ASSERT_TRUE(makeSigningKeyPair(otherPublic, otherSecret));
    const std::string message = "[Info]\nversion_e=3\n";
    const std::string signature = signDetached(message, secretKey);
    ASSERT_EQ(signature.size(), kSignatureSize);
    EXPECT_TRUE(verifyDetachedSignature(message, signature, publicKey));
    EXPECT_FALSE(verifyDetachedSignature(message + "\n", signature, publicKey));
    EXPECT_FALSE(verifyDetachedSignature(message, signature, otherPublic));
    EXPECT_FALSE(verifyDetachedSignature(message, "", publicKey));
    EXPECT_FALSE(verifyDetachedSignature(message, signature, ""));
    // A key one byte short gives an empty signature instead of a signature, and the empty one
    // above is refused by the check, so a failed signing can't pass for a good one.
    EXPECT_EQ(signDetached(message, secretKey.substr(1)), "");
}

TEST(Signing, HexRoundTripsAndRefusesWhatIsNotHex)
{
    std::string bytes;
    ASSERT_TRUE(fromHex("00ff7Aa0", bytes));
    // The length 4 is needed: without it the string would end at the leading zero byte and be
    // empty.
    EXPECT_EQ(bytes, std::string("\x00\xff\x7a\xa0", 4));
    EXPECT_EQ(toHex(bytes), "00ff7aa0");
    // One case each for an odd length, a pair with only its first digit valid, no valid digit, and
    // a trailing space.
    for (const char* bad : { "0", "0g", "zz", "0 " })
        EXPECT_FALSE(fromHex(bad, bytes)) << bad;
}

} // namespace
