// The toolkit's services as every program installs them (installToolkitServices): a window's tip
// shows as a FlyTip, and a right click in an edit box opens the popup edit menu whose Paste
// inserts the clipboard's text, once.
#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/TextClipboard.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/EditMenu.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"
#include "widgets/controls/ToolkitServices.h"

#include <string>

using namespace kelvra;

namespace {

class ToolkitServicesTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(1'000'000);
        setApplicationQuitting(false);
        installToolkitServices();
        toolkitClipboard().clear();
        ASSERT_EQ(form.create(nullptr, -1, nullptr, windowKind::Form, windowStyle::Focusable, 100, 100, 600, 400), 1);
        ASSERT_EQ(box.createControl(&form, 42, 0, 0, 10, 10, 300, 24), 1);
        WindowManager::onFrame();
        box.onLayout();
    }
    void TearDown() override
    {
        setModalPump(nullptr);
        setFlyTipFactory(nullptr);
        setEditMenuRunner(nullptr);
        toolkitClipboard().clear();
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    // A right click at the middle of the box, as the window manager hands it on.
    void rightClick()
    {
        const int x = int((box.rect().left + box.rect().right) / 2);
        const int y = int((box.rect().top + box.rect().bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
        WindowManager::onRButtonDown({ 0, x, y });
        WindowManager::onRButtonUp({ 0, x, y });
    }
    int pasteCount() const
    {
        int n = 0;
        for (const Message& m : appMessages)
            n += m.category == msg::Notify && m.p1 == editCommand::Paste;
        return n;
    }

    Window form;
    EditBox box;
};

TEST_F(ToolkitServicesTest, ARestingCursorShowsTheTipAsAFlyTip)
{
    box.setTipText("The family name");
    settablePlatform().setCursorPos(int(box.rect().left) + 5, int(box.rect().top) + 5);
    for (int i = 0; i < 6 && !box.hasTip(); ++i)
        WindowManager::onTimer();
    ASSERT_TRUE(box.hasTip());
    auto* tip = dynamic_cast<FlyTip*>(box.tipWindow());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "The family name");
}

TEST_F(ToolkitServicesTest, ARightClickOpensThePopupEditMenuAndPasteInsertsTheClipboardOnce)
{
    const std::string pasted = "Hansen";
    toolkitClipboard().set(TextClipboard::FormatText, pasted.data(), int32_t(pasted.size()));
    ScriptedPump pump;
    setModalPump(&pump);
    PopupMenu* shown = nullptr;
    double width = 0;
    std::vector<bool> disabled;
    pump.addAction([] { WindowManager::onFrame(); });
    pump.addAction([&] {
        shown = dynamic_cast<PopupMenu*>(WindowManager::topPopup());
        ASSERT_NE(shown, nullptr) << "no menu opened";
        width = shown->rect().width();
        for (int i = 0; i < shown->menu()->itemCount(); ++i)
            disabled.push_back(!shown->menu()->isItemEnabled(i));
        // A click on Paste, the fifth row.
        Rect r;
        ASSERT_TRUE(shown->itemRect(4, r));
        const int x = int(shown->rect().left + 20);
        const int y = int(shown->rect().top + (r.top + r.bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    });
    rightClick();
    ASSERT_NE(shown, nullptr);
    // Undo, Cut, Copy and Delete have nothing to work on; Paste and Select all do (the
    // separators are rows of their own).
    EXPECT_EQ(disabled, (std::vector<bool> { true, false, true, true, false, true, false, false }));
    EXPECT_GE(width, 200);
    EXPECT_EQ(WindowManager::topPopup(), nullptr);
    EXPECT_EQ(box.text(), pasted);
    // Nothing left over to paste a second time, to the box or to the application.
    WindowManager::deliverPosted();
    EXPECT_EQ(box.text(), pasted);
    EXPECT_EQ(pasteCount(), 0);
    EXPECT_EQ(WindowManager::focus(), &box);
}

} // namespace
