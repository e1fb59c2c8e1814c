// Fuzzes the table-file loader. Whatever the bytes, load must answer -1, 0 or 1 without a memory
// fault; a table it accepted must read back whole, save, and load again from its own file.
#include "core/table/BlobStore.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"

#include <cstdint>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

using namespace kelvra;

namespace {
// Keeps the input and the saved copy in memory files, so a run leaves nothing on disk. A load that
// answers -1 or 0 ends the round trip without complaint; after a 1, each later step has to
// succeed, down to equal record and field counts in the reloaded table.
void require(bool ok)
{
    if (!ok)
        std::abort();
}

// The caller owns the returned descriptor and has to close it.
int memFile(const uint8_t* data, size_t size)
{
    int fd = memfd_create("fuzz", MFD_CLOEXEC);
    require(fd >= 0);
    require(platform::writeAll(fd, data, size));
    return fd;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Taken before the inner block, whose end destroys both tables, so that the closing comparison
    // finds any blob they failed to release.
    const size_t blobsBefore = BlobStore::instance().liveCount();
    {
        platform::UniqueFd in(memFile(data, size));
        Table t;
        int32_t r = t.load(in.get(), 0);
        require(r == -1 || r == 0 || r == 1);
        if (r == 1) {
            require(t.liveCount() <= t.slotCount());
            uint8_t* b = t.newRecBuffer();
            // Deliberately small: a Memo may be longer than 64 bytes, and getBlob is told the
            // limit.
            uint8_t sink[64];
            FieldDef d;
            for (int32_t more = t.moveFirst(); more; more = t.moveNext()) {
                require(t.readRecord(b, -1) == 1);
                for (int32_t f = t.firstField(&d); f; f = t.nextField(&d)) {
                    if (d.type == FieldType::Memo)
                        t.getBlob(b, d.name, sink, int32_t(sizeof sink));
                }
            }
            t.freeRecBuffer(b);

            if (t.tableName()[0] == '\0')
                t.setName("fuzz");
            platform::UniqueFd out(memfd_create("fuzz-out", MFD_CLOEXEC));
            int64_t written = t.save(out.get(), 0);
            require(written > 0);
            Table again;
            require(again.load(out.get(), 0) == 1);
            require(again.liveCount() == t.liveCount());
            require(again.fieldCount() == t.fieldCount());
        }
    }
    require(BlobStore::instance().liveCount() == blobsBefore);
    return 0;
}
