// The toolkit's services as kelvra has them: the frame and the toolkit set up by the program's own
// installer (installToolkit, as main does; nothing installed by the test), a person played by SDL
// events. A tool-bar icon the pointer rests on shows its tip; a right click in the record form's
// name box opens the edit menu and its Paste puts the clipboard's text in; a disabled memo box
// takes no typing and Tab passes it by.

#include "app/shell/ToolBarButtons.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
#include "frame/Scene.h"
#include "scene/ToolBar.h"
#include "platform/gui/GlWindow.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/Form.h"
#include "widgets/TextClipboard.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/FlyTip.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Drives a tool bar and two modal dialogs through SDL's event queue and checks what the windows
// show or hold afterwards. The fixture sets the parameters and texts before the window opens, and
// empties the toolkit's clipboard on both sides of a test. The dialog tests hand play() a list of
// stages, each a condition to wait for and an action to run once it holds, because the modal call
// does not return until the last action closes the dialog. What a stage reads goes into locals
// captured by reference, which are compared after play() returns.
class ProgramToolkitSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
        // GoogleTest runs TearDown even when SetUp skips or fails, so returning here skips only
        // the clearing below.
        if (IsSkipped() || HasFatalFailure())
            return;
        toolkitClipboard().clear();
    }
    void TearDown() override
    {
        toolkitClipboard().clear();
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    // A right click (press and release) at a point of the client area.
    void pushRightClick(int x, int y)
    {
        // The move takes the client point, so it comes before toWindow changes x and y to the
        // values the button events carry.
        pushMove(x, y);
        toWindow(x, y);
        for (const bool down : { true, false }) {
            SDL_Event e {};
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.windowID = app->window()->id();
            e.button.button = SDL_BUTTON_RIGHT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
            // A fatal assertion in a helper leaves only the helper: the calling test goes on.
            // SDL_PushEvent gives 1 when the event is queued, 0 when a filter drops it and a
            // negative number on error.
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
    }
    static void centre(const Window& w, int& x, int& y)
    {
        // The midpoint is cut to a whole pixel: edges at 20 and 220 give 120.
        x = int((w.rect().left + w.rect().right) / 2);
        y = int((w.rect().top + w.rect().bottom) / 2);
    }
};

TEST_F(ProgramToolkitSdlTest, AToolBarIconThePointerRestsOnShowsItsTip)
{
    app->setBackColor(0, 0, 0);
    Scene scene;
    ASSERT_EQ(scene.create(103, 0), 1);
    // The tool bar as the application fills it: its icons and their tips.
    ToolBar bar;
    ASSERT_EQ(bar.create(102), 1);
    for (const ToolBarButton& b : toolBarButtons()) {
        std::string path = toolBarPicture(b, true);
        // The path is rewritten in place, so the picture's name must pass through here before
        // addItem gets it.
        GlobalParam::uiSharePath(path);
        ASSERT_EQ(bar.addItem(b.command, path.c_str(), nullptr, nullptr, uiText(b.tip).c_str()), 1);
    }
    bar.place();
    // The strip's rectangles are read only after the placed bar has come to rest, otherwise the
    // pointer could be sent to a spot the icon then leaves.
    ASSERT_TRUE(pumpUntilQuiet());
    const ToolBarButton& find = toolBarButtons()[2];
    ToolBarIconStrip& strip = bar.iconStrip();
    Rect r;
    ASSERT_TRUE(strip.buttonRect(find.command, r));
    // buttonRect answers relative to the strip, so the strip's own corner is added: a strip at 100
    // with a button from 40 to 72 puts the pointer at 156.
    const int x = int(strip.rect().left + (r.left + r.right) / 2);
    const int y = int(strip.rect().top + (r.top + r.bottom) / 2);
    pushMove(x, y);
    ASSERT_TRUE(pumpUntil([&] { return strip.hasTip() != 0; })) << "no tip within the deadline";
    auto* tip = dynamic_cast<FlyTip*>(strip.tipWindow());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), uiText(find.tip));
    EXPECT_FALSE(tip->text().empty());
    // Below the icon, above everything.
    ASSERT_TRUE(pumpUntil([&] { return !tip->rolling(); }));
    EXPECT_GE(tip->rect().top, strip.rect().top + r.bottom);
    EXPECT_EQ(WindowManager::topWindow(), tip);
}

TEST_F(ProgramToolkitSdlTest, ARightClickInTheRecordFormOpensTheEditMenuAndPasteInsertsTheClipboard)
{
    Table data;
    FieldDef defs[2] {};
    Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, "", 0, "", 0, 1, '+', "");
    Table::defineField(&defs[1], "City", FieldType::Text, FieldType::General, 40, "", 0, "", 0, 1, '+', "");
    defs[1].displayOrder = 1;
    ASSERT_EQ(data.addFields(defs, 2), 2);
    uint8_t* record = data.newRecBuffer();
    ASSERT_NE(record, nullptr);
    Table listItems;
    const std::string copied = "Hansen";
    // The length is passed without the closing zero: 6 bytes for "Hansen".
    toolkitClipboard().set(TextClipboard::FormatText, copied.data(), int32_t(copied.size()));

    std::string pasteRow;
    std::string typedBack;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<RecordForm>() != nullptr; }, [this] {
                          int x, y;
                          centre(*settled<RecordForm>()->slot(0).control, x, y);
                          pushRightClick(x, y);
                      } });
    // The right click is only queued by the stage before, so this one waits until the menu is
    // really the top popup.
    stages.push_back({ [] { return dynamic_cast<PopupMenu*>(WindowManager::topPopup()) != nullptr; }, [&] {
                          auto* popup = dynamic_cast<PopupMenu*>(WindowManager::topPopup());
                          // The row's text is copied now because the click below closes the menu.
                          // Rows count from 0, so index 4 is the fifth.
                          pasteRow = popup->menu()->item(4)->text;
                          Rect row;
                          popup->itemRect(4, row);
                          // The row's rectangle is relative to the popup, hence the added top.
                          // Clicking 30 pixels in from the left edge keeps the pointer within the
                          // row.
                          pushClick(int(popup->rect().left + 30), int(popup->rect().top + (row.top + row.bottom) / 2));
                      } });
    stages.push_back({ [&] {
                          auto* f = settled<RecordForm>();
                          auto* box = f ? dynamic_cast<EditBox*>(f->slot(0).control.get()) : nullptr;
                          // Refreshed at each poll, so that after a timeout the failure message
                          // can show what the box last held. It is empty when no settled form is
                          // found.
                          typedBack = box ? box->text() : std::string();
                          // Both must hold: the menu gone and the text in. Cancel is then clicked
                          // on the form itself, not under an open popup.
                          return WindowManager::topPopup() == nullptr && typedBack == copied;
                      },
        [this] { pushClick(&settled<RecordForm>()->cancelButton()); } });
    uint8_t origin = 0;
    const int result = play([&] { return showRecordForm(nullptr, data, listItems, record, 0, &origin); }, stages);
    // The form works on this buffer while it is open, so it goes back to its table only after
    // play() has returned.
    data.freeRecBuffer(record);
    EXPECT_FALSE(timedOut) << "the name box held \"" << typedBack << "\"";
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(pasteRow, uiText(4028)) << "the fifth row of the edit menu is Paste";
    EXPECT_EQ(typedBack, copied);
    EXPECT_EQ(result, 0);
}

// A dialog with a name box, a disabled notes memo and a city box, as a dialog that shows notes it
// may not change has them.
class NotesForm : public Form {
public:
    int onInitialUpdate() override
    {
        name.createControl(this, 1, 0, 0, 20, 20, 200, 24);
        notes.createMemo(this, 2, 0, textStyle::AcceptsEnter, 20, 60, 300, 100);
        notes.setText("Kept as it is");
        notes.enable(0);
        city.createControl(this, 3, 0, 0, 20, 180, 200, 24);
        name.setFocus();
        return 1;
    }
    int onMessage(const Message& m) override
    {
        // Escape reaches the form as this notification. The 0 given here is what runModal returns
        // and the test expects.
        if (m.category == msg::Notify && m.p1 == msg::IdCancel)
            endModal(0);
        return 0;
    }
    EditBox name;
    MemoBox notes;
    EditBox city;
};

TEST_F(ProgramToolkitSdlTest, TypingIntoADisabledMemoBoxChangesNothingAndTabPassesItBy)
{
    NotesForm form;
    ASSERT_EQ(form.createForm(nullptr, -1, "Notes", 0x8a, 0, 0, 400, 260), 1);
    form.setPlacement(placement::Centered);
    bool tabbedToCity = false;
    std::string notesAfterTyping;
    std::vector<Stage> stages;
    // Waiting for the focus as well as the form matters: a Tab sent earlier would not start from
    // the name box.
    stages.push_back({ [&] { return settled<NotesForm>() == &form && WindowManager::focus() == &form.name; },
        [this] { pushKey(SDLK_TAB); } });
    // The condition accepts a move to whichever window, so a Tab that lands wrongly is recorded as
    // false in the action instead of ending in a timeout.
    stages.push_back({ [&] { return WindowManager::focus() != &form.name; }, [&] {
                          tabbedToCity = WindowManager::focus() == &form.city;
                          // The click tries to pull the focus into the disabled memo. Had it
                          // worked, "xyz" would end up in the notes and the city box would stay
                          // empty.
                          pushClick(&form.notes.editor());
                      } });
    addTyping(stages, "xyz");
    // Nothing to wait for here: stages run in order, so the typing stages have already been
    // played.
    stages.push_back({ [] { return true; }, [&] {
                          notesAfterTyping = form.notes.text();
                          pushKey(SDLK_ESCAPE);
                      } });
    const int result = play([&] { return form.runModal(); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(tabbedToCity) << "Tab went from the name box to the disabled memo";
    EXPECT_EQ(notesAfterTyping, "Kept as it is");
    // The form is a local of the test, so its boxes can still be read after the dialog has closed.
    EXPECT_EQ(form.city.text(), "xyz") << "the typing stayed with the box that had the focus";
}

} // namespace
