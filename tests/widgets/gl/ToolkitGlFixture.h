#pragma once
// The toolkit drawn for real in a hidden 800 x 600 GL window: the GL painter and the 2D fonts
// (DejaVu Sans pinned by file) installed, a fresh window manager, the settable platform sized to
// the window, and a gradient scene behind every frame. Skipped without an X display.

#include "tests/support/gl/GlContext.h"

#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "platform/gui/ModalPump.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace kelvra;

class ToolkitGlTest : public testing::Test {
protected:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    // The scene: a vertical gradient from SceneTop to SceneBottom.
    static constexpr kelvra::test::Rgba SceneTop { 40, 70, 120, 255 };
    static constexpr kelvra::test::Rgba SceneBottom { 150, 185, 215, 255 };

    void SetUp() override;
    void TearDown() override;

    kelvra::test::GlContext& gl() { return *m_gl; }
    // One frame as the program draws it: the scene, then every toolkit window over it.
    void drawFrame();
    // The colour of the scene alone at row y.
    static kelvra::test::Rgba sceneAt(int y);
    // Saves the frame beside the test's sandbox files, for a look when a probe fails.
    void keepFrame(const std::string& name);

    GlPainter painter;
    Font2DToolkitFonts fonts;

private:
    std::unique_ptr<kelvra::test::GlContext> m_gl;
    bool m_fontsCreated { false };
};

// Channels within `tolerance` of each other.
bool near(kelvra::test::Rgba a, kelvra::test::Rgba b, int tolerance = 2);
