// The detail panel drawn for real (llvmpipe under Xvfb, the program's fonts) over a mid-toned
// scene colour, in the dark and the light theme, against reference pictures: the box that says
// the record has no picture, then the preview fields in two columns with the line between them,
// a value too long for the panel cut with "." at its edge. tools/remake-scene-goldens.sh remakes
// the pictures after an intended change.

#include "tests/app/AppFixture.h"
#include "tests/support/gl/GlContext.h"
#include "tests/support/gl/GoldenPicture.h"

#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "scene/DetailPanel.h"
#include "widgets/LookFromSettings.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"

#include <GL/gl.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

class DetailPanelGlTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            GTEST_SKIP() << m_gl->error();
        FontSettings settings;
        settings.file2DNormal = settings.file3DNormal = dejaVuSans();
        settings.file2DBold = settings.file3DBold = dejaVuSansBold();
        ASSERT_TRUE(Font2D::createAll(settings));
        m_fonts = true;
        GLDraw::init();
        m_painter.setViewportSize(kW, kH);
        setPainter(&m_painter);
        setToolkitFonts(&m_toolkitFonts);
        // The toolkit's look follows the theme from the program's start on (its toolkit is
        // installed then), and the menu bar and the search box above the panel draw in it.
        followSettings();
        setToolkitPlatform(nullptr);
        settablePlatform().setClientSize(kW, kH);
        settablePlatform().setCursorPos(-1000, -1000);
        setUiTextSource([](int id) { return id == 704 ? std::string("No picture") : "#" + std::to_string(id); });
    }
    void TearDown() override
    {
        if (m_fonts) {
            if (app->recordScene())
                app->recordScene()->closeDetailPanel();
            setPainter(nullptr);
            setToolkitFonts(nullptr);
            GLDraw::shutdown();
            Font2D::deleteAll();
        }
        m_gl.reset();
        AppTest::TearDown();
    }
    // The panel of the card in the slot, grown to its place, drawn over the scene's colour.
    void drawPanelOf(int slot)
    {
        app->recordScene()->closeDetailPanel();
        Message m;
        m.setAll(msg::Notify, 101, 100, slot, nullptr);
        app->recordScene()->onEvent(m);
        DetailPanel* panel = app->recordScene()->detailPanel();
        ASSERT_NE(panel, nullptr);
        for (int frames = 0; panel->growing() && frames < 1000; ++frames) {
            GlobalParam::setFrameFactor(1000.0 / 14.0);
            panel->onFrame();
        }
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        m_gl->clear(120, 132, 150);
        WindowManager::onFrame();
        WindowManager::drawAll();
        glFinish();
    }

    std::unique_ptr<GlContext> m_gl;
    GlPainter m_painter;
    Font2DToolkitFonts m_toolkitFonts;
    bool m_fonts { false };
};

} // namespace

TEST_F(DetailPanelGlTest, GoldenDetailPanelInBothThemes)
{
    openContacts({ "Annabel Smith-Wellington of the Very Long Surname Street", "Bob" });
    for (const auto& [theme, name] : { std::pair { 0, "detail-panel-dark" }, std::pair { 1, "detail-panel-light" } }) {
        SCOPED_TRACE(name);
        GlobalParam::applyTheme(theme);
        drawPanelOf(0);
        expectGolden(*m_gl, "tests/app/golden", name);
        // The fill under the text is nearly opaque: the panel's inside is the theme's, not the
        // scene's colour showing through.
        const Rect r = app->recordScene()->detailPanel()->rect();
        const kelvra::test::Rgba inside = m_gl->pixel(int(r.right) - 20, int(r.bottom) - 20);
        if (theme == 0)
            EXPECT_LT(inside.r + inside.g + inside.b, 120) << inside;
        else
            EXPECT_GT(inside.r + inside.g + inside.b, 600) << inside;
    }
}
