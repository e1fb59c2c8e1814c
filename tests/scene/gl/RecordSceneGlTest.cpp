// The record scene drawn for real (llvmpipe under Xvfb): five generated cards at the default
// camera pose and a frozen clock stand where the layout puts them, and a page step driven by an
// SDL key event ends with the next records' cards in place.
#include "tests/scene/SceneFixture.h"
#include "tests/support/gl/GlContext.h"

#include "platform/gui/EventTranslator.h"
#include "platform/gui/WinMessages.h"
#include "scene/SceneLayout.h"

#include <GL/glu.h>
#include <SDL.h>

#include <algorithm>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

// Each record's card is a flat, unlit upright panel in a colour of its own.
Rgba cardColor(int record)
{
    return Rgba { uint8_t(40 + (record * 53) % 200), uint8_t(200 - (record * 31) % 160), uint8_t((record * 97) % 255), 255 };
}

class FlatPainter : public CardPainter {
public:
    void drawCard(int record, int, double) override
    {
        const Rgba c = cardColor(record);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glColor3ub(c.r, c.g, c.b);
        glBegin(GL_QUADS);
        glVertex3d(-0.5, 0.0, 0.0);
        glVertex3d(0.5, 0.0, 0.0);
        glVertex3d(0.5, 0.7, 0.0);
        glVertex3d(-0.5, 0.7, 0.0);
        glEnd();
    }
};

// The page bar as the toolkit's scroll bar behaves for a line step: it moves its position and
// tells the scene.
class LinePageBar : public ScenePageBar {
public:
    RecordScene* scene { nullptr };
    int32_t position { 0 };
    int32_t total { 0 };
    void setRange(int32_t t, int32_t) override { total = t; }
    void setPos(int32_t p) override { position = p; }
    int32_t pos() const override { return position; }
    void activate() override { }
    void deactivate() override { }
    void reset() override { }
    int isDragging() const override { return 0; }
    void scrollUp() override { step(-1); }
    void scrollDown() override { step(1); }

private:
    void step(int by)
    {
        position = std::max(0, position + by);
        Message m;
        m.setAll(msg::Notify, 100, position, 0, nullptr);
        scene->onEvent(m);
    }
};

class SceneGlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            GTEST_SKIP() << "no GL display: " << m_gl->error();
        auto barPtr = std::make_unique<LinePageBar>();
        pageBar = barPtr.get();
        RecordScene::Services s;
        s.pageBar = std::move(barPtr);
        s.cardPainter = std::make_unique<FlatPainter>();
        scene = std::make_unique<RecordScene>(std::move(s));
        pageBar->scene = scene.get();
        scene->load();
        scene->setRecordCount(12);
        cameraTransform() = defaultCameraPose().toTransform();
    }
    void TearDown() override
    {
        scene.reset();
        m_gl.reset();
        SceneTest::TearDown();
    }

    void draw()
    {
        glViewport(0, 0, kW, kH);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        scene->setProjection();
        scene->render();
        glFinish();
    }

    // Where a point on the card in slot i shows on screen (y from the top), with the matrices
    // the scene draws with.
    void project(int slot, double up, int& x, int& y)
    {
        scene->setProjection();
        glPushMatrix();
        cameraTransform().translate();
        cameraTransform().rotate();
        GLdouble model[16], proj[16];
        GLint view[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, proj);
        glGetIntegerv(GL_VIEWPORT, view);
        glPopMatrix();
        const ObjectSlot& s = scene->slot(slot);
        GLdouble wx, wy, wz;
        gluProject(s.x, s.y + up, s.z, model, proj, view, &wx, &wy, &wz);
        x = int(wx);
        y = kH - 1 - int(wy);
    }

    std::unique_ptr<GlContext> m_gl;
    LinePageBar* pageBar { nullptr };
};

} // namespace

TEST_F(SceneGlTest, FiveCardsStandWhereTheLayoutPutsThem)
{
    draw();
    if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
        m_gl->savePng(std::string(dir) + "/five-cards.png");
    // The upper middle of each card: the front cards hide only the lower parts of those behind.
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        int x, y;
        project(slot, 0.6, x, y);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, kW);
        ASSERT_GE(y, 0);
        ASSERT_LT(y, kH);
        EXPECT_EQ(m_gl->pixel(x, y), cardColor(slot));
    }
    // Above the cards the clear colour shows.
    EXPECT_EQ(m_gl->pixel(kW / 2, 5), (Rgba { 255, 255, 255, 255 }));
}

TEST_F(SceneGlTest, OnlyTheRecordsThatExistAreDrawn)
{
    scene->setRecordCount(3);
    draw();
    int x, y;
    project(3, 0.6, x, y);
    EXPECT_EQ(m_gl->pixel(x, y), (Rgba { 255, 255, 255, 255 }));
    project(2, 0.6, x, y);
    EXPECT_EQ(m_gl->pixel(x, y), cardColor(2));
}

TEST_F(SceneGlTest, ADownKeyStepsThePageToTheNextRecords)
{
    platform::gui::EventTranslator translator;
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_DOWN;
    event.key.keysym.scancode = SDL_SCANCODE_DOWN;
    event.key.state = SDL_PRESSED;
    std::vector<WinMessage> out;
    translator.translate(event, out);
    ASSERT_FALSE(out.empty());
    ASSERT_EQ(out[0].message, WM_KEYDOWN);
    scene->onKeyDown({ uint32_t(out[0].wParam), int32_t(out[0].lParam) });
    EXPECT_EQ(scene->stepRunning(), 1);
    // Halfway the entering card (record 5) is on its way in from the front.
    frame(18);
    draw();
    EXPECT_EQ(scene->drawnSlots(), 6);
    frameUntilRest();
    EXPECT_EQ(scene->firstVisible(), 1);
    draw();
    if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
        m_gl->savePng(std::string(dir) + "/after-step.png");
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        int x, y;
        project(slot, 0.6, x, y);
        EXPECT_EQ(m_gl->pixel(x, y), cardColor(slot + 1));
    }
}

TEST_F(SceneGlTest, TheApplicationDrawsEachDrawnCardsTextOnce)
{
    std::vector<int> texts;
    std::vector<double> distances;
    scene->setCallbacks(
        7,
        [&](intptr_t user, int record, int, double, double, double distance) {
            EXPECT_EQ(user, 7);
            texts.push_back(record);
            distances.push_back(distance);
        },
        nullptr);
    scene->setRecordCount(4);
    draw();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, std::vector<int>({ 0, 1, 2, 3 }));
    globalParam.draw_text = 0;
    texts.clear();
    draw();
    EXPECT_TRUE(texts.empty());
}

namespace {

class OneCubeModel : public SceneModel {
public:
    int cubeCount() const override { return 1; }
    int vertices(int, double out[24]) const override
    {
        std::fill(out, out + 24, 0.0);
        return 1;
    }
};

} // namespace

TEST_F(SceneGlTest, ACardWhoseModelDidNotLoadIsNotDrawn)
{
    globalParam.object_count = 2;
    globalParam.object_file[0] = "card.txt";
    globalParam.object_file[1] = "broken.txt";
    RecordScene::Services s;
    s.pageBar = std::make_unique<LinePageBar>();
    s.cardPainter = std::make_unique<FlatPainter>();
    s.modelLoader = [](const std::string& file, const char*) -> std::unique_ptr<SceneModel> {
        if (file == "broken.txt")
            return nullptr;
        return std::make_unique<OneCubeModel>();
    };
    scene = std::make_unique<RecordScene>(std::move(s));
    scene->load();
    scene->setRecordCount(5);
    // Odd records use the model that failed; an index the table does not hold draws nothing too.
    scene->setCallbacks(0, nullptr, [](intptr_t, int record) { return record == 4 ? 99 : record % 2; });
    draw();
    const Rgba white { 255, 255, 255, 255 };
    for (int slot = 0; slot < 5; ++slot) {
        SCOPED_TRACE(slot);
        int x, y;
        project(slot, 0.6, x, y);
        if (slot == 0 || slot == 2)
            EXPECT_EQ(m_gl->pixel(x, y), cardColor(slot));
        else
            EXPECT_EQ(m_gl->pixel(x, y), white);
    }
}
