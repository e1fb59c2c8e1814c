#pragma once
// Detached Ed25519 signatures and SHA-256 digests (libsodium), for what the updater accepts from
// its server: a release description is trusted only with a valid signature from the release key,
// and a downloaded setup program only when its digest is the one that description names.
//
// Implemented: [x] verify a detached signature  [x] key pairs and signing (release tooling, tests)
//              [x] SHA-256 of bytes and of a file  [x] hex text of keys and digests
//
// Keys, signatures and digests travel as raw bytes in std::string (32, 64 and 32 bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

namespace platform {

inline constexpr size_t kSigningPublicKeySize = 32;
inline constexpr size_t kSigningSecretKeySize = 64;
inline constexpr size_t kSignatureSize = 64;
inline constexpr size_t kSha256Size = 32;

// True when `signature` is a valid Ed25519 signature of exactly `message` by `publicKey`. A key
// or signature of the wrong size is never valid.
bool verifyDetachedSignature(std::string_view message, std::string_view signature, std::string_view publicKey);

// A new key pair; false when libsodium cannot be started. The secret key is wiped by the caller.
bool makeSigningKeyPair(std::string& publicKey, std::string& secretKey);
// The detached signature of `message`, or "" for a secret key of the wrong size.
std::string signDetached(std::string_view message, std::string_view secretKey);

// The SHA-256 digest of the bytes.
std::string sha256(std::string_view bytes);
// The SHA-256 digest of a file and its length; false when it cannot be read to its end.
bool sha256OfFile(const std::string& path, std::string& digest, int64_t& size);

// Lower-case hex of the bytes; and back: false for an odd length or a character that is not a
// hex digit (either letter case).
std::string toHex(std::string_view bytes);
bool fromHex(std::string_view hex, std::string& bytes);

} // namespace platform

} // namespace kelvra
