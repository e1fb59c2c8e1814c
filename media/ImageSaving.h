#pragma once
// Writing pictures: grey masks and pictures with alpha as PNG (libpng), colour pictures as JPEG
// (libjpeg), and the small mask operations built on them. Pixels here are in file order, top row
// first, rows packed without fill. Every file is written whole or not at all (a temporary file
// renamed over the target), and every operation says whether it succeeded.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

// The writer index for a MIME type: 0 "image/png", 1 "image/jpeg", -1 for anything else.
int findEncoderClsid(const std::string& mime);

// One grey byte a pixel.
bool saveGreyPng(const uint8_t* grey, int width, int height, const std::string& fileName);
// Pixels handed to the JPEG encoder: blue, green, red (and one unused byte when bytesPerPixel is
// 4), rows `stride` bytes apart, top row first unless bottomUp (the layout of a device-independent
// bitmap).
struct JpegSource {
    const uint8_t* pixels { nullptr };
    int width { 0 };
    int height { 0 };
    size_t stride { 0 };
    int bytesPerPixel { 3 };
    bool bottomUp { false };
};
// A whole JPEG file in memory, quality 1..100; false (out empty) on any failure.
bool encodeBgrJpeg(const JpegSource& source, int quality, std::vector<uint8_t>& out);

// Blue, green, red a pixel.
bool saveBgrJpeg(const uint8_t* bgr, int width, int height, const std::string& fileName);
// Red, green, blue, alpha a pixel.
bool saveRgbaPng(const uint8_t* rgba, int width, int height, const std::string& fileName);

// A grey mask from the blue channel of a picture: 0 at or below low, 255 at or above high, a
// straight ramp between.
bool makeAlphaMask(const std::string& source, const std::string& target, int low, int high);
// The blue channel of a picture of exactly width x height into out (width * height bytes); false
// (out untouched) for another size or an unreadable file.
bool readBlueChannel(const std::string& fileName, uint8_t* out, int width, int height);
// The picture with every pixel cleared (all four channels 0) where the mask's red is not 0,
// written as PNG to the picture's name with ".png" added.
bool maskToTransparent(const std::string& image, const std::string& mask);

} // namespace kelvra
