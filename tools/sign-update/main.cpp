// sign-update: the release side of the updater. It makes the release key, writes the [Setup]
// section that names a setup program's size and SHA-256, and signs update.ini with the secret key
// (update.ini.sig, the 64 raw bytes of a detached Ed25519 signature). The secret key stays with
// the person who makes releases, never in the repository; its public half is built into nimbrel
// (cmake -DNIMBREL_RELEASE_PUBLIC_KEY=<hex>).
//
//   sign-update keygen <secret-key-file>         new key pair; prints the public key (hex)
//   sign-update setup <setup-program>            prints the [Setup] section for update.ini
//   sign-update sign <secret-key-file> <file>    writes <file>.sig
//   sign-update verify <public-key-hex> <file>   checks <file>.sig; exit code 0 when valid

#include "platform/FileIo.h"
#include "platform/PasswordHash.h"
#include "platform/Signing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

using namespace kelvra;

namespace {

bool readWhole(const std::string& path, std::string& out)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || st.st_size > (int64_t(1) << 30))
        return false;
    out.assign(size_t(st.st_size), '\0');
    return platform::readFully(fd.get(), out.data(), out.size()) == int64_t(out.size());
}

int fail(const char* text, const std::string& what = {})
{
    std::fprintf(stderr, "sign-update: %s%s\n", text, what.c_str());
    return 1;
}

int keygen(const std::string& secretPath)
{
    struct stat st {};
    if (::lstat(secretPath.c_str(), &st) == 0)
        return fail("will not overwrite ", secretPath);
    std::string publicKey;
    std::string secretKey;
    if (!platform::makeSigningKeyPair(publicKey, secretKey))
        return fail("cannot make a key pair");
    std::string hex = platform::toHex(secretKey) + "\n";
    const bool saved = platform::saveFileAtomically(secretPath, hex, 0600);
    platform::wipeSecret(secretKey);
    platform::wipeSecret(hex);
    if (!saved)
        return fail("cannot write ", secretPath);
    std::printf("%s\n", platform::toHex(publicKey).c_str());
    return 0;
}

int setup(const std::string& program)
{
    std::string digest;
    int64_t size = 0;
    if (!platform::sha256OfFile(program, digest, size))
        return fail("cannot read ", program);
    std::printf("[Setup]\nsize=%lld\nsha256=%s\n", static_cast<long long>(size), platform::toHex(digest).c_str());
    return 0;
}

int sign(const std::string& secretPath, const std::string& file)
{
    std::string hex;
    std::string secretKey;
    if (!readWhole(secretPath, hex))
        return fail("cannot read ", secretPath);
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r'))
        hex.pop_back();
    const bool decoded = platform::fromHex(hex, secretKey) && secretKey.size() == platform::kSigningSecretKeySize;
    platform::wipeSecret(hex);
    if (!decoded) {
        platform::wipeSecret(secretKey);
        return fail("not a secret key: ", secretPath);
    }
    std::string bytes;
    if (!readWhole(file, bytes)) {
        platform::wipeSecret(secretKey);
        return fail("cannot read ", file);
    }
    const std::string signature = platform::signDetached(bytes, secretKey);
    platform::wipeSecret(secretKey);
    if (signature.empty() || !platform::saveFileAtomically(file + ".sig", signature, 0644))
        return fail("cannot write ", file + ".sig");
    return 0;
}

int verify(const std::string& publicHex, const std::string& file)
{
    std::string publicKey;
    std::string bytes;
    std::string signature;
    if (!platform::fromHex(publicHex, publicKey) || publicKey.size() != platform::kSigningPublicKeySize)
        return fail("not a public key: ", publicHex);
    if (!readWhole(file, bytes) || !readWhole(file + ".sig", signature))
        return fail("cannot read ", file + " or its .sig");
    if (!platform::verifyDetachedSignature(bytes, signature, publicKey))
        return fail("the signature is not valid for ", file);
    std::printf("valid\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "keygen" && argc == 3)
        return keygen(argv[2]);
    if (command == "setup" && argc == 3)
        return setup(argv[2]);
    if (command == "sign" && argc == 4)
        return sign(argv[2], argv[3]);
    if (command == "verify" && argc == 4)
        return verify(argv[2], argv[3]);
    std::fputs("Usage: sign-update keygen <secret-key-file>\n"
               "       sign-update setup <setup-program>\n"
               "       sign-update sign <secret-key-file> <update.ini>\n"
               "       sign-update verify <public-key-hex> <update.ini>\n",
        stderr);
    return 2;
}
