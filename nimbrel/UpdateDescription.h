#pragma once
// The release description the update server publishes: update.ini, with a detached Ed25519
// signature of its exact bytes beside it (update.ini.sig, the 64 raw signature bytes, made by
// tools/sign-update with the offline release key). Nothing of the file is read before the
// signature has been checked against the release key built into the updater.
//
//   [Info]          version_e              the release number on the server (int)
//   [PurchaseInfo]  new_major_version      a new major version for sale (int, 0 when missing)
//                   new_major_version_web  its web page (at most 1023 bytes; opened only when
//                                          it is an https:// address)
//   [Setup]         size                   the setup program's length in bytes
//                   sha256                 its SHA-256 digest, 64 hex digits
//
// The setup keys are needed only to install: without them the description still tells whether
// the product is up to date.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

// The largest description and signature file the updater downloads.
inline constexpr int64_t kMaxDescriptionBytes = 64 * 1024;
inline constexpr int64_t kMaxSignatureBytes = 1024;
// The largest setup program it accepts.
inline constexpr int64_t kMaxSetupBytes = int64_t(512) * 1024 * 1024;

struct UpdateDescription {
    int32_t version { 0 };
    int32_t newMajorVersion { 0 };
    std::string newMajorWeb;
    int64_t setupSize { 0 };   // 0: not given (or not valid)
    std::string setupSha256;   // 32 raw bytes; empty: not given (or not valid)

    bool hasSetupCheck() const { return setupSize > 0 && !setupSha256.empty(); }
};

enum class DescriptionResult {
    Ok,
    BadSignature, // no signature, a damaged one, one by another key, or no release key built in
    NoVersion,    // signed, but [Info] version_e is missing
};

// Checks the signature of `bytes` against `publicKey` (32 raw bytes), then reads them.
DescriptionResult readUpdateDescription(std::string_view bytes, std::string_view signature,
    std::string_view publicKey, UpdateDescription& out);

} // namespace kelvra
