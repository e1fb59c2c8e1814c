#pragma once
// Picture files and byte blocks decoded into the one pixel shape the texture code uploads:
//   - rows bottom to top (row 0 is the lowest row of the picture, as OpenGL expects);
//   - blue, green, red (and alpha) byte order within a pixel;
//   - 24-bit buffers: each row padded to a multiple of 4 bytes; 32-bit buffers: 4 x width bytes a row.
// PNG (libpng), JPEG (libjpeg), GIF (giflib, first frame), BMP and ICO (our own readers, the
// largest picture of an icon) are understood;
// the format is sniffed from the first bytes, never taken from the file name.
//
// Every decoder checks the sizes a header claims against the data really there before it allocates,
// and refuses pictures larger than kMaxImageSide per side or kMaxImagePixels in all: pictures stored
// in database files come from other people. A refused or damaged picture answers null and leaves
// the out sizes at 0; nothing is reported.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

using PixelBuffer = std::unique_ptr<uint8_t[]>;

constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t(64) * 1024 * 1024;

// Bytes of one row of a 24-bit buffer.
constexpr int rgbStride(int width) { return (width * 3 + 3) & ~3; }

// 24-bit buffer of a picture file, alpha dropped.
PixelBuffer decodeImageRGB(const std::string& fileName, int& width, int& height);
// 32-bit buffer of a picture file. Fully transparent pixels take the alpha-weighted colour of their
// non-transparent neighbours, so filtered edges do not fringe with whatever colour they held.
PixelBuffer decodeImageARGB(const std::string& fileName, int& width, int& height);
// 32-bit buffer of a picture held in memory, without the edge-colour pass.
PixelBuffer decodeImageMemoryARGB(const uint8_t* data, size_t length, int& width, int& height);
// 24-bit buffer of a picture held in memory.
PixelBuffer decodeImageMemoryRGB(const uint8_t* data, size_t length, int& width, int& height);

// The edge-colour pass over a 32-bit buffer (see decodeImageARGB).
void fillTransparentEdgeColours(uint8_t* bgra, int width, int height);

} // namespace kelvra
