#include "platform/PasswordHash.h"

#include <sodium.h>

namespace kelvra {

namespace platform {

namespace {
bool sodiumReady()
{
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
    return std::string(out);
}

bool verifyPassword(const std::string& hash, std::string_view password)
{
    if (!sodiumReady() || hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool equalInConstantTime(const void* a, const void* b, size_t size)
{
    if (!sodiumReady())
        return false;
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
    wipeSecret(text.data(), text.size());
    text.clear();
}

} // namespace platform

} // namespace kelvra
