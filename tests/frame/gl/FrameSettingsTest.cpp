/*
 * Starts the frame window on a settings file the test has written, then checks what the start
 * makes of it and what start and close write back. Each test fills the [Global] section first,
 * creates the window, closes it with sysDestroy and compares keys or window state along the way.
 * That order matters: the stored values act while the window is being created, and the placement
 * is saved at the close. Where a value should carry over, a second application object plays the
 * next start on the same file.
 */
#include "core/Folders.h"
#include "core/IniFile.h"
#include "frame/AppFrame.h"
#include "media/GLSmartTexture.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/MessagePump.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"
#include "widgets/gl/GlPainter.h"
#include "widgets/gl/ToolkitDrawing.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;

namespace {

// Leaves beforeCreate alone, so the choice between full screen and a window stays with the
// settings file.
class PlainApp : public AppFrame {
public:
    PlainApp() : AppFrame("KelvraTest", "KelvraTestClass") { }
    int afterCreate() override { return 1; }
};

// The app member is constructed before a test body can write the file, so the tests rely on
// osCreateWindow, not the constructor, to pick the settings up.
struct SettingsFixture : testing::Test {
    void writeSettings(const std::string& global)
    {
        ASSERT_EQ(getSettingsIniPath(path), 1);
        kelvra::test::writeFile(path, "[Global]\n" + global);
    }
    int32_t readInt(const char* key)
    {
        // Preset to a value that no test expects, so a read that leaves v untouched shows up as a
        // mismatch.
        int32_t v = -99;
        readSettingInt("Global", key, v);
        return v;
    }
    // A failed ASSERT returns from this helper only; the calling test would still run on.
    void create()
    {
        std::string error;
        ASSERT_TRUE(platform::gui::initVideo(error)) << error;
        ASSERT_TRUE(app.osCreateWindow());
    }
    // Closes no window: the test bodies call sysDestroy themselves, as several check what the
    // close has done.
    void TearDown() override { platform::gui::resetPump(); }

    std::string path;
    PlainApp app;
};

} // namespace

TEST_F(SettingsFixture, MissingFullscreenKeyStartsInFullScreen)
{
    writeSettings("");
    create();
    int x, y, w, h;
    app.window()->desktopBounds(x, y, w, h);
    EXPECT_TRUE(app.isFullscreen());
    // In full screen the client area is the whole desktop, with nothing taken off for borders or
    // caption.
    EXPECT_EQ(app.clientWidth(), w);
    EXPECT_EQ(app.clientHeight(), h);
    app.sysDestroy();
}

TEST_F(SettingsFixture, StoredMultisampleFromAnotherColourDepthIsDropped)
{
    // The stored count of 4 belongs to 16 bits per pixel while the window gets 24, so this start
    // must run without multisampling and switch the option off in the file.
    writeSettings("GlobalParam.fullscreen=0\nGlobalParam.graphicOptions.antialiasing=1\n"
                  "GlobalParam.graphicOptions.pixelformat=4\nGlobalParam.graphicOptions.bits_per_pixel=16\n");
    create();
    EXPECT_EQ(app.multisampleInUse(), 0);
    EXPECT_EQ(app.window()->samples(), 0);
    EXPECT_EQ(readInt("GlobalParam.graphicOptions.antialiasing"), 0);
    // The renderer can multisample: a fresh count for this depth is stored for the next start.
    EXPECT_EQ(readInt("GlobalParam.graphicOptions.pixelformat"), 2);
    EXPECT_EQ(readInt("GlobalParam.graphicOptions.bits_per_pixel"), 24);
    app.sysDestroy();
}

TEST_F(SettingsFixture, MultisamplingSwitchedOnAfterAStartWithoutItTakesEffectAtTheNextStart)
{
    writeSettings("GlobalParam.fullscreen=0\nGlobalParam.graphicOptions.antialiasing=0\n");
    create();
    EXPECT_EQ(app.multisampleInUse(), 0);
    app.sysDestroy();
    EXPECT_EQ(readInt("GlobalParam.graphicOptions.pixelformat"), 2) << "the count is stored although it is off";

    // The options switch it on; the next start uses the stored count.
    writeSettingInt("Global", "GlobalParam.graphicOptions.antialiasing", 1);
    // The first window is already closed and create() has initialised video, so the second start
    // needs only osCreateWindow.
    PlainApp next;
    ASSERT_TRUE(next.osCreateWindow());
    EXPECT_EQ(next.multisampleInUse(), 1);
    EXPECT_GE(next.window()->samples(), 2);
    next.sysDestroy();
}

TEST_F(SettingsFixture, StoredMultisampleIsUsedOnTheSameColourDepth)
{
    writeSettings("GlobalParam.fullscreen=0\nGlobalParam.graphicOptions.antialiasing=1\n"
                  "GlobalParam.graphicOptions.pixelformat=4\nGlobalParam.graphicOptions.bits_per_pixel=24\n");
    create();
    EXPECT_EQ(app.multisampleInUse(), 1);
    // OpenGL may grant more samples than were requested, hence a lower bound.
    EXPECT_GE(app.window()->samples(), 4);
    EXPECT_EQ(readInt("GlobalParam.graphicOptions.antialiasing"), 1);
    app.sysDestroy();
}

TEST_F(SettingsFixture, PlacementIsRestoredAndSavedAtClose)
{
    writeSettings("GlobalParam.fullscreen=0\nwp_x=100\nwp_y=80\nwp_w=900\nwp_h=700\nwp_maximized=0\n");
    create();
    int x = -1, y = -1, w = -1, h = -1;
    // Polls until the window reports the wanted rectangle. The captured x, y, w and h keep the
    // last values read, so after a timeout the checks below show where the window really was.
    auto placed = [&](int px, int py, int pw, int ph) {
        return kelvra::test::pumpUntil([&] {
            app.window()->position(x, y);
            app.window()->size(w, h);
            return x == px && y == py && w == pw && h == ph;
        });
    };
    EXPECT_TRUE(placed(100, 80, 900, 700));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 80);
    EXPECT_EQ(w, 900);
    EXPECT_EQ(h, 700);
    app.window()->setGeometry(120, 90, 1000, 720);
    EXPECT_TRUE(placed(120, 90, 1000, 720));
    ASSERT_EQ(app.sysDestroy(), 1);
    EXPECT_EQ(readInt("wp_x"), 120);
    EXPECT_EQ(readInt("wp_y"), 90);
    EXPECT_EQ(readInt("wp_w"), 1000);
    EXPECT_EQ(readInt("wp_h"), 720);
    EXPECT_EQ(readInt("wp_maximized"), 0);
}

// Closed while maximised: the flag is stored, the normal rectangle stays as it was, and the next
// start comes up maximised.
TEST_F(SettingsFixture, ClosingWhileMaximisedKeepsTheNormalPlacement)
{
    writeSettings("GlobalParam.fullscreen=0\nwp_x=110\nwp_y=70\nwp_w=800\nwp_h=600\nwp_maximized=0\n");
    create();
    app.window()->maximize();
    // Maximising takes effect only once the display has answered; closing earlier could store the
    // flag as 0.
    ASSERT_TRUE(kelvra::test::pumpUntil([&] { return app.window()->isMaximized(); }));
    ASSERT_EQ(app.sysDestroy(), 1);
    EXPECT_EQ(readInt("wp_maximized"), 1);
    EXPECT_EQ(readInt("wp_x"), 110);
    EXPECT_EQ(readInt("wp_y"), 70);
    EXPECT_EQ(readInt("wp_w"), 800);
    EXPECT_EQ(readInt("wp_h"), 600);

    PlainApp again;
    ASSERT_TRUE(again.osCreateWindow());
    EXPECT_TRUE(kelvra::test::pumpUntil([&] { return again.window()->isMaximized(); }));
    int x, y, w, h, maximized;
    // Although the window is maximised, the rectangle read here is the normal one, ready for a
    // later restore.
    again.loadPlacement(x, y, w, h, maximized);
    EXPECT_EQ(maximized, 1);
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 70);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    again.sysDestroy();
}

TEST_F(SettingsFixture, PlacementOffTheDesktopFallsBackToTheDefault)
{
    writeSettings("GlobalParam.fullscreen=0\nwp_x=1500\nwp_y=80\nwp_w=900\nwp_h=700\nwp_maximized=0\n");
    create();
    int x, y, w, h, dx, dy, dw, dh;
    app.window()->desktopBounds(dx, dy, dw, dh);
    int maximized;
    app.loadPlacement(x, y, w, h, maximized);
    // The default leaves a margin of one thirtieth on each side: a desktop 1920 wide gives x = 64
    // and w = 1920 - 128 = 1792.
    EXPECT_EQ(x, dw / 30);
    EXPECT_EQ(w, dw - 2 * (dw / 30));
    EXPECT_EQ(h, dh - 2 * (dh / 30));
    app.sysDestroy();
}

// The toolkit's painter outlives the window: the frame lets go of its pictures while their
// context is still current, so no texture of a closed context stays in the shared cache for a
// later one to find under its file's name.
TEST_F(SettingsFixture, ClosingTheWindowLetsGoOfTheToolkitsPictures)
{
    writeSettings("GlobalParam.fullscreen=0\n");
    create();
    const std::string file = kelvra::test::sourceDir() + "/assets/Graphics/Default/circle1_mask.png";
    // Loading needs the context that create() made. Seeing the file in the cache first proves that
    // its absence afterwards comes from the close.
    ASSERT_NE(toolkitGlPainter().loadPicture(file), PictureHandle(0));
    EXPECT_TRUE(GLSmartTexture::cached(file));
    app.sysDestroy();
    EXPECT_FALSE(GLSmartTexture::cached(file));
}
