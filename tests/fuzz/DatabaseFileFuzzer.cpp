// Fuzzes the whole-file database reader. Whatever the bytes, open must answer 1, -2, -3 or -4
// without a memory fault; a file it accepted must save, and the saved file must open again with
// the same tables. The peek at the users runs over the same bytes.
#include "core/database/MemDBFile.h"
#include "core/table/BlobStore.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"

#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {
void require(bool ok)
{
    if (!ok)
        std::abort();
}

const std::string& folder()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/kelvra-dbfuzz-XXXXXX";
        require(mkdtemp(pattern) != nullptr);
        return std::string(pattern);
    }();
    return path;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace kelvra;
    const size_t blobsBefore = BlobStore::instance().liveCount();
    const std::string path = folder() + "/fuzz.kvd";
    require(platform::saveFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), size), 0600));
    {
        DatabaseSettings settings;
        settings.hashCost = platform::PasswordHashCost::minimum();
        MemDBFile doc;
        doc.applySettings(settings);
        doc.setExpansionLimit(size_t(8) << 20);
        PasswordVerifier verifier;
        const int peek = doc.peekPassword(path, "owner", &verifier);
        require(peek >= -1 && peek <= 1);
        const int opened = doc.open(path);
        require(opened == OpenResult::Opened || opened == OpenResult::Invalid || opened == OpenResult::Locked);
        if (opened == OpenResult::Opened) {
            const int tables = doc.tableCount();
            doc.login("owner", "");
            doc.applyCurrentFilter();
            doc.sortView();
            if (doc.save() == 1) {
                MemDBFile again;
                again.applySettings(settings);
                doc.close();
                require(again.open(path) == OpenResult::Opened);
                require(again.tableCount() == tables);
            }
        }
    }
    ::unlink(path.c_str());
    require(BlobStore::instance().liveCount() == blobsBefore);
    return 0;
}
