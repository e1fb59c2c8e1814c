#pragma once
// Windows metafiles (WMF and EMF) drawn into pixels, for the texture file loader. They are
// vector pictures: each is drawn at its own size at 96 pixels an inch (the size its header
// gives), over white, scaled down when a side would pass kMaxMetafileSide.
//
// Implemented: [x] WMF, placeable or not, through libwmf (its gd back end), drawn in a child
//                  process with limits on time and memory (platform/ChildCall.h)
//              [x] EMF through our own reader (EmfDecoder.cpp, drawn by EmfPlayer): header,
//                  pens, solid and hatched brushes, dashed pens, lines, polygons, Bezier curves,
//                  rectangles, ellipses, arcs, paths, clipping rectangles and regions, text
//                  (with the writer's advance of each character),
//                  bitmaps (StretchDIBits, BitBlt, StretchBlt), window, viewport, mapping
//                  modes and world transforms, saved states
//              [ ] EMF+ records (kept in comments), palettes and the records that draw what
//                  no plain picture needs: skipped, the rest of the picture is drawn
//              [ ] bitmap pattern brushes paint nothing; bitmaps with raster operations other
//                  than copying are left out; clip regions combined by Or, Xor or Diff leave
//                  the clip as it was
//              [ ] WMF text is placed and clipped as libwmf does (with its own fonts,
//                  fonts-urw-base35), which may differ from the EMF of the same drawing
//
// A damaged file (a record that runs past the end, a header that lies about its size, a size
// out of range) is refused: false, nothing drawn. Files larger than kMaxMetafileBytes are
// refused before they are read. Outside the decoders nothing is reported.

#include "media/ImageFormats.h"

#include <cstddef>
#include <cstdint>

namespace kelvra {

constexpr int kMaxMetafileSide = 4096;
constexpr size_t kMaxMetafileBytes = size_t(64) * 1024 * 1024;

// The picture size a metafile of w x h pixels is drawn at: as it is, or scaled so that the
// longer side is kMaxMetafileSide; 0 x 0 when a side is not positive.
void metafileDrawingSize(double width, double height, int& outWidth, int& outHeight);

// Sniffing by the first bytes (the placeable WMF key or a WMF header; an EMF header record with
// its " EMF" signature).
bool looksLikeWmf(const uint8_t* data, size_t length);
bool looksLikeEmf(const uint8_t* data, size_t length);

// Top-down RGBA rows, opaque; false for a damaged or refused file.
bool decodeWmf(const uint8_t* data, size_t length, RawImage& out);
bool decodeEmf(const uint8_t* data, size_t length, RawImage& out);

} // namespace kelvra
