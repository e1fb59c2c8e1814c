// Fuzzes the WAV reader over bytes in memory. Whatever the bytes, a read either fails with no
// data or gives a playable format and whole frames that came out of the input.
#include "media/WaveFile.h"

#include <cstdint>
#include <cstdlib>

using namespace kelvra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveSound sound;
    if (parseWave(data, size, sound) != WaveError::None) {
        if (!sound.data.empty())
            std::abort();
        return 0;
    }
    if (!sound.format.playable() || sound.data.empty() || sound.data.size() > size ||
        sound.data.size() % size_t(sound.format.frameBytes()) != 0)
        std::abort();
    return 0;
}
