/*
 * Gives a test a GL context, then installs the fixture's own painter and fonts as toolkit globals,
 * so that the window manager draws into that context. SetUp builds from the context upwards, and
 * TearDown takes the windows down first and the context last. After drawFrame, sceneAt gives the
 * colour expected where no window covers the scene, and near compares it with a pixel.
 */
#include "ToolkitGlFixture.h"

#include "tests/support/Sandbox.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "tests/support/Display.h"

#include <cstdlib>

using namespace kelvra;

using Px = kelvra::test::Rgba;

void ToolkitGlTest::SetUp()
{
    m_gl = std::make_unique<kelvra::test::GlContext>(kWidth, kHeight);
    if (!m_gl->ok())
        KELVRA_NO_DISPLAY(m_gl->error());
    GLDraw::init();
    FontSettings settings;
    settings.file2DNormal = kelvra::test::dejaVuSans();
    settings.file2DBold = kelvra::test::dejaVuSansBold();
    settings.file3DNormal = kelvra::test::dejaVuSans();
    settings.file3DBold = kelvra::test::dejaVuSansBold();
    ASSERT_TRUE(Font2D::createAll(settings));
    m_fontsCreated = true;
    painter.setViewportSize(kWidth, kHeight);
    setPainter(&painter);
    setToolkitFonts(&fonts);
    setToolkitPlatform(nullptr);
    toolkitLook() = ToolkitLook {};
    settablePlatform().setClientSize(kWidth, kHeight);
    // Outside the 800 by 600 client area, so no window inside it starts under the cursor.
    settablePlatform().setCursorPos(-1000, -1000);
    setApplicationQuitting(false);
    WindowManager::init();
    WindowManager::clearPosted();
}

void ToolkitGlTest::TearDown()
{
    // GoogleTest runs TearDown even after SetUp was skipped or failed.
    if (!m_gl || !m_gl->ok())
        return;
    WindowManager::shutdown();
    WindowManager::clearPosted();
    setModalPump(nullptr);
    setApplicationQuitting(false);
    setPainter(nullptr);
    setToolkitFonts(nullptr);
    // Still false when the font assertion ended SetUp early.
    if (m_fontsCreated)
        Font2D::deleteAll();
    GLDraw::shutdown();
    m_gl.reset();
}

void ToolkitGlTest::drawFrame()
{
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter.begin2D(0.0);
    GLDraw::gradientRect(Rect { 0, double(kWidth), 0, double(kHeight) }, SceneTop.r, SceneTop.g, SceneTop.b,
        SceneBottom.r, SceneBottom.g, SceneBottom.b);
    painter.restoreSceneProjection();
    WindowManager::onFrame();
    WindowManager::drawAll();
}

Px ToolkitGlTest::sceneAt(int y)
{
    // Sampled at the row's centre: y = 300 gives f = 0.5008, so red is 40 + 110 * f + 0.5 = 95.59,
    // cut to 95.
    const double f = (y + 0.5) / kHeight;
    const auto mix = [f](int a, int b) { return uint8_t(a + (b - a) * f + 0.5); };
    return Px { mix(SceneTop.r, SceneBottom.r), mix(SceneTop.g, SceneBottom.g), mix(SceneTop.b, SceneBottom.b), 255 };
}

void ToolkitGlTest::keepFrame(const std::string& name)
{
    const std::string path = kelvra::test::Sandbox::current()->path(name + ".png");
    m_gl->savePng(path);
    std::printf("frame saved to %s\n", path.c_str());
}

bool near(Px a, Px b, int tolerance)
{
    // Alpha is not compared.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
