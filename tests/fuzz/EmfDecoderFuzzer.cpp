// Fuzzes the EMF reader and its drawing over bytes in memory.
#include "tests/fuzz/MetafileFuzzer.h"

using namespace kelvra;

// Text goes through cairo to fontconfig, whose caches live to the end of the process (as in
// tests/lsan.supp; third-party libraries only).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RawImage image;
    checkMetafileDecode(decodeEmf(data, size, image), image);
    return 0;
}
