#pragma once
// Password hashing through libsodium: Argon2id in the PHC string form of crypto_pwhash_str
// ("$argon2id$v=19$m=...,t=...,p=1$salt$hash", at most 127 characters), verification, a
// constant-time comparison and wiping of secrets. Nothing here logs or keeps a password.
//
// Implemented: [x] Argon2id hash and verify  [x] settable cost  [x] constant-time compare
//              [x] memory wipe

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

// The PHC string of the password, or "" when hashing failed.
std::string hashPassword(std::string_view password, const PasswordHashCost& cost);
// True when the password matches the PHC string.
bool verifyPassword(const std::string& hash, std::string_view password);
// Compares two equal-sized blocks in a time that does not depend on where they differ.
bool equalInConstantTime(const void* a, const void* b, size_t size);
// Overwrites a secret so the compiler cannot drop the write.
void wipeSecret(void* data, size_t size);
void wipeSecret(std::string& text);

} // namespace platform

} // namespace kelvra
