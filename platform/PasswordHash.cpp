/*
 * Hashes and checks passwords with libsodium's Argon2id. Verification first parses the cost out of
 * the stored string and compares it with a ceiling, and computes the hash only when that passes.
 * The functions that hash, verify or compare first make sure that libsodium is initialised and
 * answer with failure if it is not. The count of computed verifications is the state shared
 * between calls, kept in an atomic.
 */
#include "platform/PasswordHash.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

namespace kelvra {

namespace platform {

namespace {
bool sodiumReady()
{
    // sodium_init answers 1 when it has already run, so only a negative value is a failure. The
    // static makes the first caller initialise while other threads wait.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

PasswordHashCost PasswordHashCost::interactive()
{
    return { crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE };
}

PasswordHashCost PasswordHashCost::minimum()
{
    return { crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN };
}

std::string hashPassword(std::string_view password, const PasswordHashCost& cost)
{
    static_assert(crypto_pwhash_STRBYTES == kPasswordHashSize);
    if (!sodiumReady())
        return {};
    char out[crypto_pwhash_STRBYTES] {};
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.passes, cost.memoryBytes,
            crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return {};
    // The buffer is padded with zeros; building from the pointer stops at the first one, so the
    // padding stays out of the string.
    return std::string(out);
}

namespace {
std::atomic<uint64_t> g_verifications { 0 };

// A decimal number of 1 to 10 digits without a leading zero, at most 2^32 - 1 (what the
// string's fields hold); `text` moves past it.
bool readNumber(std::string_view& text, uint64_t& out)
{
    size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    // Ten digits are at most 9999999999, so the sum below cannot overflow 64 bits before it is
    // compared with the 32-bit limit.
    if (n == 0 || n > 10 || (n > 1 && text[0] == '0'))
        return false;
    uint64_t value = 0;
    for (size_t i = 0; i < n; ++i)
        value = value * 10 + uint64_t(text[i] - '0');
    if (value > UINT32_MAX)
        return false;
    out = value;
    text.remove_prefix(n);
    return true;
}

bool readLiteral(std::string_view& text, std::string_view literal)
{
    if (text.substr(0, literal.size()) != literal)
        return false;
    text.remove_prefix(literal.size());
    return true;
}

bool isBase64Text(std::string_view text)
{
    if (text.empty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok)
            return false;
    }
    return true;
}
} // namespace

bool readPasswordHashParams(std::string_view hash, PasswordHashParams& out)
{
    // Filled locally, so `out` keeps its old value when the string is refused halfway.
    PasswordHashParams p;
    if (!readLiteral(hash, "$argon2id$v=19$m=") || !readNumber(hash, p.memoryKiB) || !readLiteral(hash, ",t=")
        || !readNumber(hash, p.passes) || !readLiteral(hash, ",p=") || !readNumber(hash, p.lanes)
        || !readLiteral(hash, "$"))
        return false;
    const size_t dollar = hash.find('$');
    // The last part runs to the end of the string. A further "$" or a "=" of padding is not in the
    // alphabet and makes the whole string fail.
    if (dollar == std::string_view::npos || !isBase64Text(hash.substr(0, dollar)) || !isBase64Text(hash.substr(dollar + 1)))
        return false;
    out = p;
    return true;
}

PasswordHashCost verificationCeiling(const PasswordHashCost& own)
{
    const PasswordHashCost floor = PasswordHashCost::interactive();
    const uint64_t passes = std::max(own.passes, floor.passes);
    const size_t memory = std::max(own.memoryBytes, floor.memoryBytes);
    // An own cost of 3 passes and 256 MiB lies above the interactive level and gives 6 passes and
    // 512 MiB. The halved limits keep the doubling from wrapping round to a small ceiling.
    return { passes > UINT64_MAX / 2 ? UINT64_MAX : passes * 2, memory > SIZE_MAX / 2 ? SIZE_MAX : memory * 2 };
}

bool isHashWithin(std::string_view hash, const PasswordHashCost& ceiling)
{
    PasswordHashParams p;
    // Strictly below 128, because the terminator needs the last byte.
    if (hash.size() >= crypto_pwhash_STRBYTES || !readPasswordHashParams(hash, p))
        return false;
    // One lane: the only form this program writes, and libsodium computes lanes one after another.
    if (p.lanes != 1)
        return false;
    if (p.passes < crypto_pwhash_OPSLIMIT_MIN || p.passes > ceiling.passes)
        return false;
    // The parser caps memoryKiB at 32 bits, so the product fits in 64. The ceiling is divided
    // instead, which rounds down to whole KiB.
    return p.memoryKiB * 1024 >= crypto_pwhash_MEMLIMIT_MIN && p.memoryKiB <= ceiling.memoryBytes / 1024;
}

bool verifyPassword(const std::string& hash, std::string_view password, const PasswordHashCost& ceiling)
{
    if (!sodiumReady() || !isHashWithin(hash, ceiling))
        return false;
    // Counted after the bounds check, so a refused hash does not show up. Relaxed order is enough
    // for a plain tally that guards no other data.
    g_verifications.fetch_add(1, std::memory_order_relaxed);
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

uint64_t passwordVerificationCount() { return g_verifications.load(std::memory_order_relaxed); }

bool equalInConstantTime(const void* a, const void* b, size_t size)
{
    if (!sodiumReady())
        return false;
    // A false answer can also mean that libsodium failed to start, so it does not prove that the
    // blocks differ.
    return sodium_memcmp(a, b, size) == 0;
}

void wipeSecret(void* data, size_t size)
{
    if (data && size > 0)
        sodium_memzero(data, size);
}

void wipeSecret(std::string& text)
{
    // The whole buffer, not just the text: a string that was shortened or moved from may still
    // hold old characters past its end.
    text.resize(text.capacity());
    // Growing to the present capacity does not reallocate, so this overwrites the same buffer that
    // held the secret.
    wipeSecret(text.data(), text.size());
    text.clear();
}

} // namespace platform

} // namespace kelvra
