#include "platform/PasswordHash.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(PasswordHash, HashVerifiesOnlyItsOwnPassword)
{
    const auto cost = platform::PasswordHashCost::minimum();
    const std::string hash = platform::hashPassword("correct horse", cost);
    ASSERT_FALSE(hash.empty());
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u);
    EXPECT_LT(hash.size(), platform::kPasswordHashSize);
    EXPECT_EQ(hash.find("correct horse"), std::string::npos);
    EXPECT_TRUE(platform::verifyPassword(hash, "correct horse"));
    for (const char* wrong : { "Correct horse", "correct horse ", "correct hors", "" })
        EXPECT_FALSE(platform::verifyPassword(hash, wrong)) << wrong;
    EXPECT_NE(platform::hashPassword("correct horse", cost), hash) << "every hash has its own salt";
    EXPECT_FALSE(platform::verifyPassword("", "correct horse"));
    EXPECT_FALSE(platform::verifyPassword("$argon2id$garbage", "correct horse"));
}

TEST(PasswordHash, CostIsWrittenIntoTheHash)
{
    platform::PasswordHashCost cost = platform::PasswordHashCost::minimum();
    cost.passes = 3;
    cost.memoryBytes = size_t(16) << 10;
    const std::string hash = platform::hashPassword("pw", cost);
    EXPECT_NE(hash.find("m=16,t=3"), std::string::npos) << hash;
    EXPECT_TRUE(platform::verifyPassword(hash, "pw"));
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
    EXPECT_EQ(buffer[0] | buffer[1] | buffer[2] | buffer[3], 0);
}
