#pragma once
// The format readers behind ImageDecoder: each turns a whole file held in memory into top-down
// RGBA rows, or answers false. Each checks claimed sizes with imageSizeAllowed before allocating.

#include "media/ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

struct RawImage {
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> rgba; // width * height * 4 bytes, top row first
};

bool imageSizeAllowed(int64_t width, int64_t height);
// Sizes the buffer for width x height, or false when the size is refused or memory is short.
bool allocateRawImage(RawImage& image, int width, int height);

// The whole of a picture file (a regular file of at most 512 MiB); false when it cannot be read.
bool readPictureFile(const std::string& fileName, std::vector<uint8_t>& out);

// A picture file as it stands (top row first, RGBA); false when it cannot be read or decoded.
bool decodeFileRaw(const std::string& fileName, RawImage& out);

bool decodePng(const uint8_t* data, size_t length, RawImage& out);
bool decodeJpeg(const uint8_t* data, size_t length, RawImage& out);
bool decodeGif(const uint8_t* data, size_t length, RawImage& out);
bool decodeBmp(const uint8_t* data, size_t length, RawImage& out);
bool decodeIco(const uint8_t* data, size_t length, RawImage& out);

} // namespace kelvra
