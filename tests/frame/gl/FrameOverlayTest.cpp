// The frame's own screens, looked at pixel by pixel: the loading bars and text, the paused
// banner and the frame-rate line.
#include "frame/AppFrame.h"
#include "frame/Scene.h"
#include "core/StringTable.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

class OverlayApp : public AppFrame {
public:
    OverlayApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int beforeCreate() override
    {
        settings().fullscreen = 0;
        return 1;
    }
    int afterCreate() override
    {
        enableSceneRender();
        return 1;
    }
    void swapBuffers() override
    {
        // The back buffer is undefined after a swap: look at the frame just before it.
        if (capture) {
            grab();
            capture = false;
        }
        AppFrame::swapBuffers();
    }
    void grab()
    {
        window()->size(width, height);
        pixels.assign(size_t(width) * size_t(height) * 4, 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // Red channel of a pixel in client coordinates (y down).
    int at(int x, int y) const
    {
        int ox, oy;
        clientOffset(ox, oy);
        x += ox;
        y += oy;
        return pixels[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4];
    }
    // Pixels of the client area whose red channel lies in [low, high], with their bounds.
    struct Ink {
        int count { 0 };
        int left { 1 << 30 }, right { -1 }, top { 1 << 30 }, bottom { -1 };
    };
    Ink ink(int x0, int y0, int x1, int y1, int low, int high) const
    {
        Ink k;
        for (int y = std::max(0, y0); y < std::min(y1, clientHeight()); ++y)
            for (int x = std::max(0, x0); x < std::min(x1, clientWidth()); ++x) {
                int v = at(x, y);
                if (v < low || v > high)
                    continue;
                ++k.count;
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y);
            }
        return k;
    }
    bool capture { false };
    int width { 0 };
    int height { 0 };
    std::vector<unsigned char> pixels;
};

// A scene that covers the window in one grey level.
class FlatScene : public Scene {
public:
    // Stands for the record scene: captioned, paused in the background.
    bool showsCaption() const override { return true; }
    bool pausesWhenInactive() const override { return true; }

    void render() override
    {
        glClearColor(level / 255.0f, level / 255.0f, level / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    int level { 0 };
};

struct OverlayFixture : testing::Test {
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(platform::gui::initVideo(error)) << error;
        ASSERT_TRUE(app.osCreateWindow());
        // Let the window's size reach the GL drawable first.
        ASSERT_TRUE(kelvra::test::pumpUntilQuiet());
        cx = app.clientWidth() / 2;
        cy = app.clientHeight() / 2;
    }
    void TearDown() override
    {
        app.sysDestroy();
        platform::gui::resetPump();
    }
    // One loading screen drawn on black, read back before any swap.
    void drawScreen(void (*draw)(int, int), int total, int step)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(total, step);
        app.grab();
    }
    OverlayApp app;
    int cx { 0 };
    int cy { 0 };
};

} // namespace

TEST_F(OverlayFixture, LoadingBarOutlineAndFillEdgesFollowTheStep)
{
    struct Case {
        int total, step;
    } cases[] = { { 4, 2 }, { 3, 1 }, { 10, 10 }, { 202, 1 }, { 5, 7 } };
    for (const Case& c : cases) {
        drawScreen(&AppFrame::drawLoadingBar, c.total, c.step);
        const std::string tag = std::to_string(c.total) + "/" + std::to_string(c.step);
        // The outline: 3 pixels out left, right and above, 2 below, with a dark gap inside.
        EXPECT_EQ(app.at(cx - 103, cy), 200) << tag;
        EXPECT_EQ(app.at(cx + 103, cy), 200) << tag;
        EXPECT_EQ(app.at(cx, cy - 5), 200) << tag;
        EXPECT_EQ(app.at(cx, cy + 4), 200) << tag;
        EXPECT_EQ(app.at(cx - 102, cy), 0) << tag;
        EXPECT_EQ(app.at(cx, cy - 4), 0) << tag;
        EXPECT_EQ(app.at(cx, cy + 3), 0) << tag;
        EXPECT_EQ(app.at(cx - 104, cy), 0) << tag;
        // The fill ends (exclusive) at step x 202 / total - 1 from the bar's left, never
        // reaching the outline.
        const int end = std::min(cx - 100 + c.step * 202 / c.total - 1, cx + 102);
        if (end > cx - 100) {
            EXPECT_EQ(app.at(cx - 100, cy - 2), 200) << tag;
            EXPECT_EQ(app.at(end - 1, cy), 200) << tag;
            EXPECT_EQ(app.at(end - 1, cy + 1), 200) << tag;
        } else {
            EXPECT_EQ(app.at(cx - 100, cy), 0) << tag << ": nothing filled yet";
        }
        EXPECT_EQ(app.at(end, cy), 0) << tag;
    }
}

TEST_F(OverlayFixture, PercentBarHeadIsOpaqueAndItsTrailFadesInTensOfAlpha)
{
    drawScreen(&AppFrame::drawLoadingBarWithPercent, 2, 1);
    // Head at cx - 100 + 101: its two pixels, then 26 pieces of 3 going left.
    EXPECT_EQ(app.at(cx, cy), 255);
    EXPECT_EQ(app.at(cx - 1, cy), 255);
    EXPECT_EQ(app.at(cx + 1, cy), 0);
    for (int i = 0; i < 26; ++i) {
        EXPECT_NEAR(app.at(cx - 2 - 3 * i, cy), 255 - 10 * i, 1) << "piece " << i;
        EXPECT_NEAR(app.at(cx - 4 - 3 * i, cy + 4), 255 - 10 * i, 1) << "piece " << i;
    }
    EXPECT_EQ(app.at(cx - 81, cy), 0) << "the trail ends after 26 pieces";
    EXPECT_EQ(app.at(cx, cy - 5), 0);
    EXPECT_EQ(app.at(cx, cy + 5), 0);
    // "50%" in white just right of the bar, about its middle line.
    const OverlayApp::Ink digits = app.ink(cx + 101, cy - 20, cx + 170, cy + 15, 129, 255);
    EXPECT_GT(digits.count, 10);
    EXPECT_GT(digits.left, cx + 100);
    EXPECT_LT(digits.top, cy);
    EXPECT_GE(digits.bottom, cy);
}

TEST_F(OverlayFixture, PercentBarTrailStopsMoreThanFivePixelsFromTheBarStart)
{
    drawScreen(&AppFrame::drawLoadingBarWithPercent, 10, 1);
    // Head at cx - 80; four pieces reach cx - 94.
    EXPECT_EQ(app.at(cx - 81, cy), 255);
    EXPECT_NEAR(app.at(cx - 94, cy), 225, 1);
    EXPECT_EQ(app.at(cx - 95, cy), 0);
    EXPECT_EQ(app.at(cx - 100, cy), 0);
}

TEST_F(OverlayFixture, LoadingTextIsDrawnCentredThroughTheProgressSteps)
{
    app.beginLoadingProgress(2, &AppFrame::drawLoadingText);
    app.capture = true;
    app.stepLoadingProgress();
    ASSERT_FALSE(app.pixels.empty());
    const OverlayApp::Ink text = app.ink(0, 0, app.clientWidth(), app.clientHeight(), 100, 255);
    EXPECT_GT(text.count, 40) << "\"Loading 50%\" leaves grey pixels";
    EXPECT_NEAR((text.left + text.right) / 2.0, cx, 3.0);
    EXPECT_LT(text.right - text.left, 150);
    EXPECT_GT(text.top, cy - 25);
    EXPECT_LT(text.bottom, cy + 10);
    EXPECT_EQ(app.at(text.left + 2, text.top - 3), 0);
    EXPECT_EQ(app.loadingTotal(), 2);
}

TEST_F(OverlayFixture, PausedBannerShowsOverTheRecordSceneOnlyWhilePaused)
{
    kelvra::test::writeFile(kelvra::test::Sandbox::current()->path("strings.txt"), "[ID]\n4045=Paused\n");
    StringTable::loadFrom(kelvra::test::Sandbox::current()->path("strings.txt"));
    FlatScene scene;
    scene.level = 255;
    ASSERT_EQ(scene.create(103, 0), 1);

    app.capture = true;
    app.renderFrame();
    ASSERT_FALSE(app.pixels.empty());
    EXPECT_EQ(app.at(cx - 90, cy - 20), 255) << "no banner while running";

    app.setFramePaused(1);
    app.capture = true;
    app.renderFrame();
    // The box darkened by black at alpha 150 over the white scene; outside it the scene.
    EXPECT_NEAR(app.at(cx - 90, cy - 20), 105, 2);
    EXPECT_NEAR(app.at(cx + 90, cy + 20), 105, 2);
    EXPECT_EQ(app.at(cx - 110, cy), 255);
    EXPECT_EQ(app.at(cx, cy + 40), 255);
    // The white text stays bright through the fill, centred in the box.
    const OverlayApp::Ink text = app.ink(cx - 95, cy - 25, cx + 95, cy + 25, 200, 255);
    EXPECT_GT(text.count, 20);
    EXPECT_NEAR((text.left + text.right) / 2.0, cx, 3.0);
    app.setFramePaused(0);
}

TEST_F(OverlayFixture, FrameRateLineShowsBottomLeftWhenTheSettingAsksForIt)
{
    FlatScene scene;
    ASSERT_EQ(scene.create(103, 0), 1);
    const int h = app.clientHeight();

    app.capture = true;
    app.renderFrame();
    ASSERT_FALSE(app.pixels.empty());
    EXPECT_EQ(app.ink(0, h - 40, 500, h, 150, 255).count, 0) << "no line unless asked for";

    app.settings().showFrameRate = 1;
    app.capture = true;
    app.renderFrame();
    const OverlayApp::Ink line = app.ink(0, h - 40, app.clientWidth(), h, 150, 255);
    EXPECT_GT(line.count, 100);
    EXPECT_GE(line.left, 11);
    EXPECT_LE(line.left, 13);
    // The baseline at client height - 10: only the descenders of ',' and '|' go below it.
    EXPECT_GE(line.bottom, h - 11);
    EXPECT_LE(line.bottom, h - 6);
    EXPECT_GT(line.right, 300) << "the whole line, not a bare number";
}
