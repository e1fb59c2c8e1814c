// The record scene's paging keys on a large database, the record list following every page the
// thumb reaches, a scene press stopping the camera panel's buttons, and the detail panel standing
// clear of the camera panel.
#include "tests/scene/SceneFixture.h"

#include "scene/DetailPanel.h"
#include "scene/RecordList.h"
#include "scene/RecordListPanel.h"
#include "scene/SpinButton.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr uint32_t kVkPageUp = 33, kVkPageDown = 34, kVkEnd = 35, kVkHome = 36;

class ScenePagingKeysTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        RecordList::sharedTop() = 0;
        RecordListPanel::currentWidth() = RecordListPanel::kDefaultWidth;
    }
    void key(uint32_t code)
    {
        KeyInput in;
        in.code = code;
        scene->onKeyDown(in);
    }
    // The key, then frames until the cards rest; answers where the page starts.
    int32_t pageWith(uint32_t code)
    {
        key(code);
        frameUntilRest();
        return scene->firstVisible();
    }
    void thumb(int32_t position, int32_t code)
    {
        Message m;
        m.setAll(msg::Notify, 100, position, code, nullptr);
        scene->onEvent(m);
    }
};

} // namespace

TEST_F(ScenePagingKeysTest, PageKeysHomeAndEndMoveThroughTwentyThousandRecords)
{
    make(20000);
    EXPECT_EQ(pageWith(kVkPageDown), 5);
    EXPECT_EQ(bar.position, 5);
    EXPECT_EQ(pageWith(kVkPageDown), 10);
    EXPECT_EQ(pageWith(kVkPageUp), 5);
    // End: the last full page.
    EXPECT_EQ(pageWith(kVkEnd), 19995);
    EXPECT_EQ(bar.position, 19995);
    EXPECT_EQ(pageWith(kVkPageDown), 19995);
    EXPECT_EQ(pageWith(kVkPageUp), 19990);
    EXPECT_EQ(pageWith(kVkHome), 0);
    EXPECT_EQ(pageWith(kVkPageUp), 0);
    // A page jump keeps the selection and sounds as the thumb's does.
    scene->selectRecord(2, 0);
    frameUntilRest();
    EXPECT_EQ(pageWith(kVkEnd), 19995);
    EXPECT_EQ(scene->selected(), 2);
}

TEST_F(ScenePagingKeysTest, PageKeysNearTheEndAndOnAShortListStayOnFullPages)
{
    make(12);
    EXPECT_EQ(pageWith(kVkPageDown), 5);
    EXPECT_EQ(pageWith(kVkPageDown), 7);   // the last page pulled back to be full
    EXPECT_EQ(pageWith(kVkPageUp), 2);
    make(3);
    for (uint32_t k : { kVkPageDown, kVkEnd, kVkPageUp, kVkHome })
        EXPECT_EQ(pageWith(k), 0) << k;
    EXPECT_EQ(scene->pagingState(), 0);
}

TEST_F(ScenePagingKeysTest, APageKeyWhileCardsMoveIsIgnored)
{
    make(20000);
    key(kVkPageDown);
    ASSERT_EQ(scene->pagingState(), 1);
    key(kVkPageDown);
    key(kVkEnd);
    EXPECT_EQ(scene->target(), 5);
    frameUntilRest();
    EXPECT_EQ(scene->firstVisible(), 5);
    // During a step as well.
    lineStep(6);
    ASSERT_EQ(scene->stepRunning(), 1);
    key(kVkEnd);
    frameUntilRest();
    EXPECT_EQ(scene->firstVisible(), 6);
}

TEST_F(ScenePagingKeysTest, ThePinnedListFollowsTheThumbAndMarksThePageItWasLetGoOn)
{
    globalParam.w2d_os_scroll_bar_show_state = 1;
    make(20000);
    ASSERT_NE(scene->listPanel(), nullptr);
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 0);
    bar.dragging = 1;
    thumb(0, 100);
    thumb(9000, 0);
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 9000);
    thumb(19995, 0);
    thumb(19995, 101);
    bar.dragging = 0;
    ASSERT_NE(scene->listPanel(), nullptr);
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 19995);
    frameUntilRest();
    EXPECT_EQ(scene->firstVisible(), 19995);
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 19995);
    // A release where no move was reported still marks its page.
    bar.dragging = 1;
    thumb(19995, 100);
    thumb(9000, 101);
    bar.dragging = 0;
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 9000);
    frameUntilRest();
    // The keys page the list too.
    key(kVkHome);
    EXPECT_EQ(scene->listPanel()->list().pageFirst(), 0);
}

TEST_F(ScenePagingKeysTest, LeftAndRightPressesOnTheSceneStopTheCameraPanelsButtons)
{
    make(10);
    MouseInput in;
    in.x = 5;
    in.y = 5;
    spinActive() = 1;
    scene->onLButtonDown(in);
    EXPECT_EQ(spinActive(), 0);
    scene->onLButtonUp(in);
    spinActive() = 1;
    scene->onRButtonDown(in);
    EXPECT_EQ(spinActive(), 0);
    scene->onRButtonUp(in);
    // Also while the camera flies and the press is otherwise ignored.
    CameraPose pose = defaultCameraPose();
    CameraController::instance().setMode(CameraController::kFlyToPose, -1, &pose);
    spinActive() = 1;
    scene->onLButtonDown(in);
    EXPECT_EQ(spinActive(), 0);
}

TEST(DetailPanelPlaceTest, ItStandsAboveTheCameraPanelWhereTheyWouldMeet)
{
    const Rect client { 0, 800, 0, 600 };
    // The camera panel centred at the bottom, 7 x 44 wide.
    const Rect spinBar { 246, 554, 557, 601 };
    const Rect r = DetailPanel::targetRect(client, false, spinBar);
    EXPECT_EQ(r, (Rect { 320, 770, 302, 547 }));
    EXPECT_LE(r.bottom, spinBar.top);
    // Beside it (a wide window), the corner as ever.
    const Rect wide { 0, 1600, 0, 900 };
    const Rect far { 646, 954, 857, 901 };
    EXPECT_EQ(DetailPanel::targetRect(wide, false, far), DetailPanel::targetRect(wide, false));
    // A window too low to hold both: the panel's top stays in the client.
    const Rect low { 0, 800, 0, 260 };
    EXPECT_EQ(DetailPanel::targetRect(low, true, Rect { 246, 554, 217, 261 }).top, 0);
    // Its fill is at least nearly opaque in either theme.
    globalParam.w2d_os_scrollbar_alpha_back = 100;
    EXPECT_GE(DetailPanel::fillAlpha(), 200);
    globalParam.w2d_os_scrollbar_alpha_back = 70;
    EXPECT_GE(DetailPanel::fillAlpha(), 200);
}
