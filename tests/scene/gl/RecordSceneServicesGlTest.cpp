// The record scene with its real services, drawn for real (llvmpipe under Xvfb): the Default
// pack's box models for five generated records stand where the layout puts them, the selected
// card wears its frame, the scene scroll bar stands at the window's left edge, and a card burst
// asks for its record's deletion.
#include "tests/scene/SceneFixture.h"
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "frame/CardBurstEffect.h"
#include "frame/SceneState.h"
#include "media/Font2D.h"
#include "media/GLDraw.h"
#include "scene/RecordSceneServices.h"
#include "scene/SceneScrollBar.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/gl/Font2DToolkitFonts.h"
#include "widgets/gl/GlPainter.h"

#include <GL/glu.h>

#include <algorithm>
#include <cstdlib>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
// A clear colour no card, frame or bar picture has.
using Px = kelvra::test::Rgba;
const Px kClear { 255, 0, 255, 255 };

class ServicesGlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            KELVRA_NO_DISPLAY(m_gl->error());
        ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
        GlobalParam::readAll(nullptr);
        globalParam.generalOptions.object_scrolling = 1;
        globalParam.graphicOptions.object_skroll_trace = 0;
        // No table and no background: the cards, their frame and the bar stand against the clear
        // colour, so what lies beside them is known (the table, its reflections, the shadows and
        // the backgrounds have their own tests, and the viewer's screenshots show them with the
        // real services).
        globalParam.table_count = 0;
        globalParam.backTable.type = 0;

        GLDraw::init();
        FontSettings fontFiles;
        fontFiles.file2DNormal = dejaVuSans();
        fontFiles.file2DBold = dejaVuSansBold();
        fontFiles.file3DNormal = dejaVuSans();
        fontFiles.file3DBold = dejaVuSansBold();
        ASSERT_TRUE(Font2D::createAll(fontFiles));
        m_fonts = true;
        m_painter.setViewportSize(kW, kH);
        setPainter(&m_painter);
        setToolkitFonts(&m_toolkitFonts);
        setToolkitPlatform(nullptr);
        settablePlatform().setClientSize(kW, kH);
        settablePlatform().setCursorPos(-1000, -1000);
        WindowManager::init();

        RecordSceneServiceOptions options;
        options.sounds = false;
        options.music = false;
        scene = std::make_unique<RecordScene>(makeRecordSceneServices(options));
        ASSERT_EQ(scene->create(RecordScene::kSceneId, 0, 105), 1);
        SceneManager::activate(RecordScene::kSceneId, 0);
        scene->load();
        scene->setRecordCount(5);
        cameraTransform() = defaultCameraPose().toTransform();
    }
    void TearDown() override
    {
        scene.reset();
        if (m_gl && m_gl->ok()) {
            WindowManager::shutdown();
            setPainter(nullptr);
            setToolkitFonts(nullptr);
            if (m_fonts)
                Font2D::deleteAll();
            GLDraw::shutdown();
        }
        m_gl.reset();
        ::unsetenv("KELVRA_DATA_DIR");
        setSlotPoseSource(nullptr);
        SceneTest::TearDown();
    }

    // One frame as the application frame draws it: its GL state, the scene, its effects, then
    // the toolkit's pass over it.
    void draw()
    {
        glViewport(0, 0, kW, kH);
        glClearColor(kClear.r / 255.0f, kClear.g / 255.0f, kClear.b / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        scene->setProjection();
        scene->render();
        EffectRegistry::drawAll();
        WindowManager::onFrame();
        WindowManager::drawAll();
        glFinish();
        if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
            m_gl->savePng(std::string(dir) + "/" + testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    }

    // Where a point of the card in slot i (card coordinates, on the plane of its face) shows on
    // screen, y from the top.
    void project(int slot, double cx, double cy, int& x, int& y)
    {
        scene->setProjection();
        const ObjectSlot& s = scene->slot(slot);
        glPushMatrix();
        cameraTransform().translate();
        cameraTransform().rotate();
        glTranslated(s.x, s.y, s.z);
        glRotated(s.rotY, 0.0, 1.0, 0.0);
        glRotated(s.rotX, 1.0, 0.0, 0.0);
        glRotated(s.rotZ, 0.0, 0.0, 1.0);
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        glPopMatrix();
        GLdouble wx, wy, wz;
        gluProject(cx, cy, 0.0, model, proj, view, &wx, &wy, &wz);
        x = int(wx);
        y = kH - 1 - int(wy);
    }
    Px at(int slot, double cx, double cy)
    {
        int x, y;
        project(slot, cx, cy, x, y);
        EXPECT_TRUE(x >= 0 && x < kW && y >= 0 && y < kH) << x << ", " << y;
        return m_gl->pixel(x, y);
    }
    // The card's face picture lit: a light, nearly grey paper, neither the clear colour nor dark.
    static bool looksLikeCardFace(const Px& c)
    {
        const int lo = std::min({ int(c.r), int(c.g), int(c.b) });
        const int hi = std::max({ int(c.r), int(c.g), int(c.b) });
        return lo > 90 && hi - lo < 40;
    }

    std::unique_ptr<GlContext> m_gl;
    GlPainter m_painter;
    Font2DToolkitFonts m_toolkitFonts;
    bool m_fonts { false };
};

} // namespace

TEST_F(ServicesGlTest, FiveCardsOfTheDefaultPackStandWhereTheLayoutPutsThem)
{
    ASSERT_NE(scene->recordModel(0), nullptr);
    ASSERT_NE(scene->frameModel(0), nullptr);
    draw();
    // The upper part of each card's face: the front cards hide only the lower parts of those
    // behind them.
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        const Px face = at(slot, 0.0, 0.8);
        EXPECT_TRUE(looksLikeCardFace(face)) << face;
        // Beside the card (its half width is 1, its frame's 1.09) the clear colour shows, on the
        // sides that face no other card: the back two (0, 1) on both, the front right card (3) on
        // its right, the front left (4) on its left.
        if (slot != 2 && slot != 4) {
            EXPECT_EQ(at(slot, 1.3, 0.9), kClear);
        }
        if (slot != 2 && slot != 3) {
            EXPECT_EQ(at(slot, -1.3, 0.9), kClear);
        }
    }
    // Above the cards nothing is drawn.
    EXPECT_EQ(m_gl->pixel(kW / 2, 5), kClear);
}

TEST_F(ServicesGlTest, TheSelectedCardWearsItsFrame)
{
    draw();
    // The frame's top bar lies just above the card's top edge (y 1.04 .. 1.09).
    // Above the front right card (3) nothing else stands.
    EXPECT_EQ(at(3, 0.0, 1.065), kClear);
    scene->selectRecord(3, 0);
    frameUntilRest();
    draw();
    EXPECT_NE(at(3, 0.0, 1.065), kClear);
    EXPECT_EQ(at(1, 0.0, 1.065), kClear);
}

TEST_F(ServicesGlTest, TheScrollBarStandsAtTheLeftEdgeHalfTheWindowHigh)
{
    draw();
    Rect r;
    auto* bar = dynamic_cast<SceneScrollBar*>(scene->scrollBar());
    ASSERT_NE(bar, nullptr);
    bar->getRect(r);
    EXPECT_EQ(r.left, -3);
    EXPECT_EQ(r.top, 150);
    EXPECT_EQ(r.height(), 300);
    // The bar's panel is drawn over the scene; the window's middle right of it is not (once the
    // record list panel that opened beside it has gone).
    Message hide;
    hide.setAll(msg::Notify, 100, 0, 104, nullptr);
    scene->onEvent(hide);
    ASSERT_EQ(scene->listPanel(), nullptr);
    draw();
    EXPECT_NE(m_gl->pixel(20, 300), kClear);
    EXPECT_NE(m_gl->pixel(20, 160), kClear);
    EXPECT_EQ(m_gl->pixel(60, 300), kClear);
    EXPECT_EQ(m_gl->pixel(20, 140), kClear);
    // Its panel and its two pictures are drawn where the bar stands, not at the window's corner.
    EXPECT_EQ(m_gl->pixel(8, 8), kClear);
    EXPECT_EQ(m_gl->pixel(20, 20), kClear);
}

TEST_F(ServicesGlTest, ABurstCardIsGoneAndItsRecordsDeletionIsAskedOnce)
{
    scene->setRecordCount(12);
    draw();
    // Slot 3 stands at the right with nothing behind it.
    ASSERT_TRUE(looksLikeCardFace(at(3, 0.0, 0.3)));
    ASSERT_EQ(scene->burstRecord(3), 1);
    EXPECT_EQ(countActions(RecordScene::kBurst), 0);   // posted: it arrives with the frame
    for (int i = 0; i < 200 && countActions(CardBurstEffect::kDeleteAction) == 0; ++i) {
        frame();
        if (i == 10)
            draw();   // the burst in full flight, drawn with its pictures
    }
    EXPECT_EQ(countActions(RecordScene::kBurst), 1);
    ASSERT_EQ(countActions(CardBurstEffect::kDeleteAction), 1);
    for (const Message& m : messages) {
        if (m.p1 == RecordScene::kSceneId && (m.p2 == RecordScene::kBurst || m.p2 == CardBurstEffect::kDeleteAction)) {
            EXPECT_EQ(m.p3, 3);
        }
    }
    // Once the burst has played out, the card's place is empty and nothing asked twice.
    frame(200);
    EXPECT_EQ(countActions(CardBurstEffect::kDeleteAction), 1);
    EXPECT_EQ(EffectRegistry::count(), 0);
    draw();
    EXPECT_EQ(at(3, 0.0, 0.3), kClear);
}

TEST_F(ServicesGlTest, TheDownKeyAndTheBarsArrowStepThroughTheRecords)
{
    scene->setRecordCount(12);
    auto* bar = dynamic_cast<SceneScrollBar*>(scene->scrollBar());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->toolkitScrollBar(), nullptr);
    draw();
    // Frames as the application runs them: the scene and its effects, then the toolkit's frame
    // pass (where the bar runs its line steps) and the posted messages.
    auto runUntil = [&](int32_t first) {
        for (int i = 0; i < 300 && (scene->firstVisible() != first || scene->stepRunning() || scene->pagingState()); ++i) {
            frame();
            WindowManager::onFrame();
        }
        return scene->firstVisible();
    };
    scene->onKeyDown({ 40, 0 });
    EXPECT_EQ(runUntil(1), 1);
    EXPECT_EQ(bar->pos(), 1);

    // The bar's down arrow, as it reports a click to its scroll bar (the arrow's own mouse
    // handling is the toolkit's).
    Message click;
    click.setAll(msg::Notify, ScrollBar::DownId, msg::Clicked, 0, nullptr);
    bar->toolkitScrollBar()->onMessage(click);
    EXPECT_EQ(runUntil(2), 2);
    EXPECT_EQ(bar->pos(), 2);
    // Nothing more comes after the steps: the bar's position writes do not step the scene back.
    frame(20);
    WindowManager::onFrame();
    EXPECT_EQ(scene->firstVisible(), 2);
    EXPECT_EQ(scene->stepRunning(), 0);
    draw();
    // A card stands on every place of the page (how bright its face is depends on where the
    // selection cursor, which carries the light, has come to rest).
    for (int slot = 0; slot < 5; ++slot) {
        const Px c = at(slot, 0.0, 0.3);
        const int lo = std::min({ int(c.r), int(c.g), int(c.b) });
        const int hi = std::max({ int(c.r), int(c.g), int(c.b) });
        EXPECT_TRUE(lo > 40 && hi - lo < 40) << slot << " " << c;
    }
}
