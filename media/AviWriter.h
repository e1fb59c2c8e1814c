#pragma once
// Recording frames of the OpenGL view into an AVI file with our own RIFF writer (AviFile).
//
// Implemented: [x] plain frames (8 bits with a colour table, 24 or 32 bits, bottom row first, the
//                  layout glReadPixels(GL_BGR) gives) and Motion JPEG (libjpeg, from 24 or 32 bits)
//              [x] the codec choice: the writer's own chooser, else the process-wide one (the
//                  program installs its compression dialog there; false = cancelled), else the
//                  options set on the writer; the choices are aviCodecChoices()
//              [x] each writer remembers its own last frame index; a repeated index writes
//                  nothing, a gap is filled with dropped frames (the player holds the picture)
//              [x] a failed write answers 0, shows "Error saving file" and throws the recording
//                  away; nothing half-written ever appears under the target name
//              [x] the AVI 1.0 size limit (1 GiB): the frame that would pass it is refused, the
//                  message shown, and the recording so far is closed into a valid file
//
// Errors are shown through the reporter the program installs (its "Error" message box; without
// one the text goes to standard error) and kept in lastError().
// UI thread only.

#include "media/AviFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kelvra {

// The frame format as a device-independent bitmap describes it.
struct BitmapInfoHeader {
    uint32_t size { 40 };
    int32_t width { 0 };
    int32_t height { 0 }; // positive: bottom row first
    uint16_t planes { 1 };
    uint16_t bitCount { 24 };
    uint32_t compression { 0 }; // 0: plain (BI_RGB), the only kind accepted
    uint32_t sizeImage { 0 };
    int32_t xPelsPerMeter { 0 };
    int32_t yPelsPerMeter { 0 };
    uint32_t clrUsed { 0 };     // entries of the colour table that follows
    uint32_t clrImportant { 0 };
};

enum class AviCodec : int { Uncompressed = 0, MotionJpeg = 1 };

struct AviCompressionOptions {
    AviCodec codec { AviCodec::Uncompressed };
    int quality { 85 }; // 1..100, Motion JPEG only
};

struct AviCodecChoice {
    AviCodec codec;
    const char* name;
};
// The codecs the writer offers, in the order a form lists them.
std::span<const AviCodecChoice> aviCodecChoices();

// Stands in for the compression dialog: fills the options, false when the user cancels.
using AviOptionsChooser = std::function<bool(AviCompressionOptions& options)>;
using AviErrorReporter = void (*)(const char* text);

class AviWriter {
public:
    AviWriter() { clear(); }
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // The options used when no chooser is set; a chooser starts from them too.
    void setCompressionOptions(const AviCompressionOptions& options) { m_presetOptions = options; }
    void setOptionsChooser(AviOptionsChooser chooser) { m_chooser = std::move(chooser); }
    // The chooser of every writer without one of its own (the compression dialog lives above
    // this layer and is installed from there). UI thread only.
    static void setDefaultOptionsChooser(AviOptionsChooser chooser);

    // 1 when the file is ready for frames. colourTable holds header.clrUsed entries (B, G, R, 0).
    int open(const std::string& path, const BitmapInfoHeader& header, std::span<const uint32_t> colourTable = {});
    // Frame bits in the header's layout; bytes must cover a whole frame.
    int writeFrame(const uint8_t* bits, size_t bytes, int64_t index);
    // Finishes the file; 0 (with "Error saving file") when it could not be saved.
    int close();
    void clear();

    bool opened() const { return m_opened; }
    const std::string& lastError() const { return m_lastError; }

    // Where errors are shown (null: standard error). Process-wide.
    static void setErrorReporter(AviErrorReporter reporter);
    // The largest file the writer makes (tests make it small).
    void setFileSizeLimit(uint64_t bytes) { m_sizeLimit = bytes; }
    static constexpr uint64_t kAviSizeLimit = uint64_t(1) << 30;

private:
    int fail(const char* text, bool abandon);
    bool encode(const uint8_t* bits, std::vector<uint8_t>& chunk) const;

    std::unique_ptr<AviFile> m_file;
    BitmapInfoHeader m_header;
    AviCompressionOptions m_options;
    AviCompressionOptions m_presetOptions;
    AviOptionsChooser m_chooser;
    size_t m_frameBytes { 0 };
    int64_t m_firstIndex { -1 };
    int64_t m_lastIndex { -1 };
    bool m_opened { false };
    uint64_t m_sizeLimit { kAviSizeLimit };
    std::string m_lastError;
};

} // namespace kelvra
