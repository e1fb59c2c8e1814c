#pragma once
// Password hashing through libsodium: Argon2id in the PHC string form of crypto_pwhash_str
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash", at most 127 characters), verification, a
// constant-time comparison and wiping of secrets. Nothing here logs or keeps a password.
//
// A hash read from a file is checked before it is verified: it must be an Argon2id version 19
// string of exactly that form, with one lane and a cost no higher than the ceiling the caller
// gives (verificationCeiling: twice the program's own cost). libsodium would otherwise spend
// whatever passes and memory the string names, hours or gigabytes for a crafted one.
//
// Implemented: [x] Argon2id hash and verify  [x] settable cost  [x] constant-time compare
//              [x] memory wipe  [x] parameter bounds before verification

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

namespace platform {

// The work an Argon2id hash costs: passes over memory and the memory used.
struct PasswordHashCost {
    uint64_t passes { 2 };
    size_t memoryBytes { size_t(64) << 20 };

    // libsodium's interactive level (the program's default) and its minimum (for tests).
    static PasswordHashCost interactive();
    static PasswordHashCost minimum();
};

inline constexpr size_t kPasswordHashSize = 128; // the PHC string and its terminator

// The parameters a PHC string names.
struct PasswordHashParams {
    uint64_t memoryKiB { 0 };
    uint64_t passes { 0 };
    uint64_t lanes { 0 };
};

// The PHC string of the password, or "" when hashing failed.
std::string hashPassword(std::string_view password, const PasswordHashCost& cost);
// Reads "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>" (salt and hash in unpadded
// base64); false for any other algorithm, version or form.
bool readPasswordHashParams(std::string_view hash, PasswordHashParams& out);
// The most a stored hash may cost to check: twice the larger of `own` (the program's cost) and
// libsodium's interactive level, so a lowered setting never shuts out hashes made before.
PasswordHashCost verificationCeiling(const PasswordHashCost& own);
// True when the hash is a well-formed Argon2id string with one lane whose passes and memory are
// within `ceiling` (and at libsodium's minimum or above).
bool isHashWithin(std::string_view hash, const PasswordHashCost& ceiling);
// True when the password matches the PHC string. A hash that isHashWithin refuses never matches
// and is not computed.
bool verifyPassword(const std::string& hash, std::string_view password, const PasswordHashCost& ceiling);
// How many hashes this process has computed to verify a password (every one costs the hash's
// full time and memory); for tests that count the checks of one action.
uint64_t passwordVerificationCount();
// Compares two equal-sized blocks in a time that does not depend on where they differ.
bool equalInConstantTime(const void* a, const void* b, size_t size);
// Overwrites a secret so the compiler cannot drop the write.
void wipeSecret(void* data, size_t size);
void wipeSecret(std::string& text);

} // namespace platform

} // namespace kelvra
