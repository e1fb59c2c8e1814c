// The scene chooser for real under Xvfb, driven by SDL events over the shipped scene packs
// (Default, Evening and Pond): a click on the camera panel's scene button opens the panel above it
// with the packs and their icons; a click on "Evening" makes it the current pack, closes the
// panel and tells the application, whose rescan then reads the Evening pack's colours; Esc closes
// an open chooser without a choice.
#include "tests/scene/gl/ClientShot.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "frame/Scene.h"
#include "scene/SpinBar.h"
#include "scene/chooser/SceneChooser.h"

#include <cstdlib>
#include <memory>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class SceneChooserSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlobalParam::readAll(nullptr);
        SceneList::load();
        app->setBackColor(0, 0, 0);
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
        setAppMessageHandler([this](const Message& m) {
            if (m.category == msg::Notify && m.p1 == 101 && m.p2 == 104) {
                // What the application's rescan does first: the configuration again, from the
                // pack now current.
                GlobalParam::readAll(nullptr);
                ++rescans;
            }
            return 0;
        });
        bar = std::make_unique<SpinBar>();
        ASSERT_EQ(bar->create(101), 1);
    }
    void TearDown() override
    {
        bar.reset();
        scene.reset();
        SceneList::unload();
        SdlAppTest::TearDown();
        ::unsetenv("KELVRA_DATA_DIR");
    }
    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([&] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }
    SceneChooser* openedChooser()
    {
        pushClick(&bar->sceneButton());
        const bool open = pumpUntil([&] {
            SceneChooser* c = bar->chooser();
            return c && !c->isAnimating() && c->layoutDone() && c->list().getCount() > 0;
        });
        EXPECT_TRUE(open);
        pumpUntilQuiet();
        return bar->chooser();
    }
    // The middle of a row of the chooser's list, in client coordinates.
    void rowPoint(SceneChooser& chooser, int row, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(chooser.list().core().itemRect(row, r));
        chooser.list().core().clientToScreenRect(&chooser.list().core(), r);
        x = int(r.left + 60);
        y = int((r.top + r.bottom) / 2);
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<SpinBar> bar;
    int rescans { 0 };
};

TEST_F(SceneChooserSdlTest, AClickOnEveningSwitchesThePackAndTellsTheApplication)
{
    ASSERT_TRUE(pumpUntilQuiet());
    std::string current;
    ASSERT_EQ(SceneList::currentName(current), 1);
    ASSERT_NE(current.find("/Default/"), std::string::npos);
    SceneChooser* chooser = openedChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->list().getCount(), 3);
    EXPECT_EQ(chooser->list().itemText(0), "1 Default");
    EXPECT_EQ(chooser->list().itemText(1), "2 Evening");
    EXPECT_EQ(chooser->list().itemText(2), "3 Pond");
    EXPECT_EQ(chooser->list().getCurSel(), 0);
    // The current pack's row is highlighted behind its name; the Evening row's icon shows its
    // violet card edge (0.25, 0.2, 0.3) 3 pixels in from the row's widened left edge.
    Rect row0, row1;
    ASSERT_TRUE(chooser->list().core().itemRect(0, row0));
    ASSERT_TRUE(chooser->list().core().itemRect(1, row1));
    chooser->list().core().clientToScreenRect(&chooser->list().core(), row0);
    chooser->list().core().clientToScreenRect(&chooser->list().core(), row1);
    const auto selected = pixel(int(row0.right - 20), int(row0.top + 3));
    EXPECT_GT(selected[0] + selected[1] + selected[2], 450) << "the current pack is selected";
    const auto unselected = pixel(int(row1.right - 20), int(row1.top + 3));
    EXPECT_LT(unselected[0] + unselected[1] + unselected[2], 150);
    const auto icon = pixel(int(row1.left + 1 + 3), int(row1.top + 10));
    EXPECT_NEAR(icon[0], 64, 12);
    EXPECT_NEAR(icon[1], 51, 12);
    EXPECT_NEAR(icon[2], 77, 12);
    EXPECT_TRUE(keepClientShot(*app, "scene-chooser"));

    int x = 0, y = 0;
    rowPoint(*chooser, 1, x, y);
    pushClick(x, y);
    ASSERT_TRUE(pumpUntil([&] { return rescans == 1; }));
    EXPECT_EQ(bar->chooser(), nullptr);
    ASSERT_EQ(SceneList::currentName(current), 1);
    EXPECT_NE(current.find("/Evening/"), std::string::npos) << current;
    std::string stored;
    ASSERT_EQ(readSettingString("Info", "DefScene", stored), 1);
    EXPECT_EQ(stored, current);
    // The rescan read the Evening pack: its room colour.
    EXPECT_EQ(globalParam.back_scene_color[0], 64);
}

TEST_F(SceneChooserSdlTest, EscClosesItWithoutAChoice)
{
    ASSERT_TRUE(pumpUntilQuiet());
    ASSERT_NE(openedChooser(), nullptr);
    pushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return bar->chooser() == nullptr; }));
    EXPECT_EQ(rescans, 0);
    std::string current;
    ASSERT_EQ(SceneList::currentName(current), 1);
    EXPECT_NE(current.find("/Default/"), std::string::npos);
}

} // namespace
