// The record form as the program opens it (ToolkitDialogs): a record made with the new-record
// command through the real form, typed into headless, lands in DATA and survives a save; an edited
// card is written back. Only the dialogs' fake hands the call on to the program's own form.

#include "tests/app/AppFixture.h"

#include "app/ToolkitDialogs.h"
#include "app/lifecycle/DocumentHolder.h"
#include "design/recordform/RecordForm.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "scene/RecordScene.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/EditBox.h"

#include <cstring>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Each test fills script, and mode if it is not 0, before it sends the command. The editRecord
// fake set here reads both when the application asks for the form, and plays the steps inside the
// form's modal loop.
class RecordFormCommandTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        setToolkitFonts(nullptr);
        settablePlatform().setClientSize(1200, 900);
        // From here time moves only when frame() advances it, so the form's timing does not depend
        // on the speed of the machine.
        platform::setFakeMonotonicMs(9'000'000);
        // The fake's form call goes on to the program's own record form, run by the script.
        dialogs->editRecord = [this](Table& data, uint8_t* record) {
            ScriptedPump pump;
            // Thirty frames of 30 ms let 900 ms of fake time pass, so that the form is open before
            // the first step looks for its controls.
            for (int i = 0; i < 30; ++i)
                pump.addAction([] { frame(); });
            for (auto& a : script) {
                pump.addAction(a);
                pump.addAction([] { frame(); });
            }
            // The last step may close the form; these frames let the closing run to its end.
            for (int i = 0; i < 5; ++i)
                pump.addAction([] { frame(); });
            setModalPump(&pump);
            ToolkitDialogs real;
            uint8_t flag = 0;
            const int result = real.recordForm(mode, data, *app->document().table(TableSlot::ListItem), record, flag);
            // The pump is a local of this call, so the pointer to it must be taken back before the
            // return. The quitting flag is cleared with it, or it would carry over into the next
            // modal loop.
            setModalPump(nullptr);
            setApplicationQuitting(false);
            return result;
        };
    }
    void TearDown() override
    {
        // The windows go first, while the fake clock still runs, then the messages they left
        // behind. The base class comes last, in the reverse order of SetUp.
        WindowManager::shutdown();
        WindowManager::clearPosted();
        platform::useRealClocks();
        AppTest::TearDown();
    }

    static void frame()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onFrame();
        WindowManager::drawAll();
        WindowManager::deliverPosted();
    }
    static RecordForm* form() { return dynamic_cast<RecordForm*>(WindowManager::topForm()); }
    // Finds a control of the open form by the name of its table field. The answer is null when no
    // record form is on top or no slot has that name, so callers check it before use.
    static Window* control(const char* name)
    {
        RecordForm* f = form();
        for (int i = 0; f && i < f->slotCount(); ++i)
            if (std::strcmp(f->slot(i).field.name, name) == 0)
                return f->slot(i).control.get();
        return nullptr;
    }
    // Characters go to the window manager and not to the control, so the focus must be set first.
    // The frame after each one delivers what it posted. A failed assertion here leaves only this
    // function, and the calling step goes on.
    static void type(Window* w, const std::string& text)
    {
        ASSERT_NE(w, nullptr);
        w->setFocus();
        for (char c : text) {
            // The cast through uint8_t keeps a byte above 127 from being sign-extended: a signed
            // char of -28 arrives as 228 and not as 4294967268.
            WindowManager::onChar({ uint32_t(uint8_t(c)), 0 });
            frame();
        }
    }
    static void clickOk()
    {
        Window* ok = WindowManager::findById(msg::IdOk);
        ASSERT_NE(ok, nullptr);
        // The click goes to the middle of the button: edges at 100 and 180 give x = 140. The
        // cursor position and the mouse messages carry the same point, so code that asks for
        // either finds the button.
        const int x = int((ok->rect().left + ok->rect().right) / 2);
        const int y = int((ok->rect().top + ok->rect().bottom) / 2);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onMouseMove({ 0, x, y });
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }

    // Handed to recordForm as its first argument: 0 for a new record, 1 for an opened card.
    int mode { 0 };
    std::vector<std::function<void()>> script;
};

TEST_F(RecordFormCommandTest, ANewRecordTypedIntoTheFormIsAddedAndSurvivesASave)
{
    openContacts({ "Bob" });
    script = {
        [] { type(control("Name"), "Zed"); },
        [] { type(control("City"), "Bergen"); },
        [] { type(&form()->notesBox(), "Met at the fair"); },
        [] { clickOk(); },
    };
    EXPECT_EQ(command(1009), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "form 0" }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob", "Zed" }));
    ASSERT_EQ(app->document().save(), 1);
    // The document is closed before the same path is opened again, so the checks below read what
    // was saved and not what is still in memory.
    app->document().close();

    MemDBFile reopened;
    ASSERT_EQ(reopened.open(path), 1);
    Table& t = *reopened.table(TableSlot::Data);
    ASSERT_EQ(t.liveCount(), 2);
    bool found = false;
    {
        // The buffer is built on the table of the reopened file. The inner block ends its life
        // before reopened.close() is called.
        RecordBuffer r(t);
        for (int slot = 0; slot < t.slotCount(); ++slot) {
            // Slots are not the same as live records: a slot can be free, and one that cannot be
            // read is passed over.
            if (!t.readRecord(r.get(), slot))
                continue;
            char name[61] {};
            t.getTextField(r.get(), "Name", name);
            if (std::string(name) != "Zed")
                continue;
            found = true;
            char city[41] {};
            t.getTextField(r.get(), "City", city);
            EXPECT_STREQ(city, "Bergen");
            char notes[64] {};
            // The limit is 63 for the 64-byte array, which leaves the last zero in place as the
            // end of the string.
            t.getBlob(r.get(), "Notes", notes, int32_t(sizeof notes - 1));
            EXPECT_STREQ(notes, "Met at the fair");
        }
    }
    EXPECT_TRUE(found);
    reopened.close();
}

TEST_F(RecordFormCommandTest, CancelAddsNothing)
{
    openContacts({ "Bob" });
    // Zed is typed before Escape, so the test shows that text already entered is dropped, not just
    // that an untouched form adds nothing.
    script = {
        [] { type(control("Name"), "Zed"); },
        [] { WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }); },
    };
    command(1009);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "form 0" }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob" }));
    EXPECT_EQ(form(), nullptr);
}

TEST_F(RecordFormCommandTest, AnOpenedCardIsEditedInTheFormAndWrittenBack)
{
    openContacts({ "Ann", "Bob" });
    mode = 1;
    std::string shownName;
    script = {
        [&] {
            auto* box = dynamic_cast<EditBox*>(control("Name"));
            ASSERT_NE(box, nullptr);
            shownName = box->text();
            // With the old text selected, the typing in the next step replaces it. Without this
            // the new letters would be added to "Ann".
            box->selectAll();
        },
        [] { type(control("Name"), "Anna"); },
        [] { clickOk(); },
    };
    sceneAction(RecordScene::kArrived, 0);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "form 1" }));
    EXPECT_EQ(shownName, "Ann");
    EXPECT_EQ(names(), (std::vector<std::string> { "Anna", "Bob" }));
}

} // namespace
