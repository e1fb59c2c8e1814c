// Fuzzes the WMF decoder (our checks in front of libwmf, and libwmf) over bytes in memory.
#include "tests/fuzz/MetafileFuzzer.h"

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RawImage image;
    checkMetafileDecode(decodeWmf(data, size, image), image);
    return 0;
}
