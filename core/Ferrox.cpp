/*
 * Expands and compresses whole files as gzip. Both calls open the source read-only, write into an
 * AtomicFile and commit it only after the whole stream went through, so every earlier return
 * leaves the target alone. The expansion limit is one value for the process, used when a caller
 * passes 0.
 */
#include "core/Ferrox.h"

#include "platform/Compression.h"
#include "platform/FileIo.h"

#include <climits>
#include <fcntl.h>

namespace kelvra {

namespace {
uint64_t g_decompressLimit = INT32_MAX;
}

void setDecompressLimit(uint64_t limit) { g_decompressLimit = limit; }
uint64_t decompressLimit() { return g_decompressLimit; }

int iDecompress(const char* source, const char* target, FerroxCallback, uint64_t limit)
{
    if (!source || !target)
        return FerroxResult::Failed;
    platform::UniqueFd in(platform::openFile(source, O_RDONLY));
    if (!in.valid())
        return FerroxResult::Failed;
    // Tested before the target is opened, so a plain source costs no temporary file and gets its
    // own answer, apart from a failure.
    if (!platform::isGzipFd(in.get()))
        return FerroxResult::NotCompressed;
    platform::AtomicFile out(target);
    if (!out.open(0600))
        return FerroxResult::Failed;
    if (platform::gunzipFd(in.get(), out.fd(), limit ? limit : g_decompressLimit) != platform::GzipResult::Ok)
        return FerroxResult::Failed; // out removes its temporary file
    return out.commit() ? FerroxResult::Expanded : FerroxResult::Failed;
}

int iCompress(const char* source, const char* target, FerroxCallback)
{
    if (!source || !target)
        return 0;
    platform::UniqueFd in(platform::openFile(source, O_RDONLY));
    if (!in.valid())
        return 0;
    platform::AtomicFile out(target);
    if (!out.open(0600) || !platform::gzipFd(in.get(), out.fd()))
        return 0;
    return out.commit() ? 1 : 0;
}

} // namespace kelvra
