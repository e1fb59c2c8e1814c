// Picking for real (llvmpipe under Xvfb): the GL selection pass finds the card drawn last under
// the mouse, and over the whole window the card a click picks is the card the frame shows there,
// also where cards overlap and with the camera far back (the other near plane).
#include "tests/scene/SceneFixture.h"
#include "tests/support/Display.h"
#include "tests/support/gl/GlContext.h"

#include "scene/Cursor3D.h"
#include "scene/ScenePicking.h"
#include "scene/render/SceneProjection.h"

#include <GL/gl.h>

#include <cstdio>
#include <memory>
#include <set>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kGlRender = 7168;
constexpr int kGlSelect = 7170;

Rgba cardColor(int record)
{
    return Rgba { uint8_t(40 + (record * 53) % 200), uint8_t(200 - (record * 31) % 160), uint8_t(60 + (record * 97) % 190), 255 };
}

// Each record's card is a flat unlit panel in a colour of its own; with `only` set, that record's
// card alone is drawn, in white (a coverage mask).
class FlatPainter : public CardPainter {
public:
    void drawCard(int record, int, double) override
    {
        if (only >= 0 && record != only)
            return;
        const Rgba c = only >= 0 ? Rgba { 255, 255, 255, 255 } : cardColor(record);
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
    int only { -1 };
};

class PickGlTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            KELVRA_NO_DISPLAY(m_gl->error());
    }
    void TearDown() override
    {
        scene.reset();
        m_gl.reset();
        SceneTest::TearDown();
    }

    RecordScene& makeScene(int32_t layout, int32_t total)
    {
        globalParam.scene_layout_type = layout;
        auto painterPtr = std::make_unique<FlatPainter>();
        painter = painterPtr.get();
        RecordScene::Services s;
        s.pageBar = std::make_unique<FakePageBar>(&bar);
        s.cardPainter = std::move(painterPtr);
        scene = std::make_unique<RecordScene>(std::move(s));
        scene->load();
        scene->setRecordCount(total);
        // The frames compared here show the cards alone: the selection cursor and its glow
        // would count as card where they fall.
        scene->cursor().setVisible(0);
        return *scene;
    }

    std::vector<Rgba> draw(Rgba background)
    {
        glViewport(0, 0, kW, kH);
        glClearColor(background.r / 255.0f, background.g / 255.0f, background.b / 255.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        scene->setProjection();
        scene->render();
        glFinish();
        return m_gl->frame();
    }

    std::unique_ptr<GlContext> m_gl;
    FlatPainter* painter { nullptr };
};

void quad(double x0, double y0, double x1, double y1)
{
    glBegin(GL_QUADS);
    glVertex3d(x0, y0, 0.0);
    glVertex3d(x1, y0, 0.0);
    glVertex3d(x1, y1, 0.0);
    glVertex3d(x0, y1, 0.0);
    glEnd();
}

} // namespace

TEST_F(PickGlTest, TheSelectionPassNamesTheLastDrawnOfOverlappingCards)
{
    glViewport(0, 0, kW, kH);
    int modeDuringPass = 0;
    // Three overlapping squares 10 units in front of the eye; the middle of the window lies on
    // all three, the far left only on the first.
    const auto pass = [&] {
        modeDuringPass = SceneManager::state().renderMode;
        glLoadName(0);
        quad(-3.0, -1.0, 1.0, 1.0);
        glLoadName(1);
        quad(-0.5, -0.5, 3.0, 3.0);
        glLoadName(2);
        quad(-0.2, -0.2, 0.2, 0.2);
    };
    EXPECT_EQ(ScenePicking::pick(kW / 2, kH / 2, 5, pass), 2);
    EXPECT_EQ(modeDuringPass, kGlSelect);
    EXPECT_EQ(SceneManager::state().renderMode, kGlRender);
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
    // Only the first square at the left, the first two a little above the middle.
    EXPECT_EQ(ScenePicking::pick(kW / 2 - 120, kH / 2, 5, pass), 0);
    EXPECT_EQ(ScenePicking::pick(kW / 2, kH / 2 - 30, 5, pass), 1);
    // Nothing in the top-left corner.
    EXPECT_EQ(ScenePicking::pick(3, 3, 5, pass), -1);
    // Three hits with three places: none picked.
    EXPECT_EQ(ScenePicking::pick(kW / 2, kH / 2, 3, pass), -1);
}

TEST_F(PickGlTest, TheCardAClickPicksIsTheCardTheFrameShowsThere)
{
    struct Case {
        const char* name;
        int32_t layout;
        CameraPose pose;
    } cases[] = {
        { "default pose, layout 1", 1, defaultCameraPose() },
        { "default pose, cards in a row behind each other", 3, defaultCameraPose() },
        { "far back (near plane 0.05), layout 4", 4, altCameraPose() },
        { "far back, in a row", 3, CameraPose(0.0, 0.4, 4.0, 0.0, 12.0, 0.0) },
    };
    const Rgba background { 0, 0, 0, 255 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordScene& s = makeScene(c.layout, 20);
        s.setFirstVisible(3, 0);
        cameraTransform() = c.pose.toTransform();
        const int perPage = s.perPage();
        ASSERT_EQ(perPage, 5);
        painter->only = -1;
        const std::vector<Rgba> shown = draw(background);
        if (const char* dir = std::getenv("KELVRA_SCENE_SHOTS"))
            m_gl->savePng(std::string(dir) + "/pick-" + std::to_string(c.layout) + ".png");
        std::vector<std::vector<Rgba>> covered;
        for (int slot = 0; slot < perPage; ++slot) {
            painter->only = s.firstVisible() + slot;
            covered.push_back(draw(background));
        }
        painter->only = -1;
        draw(background);

        int checked = 0, overlaps = 0, tooMany = 0, empty = 0;
        for (int y = 4; y < kH - 4; y += 8) {
            for (int x = 4; x < kW - 4; x += 8) {
                // Only points whose neighbourhood (the 4 x 4 pick window and a pixel around it)
                // shows one card, and is covered by the same cards, have one right answer.
                const Rgba colour = shown[size_t(y) * kW + size_t(x)];
                std::vector<bool> mask(static_cast<size_t>(perPage), false);
                for (int slot = 0; slot < perPage; ++slot)
                    mask[size_t(slot)] = covered[size_t(slot)][size_t(y) * kW + size_t(x)].r != 0;
                bool uniform = true;
                for (int py = y - 3; py <= y + 2 && uniform; ++py) {
                    for (int px = x - 3; px <= x + 2 && uniform; ++px) {
                        const size_t at = size_t(py) * kW + size_t(px);
                        uniform = shown[at] == colour;
                        for (int slot = 0; slot < perPage && uniform; ++slot)
                            uniform = (covered[size_t(slot)][at].r != 0) == mask[size_t(slot)];
                    }
                }
                if (!uniform)
                    continue;
                int count = 0;
                for (bool m : mask)
                    count += m ? 1 : 0;
                int expected = -1;
                if (count > 0 && count < perPage) {
                    for (int slot = 0; slot < perPage; ++slot)
                        if (cardColor(s.firstVisible() + slot) == colour)
                            expected = slot;
                    ASSERT_NE(expected, -1) << "no card shows at " << x << ", " << y;
                }
                SCOPED_TRACE(testing::Message() << "at " << x << ", " << y << ", " << count << " cards there");
                ASSERT_EQ(s.pick(x, y), expected);
                ++checked;
                overlaps += count >= 2 && count < perPage ? 1 : 0;
                tooMany += count >= perPage ? 1 : 0;
                empty += count == 0 ? 1 : 0;
            }
        }
        EXPECT_GT(checked, 1000);
        EXPECT_GT(empty, 100);
        if (c.layout == 3) {
            EXPECT_GT(overlaps, 20);
        }
        std::printf("%s: %d points, %d on overlapping cards, %d on a page of cards or more, %d on none\n", c.name,
                    checked, overlaps, tooMany, empty);
    }
}

TEST_F(PickGlTest, PickingLeavesTheDrawingProjectionInPlace)
{
    makeScene(1, 10);
    cameraTransform() = defaultCameraPose().toTransform();
    scene->setProjection();
    GLdouble before[16], after[16];
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    scene->pick(kW / 2, kH / 2);
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kW);
    EXPECT_EQ(viewport[3], kH);
}
