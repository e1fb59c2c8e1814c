// The find dialog run whole through its opener, headless: a scripted pump plays the person inside
// the modal loop (typing into the focused box, choosing a field and a result row as the controls
// report them), message boxes over the dialog are answered the same way, and the result, the
// chosen id and the table's views are read back.

#include "tests/widgets/ToolkitFixture.h"

#include "app/dialogs/FindRecordDialog.h"
#include "core/Date.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Script = std::vector<std::function<void()>>;

// One record in plain values. The fixture turns it into a table record, with the name and city
// also making up the row text in the result list.
struct Person {
    const char* name;
    const char* city;
    const char* notes;
    double count;
    double price;
    Date born;
    Time alarm;
};

// The values are chosen as near misses: counts 13 and 12, prices 3.0 and 3.5, alarms 9:30 and
// 9:31, so a match that is too loose finds an extra person. Oslo, 1/2/2020 and the count 13 each
// occur twice. The order matters, since ids[n] belongs to entry n.
const Person kPeople[] = {
    { "Ann", "Oslo", "likes blue boats", 13, 3.0, { 1, 2, 2020 }, { 9, 30 } },
    { "Joanna", "Bergen", "", 12, 3.5, { 5, 6, 1990 }, { 17, 0 } },
    { "Bob", "Tromsø", "blue", 7, 12.25, { 1, 2, 2020 }, { 9, 31 } },
    { "Cleo", "Oslo", "", 13, 0, { 12, 24, 1985 }, { 0, 0 } },
};

// Fields as a table of the program's own makes them: Name is sort key 1 and shows with City;
// the display order puts Notes first, and a separator offers nothing to search.
void defineFields(Table& t, bool withSortKey)
{
    struct Def {
        const char* name;
        int32_t type;
        int32_t subtype;
        int32_t size;
        int32_t position;
    };
    // The last number is the place in the display order and differs from the order of the list:
    // Notes stands fourth here but has position 0, so it must come first in the field combo.
    const Def defs[] = {
        { "Name", FieldType::Text, FieldType::General, 40, 1 },
        { "City", FieldType::Text, FieldType::General, 40, 2 },
        { "Line", FieldType::Text, FieldType::Separator, 2, 3 },
        { "Notes", FieldType::Memo, FieldType::MultiLineText, 0, 0 },
        { "Count", FieldType::Numeric, FieldType::Integer, 8, 4 },
        { "Price", FieldType::Numeric, FieldType::Decimal, 8, 5 },
        { "Born", FieldType::Date, FieldType::Date, 12, 6 },
        { "Alarm", FieldType::Time, FieldType::Time, 8, 7 },
    };
    std::vector<FieldDef> out(std::size(defs));
    for (size_t i = 0; i < out.size(); ++i) {
        const Def& d = defs[i];
        const int32_t size = d.size > 0 ? d.size : FieldType::minimumDataSize(d.type);
        Table::defineField(&out[i], d.name, d.type, d.subtype, size, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
        // defineField is not given a position, so it is written into the finished definition
        // afterwards; done before the call, it could be overwritten.
        std::memcpy(&out[i].displayOrder, &d.position, sizeof d.position);
    }
    // The sort key is part of the definition and so has to be set before addFields takes it. The
    // link to City works by field name and can only follow once both fields exist.
    if (withSortKey)
        out[0].sortIndex = 1;
    ASSERT_EQ(t.addFields(out.data(), int32_t(out.size())), int32_t(out.size()));
    if (withSortKey) {
        ASSERT_EQ(t.linkField("Name", "City"), 1);
    }
}

// Works on a plain table in memory, without a database or login, because the find dialog needs
// only the table, a function for the row text and a place for the chosen id.
class FindRecordDialogTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        Date::setRegionalOrder(1);
        Time::setRegionalClock(1);
        // Each test gets its own fixture and so its own four records; the runs within one test
        // share them.
        fill(table, true);
    }
    // The pump, text source and regional forms outlive the fixture object, so they are reset here
    // before the toolkit goes down; otherwise they would carry over into the next test.
    void TearDown() override
    {
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        Date::setRegionalOrder(0);
        Time::setRegionalClock(0);
        ToolkitTest::TearDown();
    }

    void fill(Table& t, bool withSortKey)
    {
        // The fields come first, because a record buffer is laid out after them.
        defineFields(t, withSortKey);
        for (const Person& p : kPeople) {
            uint8_t* r = t.newRecBuffer();
            // The text length counts the closing zero, so "Ann" is passed as 4. The blob length
            // for Notes does not, and a person without notes gets no blob at all.
            t.setText(r, "Name", p.name, int32_t(std::strlen(p.name) + 1));
            t.setText(r, "City", p.city, int32_t(std::strlen(p.city) + 1));
            if (*p.notes)
                t.setBlob(r, "Notes", nullptr, nullptr, "notes.txt", p.notes, int32_t(std::strlen(p.notes)));
            t.setNumber(r, "Count", p.count);
            t.setNumber(r, "Price", p.price);
            t.setDate(r, "Born", p.born.month, p.born.day, p.born.year);
            t.setTime(r, "Alarm", p.alarm);
            int64_t id = 0;
            EXPECT_EQ(t.addRecord(r, 0, &id), 1);
            // Kept in the order of kPeople. A second table filled by the same fixture adds its ids
            // after the first four, so the indexes 0 to 3 stay those of the member table.
            ids.push_back(id);
            // Each buffer from newRecBuffer is given back here, once the record has been added.
            t.freeRecBuffer(r);
        }
    }

    void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
        paint.clear();
    }
    // Null while a message box is on top. The helpers below do not check for that, so a script has
    // to answer the box before it uses them.
    static FindRecordDialog* dialog() { return dynamic_cast<FindRecordDialog*>(WindowManager::topForm()); }
    static void type(const std::string& text) { typeKeys(text); }
    // What the combo and the list report when the person picks an item.
    static void report(int32_t id, int32_t code)
    {
        Message m;
        m.setAll(msg::Notify, id, code, 0, nullptr);
        dialog()->onMessage(m);
    }
    static void chooseField(const char* name)
    {
        // Selecting the entry does not count as the person's choice until the notification below
        // reaches the dialog, which then empties the old results.
        ASSERT_TRUE(dialog()->fieldCombo().selectString(name)) << name;
        report(findDialogId::Field, msg::Changed);
    }
    static void typeText(const std::string& text)
    {
        // The box keeps its text from one search to the next, so it is focused and emptied before
        // the new text is typed key by key.
        dialog()->textBox().setFocus();
        dialog()->textBox().setText("");
        type(text);
    }
    static std::vector<std::string> rows()
    {
        std::vector<std::string> out;
        ListBox& list = dialog()->resultList();
        for (int32_t i = 0; i < list.getCount(); ++i)
            out.push_back(list.itemText(i));
        return out;
    }
    // The message box over the dialog: its text, then OK.
    std::function<void()> answerBox(std::string* shown)
    {
        // The string is filled when the step runs, inside the box's own modal loop, so it must
        // live until run() returns. Its text is read before Return closes the box.
        return [shown] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            *shown = box->label()->text();
            pressKey(vkey::Return);
        };
    }

    int run(Table& t, const Script& actions)
    {
        // A mark that is no record's id. If it is still there afterwards, the dialog left the id
        // alone, as a cancelled one must.
        chosen = -7;
        // Gives the rows their expected form, such as "Ann Oslo". The buffers hold the 40 bytes of
        // a field and a closing zero, and they start zeroed, so a field that yields nothing reads
        // as an empty text.
        auto rowText = [](const Table& table, const uint8_t* record) {
            char name[41] {};
            char city[41] {};
            table.getTextField(record, "Name", name);
            table.getTextField(record, "City", city);
            return std::string(name) + " " + city;
        };
        return playDialogScript([this] { frame(); }, [&] { return runFindRecordDialog(nullptr, t, rowText, chosen); },
            actions, endedByAction);
    }

    Table table;
    std::vector<int64_t> ids;
    int64_t chosen { -7 };
    // Tells whether a step of the script closed the dialog; it starts false, so the first test can
    // check that Escape really did it.
    bool endedByAction { false };
};

// Covers the dialog before any input: the focus is in the text box so the person can type at once,
// Find waits for a text and Go To for a chosen row.
TEST_F(FindRecordDialogTest, OpensWithFieldsInFormOrderAndBothButtonsOff)
{
    std::vector<std::string> fields;
    bool findOff = false;
    bool goToOff = false;
    bool focused = false;
    const int result = run(table, { [&] {
                                       FindRecordDialog* d = dialog();
                                       ASSERT_NE(d, nullptr);
                                       EXPECT_STREQ(d->caption(), "T800");
                                       EXPECT_EQ(d->rect().right - d->rect().left, 450);
                                       EXPECT_EQ(d->rect().bottom - d->rect().top, 400);
                                       for (int32_t i = 0; i < d->fieldCombo().getCount(); ++i)
                                           fields.push_back(d->fieldCombo().list().itemText(i));
                                       findOff = !d->findButton().isEnabled();
                                       goToOff = !d->goToButton().isEnabled();
                                       focused = WindowManager::focus() == &d->textBox();
                                       EXPECT_EQ(d->textBox().maxLength(), 255);
                                   },
                                       [] { pressKey(vkey::Escape); } });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(endedByAction);
    // Sorted by position, from Notes with 0 to Alarm with 7. Line holds position 3 but is a
    // separator, so it is missing between City and Count.
    EXPECT_EQ(fields, (std::vector<std::string> { "Notes", "Name", "City", "Count", "Price", "Born", "Alarm" }));
    EXPECT_TRUE(findOff);
    EXPECT_TRUE(goToOff);
    EXPECT_TRUE(focused);
}

// Text and memo fields match on "contains"; numbers, dates and times on equality, after the typed
// text has been rewritten in the field's form.
TEST_F(FindRecordDialogTest, EachFieldTypeFindsItsRecordsAndRewritesTheText)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
        std::vector<std::string> rows;
    };
    // The rewriting shows in the third value. "12.7" in the whole-number field becomes 13 and
    // finds the two people with 13 but not Joanna with 12; "3" becomes "3.00" and leaves out 3.5;
    // "930" becomes "9:30 am" and leaves out 9:31. "an" finds both Ann and Joanna, so upper and
    // lower case are treated alike.
    const std::vector<Case> cases {
        { "Name", "an", "an", { "Ann Oslo", "Joanna Bergen" } },
        { "City", "Oslo", "Oslo", { "Ann Oslo", "Cleo Oslo" } },
        { "Notes", "blue", "blue", { "Ann Oslo", "Bob Tromsø" } },
        { "Count", "12.7", "13", { "Ann Oslo", "Cleo Oslo" } },
        { "Price", "3", "3.00", { "Ann Oslo" } },
        { "Price", "12.25", "12.25", { "Bob Tromsø" } },
        { "Born", "1/2/2020", "1/2/2020", { "Ann Oslo", "Bob Tromsø" } },
        { "Alarm", "930", "9:30 am", { "Ann Oslo" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> found;
        std::string shown;
        bool findOn = false;
        run(table, {
                       [&] { chooseField(c.field); },
                       [&] { typeText(c.typed); },
                       [&] {
                           // Read before the click, to show that the typed text alone turned the
                           // button on.
                           findOn = dialog()->findButton().isEnabled();
                           clickId(findDialogId::Find);
                       },
                       [&] {
                           found = rows();
                           shown = dialog()->textBox().text();
                           EXPECT_NE(dialog()->viewName()[0], 0) << "a found search keeps its view";
                           pressKey(vkey::Escape);
                       },
                   });
        EXPECT_TRUE(findOn) << c.field;
        EXPECT_EQ(found, c.rows) << c.field << " " << c.typed;
        EXPECT_EQ(shown, c.shown) << c.field << " " << c.typed;
        // Checked after each case, since the same table is used again: a view left behind would
        // add up from dialog to dialog.
        EXPECT_EQ(table.usedFilterCount(), 0) << "the view outlived the dialog";
    }
}

// A search alone chooses nothing, so Go To stays off until a row is picked. The answer is 1 and
// the id is that of the record behind the row, not the row's number.
TEST_F(FindRecordDialogTest, GoToAnswersTheChosenRecordsId)
{
    const int result = run(table, {
                                      [] { chooseField("City"); },
                                      [] { typeText("Oslo"); },
                                      [] { clickId(findDialogId::Find); },
                                      [] {
                                          EXPECT_FALSE(dialog()->goToButton().isEnabled());
                                          // Row 1 is the second match. The selection is set first
                                          // and then reported, because the dialog looks at the
                                          // list when the message arrives.
                                          dialog()->resultList().setCurSel(1);
                                          report(findDialogId::Results, msg::Clicked);
                                      },
                                      [] {
                                          EXPECT_TRUE(dialog()->goToButton().isEnabled());
                                          clickId(findDialogId::GoTo);
                                      },
                                  });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, ids[3]); // Cleo, the second Oslo record
    EXPECT_EQ(table.usedFilterCount(), 0);
}

TEST_F(FindRecordDialogTest, DoubleClickOnARowGoesToIt)
{
    const int result = run(table, {
                                      [] { chooseField("Name"); },
                                      [] { typeText("Bob"); },
                                      [] { clickId(findDialogId::Find); },
                                      [] {
                                          dialog()->resultList().setCurSel(0);
                                          // From the result list, Changed stands for a double
                                          // click and Clicked for a single one. This message ends
                                          // the dialog by itself, so the script has no closing
                                          // step.
                                          report(findDialogId::Results, msg::Changed);
                                      },
                                  });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, ids[2]);
}

// A value the field cannot take, or one that matches nothing, is told in a box; the list is
// empty, the view gone, and the focus back in the text box.
TEST_F(FindRecordDialogTest, RefusedSearchesSayWhyAndLeaveNothingBehind)
{
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    // The first two texts cannot be read as a date or a time and are refused each with its own
    // message. The last two are valid for their fields but match nobody, and share the message for
    // no result.
    const std::vector<Case> cases {
        { "Born", "soon", "T806" },
        { "Alarm", "later", "T807" },
        { "Name", "Zed", "T808" },
        { "Count", "99", "T808" },
    };
    for (const Case& c : cases) {
        std::string shown;
        // Starts with an entry no search would give, so an empty list at the end proves that the
        // step ran and read the real one.
        std::vector<std::string> found { "?" };
        bool viewGone = false;
        bool focusBack = false;
        const int result = run(table, {
                                          [&] { chooseField(c.field); },
                                          [&] { typeText(c.typed); },
                                          [] { clickId(findDialogId::Find); },
                                          answerBox(&shown),
                                          [&] {
                                              found = rows();
                                              // Both sides are checked: the dialog has forgotten
                                              // the view's name and the table has released its
                                              // slot. One without the other would leave a lost
                                              // view or a name for a view that is gone.
                                              viewGone = dialog()->viewName()[0] == 0 && table.usedFilterCount() == 0;
                                              focusBack = WindowManager::focus() == &dialog()->textBox();
                                              pressKey(vkey::Escape);
                                          },
                                      });
        EXPECT_EQ(result, 0) << c.field;
        EXPECT_EQ(shown, c.message) << c.field << " " << c.typed;
        EXPECT_TRUE(found.empty()) << c.field;
        EXPECT_TRUE(viewGone) << c.field;
        EXPECT_TRUE(focusBack) << c.field;
        EXPECT_EQ(chosen, -7) << "a cancelled dialog hands back no id";
    }
}

// Results found in one field must not stay on show under another, and the view behind them goes at
// the same moment, not only when the dialog closes.
TEST_F(FindRecordDialogTest, ChangingTheFieldEmptiesTheResultsAndTurnsGoToOff)
{
    std::vector<std::string> before;
    std::vector<std::string> after { "?" };
    bool goToOff = false;
    bool viewGone = false;
    run(table, {
                   [] { chooseField("City"); },
                   [] { typeText("Oslo"); },
                   [] { clickId(findDialogId::Find); },
                   [&] {
                       before = rows();
                       // A row is chosen and reported first so that Go To is on; only then does
                       // finding it off after the change say anything.
                       dialog()->resultList().setCurSel(0);
                       report(findDialogId::Results, msg::Clicked);
                   },
                   [] { chooseField("Name"); },
                   [&] {
                       after = rows();
                       goToOff = !dialog()->goToButton().isEnabled();
                       viewGone = table.usedFilterCount() == 0;
                       pressKey(vkey::Escape);
                   },
               });
    EXPECT_EQ(before.size(), 2u);
    EXPECT_TRUE(after.empty());
    EXPECT_TRUE(goToOff);
    EXPECT_TRUE(viewGone);
}

// Without a sort key 1 field the records are found but have nothing to show: no rows, and no
// "nothing found" either.
TEST_F(FindRecordDialogTest, WithoutASortKeyRecordsAreFoundButNotListed)
{
    // A second table is needed because the sort key is fixed when the fields are defined, and the
    // fixture's own table has one.
    Table plain;
    fill(plain, false);
    std::vector<std::string> found { "?" };
    bool boxShown = true;
    run(plain, {
                   [] { chooseField("City"); },
                   [] { typeText("Oslo"); },
                   [] { clickId(findDialogId::Find); },
                   [&] {
                       // Starts out true and is cleared only by this step. It is checked before
                       // rows(), which needs the find dialog itself on top.
                       boxShown = dynamic_cast<MsgBoxForm*>(WindowManager::topForm()) != nullptr;
                       found = rows();
                   },
                   [] { pressKey(vkey::Escape); },
               });
    EXPECT_FALSE(boxShown);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(plain.usedFilterCount(), 0);
}

// Every search makes a view and every dialog deletes its own: sixty searches and sixty closings
// never run out of the table's fifty view slots.
TEST_F(FindRecordDialogTest, RepeatedSearchesNeverRunOutOfViews)
{
    int found = 0;
    run(table, {
                   [] { chooseField("City"); },
                   [] { typeText("Oslo"); },
                   [&] {
                       for (int i = 0; i < 60; ++i) {
                           // The message goes straight to the dialog, so all sixty searches run
                           // within one step, without a frame between them. Each must release the
                           // view of the one before, as the count of 1 after the loop shows.
                           report(findDialogId::Find, msg::Clicked);
                           // Both Oslo records must be listed each time, so a search that failed
                           // for want of a view would leave the total below 60.
                           found += dialog()->resultList().getCount() == 2 ? 1 : 0;
                       }
                       EXPECT_EQ(table.usedFilterCount(), 1);
                   },
                   [] { pressKey(vkey::Escape); },
               });
    EXPECT_EQ(found, 60);
    // The second half opens and closes whole dialogs. The text "o" is found in Joanna, Bob and
    // Cleo, so no message box gets in the way and Escape reaches the dialog with a view still in
    // use.
    for (int i = 0; i < 60; ++i) {
        run(table, {
                       [] { chooseField("Name"); },
                       [] { typeText("o"); },
                       [] { clickId(findDialogId::Find); },
                       [] { pressKey(vkey::Escape); },
                   });
    }
    EXPECT_EQ(table.usedFilterCount(), 0);
}

} // namespace
