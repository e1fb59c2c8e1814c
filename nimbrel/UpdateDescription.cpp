/*
 * Turns the bytes of a release description into an UpdateDescription, but parses them only once
 * their signature has been verified. After that just a missing version is an error; the other keys
 * are optional, and one that is absent or rejected leaves its field at the default.
 */
#include "nimbrel/UpdateDescription.h"

#include "core/IniDocument.h"
#include "platform/Signing.h"

#include <charconv>
#include <cstdlib>

namespace kelvra {

namespace {

// A non-empty value read as atoi reads it; false when the key is missing or empty.
bool readInt(const IniDocument& ini, std::string_view section, std::string_view key, int32_t& out)
{
    const std::string* value = ini.find(section, key);
    if (!value || value->empty())
        return false;
    // Text after the number is ignored and text without one gives 0: "12abc" reads as 12, "abc" as
    // 0, and both count as present.
    out = int32_t(std::atoi(value->c_str()));
    return true;
}

// A size is all digits, nothing else.
bool readSize(const IniDocument& ini, int64_t& out)
{
    const std::string* value = ini.find("Setup", "size");
    if (!value || value->empty())
        return false;
    int64_t size = 0;
    const char* end = value->data() + value->size();
    auto [ptr, ec] = std::from_chars(value->data(), end, size);
    // from_chars stops at the first character that is no digit, so "123 KB" fails the ptr test; a
    // number too large for 64 bits fails through ec.
    if (ec != std::errc() || ptr != end || size <= 0 || size > kMaxSetupBytes)
        return false;
    out = size;
    return true;
}

} // namespace

DescriptionResult readUpdateDescription(std::string_view bytes, std::string_view signature,
    std::string_view publicKey, UpdateDescription& out)
{
    out = UpdateDescription {};
    if (!platform::verifyDetachedSignature(bytes, signature, publicKey))
        return DescriptionResult::BadSignature;
    const IniDocument ini = IniDocument::parse(bytes);
    if (!readInt(ini, "Info", "version_e", out.version))
        return DescriptionResult::NoVersion;
    readInt(ini, "PurchaseInfo", "new_major_version", out.newMajorVersion);
    if (const std::string* web = ini.find("PurchaseInfo", "new_major_version_web"); web && web->size() <= 1023)
        out.newMajorWeb = *web;
    std::string digest;
    // Decoded into a local string, so bad hex digits leave setupSha256 empty.
    if (const std::string* hex = ini.find("Setup", "sha256");
        hex && hex->size() == platform::kSha256Size * 2 && platform::fromHex(*hex, digest))
        out.setupSha256 = digest;
    readSize(ini, out.setupSize);
    return DescriptionResult::Ok;
}

} // namespace kelvra
