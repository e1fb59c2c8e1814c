// The user dialog and the record form's value-list chooser as a person meets them (the chooser
// alone, and opened from the record form's list button): the program's
// frame and window, the toolkit drawn by GL over llvmpipe, and keys and clicks pushed as SDL
// events that travel the platform's translator, the frame's window procedure and the toolkit's
// window manager inside the dialogs' modal loops.

#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/database/MemDBFile.h"
#include "core/database/UserPassword.h"
#include "core/table/Table.h"
#include "core/table/FieldType.h"
#include "design/listitems/ListItemPickDialog.h"
#include "design/recordform/RecordForm.h"
#include "design/users/UserDialog.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditBox.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

// Each test builds a list of stages, pairs of a condition and an action, and then lets play run
// the opener while the stages push their events. The list is complete before any dialog exists, so
// stages look the dialog up when they run and hold no pointers to it. Pushed input takes effect
// later, so a stage that depends on it waits until its result can be seen. What was stored is
// checked after the opener has returned.
class DesignDialogsSdlTest : public test::SdlAppTest {
protected:
    // Settings and texts are in place before the base class sets up the program's window.
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
    }
    // Runs in the reverse order of SetUp, and leaves the global settings at their defaults for the
    // next test.
    void TearDown() override
    {
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }
    // A click on the box, then the text typed into it.
    void clickAndType(std::vector<Stage>& stages, const std::function<Window*()>& box, const std::string& text)
    {
        // The box is passed as a function because it doesn't exist yet. It is called once in the
        // condition, where null means keep waiting, and again for the click. Both lambdas copy it,
        // since the stages outlive this call.
        stages.push_back({ [box] { return box() != nullptr; }, [this, box] { pushClick(box()); } });
        addTyping(stages, text);
    }
};

TEST_F(DesignDialogsSdlTest, AUserTypedInAndStoredWithOk)
{
    Table users;
    MemDBFile::defineUsersTable(&users);
    uint8_t* record = users.newRecBuffer();
    auto dialog = [] { return test::SdlAppTest::settled<UserDialog>(); };
    std::vector<Stage> stages;
    // Has no action: it holds the typing back until the dialog is there. No click is needed first,
    // as the name box has the focus when the dialog opens.
    stages.push_back({ [dialog] { return dialog() != nullptr; }, [] {} });
    addTyping(stages, "ann");
    // A plain word without an @ is typed as the address; the dialog takes it, as the stored value
    // shows below.
    clickAndType(stages, [dialog]() -> Window* { auto* d = dialog(); return d ? &d->emailBox() : nullptr; }, "ann");
    clickAndType(stages, [dialog]() -> Window* { auto* d = dialog(); return d ? &d->repeatEmailBox() : nullptr; }, "ann");
    clickAndType(stages, [dialog]() -> Window* { auto* d = dialog(); return d ? &d->passwordBox() : nullptr; }, "pw42");
    clickAndType(stages, [dialog]() -> Window* { auto* d = dialog(); return d ? &d->repeatPasswordBox() : nullptr; }, "pw42");
    // Waits for the last typed character to arrive, so that the click on the radio can't overtake
    // the typing.
    stages.push_back({ [dialog] { auto* d = dialog(); return d && d->repeatPasswordBox().text() == "pw42"; },
        [this, dialog] { pushClick(&dialog()->readerRadio()); } });
    // The reader's level must be checked before OK is clicked. In an empty table the owner's level
    // is preset, so a lost click would store 0 instead of 2.
    stages.push_back({ [dialog] { auto* d = dialog(); return d && d->readerRadio().getCheck(); },
        [this, dialog] { pushClick(&dialog()->okButton()); } });
    const int result = play([&] { return runUserDialog(nullptr, users, record, false, platform::PasswordHashCost::minimum()); },
        stages);
    EXPECT_FALSE(timedOut);
    // Tells a full run from one where the dialog closed early with stages left over.
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    char text[256] {};
    users.getTextField(record, "Name", text);
    EXPECT_STREQ(text, "ann");
    users.getTextField(record, "Email", text);
    EXPECT_STREQ(text, "ann");
    double access = -1;
    users.getNumber(record, "Access", &access);
    EXPECT_EQ(access, 2);
    EXPECT_TRUE(PasswordVerifier::fromRecord(users, record).verify("pw42"));
    // The verifier and the field reads above use this buffer, so it is freed after them.
    users.freeRecBuffer(record);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

TEST_F(DesignDialogsSdlTest, AValueChosenByADoubleClick)
{
    Table listItems;
    MemDBFile::defineListItemTable(&listItems);
    for (const char* item : { "red", "blue", "green" }) {
        uint8_t* r = listItems.newRecBuffer();
        // The length counts the terminating zero: six letters and one.
        listItems.setText(r, "FieldName", "Colour", 7);
        listItems.setText(r, "ListItem", item, int32_t(std::strlen(item) + 1));
        listItems.addRecord(r, 0, nullptr);
        listItems.freeRecBuffer(r);
    }
    std::vector<Stage> stages;
    // The rows are sorted: blue, green, red. The second one is double-clicked.
    stages.push_back({ [] {
                          // Three rows alone are not enough: the click position is computed from
                          // the list's rectangle, which is usable once the layout is done.
                          auto* d = settled<ListItemPickDialog>();
                          return d && d->itemList().getCount() == 3 && d->itemList().core().layoutDone();
                      },
        [this] {
                          ListBox& list = settled<ListItemPickDialog>()->itemList();
                          const Rect& r = list.core().rect();
                          const int x = int(r.left + 20);
                          // One and a half row heights below the top is the middle of the second
                          // row. With rows 20 high that would be 30, between 20 and 40.
                          const int y = int(r.top + list.itemHeight() * 1.5);
                          // A double click arrives as two presses at the same spot, the first with
                          // a click count of 1 and the second with 2, so both are pushed.
                          pushClick(x, y, 1);
                          pushClick(x, y, 2);
                      } });
    std::string chosen;
    const int result = play([&] { return showListItemPickDialog(nullptr, listItems, "Colour", chosen); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, "green");
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

TEST_F(DesignDialogsSdlTest, TheRecordFormsListButtonFillsTheFieldWithTheChosenValue)
{
    Table data;
    FieldDef defs[3] {};
    Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, "", 0, "", 0, 1, '+', "1");
    Table::defineField(&defs[1], "Notes", FieldType::Memo, FieldType::MultiLineText, 293, "", 0, "", 0, 1, '+', "");
    Table::defineField(&defs[2], "Image", FieldType::Memo, FieldType::EmbeddedImage, 293, "", 0, "", 0, 1, '+', "");
    // Name gets display order 0, and the stages below reach it as slot(0).
    for (int i = 0; i < 3; ++i)
        defs[i].displayOrder = i;
    ASSERT_EQ(data.addFields(defs, 3), 3);
    Table listItems;
    MemDBFile::defineListItemTable(&listItems);
    for (const char* item : { "Bob", "Ann" }) {
        uint8_t* r = listItems.newRecBuffer();
        // The items belong to a field by its name, so this text must match the Name field defined
        // above; 5 is its four letters and the zero.
        listItems.setText(r, "FieldName", "Name", 5);
        listItems.setText(r, "ListItem", item, int32_t(std::strlen(item) + 1));
        listItems.addRecord(r, 0, nullptr);
        listItems.freeRecBuffer(r);
    }
    uint8_t* record = data.newRecBuffer();
    auto form = [] { return settled<RecordForm>(); };
    std::vector<Stage> stages;
    // The icon may not exist yet or not have its place, so both are awaited before it is clicked.
    stages.push_back({ [form] { auto* f = form(); return f && f->slot(0).listIcon && f->slot(0).listIcon->layoutDone(); },
        [this, form] { pushClick(form()->slot(0).listIcon.get()); } });
    // Sorted: Ann, Bob. Bob is double-clicked.
    stages.push_back({ [] {
                          auto* d = settled<ListItemPickDialog>();
                          return d && d->itemList().getCount() == 2 && d->itemList().core().layoutDone();
                      },
        [this] {
            ListBox& list = settled<ListItemPickDialog>()->itemList();
            const Rect& r = list.core().rect();
            const int x = int(r.left + 20);
            const int y = int(r.top + list.itemHeight() * 1.5);
            pushClick(x, y, 1);
            pushClick(x, y, 2);
        } });
    stages.push_back({ [form] {
                          // The chosen value must have reached the form's own box, and OK must be
                          // enabled, before OK is clicked. The slot holds a general control, hence
                          // the cast, which gives null for another type and keeps the stage
                          // waiting.
                          auto* f = form();
                          auto* box = f ? dynamic_cast<EditBox*>(f->slot(0).control.get()) : nullptr;
                          return box && box->text() == "Bob" && f->okButton().isEnabled();
                      },
        [this, form] { pushClick(&form()->okButton()); } });
    RecordFormServices services;
    // The form opens its chooser through this service. The real opener is given, so the chooser's
    // modal loop runs nested in the form's.
    services.pickListItem = showListItemPickDialog;
    const int result = play([&] { return showRecordForm(nullptr, data, listItems, record, 0, nullptr, services); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    // Room for the field's 40 bytes and a terminating zero.
    char name[41] {};
    data.getTextField(record, "Name", name);
    EXPECT_STREQ(name, "Bob");
    data.freeRecBuffer(record);
    // Both the form and the chooser above it are gone from the window manager.
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

} // namespace
