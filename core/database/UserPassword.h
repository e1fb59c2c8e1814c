#pragma once
// Passwords of the USERS table. A password is never kept in the clear:
//   "PasswordHash" (Text, 128 bytes) holds the Argon2id PHC string;
//   "Password" (Text, 20 bytes) holds a sentinel byte that cannot be typed when a hash is set, so
//     "has a password" still reads from it and an older reader can never match it;
//   a row of an older file may still hold its password in clear in "Password": it is accepted
//     (compared in constant time) and replaced by its hash at the next save.
// No password: both fields empty.

#include "platform/PasswordHash.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

class Table;

inline constexpr const char* kPasswordField = "Password";
inline constexpr const char* kPasswordHashField = "PasswordHash";
inline constexpr int32_t kPasswordFieldSize = 20;
inline constexpr int32_t kPasswordHashFieldSize = int32_t(platform::kPasswordHashSize);
inline constexpr char kPasswordSentinel[] = "\x01";

// What a user row says about its password, without the password itself: the hash, or a legacy
// clear password read from an older file (wiped when the verifier goes). A hash that is not an
// Argon2id string within the verification ceiling (twice the program's cost) makes the row
// Damaged: it still guards the database, no password opens it, and nothing is computed for it.
class PasswordVerifier {
public:
    enum class Kind { None, Hash, Legacy, Damaged };

    PasswordVerifier() = default;
    ~PasswordVerifier();
    PasswordVerifier(PasswordVerifier&& other) noexcept;
    PasswordVerifier& operator=(PasswordVerifier&& other) noexcept;
    PasswordVerifier(const PasswordVerifier&) = delete;
    PasswordVerifier& operator=(const PasswordVerifier&) = delete;

    // Reads the row's password fields (a table without "PasswordHash" is an older file).
    // `ownCost`: the cost the program hashes with, from which the ceiling comes.
    static PasswordVerifier fromRecord(const Table& users, const uint8_t* record,
        const platform::PasswordHashCost& ownCost = platform::PasswordHashCost::interactive());

    Kind kind() const { return m_kind; }
    bool protects() const { return m_kind != Kind::None; }
    // True when the typed text is the password; with no password only "" matches; a damaged row
    // matches nothing.
    bool verify(std::string_view typed) const;
    // True when two rows stand for one password without anyone typing it: both have none, both
    // hold the same hash, or one holds a legacy clear password that the other accepts. Two
    // hashes of one password made apart differ (each has its own salt) and do not match.
    bool sameCredential(const PasswordVerifier& other) const;
    // True when both stand for the same stored password (same kind and the same hash or legacy
    // text, compared in constant time): a password verified against one needs no second check
    // against the other.
    bool sameAs(const PasswordVerifier& other) const;

private:
    Kind m_kind { Kind::None };
    std::string m_secret; // the PHC string, or the legacy clear text as UTF-8
    platform::PasswordHashCost m_ceiling {};
};

// Stores a new password into a USERS record buffer (empty: no password). False when hashing
// failed or the table lacks the fields.
bool storePassword(const Table& users, uint8_t* record, std::string_view password,
    const platform::PasswordHashCost& cost);
// True when the record holds a legacy clear password; it is then hashed into the record.
bool upgradeLegacyPassword(const Table& users, uint8_t* record, const platform::PasswordHashCost& cost, bool* failed);

} // namespace kelvra
