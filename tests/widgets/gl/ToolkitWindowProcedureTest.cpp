// The window procedure of toolkit-only windows: translated window messages reach the window
// manager's entries with their coordinates, key flags, wheel delta and characters intact, and
// closing the window ends the message loop. No display is needed.

#include "platform/gui/MessagePump.h"
#include "widgets/Form.h"
#include "widgets/Message.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/DeferredKeys.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/ToolkitWindowProcedure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;

namespace {

class Logged : public Form {
public:
    int onLButtonDown(int32_t flags, int x, int y) override { return note("down", flags, x, y); }
    int onLButtonUp(int32_t flags, int x, int y) override { return note("up", flags, x, y); }
    int onMouseWheel(int32_t flags, int delta, int, int) override { return note("wheel", flags, delta, 0); }
    int onKeyDown(int key, int32_t flags) override { return note("key", key, flags, 0); }
    int onChar(uint32_t ch, int32_t flags) override
    {
        note("char", int(ch), flags, toolkitKeyQueue().isReplaying() ? 1 : 0);
        return busy-- > 0 ? InputDefer : 1;
    }
    std::vector<std::string> log;
    int busy { 0 };

private:
    int note(const char* what, int a, int b, int c)
    {
        log.push_back(std::string(what) + " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        return 1;
    }
};

class ToolkitWindowProcedureTest : public testing::Test {
protected:
    void SetUp() override
    {
        WindowManager::init();
        setToolkitPlatform(nullptr);
        settablePlatform().setClientSize(800, 600);
        ASSERT_EQ(form.createForm(nullptr, -1, "", 0, 100, 100, 200, 100), 1);
        form.setFocus();
    }
    void TearDown() override
    {
        WindowManager::shutdown();
        platform::gui::resetPump();
    }
    Logged form;
};

TEST_F(ToolkitWindowProcedureTest, InputArrivesWithItsCoordinatesFlagsAndCharacters)
{
    // A click inside the form, with Shift held (MK_SHIFT) on the press.
    settablePlatform().setCursorPos(150, 120);
    EXPECT_EQ(toolkitWindowProcedure({ WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, makeLParam(150, 120) }), 1);
    EXPECT_EQ(toolkitWindowProcedure({ WM_LBUTTONUP, 0, makeLParam(150, 120) }), 1);
    // Wheel one notch towards the person: delta in the high word, keys in the low word.
    toolkitWindowProcedure({ WM_MOUSEWHEEL, (uintptr_t(uint16_t(-120)) << 16) | MK_CONTROL, makeLParam(150, 120) });
    toolkitWindowProcedure({ WM_KEYDOWN, 'A', 1 });
    // A character beyond one byte: the pound sign as a code point.
    toolkitWindowProcedure({ WM_CHAR, 0xA3, 1 });

    ASSERT_EQ(form.log.size(), 5u);
    // Window coordinates: the form's left and top taken off.
    EXPECT_EQ(form.log[0], "down 5 50 20");
    EXPECT_EQ(form.log[1], "up 0 50 20");
    EXPECT_EQ(form.log[2], "wheel 8 -120 0");
    EXPECT_EQ(form.log[3], "key 65 1 0");
    EXPECT_EQ(form.log[4], "char 163 1 0");
}

// A widget pacing its keys answers -101: the key waits in the window's queue, the keys after it
// wait behind it, and all come again in order, marked as replayed, at the next timer tick.
TEST_F(ToolkitWindowProcedureTest, AKeyTheWidgetCannotTakeYetComesAgainAtTheNextTimerTick)
{
    form.busy = 1;
    toolkitWindowProcedure({ WM_CHAR, 'a', 1 });
    toolkitWindowProcedure({ WM_CHAR, 'b', 1 });
    EXPECT_EQ(toolkitKeyQueue().count(), 2);
    toolkitWindowProcedure({ WM_TIMER, 1, 0 });
    toolkitWindowProcedure({ WM_TIMER, 1, 0 });
    toolkitWindowProcedure({ WM_CHAR, 'c', 1 });
    EXPECT_EQ(form.log, (std::vector<std::string> { "char 97 1 0", "char 97 1 1", "char 98 1 1", "char 99 1 0" }));
    EXPECT_EQ(toolkitKeyQueue().count(), 0);
    // The platform of a toolkit-only window resets this queue.
    form.busy = 1;
    toolkitWindowProcedure({ WM_CHAR, 'd', 1 });
    EXPECT_EQ(toolkitKeyQueue().count(), 1);
    toolkitKeyQueue().reset();
    EXPECT_EQ(toolkitKeyQueue().count(), 0);
}

TEST_F(ToolkitWindowProcedureTest, ClosingTheWindowEndsTheLoopAndEveryModalLoop)
{
    EXPECT_FALSE(platform::gui::quitRequested());
    toolkitWindowProcedure({ WM_CLOSE, 0, 0 });
    EXPECT_TRUE(platform::gui::quitRequested());
    GuiModalPump pump;
    EXPECT_EQ(pump.pumpOnce(), 0);
    EXPECT_TRUE(applicationQuitting());
    setApplicationQuitting(false);
}

} // namespace
