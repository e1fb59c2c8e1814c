// The tool bar for real under Xvfb, the mouse played by SDL events: the bar stands under the top
// edge, slides up after the countdown until a strip shows, comes down when the pointer reaches
// the top edge, and a click on an icon reaches the application as its command; moving away
// slides it up again. The pixels tell where the bar is: its translucent background over the
// black scene.
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "scene/ToolBar.h"

#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

const int32_t kCommands[] = { 1009, 1010, 1015, 1020, 1017, 1018 };
const char* const kPictures[] = { "tb_icon_new.png", "tb_icon_delete.png", "tb_icon_find.png",
                                  "tb_icon_sort.png", "tb_icon_filter.png", "tb_icon_report.png" };

class ToolBarSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlobalParam::setDefaults();
        // A short countdown: the bar slides up after four timer passes.
        globalParam.InitAutoHideTimer = 5;
        app->setBackColor(0, 0, 0);
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
        setAppMessageHandler([this](const Message& m) {
            received.push_back(m);
            return 0;
        });
        bar = std::make_unique<ToolBar>();
        ASSERT_EQ(bar->create(102), 1);
        for (int i = 0; i < 6; ++i) {
            std::string path = kPictures[i];
            GlobalParam::uiSharePath(path);
            bar->addItem(kCommands[i], path.c_str(), nullptr, nullptr, "tip");
        }
        bar->place();
    }
    void TearDown() override
    {
        bar.reset();
        scene.reset();
        SdlAppTest::TearDown();
    }
    // The colour of a client point in the next frame shown.
    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([&] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }
    bool commandArrived(int32_t command) const
    {
        for (const Message& m : received)
            if (m.category == msg::Notify && m.p1 == 102 && m.p2 == command)
                return true;
        return false;
    }

    std::unique_ptr<Scene> scene;
    std::unique_ptr<ToolBar> bar;
    std::vector<Message> received;
};

TEST_F(ToolBarSdlTest, HidesComesBackAtTheTopEdgeAndRunsACommand)
{
    const Rect down = bar->rect();
    ASSERT_GT(down.height(), 50);
    // A point of the bar's upper half beside the icons: the bar's background lightens the black.
    const int px = int(down.left) + 12;
    const int py = int(down.top) + 30;
    ASSERT_TRUE(pumpUntilQuiet());
    const std::vector<int> shown = pixel(px, py);
    EXPECT_GT(shown[0], 40) << "the bar stands under the top edge";

    // The countdown ends and the bar slides up until a strip of 19 pixels is left.
    ASSERT_TRUE(pumpUntil([&] { return bar->autoHide().armed(5) && !bar->autoHide().sliding; }));
    EXPECT_EQ(bar->rect().bottom, 18);
    const std::vector<int> hidden = pixel(px, py);
    EXPECT_LT(hidden[0], 10) << "the scene shows where the bar stood";

    // The pointer at the top edge brings it down at once (with no menu bar, to the top edge).
    pushMove(px + 30, 3);
    ASSERT_TRUE(pumpUntil([&] { return bar->autoHide().shown == 1; }));
    EXPECT_EQ(bar->rect().top, 0);
    EXPECT_GT(pixel(px, py)[0], 40);

    // A click on the find icon reaches the application as its command.
    Rect icon;
    ASSERT_TRUE(bar->iconStrip().buttonRect(1015, icon));
    bar->iconStrip().clientToScreenRect(&bar->iconStrip(), icon);
    pushClick(int((icon.left + icon.right) / 2), int((icon.top + icon.bottom) / 2));
    ASSERT_TRUE(pumpUntil([&] { return commandArrived(1015); }));

    // Away from the bar it slides up again.
    pushMove(px + 30, int(down.bottom) + 200);
    ASSERT_TRUE(pumpUntil([&] { return bar->rect().bottom == 18 && !bar->autoHide().sliding; }));
    EXPECT_LT(pixel(px, py)[0], 10);
}

} // namespace
