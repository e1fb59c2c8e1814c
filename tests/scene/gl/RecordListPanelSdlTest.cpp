// The record list panel as a person meets it: drawn by GL over llvmpipe, its rows painted by the
// row callback, and a click on a row as SDL events through the platform's translator, the frame
// and the toolkit.

#include "core/GlobalParam.h"
#include "scene/RecordListPanel.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class RecordListPanelSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        RecordList::sharedTop() = 0;
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app->setBackColor(0, 0, 0);
        // Rows on the page in blue, the selected one in red, the rest in green: one colour a row.
        panel = std::make_unique<RecordListPanel>(
            [](Window& list, intptr_t, int, int selected, int inPage, int, const Rect& row) {
                const Rect r { row.left, row.right - 2, row.top + 1, row.bottom - 1 };
                if (selected)
                    list.fillRect(r, 255, 0, 0, -1);
                else if (inPage)
                    list.fillRect(r, 0, 0, 255, -1);
                else
                    list.fillRect(r, 0, 255, 0, -1);
            },
            0, -1, 40, 5, nullptr, nullptr);
        ASSERT_EQ(panel->createPanel(), 1);
        panel->setRect(Rect { 100, 300, 100, 500 });
        ASSERT_TRUE(pumpUntil([this] { return panel->list().layoutDone() != 0; }));
    }
    void TearDown() override
    {
        panel.reset();
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    std::vector<int> pixel(int x, int y)
    {
        app->probeClientPoint(x, y);
        EXPECT_TRUE(pumpUntil([this] { return app->probed; }));
        return { app->probe[0], app->probe[1], app->probe[2] };
    }
    // The middle of a row in client coordinates.
    void rowPoint(int32_t row, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(panel->list().rowRect(row, r));
        panel->list().clientToScreenRect(&panel->list(), r);
        x = int((r.left + r.right) / 2);
        y = int((r.top + r.bottom) / 2);
    }

    std::unique_ptr<RecordListPanel> panel;
};

TEST_F(RecordListPanelSdlTest, RowsShowAndAClickSelectsOne)
{
    int x = 0, y = 0;
    rowPoint(2, x, y);
    EXPECT_EQ(pixel(x, y), (std::vector<int> { 0, 0, 255 })) << "a row of the page";
    rowPoint(7, x, y);
    EXPECT_EQ(pixel(x, y), (std::vector<int> { 0, 255, 0 })) << "a row off the page";
    pushClick(x, y);
    ASSERT_TRUE(pumpUntil([this] { return panel->list().selected() == 7; }));
    EXPECT_EQ(pixel(x, y), (std::vector<int> { 255, 0, 0 })) << "the clicked row is selected";
}

} // namespace
