#pragma once
// A hidden SDL window with a compatibility-profile GL context of a known size, for the GL tests
// of the media layer and the toolkit. The tests draw into the back buffer and read it back with glReadPixels;
// nothing is ever swapped to the screen. Without a display (no X server) the tests are
// skipped with a message rather than failed.

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <ostream>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

struct Rgba {
    uint8_t r { 0 }, g { 0 }, b { 0 }, a { 0 };
    bool operator==(const Rgba&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

class GlContext {
public:
    GlContext(int width, int height);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool ok() const { return m_context != nullptr; }
    const std::string& error() const { return m_error; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    // The widget pass's projection: pixels, y down, the 0.375 offset, depth z (0..1).
    void set2D(float z = 1.0f) const;
    // Clears colour and depth and resets the state the tests rely on.
    void clear(uint8_t r = 0, uint8_t g = 0, uint8_t b = 0) const;

    // Pixel (x, y) with y counted from the top, as the 2D projection counts it.
    Rgba pixel(int x, int y) const;
    float depth(int x, int y) const;
    // The whole frame, rows from the top, RGBA.
    std::vector<Rgba> frame() const;
    bool savePng(const std::string& path) const;

private:
    void* m_window { nullptr };
    void* m_context { nullptr };
    int m_width;
    int m_height;
    std::string m_error;
};

// A test with a fresh 320 x 240 context; skipped when no display is available.
class GlTest : public testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    void SetUp() override;
    void TearDown() override;
    GlContext& gl() { return *m_gl; }

    // Counts the pixels of the frame inside [x0, x1) x [y0, y1) for which `pred` holds.
    template <typename Pred>
    int countPixels(const std::vector<Rgba>& frame, int x0, int y0, int x1, int y1, Pred pred) const
    {
        int count = 0;
        for (int y = std::max(0, y0); y < std::min(kHeight, y1); ++y) {
            for (int x = std::max(0, x0); x < std::min(kWidth, x1); ++x) {
                if (pred(frame[size_t(y) * kWidth + size_t(x)]))
                    ++count;
            }
        }
        return count;
    }

private:
    std::unique_ptr<GlContext> m_gl;
};

// The pinned fonts of the tests (package fonts-dejavu-core).
std::string dejaVuSans();
std::string dejaVuSansBold();

} // namespace kelvra::test
