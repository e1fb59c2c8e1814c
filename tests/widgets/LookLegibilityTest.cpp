// Dialogs stay readable over the scene: the look the toolkit takes from the configuration gets a
// background opaque enough and text colours that read on it, for both built-in themes and the
// shipped Default pack, whatever the scene behind.
#include "tests/core/ConfigFixture.h"

#include "core/GlobalParam.h"
#include "widgets/LookFromSettings.h"
#include "widgets/LookLegibility.h"
#include "widgets/ToolkitLook.h"

#include <gtest/gtest.h>

#include <string>

using namespace kelvra;

namespace {

constexpr Rgba kBlack { 0, 0, 0, -1 };
constexpr Rgba kWhite { 255, 255, 255, -1 };

TEST(LookLegibility, ContrastAndBlendingFollowTheWcagFormulae)
{
    EXPECT_NEAR(contrastRatio(kBlack, kWhite), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(kWhite, kBlack), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Rgba { 118, 118, 118, -1 }, kWhite), 4.54, 0.01);
    EXPECT_NEAR(relativeLuminance(Rgba { 255, 0, 0, -1 }), 0.2126, 1e-9);
    // Half a white fill over black; opaque and alpha-255 fills hide what lies behind.
    EXPECT_EQ(blendOver(Rgba { 255, 255, 255, 128 }, kBlack), (Rgba { 128, 128, 128, -1 }));
    EXPECT_EQ(blendOver(Rgba { 10, 20, 30, -1 }, kWhite), (Rgba { 10, 20, 30, -1 }));
    EXPECT_EQ(blendOver(Rgba { 10, 20, 30, 255 }, kWhite), (Rgba { 10, 20, 30, -1 }));
    // The worst scene for light text on a translucent black is a white one.
    const Rgba glass { 0, 0, 0, 180 };
    EXPECT_NEAR(worstContrast(Rgba { 150, 150, 150, -1 }, glass), contrastRatio(Rgba { 150, 150, 150, -1 }, Rgba { 75, 75, 75, -1 }), 1e-9);
    // Text whose luminance lies between the fill over black and over white can vanish: 1:1.
    EXPECT_EQ(worstContrast(Rgba { 128, 128, 128, -1 }, Rgba { 128, 128, 128, 100 }), 1.0);
    EXPECT_NEAR(showThrough(Rgba { 0, 0, 0, -1 }), 1.0, 1e-9);
    EXPECT_NEAR(showThrough(Rgba { 0, 0, 0, 0 }), 21.0, 1e-9);
}

class LookLegibilityTest : public kelvra::test::ConfigFixture {
protected:
    void SetUp() override
    {
        ConfigFixture::SetUp();
        installDefaultPack();
    }
    void TearDown() override
    {
        toolkitLook() = ToolkitLook {};
        GlobalParam::setDefaults();
        ConfigFixture::TearDown();
    }
    // The look as the program gets it: the configuration read with the theme chosen.
    ToolkitLook lookFor(int theme)
    {
        writeSettings("[Global]\nGlobalParam.generalOptions._2d_interface_type=" + std::to_string(theme) + "\n");
        GlobalParam::readAll(nullptr);
        ToolkitLook look;
        lookFromSettings(globalParam, look);
        return look;
    }
};

TEST_F(LookLegibilityTest, BothThemesGiveDialogsThatReadOverAnyScene)
{
    for (const int theme : { 0, 1 }) {
        SCOPED_TRACE(theme == 0 ? "dark" : "light");
        const ToolkitLook look = lookFor(theme);
        const Rgba themed { globalParam.w2d_color_background[0], globalParam.w2d_color_background[1],
            globalParam.w2d_color_background[2], globalParam.w2d_color_background[3] };
        const Rgba& back = look.w2d_color_background;
        // The theme's colour, more opaque than the theme asks (never less), and the scene behind
        // only a hint.
        EXPECT_EQ((Rgba { back.r, back.g, back.b, -1 }), (Rgba { themed.r, themed.g, themed.b, -1 }));
        EXPECT_GE(back.a, themed.a);
        EXPECT_LE(showThrough(back), legibility::MaxShowThrough);
        EXPECT_GT(showThrough(themed), legibility::MaxShowThrough) << "the theme's own background lets the scene through";
        // Every text on the background, on the boxes' fill and on the opaque bars reads.
        const Rgba fill { look.w2d_fill_color.r, look.w2d_fill_color.g, look.w2d_fill_color.b, -1 };
        const struct {
            const char* name;
            Rgba text;
            Rgba surface;
        } pairs[] = {
            { "labels", look.w2d_color_def_fonts, back },
            { "check boxes", look.w2d_color_checkbox_text, back },
            { "group-box titles", look.w2d_color_groupbox_text, back },
            { "menu rows", look.w2d_color_os_menu_font, back },
            { "edit text", look.w2d_color_edit_text, back },
            { "edit text on the fill", look.w2d_color_edit_text, fill },
            { "captions", look.w2d_color_caption_fonts, look.w2d_color_caption },
            { "highlighted rows", look.w2d_color_hedline_text_font, look.w2d_color_hedline_text_back },
            { "buttons", look.w2d_color_button_text_normal, Rgba { look.w2d_color_button_back_normal.r, look.w2d_color_button_back_normal.g, look.w2d_color_button_back_normal.b, -1 } },
            { "fly tips", look.w2d_color_flytip_text, look.w2d_color_flytip_fill },
        };
        for (const auto& p : pairs)
            EXPECT_GE(worstContrast(p.text, p.surface), legibility::MinTextContrast) << p.name;
    }
}

TEST_F(LookLegibilityTest, ColoursThatAlreadyReadStayAsTheyAre)
{
    const ToolkitLook look = lookFor(1);
    // The light theme's black labels and the pack's dark group-box titles read on its light
    // background: they are the theme's and the pack's own colours.
    EXPECT_EQ(look.w2d_color_def_fonts, (Rgba { 0, 0, 0, -1 }));
    EXPECT_EQ(look.w2d_color_groupbox_text, (Rgba { 30, 40, 55, -1 }));
    EXPECT_EQ(look.w2d_color_caption_fonts, (Rgba { 0, 0, 0, -1 }));
    // An opaque background is never made translucent.
    ToolkitLook opaque;
    opaque.w2d_color_background = Rgba { 30, 30, 30, -1 };
    opaque.w2d_color_def_fonts = Rgba { 220, 220, 220, -1 };
    makeLegible(opaque);
    EXPECT_EQ(opaque.w2d_color_background, (Rgba { 30, 30, 30, -1 }));
    EXPECT_EQ(opaque.w2d_color_def_fonts, (Rgba { 220, 220, 220, -1 }));
}

TEST_F(LookLegibilityTest, APackColourMadeForTheOtherThemeGivesWayToOneThatReads)
{
    const ToolkitLook look = lookFor(0);
    // The pack's dark group-box titles would vanish on the dark theme's black: they take the
    // theme's label colour.
    EXPECT_EQ(look.w2d_color_groupbox_text, look.w2d_color_def_fonts);
    // The dark theme's grey edit text reads on the black background but not on the boxes' grey
    // fill; white reads on both.
    EXPECT_EQ(look.w2d_color_edit_text, kWhite);
    // A label colour that reads nowhere on the background gives way to black or white.
    ToolkitLook grey;
    grey.w2d_color_background = Rgba { 128, 128, 128, -1 };
    grey.w2d_color_def_fonts = Rgba { 120, 120, 120, -1 };
    makeLegible(grey);
    EXPECT_EQ(grey.w2d_color_def_fonts, kBlack);
}

} // namespace
