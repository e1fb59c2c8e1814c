#pragma once
// TGA pictures by our own bounded reader, for the texture file loader.
//
// The file, little-endian:
//   0      1  length of the identification field that follows the header
//   1      1  colour map type (not used: true-colour pictures carry no map we need)
//   2      1  image type: 2 uncompressed true colour, 10 run-length encoded true colour
//   3..11     colour map description, origin (not used)
//   12     2  width      14  2  height      16  1  bits per pixel (24 or 32)
//   17     1  descriptor (not used: rows are kept in file order)
//   18        identification field, then the pixels: blue, green, red(, alpha)
// Run-length packets: a header byte h; h >= 128 repeats the one pixel that follows h - 127
// times; h < 128 is followed by h + 1 literal pixels.
//
// Checks: the header is whole; type 2 or 10; width and height not 0 and within the decoders'
// size cap; 24 or 32 bits; the identification field and (type 2) all pixels are inside the data;
// (type 10) every packet is whole and none writes past the last pixel. A refused picture leaves
// `out` empty.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvra {

struct TgaImage {
    int width { 0 };
    int height { 0 };
    int bitsPerPixel { 0 };      // 24 or 32
    std::vector<uint8_t> pixels; // red, green, blue(, alpha); rows in file order, packed
};

bool decodeTga(const uint8_t* data, size_t length, TgaImage& out);

} // namespace kelvra
