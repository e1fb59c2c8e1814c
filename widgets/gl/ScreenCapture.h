#pragma once
// Reads what has been drawn into the back buffer (before the swap) and saves it as a PNG: the
// gallery's screenshots and anyone who wants to show what the toolkit drew.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

struct CapturedFrame {
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> rgba; // rows from the top, 4 bytes a pixel

    // The pixel at (x, y), y from the top; all 0 outside the frame.
    uint32_t pixel(int x, int y) const;
};

// The back buffer of the current context, width x height from the lower left corner.
CapturedFrame captureBackBuffer(int width, int height);
// Encodes the frame as an RGB PNG; empty when the encoder fails.
std::string encodePng(const CapturedFrame& frame);
// Saves the frame as a PNG through the crash-safe save; false when it could not be written.
bool savePng(const CapturedFrame& frame, const std::string& path);

} // namespace kelvra
