// The toolkit's sample forms driven through the window manager on a scripted pump: the start
// form opening the list dialog, whose check box, Move buttons and lists work as a person uses
// them; the form of typed boxes enabling Ok only when all seven hold text; the memo form loading,
// editing and saving a file.

#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "tests/support/Sandbox.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/SampleEditForm.h"
#include "widgets/controls/SampleListForm.h"
#include "widgets/controls/SampleMemoForm.h"
#include "widgets/controls/SampleNames.h"
#include "widgets/controls/SampleStartForm.h"

#include <functional>
#include <memory>

using namespace kelvra;
using kelvra::test::Sandbox;

namespace {

class SampleFormsTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setModalPump(&pump);
        platform::setFakeMonotonicMs(1'000'000);
    }
    void TearDown() override
    {
        setModalPump(nullptr);
        setApplicationQuitting(false);
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    void step(std::function<void()> action) { pump.addAction(std::move(action)); }
    template <class T>
    static T* top() { return dynamic_cast<T*>(WindowManager::topForm()); }
    // Frames until the topmost form has laid itself out and finished growing in.
    void settle()
    {
        step([] {
            for (int i = 0; i < 200; ++i) {
                Window* f = WindowManager::topForm();
                if (f && f->layoutDone() && !f->isAnimating())
                    break;
                platform::advanceFakeMonotonicMs(20);
                WindowManager::onFrame();
                WindowManager::drawAll();
            }
            WindowManager::drawAll();
        });
    }
    static void click(Window& w)
    {
        const int x = int((w.rect().left + w.rect().right) / 2);
        const int y = int((w.rect().top + w.rect().bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        platform::advanceFakeMonotonicMs(40);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    // The window timer: posted reports and clicks reach the forms.
    static void deliver()
    {
        for (int i = 0; i < 3; ++i)
            WindowManager::onTimer();
    }
    static void type(const std::string& text)
    {
        for (char c : text) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ uint32_t('K'), 0 });
            WindowManager::onChar({ uint32_t(static_cast<unsigned char>(c)), 0 });
        }
    }

    ScriptedPump pump;
};

TEST_F(SampleFormsTest, StartFormOpensTheListDialogWhoseControlsWork)
{
    SampleStartForm start;
    int opened = 0;
    start.setDialogOpened([&](Form&) { ++opened; });
    ASSERT_EQ(start.createForm(nullptr, -1, "Samples", 0x8a, 0, 0, 520, 300), 1);
    settle();
    step([&] { click(start.listButton()); });
    step([] { deliver(); }); // "List": the list dialog opens and runs its own loop
    settle();
    step([] {
        SampleListForm* list = top<SampleListForm>();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->textList().getCount(), 5 * SampleNameCount);
        EXPECT_EQ(list->textList().getCurSel(), 0);
        EXPECT_EQ(list->combo().getCount(), SampleNameCount);
        EXPECT_EQ(list->combo().editText(), SampleNames[0]);
        EXPECT_EQ(list->tableList().getCount(), 0) << "the private table is empty";
        EXPECT_EQ(list->removeButton().isEnabled(), 0);
        // The check box disables the combo, and enables it again.
        click(list->checkBox());
        deliver();
        EXPECT_EQ(list->combo().isEnabled(), 0);
        click(list->checkBox());
        deliver();
        EXPECT_EQ(list->combo().isEnabled(), 1);
        // Move Down swaps rows 0 and 1 and keeps the moved name selected.
        click(list->moveDownButton());
        deliver();
        EXPECT_EQ(list->textList().itemText(0), SampleNames[1]);
        EXPECT_EQ(list->textList().itemText(1), SampleNames[0]);
        EXPECT_EQ(list->textList().getCurSel(), 1);
        EXPECT_EQ(WindowManager::focus(), &list->textList());
        // A row chosen with the keyboard names the caption.
        platform::advanceFakeMonotonicMs(40);
        WindowManager::onKeyDown({ uint32_t(vkey::Down), 0 });
        WindowManager::onKeyUp({ uint32_t(vkey::Down), 0 });
        deliver();
        EXPECT_STREQ(list->caption(), SampleNames[2]);
        click(list->okButton());
        deliver();
    });
    // Back in the start form: its Cancel ends it.
    step([&] {
        EXPECT_EQ(WindowManager::topForm(), &start);
        click(start.cancelButton());
        deliver();
    });
    EXPECT_EQ(start.runModal(), 0);
    EXPECT_EQ(opened, 1);
}

// A right release on a row selects it, names the caption and opens the sample menu at the
// cursor; a command chosen there reaches the dialog after the menu's loop.
TEST_F(SampleFormsTest, RightReleaseOnTheTextListOpensTheSampleMenu)
{
    SampleListForm list;
    ASSERT_EQ(list.createForm(nullptr, -1, "ListBox Dialog", 0x88, 0, 0, 550, 300), 1);
    settle();
    step([&] {
        Rect r;
        ASSERT_TRUE(list.textList().core().itemRect(3, r));
        list.textList().core().clientToScreenRect(&list.textList().core(), r);
        const int x = int(r.left + 20);
        const int y = int((r.top + r.bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onRButtonDown({ 0, x, y });
        WindowManager::onRButtonUp({ 0, x, y });
        EXPECT_EQ(list.textList().getCurSel(), 3);
        deliver(); // 1001 names the caption, 1002 opens the menu and runs its loop
    });
    // Inside the menu's loop: "&New..." by its speed character.
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 1);
        platform::advanceFakeMonotonicMs(40);
        WindowManager::onKeyDown({ uint32_t('N'), 0 });
    });
    step([&] {
        EXPECT_EQ(popupMenuDepth(), 0);
        EXPECT_STREQ(list.caption(), SampleNames[3]);
        click(list.okButton());
        deliver();
    });
    EXPECT_EQ(list.runModal(), 1);
}

TEST_F(SampleFormsTest, EditFormEnablesOkOnlyWhenEveryBoxHoldsText)
{
    SampleEditForm form;
    ASSERT_EQ(form.createForm(nullptr, -1, "Form", 0x88, 0, 0, 550, 300), 1);
    settle();
    step([&] {
        EXPECT_EQ(form.okButton().isEnabled(), 0);
        EXPECT_EQ(WindowManager::focus(), &form.box(0));
        const char* texts[] = { "12", "3.5", "3/14/2024", "9:30", "10", "text", "memo" };
        for (int i = 0; i < SampleEditForm::BoxCount; ++i) {
            WindowManager::setFocus(&form.box(i));
            type(texts[i]);
            deliver();
            EXPECT_EQ(form.okButton().isEnabled(), i == SampleEditForm::BoxCount - 1 ? 1 : 0) << i;
        }
        // Reset empties all seven, Ok goes off, the integer box has the focus.
        click(form.resetButton());
        deliver();
        EXPECT_FALSE(form.allHoldText());
        EXPECT_EQ(form.okButton().isEnabled(), 0);
        EXPECT_EQ(WindowManager::focus(), &form.box(0));
        click(form.cancelButton());
        deliver();
    });
    EXPECT_EQ(form.runModal(), 0);
}

TEST_F(SampleFormsTest, MemoFormLoadsEditsAndSavesAFile)
{
    const std::string in = Sandbox::current()->path("note.txt");
    const std::string out = Sandbox::current()->path("saved.txt");
    kelvra::test::writeFile(in, "first line\r\nsecond line\r\n");
    SampleMemoForm form;
    form.setFile(in);
    ASSERT_EQ(form.createForm(nullptr, -1, "Memo", 0x8a, 0, 0, 460, 300), 1);
    settle();
    step([&] {
        EXPECT_EQ(form.memo().text(), "first line\nsecond line\n");
        EXPECT_EQ(form.memo().editor().caretIndex(), 0);
        EXPECT_EQ(WindowManager::focus(), &form.memo());
        EXPECT_EQ(form.okButton().isEnabled(), 0) << "Ok waits for a change";
        type("A ");
        deliver();
        EXPECT_EQ(form.okButton().isEnabled(), 1);
        EXPECT_EQ(form.saveFile(out), 1);
        click(form.okButton());
        deliver();
    });
    EXPECT_EQ(form.runModal(), 1);
    EXPECT_EQ(kelvra::test::readFile(out), "A first line\r\nsecond line\r\n");
}

} // namespace
