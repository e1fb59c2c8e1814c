#pragma once
// Portraits for the Example database's contacts, drawn here so they are ours and the same on every
// run: a head and shoulders in flat shapes over a soft background, varied by a seed (skin, hair
// style and colour, clothes, background, glasses), encoded as PNG.

#include <cstdint>
#include <vector>

namespace kelvra::example {

inline constexpr int kPortraitWidth = 160;
inline constexpr int kPortraitHeight = 200;

// The PNG bytes of portrait `seed`; empty when encoding failed.
std::vector<uint8_t> drawPortrait(uint32_t seed);

} // namespace kelvra::example
