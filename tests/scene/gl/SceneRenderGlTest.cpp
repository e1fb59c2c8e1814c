// The record scene's frame drawn for real (llvmpipe under Xvfb) with box models that stand in
// for the scene pack's: a table, one card model and a frame model, lit by the scene's light, with
// card texts in the 3D outline font. Checks the draw order, what a picking pass draws, that
// reflections and shadows stay on the table, and four frames against reference pictures at a
// fixed camera pose and a frozen clock (exact comparison: llvmpipe gives the same pixels for any
// thread count). tools/remake-scene-goldens.sh remakes the pictures after an intended change.
#include "tests/scene/SceneFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"
#include "tests/support/gl/GoldenPicture.h"

#include "media/Font2D.h"
#include "media/Text3D.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "scene/render/SceneCursorView.h"
#include "scene/render/SceneRenderer.h"

#include <GL/glu.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;

struct Box {
    float corners[8][3];
    std::array<float, 3> colour;
    int32_t transparent { 0 };
};

// Corners 0..3 the top face, k + 4 below corner k; the faces as the box-model files order them.
constexpr int kFaces[6][4] { { 0, 1, 2, 3 }, { 0, 3, 7, 4 }, { 3, 2, 6, 7 }, { 2, 1, 5, 6 }, { 0, 4, 5, 1 }, { 4, 7, 6, 5 } };

Box makeBox(float x0, float x1, float y0, float y1, float z0, float z1, std::array<float, 3> colour)
{
    Box b { { { x0, y1, z1 }, { x1, y1, z1 }, { x1, y1, z0 }, { x0, y1, z0 }, { x0, y0, z1 }, { x1, y0, z1 },
              { x1, y0, z0 }, { x0, y0, z0 } },
            colour };
    return b;
}

// Draws like a box model whose faces carry a plain picture of the box's colour: the colour
// modulates the current colour only while texturing is on (the shadow and depth passes turn it
// off), and a cube's "Transparent" value blends it the way box models do.
class BoxModel : public SceneModel {
public:
    explicit BoxModel(std::vector<Box> boxes) : m_boxes(std::move(boxes)) { }
    int cubeCount() const override { return int(m_boxes.size()); }
    int vertices(int cube, double out[24]) const override
    {
        if (cube < 0 || cube >= cubeCount())
            return 0;
        for (int k = 0; k < 8; ++k)
            for (int a = 0; a < 3; ++a)
                out[k * 3 + a] = m_boxes[size_t(cube)].corners[k][a];
        return 1;
    }
    void draw(int cube, int transparency, int) override
    {
        for (int i = 0; i < cubeCount(); ++i)
            if (cube == -1 || cube == i)
                drawBox(m_boxes[size_t(i)], transparency == 1);
    }
    int32_t transparent(int cube) const override { return cube >= 0 && cube < cubeCount() ? m_boxes[size_t(cube)].transparent : 0; }
    void setTransparent(int cube, int32_t value) override
    {
        if (cube >= 0 && cube < cubeCount())
            m_boxes[size_t(cube)].transparent = value;
    }

private:
    static void drawBox(const Box& b, bool transparency)
    {
        GLfloat saved[4];
        glGetFloatv(GL_CURRENT_COLOR, saved);
        GLfloat c[4] { saved[0], saved[1], saved[2], saved[3] };
        const bool translucent = transparency && b.transparent != 0;
        const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
        const bool lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
        if (translucent) {
            if (blendWasOn) {
                c[3] = std::clamp(float(b.transparent) / 255.0f - (1.0f - c[3]), 0.0f, 1.0f);
            } else {
                glDisable(GL_LIGHTING);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                c[0] = c[1] = c[2] = 1.0f;
                c[3] = float(b.transparent) / 255.0f;
            }
        }
        if (glIsEnabled(GL_TEXTURE_2D)) {
            for (int k = 0; k < 3; ++k)
                c[k] *= b.colour[size_t(k)];
        }
        glColor4fv(c);
        glBegin(GL_QUADS);
        for (const auto& face : kFaces) {
            const float* p0 = b.corners[face[0]];
            const float* p1 = b.corners[face[1]];
            const float* p2 = b.corners[face[2]];
            const float u[3] { p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2] };
            const float v[3] { p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2] };
            float n[3] { u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0] };
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            if (len > 0)
                for (float& x : n)
                    x /= len;
            glNormal3fv(n);
            for (int k : face)
                glVertex3fv(b.corners[k]);
        }
        glEnd();
        glColor4fv(saved);
        if (translucent && !blendWasOn) {
            glDisable(GL_BLEND);
            if (lightingWasOn)
                glEnable(GL_LIGHTING);
        }
    }
    std::vector<Box> m_boxes;
};

std::unique_ptr<SceneModel> cardModel()
{
    return std::make_unique<BoxModel>(std::vector<Box> { makeBox(-1, 1, -0.65f, 0.65f, -0.02f, 0.02f, { 1, 1, 1 }) });
}

std::unique_ptr<SceneModel> frameModel()
{
    const std::array<float, 3> gold { 0.95f, 0.75f, 0.2f };
    return std::make_unique<BoxModel>(std::vector<Box> { makeBox(-1.09f, 1.09f, 0.69f, 0.74f, -0.04f, 0.04f, gold),
                                                         makeBox(-1.09f, 1.09f, -0.74f, -0.69f, -0.04f, 0.04f, gold),
                                                         makeBox(-1.09f, -1.04f, -0.69f, 0.69f, -0.04f, 0.04f, gold),
                                                         makeBox(1.04f, 1.09f, -0.69f, 0.69f, -0.04f, 0.04f, gold) });
}

// The table top lies in the plane the cards are mirrored in (y = -1).
std::unique_ptr<SceneModel> tableModel()
{
    return std::make_unique<BoxModel>(std::vector<Box> { makeBox(-4.5f, 4.5f, -1.12f, -1.0f, -5.5f, 4.2f, { 0.45f, 0.5f, 0.6f }) });
}

std::array<float, 3> recordColour(int record)
{
    return { float(40 + (record * 53) % 200) / 255.0f, float(200 - (record * 31) % 160) / 255.0f,
             float((record * 97) % 255) / 255.0f };
}

// Paints each record's card in a colour of its own over the card model, and the selected one's
// frame, as the box-model painter does; records what it drew.
class ColourPainter : public CardPainter {
public:
    explicit ColourPainter(RecordScene** scene) : m_scene(scene) { }
    std::vector<int> drawn;
    void drawCard(int record, int model, double alpha) override
    {
        drawn.push_back(record);
        const std::array<float, 3> c = recordColour(record);
        glColor4f(c[0], c[1], c[2], alpha == 0.0 ? 1.0f : float(alpha));
        if (SceneModel* card = (*m_scene)->cardModel(model))
            card->draw(-1, 1, 1);
        // The selected card's frame belongs to the picture, not to a pick.
        if (record == (*m_scene)->selected() && SceneManager::state().renderMode == GL_RENDER)
            if (SceneModel* frame = (*m_scene)->frameModel(model))
                frame->draw(-1, 1, 1);
    }

private:
    RecordScene** m_scene;
};

// A cursor held still at its resting place, with a round glow sprite.
class StillCursor : public SceneCursorView {
public:
    double px { 1.8 }, py { 1.5 }, pz { 4.0 };
    int draws { 0 };
    GLuint texture { 0 };
    ~StillCursor() override
    {
        if (texture)
            glDeleteTextures(1, &texture);
    }
    double x() const override { return px; }
    double y() const override { return py; }
    double z() const override { return pz; }
    bool isVisible() const override { return true; }
    // It places no light of its own: the scene's light stands where the settings put it.
    bool carriesLight() const override { return false; }
    bool bindGlowTexture() override
    {
        if (!texture) {
            constexpr int n = 32;
            std::vector<uint8_t> pixels(n * n * 3);
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x) {
                    const double d = std::hypot(x - n / 2 + 0.5, y - n / 2 + 0.5) / (n / 2);
                    const uint8_t v = uint8_t(std::clamp(1.0 - d, 0.0, 1.0) * 255);
                    for (int k = 0; k < 3; ++k)
                        pixels[size_t((y * n + x) * 3 + k)] = v;
                }
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        return true;
    }
    void draw() override { ++draws; }
};

// The card's name and a second line, as the application's card text draws them.
void cardText(int record, double opacity1, double opacity2)
{
    const std::string name = "Record " + std::to_string(record + 1);
    glColor4d(0.05, 0.05, 0.1, opacity1 == 0.0 ? 1.0 : opacity1);
    Text3DStyle title(2, 2, -0.9, 0.6, 0.9, 0.0);
    Text3D::draw(title, name, 5.0);
    glColor4d(0.1, 0.1, 0.2, opacity2 == 0.0 ? 1.0 : opacity2);
    Text3DStyle line(1, 1, -0.9, title.bottom - 0.05, 0.9, -0.6);
    Text3D::draw(line, "Kelvra card text", 5.0);
}

class SceneRenderTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            GTEST_SKIP() << "no GL display: " << m_gl->error();
        FontSettings fonts;
        fonts.file2DNormal = fonts.file3DNormal = dejaVuSans();
        fonts.file2DBold = fonts.file3DBold = dejaVuSansBold();
        ASSERT_TRUE(Font2D::createAll(fonts));
        Text3D::setFontSize3D(0.75);

        globalParam.object_count = 1;
        globalParam.object_file[0] = "card.ini";
        globalParam.table_count = 1;
        globalParam.table_file[0] = "table.ini";
        globalParam.cursor_as_light = 0;
        globalParam.graphicOptions.cursor_flare = 0;
        globalParam.graphicOptions.table_shadow = 0;
        globalParam.object_reflection_transparency = 0.5;
        const float ambient[4] { 0.45f, 0.45f, 0.45f, 1.0f };
        std::copy(ambient, ambient + 4, globalParam.ambientColor);
        globalParam.text_color_l1[3] = 0.0;
        globalParam.text_color_l2[3] = 0.0;
        platform::gui::resetInputState();

        RecordScene::Services s;
        s.pageBar = std::make_unique<FakePageBar>(&bar);
        auto painter = std::make_unique<ColourPainter>(&m_scenePtr);
        painter_ = painter.get();
        s.cardPainter = std::move(painter);
        s.modelLoader = [](const std::string& file, const char* section) -> std::unique_ptr<SceneModel> {
            if (file == "table.ini")
                return tableModel();
            return std::string(section) == "ObjectFrame" ? frameModel() : cardModel();
        };
        scene = std::make_unique<RecordScene>(std::move(s));
        m_scenePtr = scene.get();
        scene->load();
        scene->setRecordCount(12);
        scene->setCallbacks(0, [](intptr_t, int record, int, double o1, double o2, double) { cardText(record, o1, o2); },
                            nullptr);
        scene->setCursorView(&cursor);
        cameraTransform() = defaultCameraPose().toTransform();
    }
    void TearDown() override
    {
        if (scene)
            scene->setCursorView(nullptr);
        scene.reset();
        Font2D::deleteAll();
        m_gl.reset();
        platform::gui::resetInputState();
        SceneTest::TearDown();
    }

    // The frame's GL state, a clear in the scene's back colour and the scene's frame.
    void draw()
    {
        glViewport(0, 0, kW, kH);
        glClearColor(0.77f, 0.8f, 0.84f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_NORMALIZE);
        // The stand-in models colour their faces through the material.
        glEnable(GL_COLOR_MATERIAL);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        const GLfloat dim[4] { 0.2f, 0.2f, 0.2f, 1.0f };
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
        glColor4f(1, 1, 1, 1);
        painter_->drawn.clear();
        scene->setProjection();
        scene->render();
        glFinish();
    }

    // Window position (y from the top) of a point in the scene's world.
    void project(double x, double y, double z, int& wx, int& wy)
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
        GLdouble px, py, pz;
        gluProject(x, y, z, model, proj, view, &px, &py, &pz);
        wx = int(px);
        wy = kH - 1 - int(py);
    }

    // Compares the frame with tests/scene/golden/<name>.png, pixel for pixel.
    void expectGolden(const std::string& name) { kelvra::test::expectGolden(*m_gl, "tests/scene/golden", name); }

    std::unique_ptr<GlContext> m_gl;
    RecordScene* m_scenePtr { nullptr };
    ColourPainter* painter_ { nullptr };
    StillCursor cursor;
};

} // namespace

TEST_F(SceneRenderTest, CardsAreDrawnFirstToLastUnlessTheCameraLooksFromBehind)
{
    globalParam.graphicOptions.object_reflection_and_shadow = 0;
    struct Case {
        double yaw;
        std::vector<int> order;
    };
    const std::vector<int> forward { 0, 1, 2, 3, 4 }, backward { 4, 3, 2, 1, 0 };
    for (const Case& c : { Case { 15, forward }, Case { 90, forward }, Case { 91, backward }, Case { 180, backward },
                           Case { 270, forward } }) {
        SCOPED_TRACE(c.yaw);
        cameraTransform().yaw = c.yaw;
        draw();
        EXPECT_EQ(painter_->drawn, c.order);
    }
    // With reflections on, the mirrored pass draws the page once more in the same order.
    globalParam.graphicOptions.object_reflection_and_shadow = 1;
    cameraTransform().yaw = 180;
    draw();
    EXPECT_EQ(painter_->drawn, (std::vector<int> { 4, 3, 2, 1, 0, 4, 3, 2, 1, 0 }));
}

TEST_F(SceneRenderTest, APickingPassDrawsOnlyTheCardsUnderTheirSlotNumbers)
{
    int texts = 0;
    scene->setCallbacks(0, [&](intptr_t, int, int, double, double, double) { ++texts; }, nullptr);
    scene->setFirstVisible(3, 0);
    frameUntilRest();
    scene->selectRecord(4, 1);
    ASSERT_EQ(scene->firstVisible(), 3);
    std::vector<GLuint> buffer(1024);
    glSelectBuffer(GLsizei(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    SceneManager::state().renderMode = GL_SELECT;
    glInitNames();
    glPushName(~0u);
    painter_->drawn.clear();
    scene->setProjection();
    scene->render();
    const GLint hits = glRenderMode(GL_RENDER);
    SceneManager::state().renderMode = GL_RENDER;
    // Only the page's five cards, once each (no mirrored pass), no text, no cursor.
    EXPECT_EQ(painter_->drawn, (std::vector<int> { 3, 4, 5, 6, 7 }));
    EXPECT_EQ(texts, 0);
    EXPECT_EQ(cursor.draws, 0);
    // Every card is in view, so each slot's name is hit.
    std::vector<GLuint> names;
    size_t at = 0;
    for (GLint i = 0; i < hits; ++i) {
        const GLuint count = buffer[at];
        if (count > 0)
            names.push_back(buffer[at + 2 + count]);
        at += 3 + count;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<GLuint> { 0, 1, 2, 3, 4 }));
}

TEST_F(SceneRenderTest, ReflectionsAppearOnlyOverTheTableAndShadowsDarkenIt)
{
    // Looking at the front card from the side: its mirror image lies on the table top.
    const ObjectSlot& s = scene->slot(4);
    int cx, cy;
    project(s.x, -2.0 + 0.3 - s.y, s.z, cx, cy);   // a point of the mirrored card (y -> -y - 2)
    globalParam.graphicOptions.object_reflection_and_shadow = 0;
    draw();
    const Rgba tableOnly = m_gl->pixel(cx, cy);
    globalParam.graphicOptions.object_reflection_and_shadow = 1;
    draw();
    const Rgba mirrored = m_gl->pixel(cx, cy);
    EXPECT_NE(mirrored, tableOnly);
    // The card's colour shows through the half-transparent table.
    const std::array<float, 3> card = recordColour(4);
    const int towardCard = std::abs(int(mirrored.r) - int(card[0] * 255)) + std::abs(int(mirrored.g) - int(card[1] * 255)) +
                           std::abs(int(mirrored.b) - int(card[2] * 255));
    const int tableToCard = std::abs(int(tableOnly.r) - int(card[0] * 255)) + std::abs(int(tableOnly.g) - int(card[1] * 255)) +
                            std::abs(int(tableOnly.b) - int(card[2] * 255));
    EXPECT_LT(towardCard, tableToCard);
    // Nothing mirrored or shadowed beside the table: the top of the window keeps the clear colour.
    EXPECT_EQ(m_gl->pixel(kW / 2, 3), (Rgba { 196, 204, 214, 255 }));
    // The shadow light follows the cursor.
    const Matrix4f before = scene->renderer().shadowMatrix();
    cursor.px = -1.0;
    draw();
    EXPECT_NE(scene->renderer().shadowMatrix(), before);
}

TEST_F(SceneRenderTest, TheGlowFacesTheViewerAtTheCursor)
{
    globalParam.graphicOptions.cursor_flare = 1;
    cursor.px = 0.0;
    cursor.py = 0.6;
    cursor.pz = 1.0;
    int gx, gy;
    project(cursor.px, cursor.py, cursor.pz, gx, gy);
    globalParam.graphicOptions.cursor_flare = 0;
    draw();
    const Rgba without = m_gl->pixel(gx, gy);
    EXPECT_EQ(cursor.draws, 1);
    globalParam.graphicOptions.cursor_flare = 1;
    draw();
    const Rgba with = m_gl->pixel(gx, gy);
    // Additive: brighter in every channel at the cursor.
    EXPECT_GT(int(with.r) + with.g + with.b, int(without.r) + without.g + without.b + 60);
    // Hidden behind a card the glow is not drawn.
    const ObjectSlot& s = scene->slot(2);
    cursor.px = s.x;
    cursor.py = s.y;
    cursor.pz = s.z - 0.5;
    project(cursor.px, cursor.py, cursor.pz, gx, gy);
    globalParam.graphicOptions.cursor_flare = 0;
    draw();
    const Rgba hiddenWithout = m_gl->pixel(gx, gy);
    globalParam.graphicOptions.cursor_flare = 1;
    draw();
    EXPECT_EQ(m_gl->pixel(gx, gy), hiddenWithout);
}

TEST_F(SceneRenderTest, DeleteModeDrawsTheCrosshairAndHidesThePointer)
{
    scene->deleteMode = 1;
    platform::gui::setMousePosition(300, 200);
    draw();
    EXPECT_FALSE(platform::gui::pointerShown());
    // The black dot at the mouse (the white lines cross over its middle).
    EXPECT_EQ(m_gl->pixel(301, 199), (Rgba { 0, 0, 0, 255 }));
    // While a deletion is pending the pointer (the busy one) shows instead of the crosshair.
    scene->deletionPending = 1;
    draw();
    EXPECT_TRUE(platform::gui::pointerShown());
    EXPECT_NE(m_gl->pixel(301, 199), (Rgba { 0, 0, 0, 255 }));
    // Leaving delete mode gives the pointer back.
    scene->deletionPending = 0;
    draw();
    EXPECT_FALSE(platform::gui::pointerShown());
    scene->deleteMode = 0;
    draw();
    EXPECT_TRUE(platform::gui::pointerShown());
}

TEST_F(SceneRenderTest, TheFloorLightMapLiesUnderTheCameraAndLeavesTheSkyAlone)
{
    // The Default pack's table names its light map.
    ASSERT_FALSE(scene->floorLightMapFile().empty());
    globalParam.graphicOptions.table_shadow = 0;
    draw();
    const std::vector<Rgba> without = m_gl->frame();
    globalParam.graphicOptions.table_shadow = 1;
    draw();
    const std::vector<Rgba> with = m_gl->frame();
    if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
        m_gl->savePng(std::string(dir) + "/floor-light-map.png");
    int changedBelow = 0, changedAbove = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const size_t k = size_t(y * kW + x);
            if (with[k] != without[k])
                (y < kH / 8 ? changedAbove : changedBelow) += 1;
        }
    EXPECT_GT(changedBelow, 1000);
    EXPECT_EQ(changedAbove, 0);
}

// ---- Reference pictures ----

TEST_F(SceneRenderTest, GoldenReflectionsOff)
{
    globalParam.graphicOptions.object_reflection_and_shadow = 0;
    scene->selectRecord(2, 1);
    draw();
    expectGolden("reflections-off");
}

TEST_F(SceneRenderTest, GoldenReflectionsAtHalfTransparency)
{
    globalParam.object_reflection_transparency = 0.5;
    scene->selectRecord(2, 1);
    draw();
    expectGolden("reflections-half");
}

TEST_F(SceneRenderTest, GoldenFadingCard)
{
    // Halfway through a step to the next record: the first card fades out as it leaves, the
    // entering one fades in.
    Message m;
    m.setAll(msg::Notify, 100, 1, 0, nullptr);
    scene->onEvent(m);
    frame(18);
    ASSERT_GT(scene->slot(0).alpha, 0.0);
    ASSERT_LT(scene->slot(0).alpha, 1.0);
    draw();
    expectGolden("fading-card");
}

TEST_F(SceneRenderTest, GoldenDeleteCrosshair)
{
    scene->deleteMode = 1;
    platform::gui::setMousePosition(420, 260);
    draw();
    expectGolden("delete-crosshair");
}
