/*
 * Turns the password fields of a user record into a PasswordVerifier, checks typed text or another
 * verifier against it, and writes new passwords as hashes. fromRecord() sorts the record into a
 * kind (nothing stored, a usable hash, an unacceptable hash, or clear text from older files), and
 * the checks branch on that kind. storePassword() keeps the hash field and the sentinel in step,
 * and upgradeLegacyPassword() goes through it to replace clear text.
 */
#include "core/database/UserPassword.h"

#include "core/TextEncoding.h"
#include "core/table/Table.h"

#include <array>
#include <cstring>

namespace kelvra {

namespace {
// Legacy passwords are compared over zero-padded buffers of one fixed size, so the time taken
// does not tell how much of a guess was right.
constexpr size_t kCompareSize = 128;

// Gives at most `size` bytes, ending at the first NUL. A field that cannot be read also gives an
// empty string, so callers cannot tell it from an empty one.
std::string readText(const Table& users, const uint8_t* record, const char* field, size_t size)
{
    // The value is copied whole: a field wider than the buffer (a damaged or foreign file) is
    // not read at all.
    std::array<char, platform::kPasswordHashSize + 1> buffer {};
    const int32_t width = users.fieldSize(field);
    if (width <= 0 || size_t(width) > platform::kPasswordHashSize || !users.getTextField(record, field, buffer.data()))
        return {};
    std::string text(buffer.data(), strnlen(buffer.data(), size));
    platform::wipeSecret(buffer.data(), buffer.size());
    return text;
}

// storePassword() leaves the sentinel in the clear-text field beside a hash, so it must not be
// taken for a password.
bool isLegacyClear(const std::string& stored)
{
    return !stored.empty() && stored != kPasswordSentinel;
}
} // namespace

PasswordVerifier::~PasswordVerifier() { platform::wipeSecret(m_secret); }

// Secrets are copied and the source wiped: a moved-from string may keep its characters.
PasswordVerifier::PasswordVerifier(PasswordVerifier&& other) noexcept
    : m_kind(other.m_kind)
    , m_secret(other.m_secret)
    , m_ceiling(other.m_ceiling)
{
    // The source ends up as kind None, which verify() matches only with empty input.
    other.m_kind = Kind::None;
    platform::wipeSecret(other.m_secret);
}

PasswordVerifier& PasswordVerifier::operator=(PasswordVerifier&& other) noexcept
{
    // Without this test, assigning a verifier to itself would wipe the secret before copying it.
    if (this != &other) {
        platform::wipeSecret(m_secret);
        m_kind = other.m_kind;
        m_secret = other.m_secret;
        m_ceiling = other.m_ceiling;
        other.m_kind = Kind::None;
        platform::wipeSecret(other.m_secret);
    }
    return *this;
}

// A filled hash field decides alone: clear text beside it is not read, and a hash outside the
// ceiling gives Damaged instead of falling back to it. A null record gives kind None with the
// ceiling already set.
PasswordVerifier PasswordVerifier::fromRecord(const Table& users, const uint8_t* record,
    const platform::PasswordHashCost& ownCost)
{
    PasswordVerifier v;
    v.m_ceiling = platform::verificationCeiling(ownCost);
    if (!record)
        return v;
    std::string hash = users.hasField(kPasswordHashField)
        ? readText(users, record, kPasswordHashField, size_t(kPasswordHashFieldSize))
        : std::string();
    if (!hash.empty()) {
        // Checked here, before anyone may ask for a verification: a crafted cost would hold the
        // program for hours or take gigabytes.
        v.m_kind = platform::isHashWithin(hash, v.m_ceiling) ? Kind::Hash : Kind::Damaged;
        v.m_secret = hash;
        return v;
    }
    std::string stored = readText(users, record, kPasswordField, size_t(kPasswordFieldSize));
    if (isLegacyClear(stored)) {
        v.m_kind = Kind::Legacy;
        // Older files wrote their own code page; text that is not UTF-8 is read as Windows-1252.
        std::string clear = encoding::isValidUtf8(stored) ? stored : encoding::cp1252ToUtf8(stored);
        v.m_secret = clear;
        platform::wipeSecret(clear);
    }
    platform::wipeSecret(stored);
    return v;
}

bool PasswordVerifier::verify(std::string_view typed) const
{
    switch (m_kind) {
    case Kind::None:
        return typed.empty();
    case Kind::Hash:
        return platform::verifyPassword(m_secret, typed, m_ceiling);
    case Kind::Damaged:
        return false;
    case Kind::Legacy: {
        std::array<uint8_t, kCompareSize> a {};
        std::array<uint8_t, kCompareSize> b {};
        // The copies below stop at 127 bytes, so two texts of 200 bytes that differ only at the
        // end would compare equal. `fits` turns down anything of 128 bytes or more, and is applied
        // only after the full comparison has run.
        const bool fits = typed.size() < kCompareSize && m_secret.size() < kCompareSize;
        std::memcpy(a.data(), m_secret.data(), std::min(m_secret.size(), kCompareSize - 1));
        std::memcpy(b.data(), typed.data(), std::min(typed.size(), kCompareSize - 1));
        const bool same = platform::equalInConstantTime(a.data(), b.data(), kCompareSize);
        platform::wipeSecret(a.data(), a.size());
        platform::wipeSecret(b.data(), b.size());
        return fits && same;
    }
    }
    return false;
}

// Asks whether both sides stand for the same password, even when stored in different forms. Clear
// text on either side is run through the other's verify(), so it can match a hash. Two hashes can
// only be compared as strings: one password hashed into two different strings counts as different.
bool PasswordVerifier::sameCredential(const PasswordVerifier& other) const
{
    if (m_kind == Kind::Damaged || other.m_kind == Kind::Damaged)
        return false;
    // An absent password equals only another absent one.
    if (m_kind == Kind::None || other.m_kind == Kind::None)
        return m_kind == other.m_kind;
    if (m_kind == Kind::Legacy)
        return other.verify(m_secret);
    if (other.m_kind == Kind::Legacy)
        return verify(other.m_secret);
    return sameAs(other);
}

// Compares the stored form, not the password behind it: clear text and a hash of that same text
// are unequal here, though sameCredential() can match them. Damaged is unequal even to an
// identical Damaged, and secrets of 128 bytes or more never match.
bool PasswordVerifier::sameAs(const PasswordVerifier& other) const
{
    if (m_kind != other.m_kind || m_kind == Kind::Damaged)
        return false;
    std::array<uint8_t, kCompareSize> a {};
    std::array<uint8_t, kCompareSize> b {};
    const bool fits = m_secret.size() < kCompareSize && other.m_secret.size() < kCompareSize;
    std::memcpy(a.data(), m_secret.data(), std::min(m_secret.size(), kCompareSize - 1));
    std::memcpy(b.data(), other.m_secret.data(), std::min(other.m_secret.size(), kCompareSize - 1));
    const bool same = platform::equalInConstantTime(a.data(), b.data(), kCompareSize);
    platform::wipeSecret(a.data(), a.size());
    platform::wipeSecret(b.data(), b.size());
    return fits && same;
}

// Both fields must exist, or the record is left alone. Hashing comes before the first write, so a
// failed hash also leaves the old password in place.
bool storePassword(const Table& users, uint8_t* record, std::string_view password,
    const platform::PasswordHashCost& cost)
{
    if (!record || !users.hasField(kPasswordField) || !users.hasField(kPasswordHashField))
        return false;
    if (password.empty()) {
        // Both fields are emptied, so fromRecord() reads the record back as None. The length
        // passed counts the closing NUL, hence 1 for an empty text.
        users.setText(record, kPasswordField, "", 1);
        users.setText(record, kPasswordHashField, "", 1);
        return true;
    }
    std::string hash = platform::hashPassword(password, cost);
    if (hash.empty())
        return false;
    users.setText(record, kPasswordHashField, hash.c_str(), int32_t(hash.size() + 1));
    users.setText(record, kPasswordField, kPasswordSentinel, int32_t(sizeof kPasswordSentinel));
    return true;
}

// True only when the record was rewritten. False also covers a record with no clear text to
// upgrade; `failed` tells the two apart, but it is only ever set, so the caller must start it at
// false.
bool upgradeLegacyPassword(const Table& users, uint8_t* record, const platform::PasswordHashCost& cost, bool* failed)
{
    PasswordVerifier v = PasswordVerifier::fromRecord(users, record);
    if (v.kind() != PasswordVerifier::Kind::Legacy)
        return false;
    std::string stored = readText(users, record, kPasswordField, size_t(kPasswordFieldSize));
    // Converted just as in fromRecord(), so the new hash is made from the same text that verify()
    // compared with before the upgrade.
    std::string clear = encoding::isValidUtf8(stored) ? stored : encoding::cp1252ToUtf8(stored);
    const bool ok = storePassword(users, record, clear, cost);
    platform::wipeSecret(stored);
    platform::wipeSecret(clear);
    if (!ok && failed)
        *failed = true;
    return ok;
}

} // namespace kelvra
