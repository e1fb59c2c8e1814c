// The toolkit's look follows the configuration: a theme chosen in the settings file, or a key of
// the scene pack, reaches what a dialog draws once the configuration is read.
#include "tests/core/ConfigFixture.h"

#include "core/GlobalParam.h"
#include "widgets/Form.h"
#include "widgets/LookFromSettings.h"
#include "widgets/RecordingPainter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/WindowManager.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

class LookFromSettingsTest : public kelvra::test::ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        WindowManager::init();
        setPainter(&paint);
        setToolkitFonts(nullptr);
        setToolkitPlatform(nullptr);
        toolkitLook() = ToolkitLook {};
        installDefaultPack();
        followSettings();
    }
    void TearDown() override
    {
        WindowManager::shutdown();
        setPainter(nullptr);
        toolkitLook() = ToolkitLook {};
        ConfigFixture::TearDown();
    }

    // The fill of the dialog's client area, as the draw-all pass paints it.
    Rgba dialogBackground()
    {
        Form dialog;
        dialog.create(nullptr, 1, "Dialog", windowKind::Plain, windowStyle::Caption, 100, 100, 300, 200);
        dialog.stopAnimation();
        paint.clear();
        dialog.drawBackground();
        auto fills = paint.callsNamed("fillRect");
        return fills.empty() ? Rgba { -9, -9, -9, -9 } : fills.front().color;
    }

    RecordingPainter paint;
};

TEST_F(LookFromSettingsTest, ThemeChosenInTheSettingsFileColoursADialog)
{
    struct Case {
        int type;
        Rgba background;
        Rgba captionFonts;
    };
    // The theme's colours; the background's alpha is raised until the scene behind is only a
    // hint (LookLegibility.h).
    const Case cases[] = {
        { 0, { 0, 0, 0, 180 }, { 200, 200, 200, -1 } },     // dark
        { 1, { 240, 240, 240, 220 }, { 0, 0, 0, -1 } },     // light
        { 0, { 0, 0, 0, 180 }, { 200, 200, 200, -1 } },     // and back
    };
    for (const Case& c : cases) {
        writeSettings("[Global]\nGlobalParam.generalOptions._2d_interface_type=" + std::to_string(c.type) + "\n");
        GlobalParam::readAll(nullptr);
        const Rgba drawn = dialogBackground();
        EXPECT_EQ((Rgba { drawn.r, drawn.g, drawn.b, -1 }), (Rgba { c.background.r, c.background.g, c.background.b, -1 })) << "theme " << c.type;
        EXPECT_GT(drawn.a, c.background.a) << "theme " << c.type;
        EXPECT_EQ(drawn, toolkitLook().w2d_color_background) << "theme " << c.type;
        EXPECT_EQ(toolkitLook().w2d_color_caption_fonts, c.captionFonts) << "theme " << c.type;
    }
}

TEST_F(LookFromSettingsTest, PackAndUserKeysWithoutThemeValuesReachTheLook)
{
    writePack("Default", "GlobalParam.w2d_caption_size=31\nGlobalParam.w2d_border_size=3\n"
                       "GlobalParam.w2d_color_groupbox_text=201,202,203\nGlobalParam.FLY_FS=2\n");
    // Animation speeds are the user's own settings, not the pack's.
    writeSettings("[Global]\nGlobalParam.w2d_window_show_animation_speed_center=5.5\n");
    GlobalParam::readAll(nullptr);
    const ToolkitLook& look = toolkitLook();
    EXPECT_EQ(look.w2d_caption_size, 31);
    EXPECT_EQ(look.w2d_border_size, 3);
    // A title colour that reads on the (dark) theme's background, so it stands as the pack gives it.
    EXPECT_EQ(look.w2d_color_groupbox_text, (Rgba { 201, 202, 203, -1 }));
    EXPECT_EQ(look.FLY_FS, 2);
    EXPECT_DOUBLE_EQ(look.w2d_window_show_animation_speed_center, 5.5);
}

} // namespace
