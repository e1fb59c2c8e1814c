/*
 * Wraps libsodium's Ed25519 and SHA-256 calls behind strings of raw bytes, and turns such bytes
 * into hex text and back. The signature functions go through sodiumReady() first and check the
 * sizes of keys and signatures they are given, because libsodium takes bare pointers and reads a
 * fixed number of bytes from them. The hash and hex functions do without that step. Output strings
 * are sized before libsodium writes into them.
 */
#include "platform/Signing.h"

#include "platform/FileIo.h"

#include <sodium.h>

#include <fcntl.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace kelvra {

namespace platform {

namespace {

bool sodiumReady()
{
    // The static is initialised once, even with several threads arriving together, and a failure
    // is remembered for the rest of the process. sodium_init() answers 1 when the library was
    // already started, so that counts as ready too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

const unsigned char* bytesOf(std::string_view text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The header spells these sizes as plain numbers so that its users need no sodium.h; the build
// stops here if they ever differ from libsodium's.
static_assert(kSigningPublicKeySize == crypto_sign_PUBLICKEYBYTES);
static_assert(kSigningSecretKeySize == crypto_sign_SECRETKEYBYTES);
static_assert(kSignatureSize == crypto_sign_BYTES);
static_assert(kSha256Size == crypto_hash_sha256_BYTES);

bool verifyDetachedSignature(std::string_view message, std::string_view signature, std::string_view publicKey)
{
    if (!sodiumReady() || signature.size() != kSignatureSize || publicKey.size() != kSigningPublicKeySize)
        return false;
    return crypto_sign_verify_detached(bytesOf(signature), bytesOf(message), message.size(), bytesOf(publicKey)) == 0;
}

bool makeSigningKeyPair(std::string& publicKey, std::string& secretKey)
{
    if (!sodiumReady())
        return false;
    publicKey.assign(kSigningPublicKeySize, '\0');
    secretKey.assign(kSigningSecretKeySize, '\0');
    return crypto_sign_keypair(reinterpret_cast<unsigned char*>(publicKey.data()),
               reinterpret_cast<unsigned char*>(secretKey.data()))
        == 0;
}

std::string signDetached(std::string_view message, std::string_view secretKey)
{
    if (!sodiumReady() || secretKey.size() != kSigningSecretKeySize)
        return {};
    std::string signature(kSignatureSize, '\0');
    // The length output can be null because a detached signature has the fixed size already given
    // to the string.
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytesOf(message), message.size(),
        bytesOf(secretKey));
    return signature;
}

std::string sha256(std::string_view bytes)
{
    std::string digest(kSha256Size, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()), bytesOf(bytes), bytes.size());
    return digest;
}

bool sha256OfFile(const std::string& path, std::string& digest, int64_t& size)
{
    UniqueFd fd(openFile(path, O_RDONLY));
    if (!fd.valid())
        return false;
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    std::vector<unsigned char> buffer(size_t(1) << 16);
    int64_t total = 0;
    for (;;) {
        const int64_t n = readFully(fd.get(), buffer.data(), buffer.size());
        if (n < 0)
            return false;
        crypto_hash_sha256_update(&state, buffer.data(), uint64_t(n));
        total += n;
        // A short count is taken as the end of the file. A file of exactly 65536 bytes goes round
        // once more, reads 0 bytes and ends there with its digest unchanged.
        if (size_t(n) < buffer.size())
            break;
    }
    // The outputs are written only after the last read, so a failed call leaves the caller's
    // digest and size as they were.
    digest.assign(kSha256Size, '\0');
    crypto_hash_sha256_final(&state, reinterpret_cast<unsigned char*>(digest.data()));
    size = total;
    return true;
}

std::string toHex(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The bytes must be unsigned here: a negative char would make the shift index outside the
    // digits.
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

bool fromHex(std::string_view hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    // The result is built aside so that a bad digit halfway leaves the caller's string untouched.
    // Empty text succeeds and gives empty bytes.
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For example, "2f" gives 2 * 16 + 15 = 47.
        out.push_back(char(high * 16 + low));
    }
    bytes = std::move(out);
    return true;
}

} // namespace platform

} // namespace kelvra
