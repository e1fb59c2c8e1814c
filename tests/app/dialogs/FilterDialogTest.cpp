// The filter editor run whole through its opener on a real database document, headless: a
// scripted pump plays the person inside the modal loop (choosing fields and operators as the
// combos report them, typing into the focused box, ticking check boxes and pressing buttons with
// clicks), the nested name dialog and message boxes are answered the same way, and the stored
// filters and the document's current filter are read back.

#include "tests/widgets/ToolkitFixture.h"

#include "app/dialogs/filter/FilterDialog.h"
#include "app/dialogs/filter/FilterNameDialog.h"
#include "core/Date.h"
#include "core/Utf8.h"
#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/FilterCondition.h"
#include "core/table/Table.h"
#include "platform/Clock.h"
#include "platform/PasswordHash.h"
#include "platform/gui/ModalPump.h"
#include "tests/core/database/TestDatabase.h"
#include "tests/support/Sandbox.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Script = std::vector<std::function<void()>>;

// Operator entries of the two lists (texts 900.. for text fields, 950.. for the others).
constexpr int kTextContains = 6;
// These are list positions, not text ids: a value list starts at text 950, so entry 3 is "T953".
// The ten-row test sees that text for Greater and "T954" for LessOrEqual, which would be entry 4.
// Reordering the operator lists means changing these numbers too.
constexpr int kValueEqual = 0;
constexpr int kValueGreater = 3;
constexpr int kValueEmpty = 6;

// Builds a fresh database with one field of each kind for each test and offers the helpers that
// scripts are made of. A script step runs inside the modal loop of the dialog, so a step finds its
// window through the top form at the moment it runs, not when the script is built.
class FilterDialogTest : public ToolkitTest {
protected:
    // The base fixture comes first because the dialog needs the toolkit. What is set after it
    // (clock, quitting flag, text source, regional forms) lies outside the fixture object, so
    // TearDown has to put each of them back.
    void SetUp() override
    {
        ToolkitTest::SetUp();
        // From here on time moves only through frame(), so timers and blinking do not depend on
        // how fast the machine runs.
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        // Each text becomes its own id, 850 reading as "T850", so the tests can tell which text is
        // shown without depending on its wording.
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        // Order 1 reads month first: "1/2/2020" is January 2, as the stored bytes in the saving
        // test confirm. The clock form set next gives times such as "9:30 am".
        Date::setRegionalOrder(1);
        Time::setRegionalClock(1);
        // Creating the database and logging in work with a password hash. The minimum cost keeps
        // that from dominating the run time, and it has to be applied before the database is
        // created.
        DatabaseSettings cheap;
        cheap.hashCost = platform::PasswordHashCost::minimum();
        document.applySettings(cheap);

        Table data;
        struct Def {
            const char* name;
            int32_t type;
            int32_t subtype;
            int32_t size;
        };
        // Notes and Line are here to be left out of the field combo; the other five cover the
        // text, number, date and time value boxes. Name and City are both plain text, so a test
        // can tell two text rows apart by their field.
        const Def defs[] = {
            { "Name", FieldType::Text, FieldType::General, 40 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0 },
            { "Line", FieldType::Text, FieldType::Separator, 2 },
            { "Price", FieldType::Numeric, FieldType::Decimal, 8 },
            { "Born", FieldType::Date, FieldType::Date, 12 },
            { "Alarm", FieldType::Time, FieldType::Time, 8 },
            { "City", FieldType::Text, FieldType::General, 40 },
        };
        std::vector<FieldDef> out(std::size(defs));
        for (size_t i = 0; i < out.size(); ++i) {
            const Def& d = defs[i];
            // A size of 0 in the list above means that the field type decides: Notes gets the
            // minimum size for a memo.
            const int32_t size = d.size > 0 ? d.size : FieldType::minimumDataSize(d.type);
            Table::defineField(&out[i], d.name, d.type, d.subtype, size, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
        }
        // A failed assertion ends only the function it stands in, here SetUp. GoogleTest then
        // skips the test body but still runs TearDown.
        ASSERT_EQ(data.addFields(out.data(), int32_t(out.size())), int32_t(out.size()));
        DatabaseHeader texts;
        // The login below must use this same name, and both must succeed before a test can save or
        // load filters.
        texts.ownerName = "owner";
        ASSERT_EQ(test::createTestDatabase(document, test::Sandbox::current()->path("filters.kvd"), data, texts), 1);
        ASSERT_EQ(document.login("owner", ""), 1);
    }
    // Undoes SetUp in reverse: the document closes while the toolkit is still up, the process-wide
    // settings return to their defaults, and the base fixture goes last.
    void TearDown() override
    {
        document.close();
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        Date::setRegionalOrder(0);
        Time::setRegionalClock(0);
        ToolkitTest::TearDown();
    }

    // One turn of the message loop for the pump. The clock moves first, so the frame and timer
    // handlers already see the time 14 ms later, and drawing comes last, so it shows what they
    // changed.
    void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
        paint.clear();
    }
    // Gives null whenever another form is on top, such as the name dialog or a message box. The
    // helpers below use the result without checking, so a step may call them only while the filter
    // editor itself is the top form.
    static FilterDialog* dialog() { return dynamic_cast<FilterDialog*>(WindowManager::topForm()); }
    static void type(const std::string& text) { typeKeys(text); }
    // What a combo or the name list reports when the person picks an item.
    static void report(int32_t id, int32_t code)
    {
        // Only the notification is made here; the selection must already be set on the control,
        // because the dialog reads it from there when it handles the message.
        Message m;
        m.setAll(msg::Notify, id, code, 0, nullptr);
        dialog()->onMessage(m);
    }
    // Row i as a person fills it: the field, the operator (its entry in the row's list) and,
    // when given, the value typed into the box the operator focused.
    static void fillRow(int i, const char* field, int opEntry, const std::string& value = {})
    {
        // The order matters: the field's type decides which operator list the row offers, and the
        // operator decides which value box is shown and focused. Choosing the operator first would
        // pick an entry from the wrong list.
        FilterRow& r = dialog()->row(i);
        // Row 0 opens when a filter is chosen or made, and each later row when the check box of
        // the row above is ticked. A script that forgets the tick stops here with the row number.
        ASSERT_TRUE(r.field.isEnabled()) << "row " << i << " is closed";
        ASSERT_TRUE(r.field.selectString(field)) << field;
        report(filterDialogId::Field + i, msg::Changed);
        ASSERT_TRUE(r.op.setCurSel(opEntry));
        report(filterDialogId::Operator + i, msg::Changed);
        // The keys go to whatever has the focus, so this also proves that choosing the operator
        // moved the focus to the right box. With no value given nothing is typed, which suits "is
        // empty" and the rows meant to be incomplete.
        type(value);
    }
    // A click toggles the box: a second call on the same row unticks it, which the unticking test
    // uses to close the rows below.
    static void tick(int i) { clickWindow(dialog()->row(i).next); }
    static void chooseName(const char* name)
    {
        ListBox& list = dialog()->nameList();
        ASSERT_TRUE(list.selectString(name)) << name;
        report(filterDialogId::Names, msg::Clicked);
    }
    // New, a name typed into the name dialog, its OK: three steps.
    static void addNewFilter(Script& s, const std::string& name)
    {
        // The steps cannot be joined, because this click enters the name dialog's own modal loop.
        // The pump then goes on with the next step inside that nested loop, where the top form is
        // the name dialog.
        s.push_back([] { clickWindow(dialog()->newButton()); });
        // The name is captured by value since the step runs long after this helper has returned.
        s.push_back([name] {
            auto* d = dynamic_cast<FilterNameDialog*>(WindowManager::topForm());
            ASSERT_NE(d, nullptr) << "no name dialog";
            type(name);
        });
        s.push_back([] { clickWindow(dynamic_cast<FilterNameDialog*>(WindowManager::topForm())->okButton()); });
    }
    static void clickOk() { clickWindow(dialog()->okButton()); }
    // The message box over the dialog: its text, then the key.
    static std::function<void()> answerBox(std::string* shown, int key = vkey::Return)
    {
        // The returned step writes through the pointer later, so the string must outlive the run.
        // The text is read before the key is pressed, because the key closes the box. Return
        // accepts the default button, which the save and delete questions take as Yes.
        return [shown, key] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            *shown = box->label()->text();
            pressKey(key);
        };
    }

    // Plays the steps against the real opener and hands back its answer: 1 when the caller has to
    // act on a change, 0 when nothing happened. The script must end by closing the dialog.
    int run(const Script& actions)
    {
        return playDialogScript([this] { frame(); }, [this] { return showFilterEditor(nullptr, document); }, actions,
            endedByAction);
    }

    // Reads the filter back from the document rather than from the dialog, so it shows what was
    // really saved. A name without a stored filter gives an empty list, which the tests use to
    // check that a filter is gone or was never written.
    std::vector<StoredCondition> stored(const char* name)
    {
        FilterLine line {};
        const int used = document.loadFilter(name, line);
        std::vector<StoredCondition> out;
        for (int k = 0; k < used; ++k)
            out.push_back(readStoredCondition(line, k));
        return out;
    }
    std::string currentFilter()
    {
        std::string name;
        document.getFilterName(name);
        return name;
    }
    void saveStored(const char* name, const std::vector<StoredCondition>& conditions)
    {
        // Zeroed first, so the condition slots beyond the given ones hold nothing. The conditions
        // go in from slot 0 without gaps, the way stored() reads them back.
        FilterLine line {};
        for (size_t k = 0; k < conditions.size(); ++k)
            writeStoredCondition(line, int(k), conditions[k]);
        ASSERT_EQ(document.saveFilter(name, line), 1);
    }

    MemDBFile document;
    bool endedByAction { false };
};

// Covers the untouched dialog: the field combo keeps the table's order but skips Notes and Line,
// Rename and Delete have nothing to work on, and leaving by Escape answers 0.
TEST_F(FilterDialogTest, OpensOnNoFilterWithClosedRowsAndOffersNoMemoOrSeparator)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    std::vector<std::string> names;
    std::vector<std::string> fields;
    std::string okCaption;
    // Starts true and can only turn false, so one open row or enabled check box among all of them
    // is enough to fail.
    bool rowsClosed = true;
    const int result = run({ [&] {
                                FilterDialog* d = dialog();
                                ASSERT_NE(d, nullptr);
                                EXPECT_STREQ(d->caption(), "T850");
                                EXPECT_EQ(d->rect().right - d->rect().left, 740);
                                EXPECT_EQ(d->rect().bottom - d->rect().top, 430);
                                for (int32_t i = 0; i < d->nameList().getCount(); ++i)
                                    names.push_back(d->nameList().itemText(i));
                                // Entry 0 is the "no filter" line, so stored filters start at
                                // index 1. It is selected because the document has no current
                                // filter, although "Oslo" is stored.
                                EXPECT_EQ(d->nameList().getCurSel(), 0);
                                for (int32_t i = 0; i < d->row(0).field.getCount(); ++i)
                                    fields.push_back(d->row(0).field.list().itemText(i));
                                for (int i = 0; i < kFilterRows; ++i)
                                    rowsClosed = rowsClosed && !d->row(i).field.isEnabled() && !d->row(i).next.isEnabled();
                                okCaption = d->okButton().caption();
                                EXPECT_FALSE(d->renameButton().isEnabled());
                                EXPECT_FALSE(d->deleteButton().isEnabled());
                            },
        [] { pressKey(vkey::Escape); } });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(names, (std::vector<std::string> { "T857", "Oslo" }));
    EXPECT_EQ(fields, (std::vector<std::string> { "Name", "Price", "Born", "Alarm", "City" }));
    EXPECT_TRUE(rowsClosed);
    EXPECT_EQ(okCaption, "T106");
}

// A new filter filled in four rows of each type: OK saves and stays (the caption back to
// "apply"), and a second OK applies it. The block holds what the rows showed: the number with
// one decimal, the date as month, day, year, and no value for "is empty".
TEST_F(FilterDialogTest, FilledRowsAreSavedByOkAndAppliedBySecondOk)
{
    std::string captionWhileEdited;
    std::string captionAfterSave;
    bool stayedOpen = false;
    std::string numberShown;
    Script s;
    addNewFilter(s, "Mine");
    s.push_back([] { fillRow(0, "Name", kTextContains, "an"); });
    s.push_back([] { tick(0); });
    s.push_back([] { fillRow(1, "Price", kValueGreater, "12.345"); });
    // The number is read after the tick. By then the box has been left and the typed "12.345" has
    // been rewritten to "12.3", which is also the text the stored condition gives back.
    s.push_back([&] {
        tick(1);
        numberShown = dialog()->row(1).number.text();
    });
    s.push_back([] { fillRow(2, "Born", kValueEqual, "1/2/2020"); });
    s.push_back([] { tick(2); });
    // "Is empty" needs no value, so the row is complete as it stands. It stays unticked as the
    // last row, and a fifth row never opens.
    s.push_back([] { fillRow(3, "Alarm", kValueEmpty); });
    s.push_back([&] {
        captionWhileEdited = dialog()->okButton().caption();
        clickOk();
    });
    // That dialog() still finds the editor proves the first OK did not close it. The caption is
    // read before the second click, since that click ends the dialog.
    s.push_back([&] {
        stayedOpen = dialog() != nullptr;
        captionAfterSave = dialog()->okButton().caption();
        clickOk();
    });
    const int result = run(s);
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(captionWhileEdited, "T855");
    EXPECT_EQ(captionAfterSave, "T106");
    EXPECT_EQ(numberShown, "12.3") << "the box shows the number as it is kept";
    EXPECT_EQ(currentFilter(), "Mine");

    const std::vector<StoredCondition> c = stored("Mine");
    // Four conditions for four open rows: the six closed ones add nothing to the stored line.
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[0].fieldType, FieldType::Text);
    EXPECT_EQ(c[0].fieldName, "Name");
    EXPECT_EQ(c[0].op, FilterOperator::Contains);
    EXPECT_EQ(c[0].text(), "an");
    EXPECT_EQ(c[1].fieldType, FieldType::Numeric);
    EXPECT_EQ(c[1].op, FilterOperator::Greater);
    EXPECT_EQ(c[1].text(), "12.3");
    EXPECT_EQ(c[2].fieldType, FieldType::Date);
    EXPECT_EQ(c[2].op, FilterOperator::Equal);
    // Three little-endian 32-bit numbers: month 1, day 2 and year 0x07e4, which is 7 * 256 + 228 =
    // 2020. A swapped month and day would show here, as would a different byte order.
    const std::array<uint8_t, 12> date { 1, 0, 0, 0, 2, 0, 0, 0, 0xe4, 0x07, 0, 0 };
    EXPECT_TRUE(std::equal(date.begin(), date.end(), c[2].value.begin()));
    EXPECT_EQ(c[3].fieldType, FieldType::Time);
    EXPECT_EQ(c[3].op, FilterOperator::Empty);
    // An "is empty" condition must leave no leftover value behind, so each byte of the value is
    // checked and not just its text.
    EXPECT_TRUE(std::all_of(c[3].value.begin(), c[3].value.end(), [](uint8_t b) { return b == 0; }));
}

// A saved filter comes back into the rows as it was stored, all ten rows of it, and stored
// again unchanged.
TEST_F(FilterDialogTest, TenConditionsLoadBackIntoTenRows)
{
    std::vector<StoredCondition> ten;
    // Even rows take Name and odd rows City, each with its own letter, "a" for row 0 up to "j" for
    // row 9, so a row loaded into the wrong place is noticed. Rows 4 and 5 are then replaced to
    // bring in the number and time boxes.
    for (int k = 0; k < 10; ++k)
        ten.push_back(StoredCondition::textCondition(k % 2 ? "City" : "Name", FilterOperator::BeginsWith, std::string(1, char('a' + k))));
    ten[4] = StoredCondition::numberCondition("Price", FilterOperator::LessOrEqual, 7.5);
    ten[5] = StoredCondition::timeCondition("Alarm", FilterOperator::Greater, Time { 9, 30 });
    saveStored("Ten", ten);
    std::vector<std::string> shown;
    int ticked = 0;
    const int result = run({
        [] { chooseName("Ten"); },
        [&] {
            for (int i = 0; i < kFilterRows; ++i) {
                FilterRow& r = dialog()->row(i);
                // A row has several value boxes and shows the one that fits its field. The visible
                // one is read here; no condition in this test is a date, so the date box is not
                // asked for.
                shown.push_back(r.field.editText() + " " + r.op.editText() + " " + (r.number.isVisible() ? r.number.text() : r.time.isVisible() ? r.time.text() : r.text.text()));
                // Rows 0 to 8 are ticked because each has a row open below it, and row 9 has none,
                // which makes 9.
                ticked += r.next.getCheck();
            }
            // Loading fills the controls from code, and that must not count as an edit, or
            // choosing another filter would ask to save rows nobody touched.
            EXPECT_FALSE(dialog()->modified());
            // A row's check box opened it: the text of row 9's is the last one, unticked.
            EXPECT_TRUE(dialog()->row(9).next.isEnabled());
            report(filterDialogId::Operator + 0, msg::Changed); // touched: the rows are saved again
            clickOk();
        },
        [] { clickOk(); },
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown[0], "Name T910 a");
    EXPECT_EQ(shown[1], "City T910 b");
    EXPECT_EQ(shown[4], "Price T954 7.5");
    EXPECT_EQ(shown[5], "Alarm T953 9:30 am");
    EXPECT_EQ(ticked, 9);
    const std::vector<StoredCondition> back = stored("Ten");
    ASSERT_EQ(back.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(back[k].fieldName, ten[k].fieldName) << k;
        EXPECT_EQ(back[k].op, ten[k].op) << k;
        // The values are compared as raw bytes, so the way through the controls and back may not
        // change even a byte that the shown text would hide.
        EXPECT_EQ(back[k].value, ten[k].value) << k;
    }
}

// Unticking the check box of row 2 closes and clears the rows below it: three conditions stay.
TEST_F(FilterDialogTest, UntickingARowClosesTheRowsBelow)
{
    bool rowsBelowClosed = false;
    Script s;
    addNewFilter(s, "Three");
    s.push_back([] { fillRow(0, "Name", kTextContains, "a"); });
    s.push_back([] { tick(0); });
    s.push_back([] { fillRow(1, "City", kTextContains, "b"); });
    s.push_back([] { tick(1); });
    s.push_back([] { fillRow(2, "Name", kTextContains, "c"); });
    s.push_back([] { tick(2); });
    s.push_back([] { fillRow(3, "City", kTextContains, "d"); });
    s.push_back([] { tick(3); });
    s.push_back([] { fillRow(4, "Name", kTextContains, "e"); });
    // Row 2 was ticked above, so this click unticks it while rows 3 and 4 hold conditions. Row 3's
    // own tick has to go as well, which the check below covers.
    s.push_back([] { tick(2); });
    s.push_back([&] {
        // Set to true only inside the step, so the test also fails if the script never gets this
        // far. A selection below 0 means that no field is chosen in the row.
        rowsBelowClosed = true;
        for (int i = 3; i < kFilterRows; ++i) {
            FilterRow& r = dialog()->row(i);
            rowsBelowClosed = rowsBelowClosed && !r.field.isEnabled() && r.field.getCurSel() < 0 && r.text.text().empty() && !r.next.getCheck();
        }
        clickOk();
    });
    // The OK before this only saved. Escape now leaves without applying, so "Three" stays stored
    // but does not become the current filter.
    s.push_back([] { pressKey(vkey::Escape); });
    EXPECT_EQ(run(s), 1) << "Cancel after a new filter answers changed";
    EXPECT_TRUE(rowsBelowClosed);
    const std::vector<StoredCondition> c = stored("Three");
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[2].text(), "c");
    EXPECT_EQ(currentFilter(), "") << "Cancel applies nothing";
}

// An open row that is not complete stops the save with one message, the focus on the control
// concerned, and nothing stored.
TEST_F(FilterDialogTest, IncompleteRowsAreRefusedWithTheirMessage)
{
    // The expected control is given as a function because the dialog exists only while the script
    // runs; a pointer taken when the list is built would have nothing to point at.
    struct Case {
        const char* what;
        std::function<void()> fill;
        const char* message;
        std::function<Window*()> focused;
    };
    const std::vector<Case> cases {
        { "no value", [] { fillRow(0, "Price", kValueEqual); }, "T866", [] { return static_cast<Window*>(&dialog()->row(0).number); } },
        { "no operator",
            [] {
                // The field is chosen and reported without fillRow, which would go on to pick an
                // operator. The row therefore stops halfway, with its operator still open.
                FilterRow& r = dialog()->row(0);
                r.field.selectString("Name");
                report(filterDialogId::Field, msg::Changed);
            },
            "T867", [] { return static_cast<Window*>(&dialog()->row(0).op); } },
        { "no such field",
            [] {
                // The row is completed first and only then given an unknown field name, so the
                // name is the one thing left to refuse.
                fillRow(0, "Name", kTextContains, "x");
                dialog()->row(0).field.setEditText("Ghost");
            },
            "T868", [] { return static_cast<Window*>(&dialog()->row(0).field); } },
    };
    // Each case opens a new dialog and adds "Bad" again. A name left in the list by the case
    // before would be refused as a duplicate and break the script.
    for (const Case& c : cases) {
        std::string shown;
        bool focusRight = false;
        bool stillOpen = false;
        Script s;
        addNewFilter(s, "Bad");
        s.push_back(c.fill);
        s.push_back([] { clickOk(); });
        s.push_back(answerBox(&shown));
        s.push_back([&] {
            stillOpen = dialog() != nullptr;
            Window* focus = WindowManager::focus();
            Window* want = c.focused();
            // A combo passes the focus to its edit part, so the focused window may be a child of
            // the expected control. Both the control and its direct child are accepted.
            focusRight = focus == want || (focus && focus->parent() == want);
        });
        s.push_back([] { pressKey(vkey::Escape); });
        run(s);
        EXPECT_EQ(shown, c.message) << c.what;
        EXPECT_TRUE(stillOpen) << c.what;
        EXPECT_TRUE(focusRight) << c.what;
        EXPECT_TRUE(stored("Bad").empty()) << c.what;
    }
}

// Choosing the "no filter" line edits no rows, so a single OK applies at once, without the saving
// step that comes first for edited rows. The answer is 1 because the current filter went from
// "Oslo" to none.
TEST_F(FilterDialogTest, NoFilterAndOkWithoutChangesClearsTheCurrentFilter)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    document.setFilterName("Oslo");
    int selectedAtStart = -1;
    const int result = run({
        [&] { selectedAtStart = dialog()->nameList().getCurSel(); },
        [] { chooseName("T857"); },
        [] { clickOk(); },
    });
    EXPECT_EQ(selectedAtStart, 1) << "the current filter is chosen at the start";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(currentFilter(), "");
}

// A rename is written at once and is not undone by Cancel, so the answer is 1 even though nothing
// was applied. The current filter has to follow the new name, or the document would point at a
// filter that no longer exists.
TEST_F(FilterDialogTest, CancelAfterRenamingAnswersChangedAndKeepsTheShownFilter)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    document.setFilterName("Oslo");
    std::vector<std::string> names;
    const int result = run({
        [] { clickWindow(dialog()->renameButton()); },
        [] {
            auto* d = dynamic_cast<FilterNameDialog*>(WindowManager::topForm());
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->nameBox().text(), "Oslo");
            // The box opens with the old name in it, so it is emptied before typing; otherwise the
            // keys would be added to "Oslo".
            d->nameBox().setText("");
            type("Home town");
        },
        [] { clickWindow(dynamic_cast<FilterNameDialog*>(WindowManager::topForm())->okButton()); },
        [&] {
            for (int32_t i = 0; i < dialog()->nameList().getCount(); ++i)
                names.push_back(dialog()->nameList().itemText(i));
            clickWindow(dialog()->cancelButton());
        },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(names, (std::vector<std::string> { "T857", "Home town" }));
    // The condition moved along with the name: one under the new name and none under the old.
    EXPECT_EQ(stored("Home town").size(), 1u);
    EXPECT_TRUE(stored("Oslo").empty());
    EXPECT_EQ(currentFilter(), "Home town");
}

// Names: a name the list holds already, in any case, is refused for New and Rename (864); an
// empty one in the name dialog is asked for again (862).
TEST_F(FilterDialogTest, DuplicateAndEmptyNamesAreRefused)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    saveStored("Bergen", { StoredCondition::textCondition("City", FilterOperator::Equal, "Bergen") });
    std::string duplicateNew;
    std::string duplicateRename;
    std::string empty;
    int namesAfter = 0;
    Script s;
    addNewFilter(s, "oSLO");
    // This box comes after the name dialog has closed, so the next step works on the editor again.
    // The empty name below is different: its box leaves the name dialog open, which is why an
    // extra Escape follows there.
    s.push_back(answerBox(&duplicateNew));
    s.push_back([] { chooseName("Bergen"); });
    s.push_back([] { clickWindow(dialog()->renameButton()); });
    // The case differs from the stored "Oslo", and "Bergen" is the filter being renamed, so the
    // clash is with another entry and not with its own name.
    s.push_back([] {
        dynamic_cast<FilterNameDialog*>(WindowManager::topForm())->nameBox().setText("OSLO");
        clickWindow(dynamic_cast<FilterNameDialog*>(WindowManager::topForm())->okButton());
    });
    s.push_back(answerBox(&duplicateRename));
    s.push_back([] { clickWindow(dialog()->newButton()); });
    s.push_back([] { clickWindow(dynamic_cast<FilterNameDialog*>(WindowManager::topForm())->okButton()); });
    s.push_back(answerBox(&empty));
    s.push_back([] { pressKey(vkey::Escape); }); // the name dialog
    s.push_back([&] {
        namesAfter = dialog()->nameList().getCount();
        pressKey(vkey::Escape);
    });
    run(s);
    EXPECT_EQ(duplicateNew, "T864");
    EXPECT_EQ(duplicateRename, "T864");
    EXPECT_EQ(empty, "T862");
    // The "no filter" line, "Oslo" and "Bergen": none of the three refused names was added.
    EXPECT_EQ(namesAfter, 3);
    EXPECT_EQ(stored("Bergen").size(), 1u);
}

// Leaving edited rows for another filter asks first: Yes keeps the rows under the filter they
// belong to.
TEST_F(FilterDialogTest, ChoosingAnotherFilterAsksToSaveTheEditedRows)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    saveStored("Bergen", { StoredCondition::textCondition("City", FilterOperator::Equal, "Bergen") });
    std::string asked;
    std::string rowShown;
    const int result = run({
        [] { chooseName("Oslo"); },
        [] {
            FilterRow& r = dialog()->row(0);
            // The typed keys need the focus in this box, which choosing a filter does not promise.
            // The old value is cleared so that the condition becomes "Drammen" alone.
            r.text.setFocus();
            r.text.setText("");
            type("Drammen");
        },
        [] { chooseName("Bergen"); },
        answerBox(&asked),
        [&] {
            rowShown = dialog()->row(0).text.text();
            pressKey(vkey::Escape);
        },
    });
    EXPECT_EQ(asked, "T865");
    EXPECT_EQ(rowShown, "Bergen");
    // Escape ends the dialog, but the Yes given on the way has already rewritten "Oslo", so the
    // caller is told of a change.
    EXPECT_EQ(result, 1);
    ASSERT_EQ(stored("Oslo").size(), 1u);
    EXPECT_EQ(stored("Oslo")[0].text(), "Drammen");
}

// The deleted filter is also the current one, the case where the caller would keep using something
// that is gone. One name remains in the list afterwards, the "no filter" line.
TEST_F(FilterDialogTest, DeletingAFilterRemovesItAndAnswersChanged)
{
    saveStored("Oslo", { StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo") });
    document.setFilterName("Oslo");
    std::string asked;
    int namesAfter = 0;
    const int result = run({
        [] { clickWindow(dialog()->deleteButton()); },
        answerBox(&asked),
        [&] {
            namesAfter = dialog()->nameList().getCount();
            pressKey(vkey::Escape);
        },
    });
    EXPECT_EQ(asked, "T863");
    EXPECT_EQ(namesAfter, 1);
    EXPECT_TRUE(stored("Oslo").empty());
    EXPECT_EQ(result, 1) << "the scene must let go of the deleted filter";
}

TEST_F(FilterDialogTest, TheOperatorColumnShowsItsLongestOperatorWhole)
{
    // The program's wording of the longest operators.
    setUiTextSource([](int id) {
        if (id == 904 || id == 954)
            return std::string("is less than or equal to");
        return "T" + std::to_string(id);
    });
    // The sizes are copied out during the script because the dialog and its rows are gone once
    // run() returns.
    double opWidth = 0;
    double fieldRight = 0;
    double valueLeft = 0;
    run({ [&] {
             FilterDialog* d = dialog();
             ASSERT_NE(d, nullptr);
             opWidth = d->row(0).op.rect().width();
             fieldRight = d->row(0).field.rect().right;
             valueLeft = d->row(0).text.rect().left;
         },
        [] { pressKey(vkey::Escape); } });
    // Its text part shows the text between insets of 4, beside the drop button.
    toolkitFonts().select(toolkitLook().CB_FS, toolkitLook().CB_FW);
    // The needed width is the text, 4 on each side, and the drop button, taken to be as wide as a
    // scroll bar. The combo's font must be selected just before, because textWidth measures with
    // the font in use.
    EXPECT_GE(opWidth, textWidth("is less than or equal to") + 2 * 4 + toolkitLook().ScrollBarWidth);
    // The columns still stand side by side.
    EXPECT_LT(fieldRight, valueLeft - opWidth);
}

} // namespace
