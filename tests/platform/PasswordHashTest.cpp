/*
 * Checks the password hashes: making them, verifying them, and turning down stored ones that cost
 * too much or have another form. Hashes are made at the minimum cost to keep the tests quick, and
 * verification takes a ceiling that the cost written in a hash may not exceed. A counter of
 * computed verifications lets a test tell a hash refused on sight from one that was computed and
 * did not match.
 */
#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {
// Computed during static initialisation, before main runs, so the functions called here must not
// depend on any set-up done by a test.
const platform::PasswordHashCost kCeiling = platform::verificationCeiling(platform::PasswordHashCost::minimum());

// The hash with the text of its parameters ("m=8,t=1,p=1") replaced.
std::string withParams(const std::string& hash, const std::string& params)
{
    // The hash must contain "m=" with a '$' somewhere after it. The first match is the parameter
    // field, because salt and digest come later: "$argon2id$v=19$m=8,t=1,p=1$..." keeps everything
    // but the part between its third and fourth '$'.
    const size_t start = hash.find("m=");
    const size_t end = hash.find('$', start);
    return hash.substr(0, start) + params + hash.substr(end);
}
} // namespace

TEST(PasswordHash, HashVerifiesOnlyItsOwnPassword)
{
    const auto cost = platform::PasswordHashCost::minimum();
    const std::string hash = platform::hashPassword("correct horse", cost);
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_LT(hash.size(), platform::kPasswordHashSize);
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_TRUE(platform::verifyPassword(hash, "correct horse", kCeiling));
    // Near misses: another case, a trailing blank, a missing last letter, and nothing at all.
    for (const char* wrong : { "Correct horse", "correct horse ", "correct hors", "" })
        EXPECT_FALSE(platform::verifyPassword(hash, wrong, kCeiling)) << wrong;
    EXPECT_NE(platform::hashPassword("correct horse", cost), hash) << "every hash has its own salt";
    EXPECT_FALSE(platform::verifyPassword("", "correct horse", kCeiling));
    EXPECT_FALSE(platform::verifyPassword("$argon2id$garbage", "correct horse", kCeiling));
}

TEST(PasswordHash, CostIsWrittenIntoTheHash)
{
    platform::PasswordHashCost cost = platform::PasswordHashCost::minimum();
    cost.passes = 3;
    // 16 << 10 is 16384 bytes. The hash states memory in KiB, hence m=16.
    cost.memoryBytes = size_t(16) << 10;
    const std::string hash = platform::hashPassword("pw", cost);
    EXPECT_NE(hash.find("m=16,t=3"), std::string::npos) << hash;
    // Verifying gets no cost besides the ceiling; passes and memory are taken from the hash text.
    EXPECT_TRUE(platform::verifyPassword(hash, "pw", kCeiling));
}

// The ceiling is twice the program's cost, and never below twice libsodium's interactive level.
TEST(PasswordHash, CeilingIsTwiceTheLargerOfTheOwnAndTheInteractiveCost)
{
    const auto interactive = platform::PasswordHashCost::interactive();
    const auto low = platform::verificationCeiling(platform::PasswordHashCost::minimum());
    EXPECT_EQ(low.passes, interactive.passes * 2);
    EXPECT_EQ(low.memoryBytes, interactive.memoryBytes * 2);
    // 7 passes and 512 MiB lie above the interactive level, so they are what is doubled: 14 passes
    // and 1 GiB.
    const auto high = platform::verificationCeiling({ 7, size_t(512) << 20 });
    EXPECT_EQ(high.passes, 14u);
    EXPECT_EQ(high.memoryBytes, size_t(1) << 30);
}

// A stored hash is read whole before libsodium sees it. Every refused case would otherwise be
// computed: t=4000000000 runs for hours, m=1572864 takes 1.5 GB, so on code that verifies first
// this test does not finish within the test run's time-out.
TEST(PasswordHash, HashesOfAnotherFormOrAboveTheCeilingAreRefusedUnverified)
{
    const std::string hash = platform::hashPassword("pw", platform::PasswordHashCost::minimum());
    // Fixes the layout that the cases below cut by position: 10 characters for "$argon2id$" and 15
    // with "v=19$" added.
    ASSERT_EQ(hash.rfind("$argon2id$v=19$m=8,t=1,p=1$", 0), 0u) << hash;
    const auto ceiling = platform::verificationCeiling(platform::PasswordHashCost::minimum());
    const uint64_t maxKiB = ceiling.memoryBytes / 1024;
    struct Case {
        std::string hash;
        bool within;
    };
    // The ceiling is inclusive: maxKiB and the full number of passes are accepted, one more of
    // either is not. The other refusals include values below the minimum, a leading zero, a number
    // too big for 64 bits, a sign, swapped parameters, other variants and versions, and a missing,
    // malformed or extra last field.
    const Case cases[] = {
        { hash, true },
        { withParams(hash, "m=" + std::to_string(maxKiB) + ",t=" + std::to_string(ceiling.passes) + ",p=1"), true },
        { withParams(hash, "m=8,t=4000000000,p=1"), false },
        { withParams(hash, "m=1572864,t=1,p=1"), false },
        { withParams(hash, "m=" + std::to_string(maxKiB + 1) + ",t=1,p=1"), false },
        { withParams(hash, "m=8,t=" + std::to_string(ceiling.passes + 1) + ",p=1"), false },
        { withParams(hash, "m=8,t=1,p=4"), false },
        { withParams(hash, "m=8,t=0,p=1"), false },
        { withParams(hash, "m=4,t=1,p=1"), false },
        { withParams(hash, "m=8,t=01,p=1"), false },
        { withParams(hash, "m=8,t=99999999999999999999,p=1"), false },
        { withParams(hash, "m=8,t=-1,p=1"), false },
        { withParams(hash, "t=1,m=8,p=1"), false },
        { "$argon2i$" + hash.substr(10), false },
        { "$argon2d$" + hash.substr(10), false },
        { "$argon2id$v=16$" + hash.substr(15), false },
        { "$scrypt$ln=14,r=8,p=1$c2FsdA$aGFzaA", false },
        { hash + "$extra", false },
        { hash.substr(0, hash.rfind('$') + 1), false },
        { hash.substr(0, hash.rfind('$')) + "$not base64!", false },
        { "", false },
    };
    const uint64_t before = platform::passwordVerificationCount();
    for (const Case& c : cases) {
        // Judged from the text alone. Accepted rows are not verified here, because that would
        // compute them and move the counter checked after the loop.
        EXPECT_EQ(platform::isHashWithin(c.hash, ceiling), c.within) << c.hash;
        if (!c.within)
            EXPECT_FALSE(platform::verifyPassword(c.hash, "pw", ceiling)) << c.hash;
    }
    EXPECT_EQ(platform::passwordVerificationCount(), before) << "a refused hash was computed";
    EXPECT_TRUE(platform::verifyPassword(hash, "pw", ceiling));
    EXPECT_EQ(platform::passwordVerificationCount(), before + 1);
}

TEST(PasswordHash, ConstantTimeCompareAndWipe)
{
    EXPECT_TRUE(platform::equalInConstantTime("abcd", "abcd", 4));
    EXPECT_FALSE(platform::equalInConstantTime("abcd", "abce", 4));
    std::string secret = "secret";
    platform::wipeSecret(secret);
    EXPECT_TRUE(secret.empty());
    char buffer[4] = { 'a', 'b', 'c', 'd' };
    platform::wipeSecret(buffer, sizeof buffer);
    // The bitwise OR is zero only if all four bytes are.
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);
}
