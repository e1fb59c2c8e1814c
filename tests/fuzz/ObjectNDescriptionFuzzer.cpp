// libFuzzer target for box-model description files: the bytes become the file, which must be
// read or refused without a crash, a leak or undefined behaviour. A read model never holds more
// cubes than the limit.
#include "media/ObjectNDescription.h"

#include "core/IniStore.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        char folder[] = "/tmp/kelvra-objectn-fuzz-XXXXXX";
        const char* made = ::mkdtemp(folder);
        return std::string(made ? made : "/tmp") + "/model.ini";
    }();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    ini::clearCache();
    for (const char* section : { "Object", "ObjectFrame" }) {
        std::vector<ObjectNCubeSpec> cubes;
        if (objectn::readDescription(path, section, cubes) == objectn::ReadResult::Ok
            && cubes.size() > size_t(objectn::kMaxCubes))
            std::abort();
    }
    return 0;
}
