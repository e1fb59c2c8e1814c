// The record form through its opener: rows per field kind, start values of a new and an edited
// record, storing each kind into the caller's buffer on OK, Cancel, cut texts, refused numbers,
// OK availability, the live recalculation and the scrolling of many rows.

#include "tests/design/recordform/RecordFormFixture.h"

#include "core/Date.h"
#include "core/table/FieldType.h"
#include "design/recordform/RecordNumberBoxes.h"

#include <cmath>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Walks the rows of the fixture's standard table and compares each with what its field kind should
// have: the class of the control, the two icons, the length limit and whether it is read-only.
TEST_F(RecordFormTest, EachFieldKindGetsItsRowControlAndIcons)
{
    bool checked = false;
    run(0, { [&] {
        RecordForm* f = form();
        ASSERT_NE(f, nullptr);
        checked = true;
        EXPECT_STREQ(f->caption(), "T700");
        // Notes and Image have areas of their own, not rows.
        ASSERT_EQ(f->slotCount(), 16);
        // The area shows 15 rows at a time, one fewer than the table has, which leaves the last
        // row out of view.
        EXPECT_EQ(f->visibleRowCount(), 15);
        // For the plain text kinds the limit is the field size less the terminator, so Name with
        // 20 bytes takes 19. The separator and the summary have rows without a control of their
        // own.
        const struct {
            const char* name;
            const char* control; // "" none
            bool list;
            bool action;
            int32_t maxLength;
        } rows[] = {
            { "Name", "text", false, false, 19 },
            { "Email", "text", false, true, 39 },
            { "Web", "text", false, true, 39 },
            { "Phone", "text", false, true, 29 },
            { "Member", "check", false, false, 0 },
            { "Part two", "", false, false, 0 },
            { "Count", "int", false, false, 10 },
            { "Price", "decimal", true, false, 14 },
            { "Rate", "percent", false, false, 12 },
            { "Total", "calculated", false, false, 100 },
            { "Sum", "", false, false, 0 },
            { "Number", "auto", false, false, 100 },
            { "Money", "money", false, false, 40 },
            { "Doc", "text", false, true, 259 },
            { "Born", "date", false, false, 100 },
            { "At", "time", false, false, 100 },
        };
        for (int i = 0; i < 16; ++i) {
            SCOPED_TRACE(rows[i].name);
            RecordForm::FieldSlot& s = f->slot(i);
            EXPECT_STREQ(s.field.name, rows[i].name);
            Window* c = s.control.get();
            // The order of the casts decides the name. The Record boxes are tried before the plain
            // ones, so "calculated" means a DecimalEditBox that is none of them, and "auto"
            // likewise an IntEditBox. The "?" catches a control of an unexpected class.
            const std::string kind = !c                                    ? ""
                : dynamic_cast<RecordIntEditBox*>(c)                       ? "int"
                : dynamic_cast<RecordDecimalEditBox*>(c)                   ? "decimal"
                : dynamic_cast<RecordPercentEditBox*>(c)                   ? "percent"
                : dynamic_cast<RecordMoneyEditBox*>(c)                     ? "money"
                : dynamic_cast<DecimalEditBox*>(c)                         ? "calculated"
                : dynamic_cast<IntEditBox*>(c)                             ? "auto"
                : dynamic_cast<DateEditBox*>(c)                            ? "date"
                : dynamic_cast<TimeEditBox*>(c)                            ? "time"
                : dynamic_cast<TextEditBox*>(c)                            ? "text"
                : dynamic_cast<Button*>(c)                                 ? "check"
                                                                           : "?";
            EXPECT_EQ(kind, rows[i].control);
            EXPECT_EQ(s.listIcon != nullptr, rows[i].list);
            EXPECT_EQ(s.actionIcon != nullptr, rows[i].action);
            // Only edit boxes are held to a length and an id; the check box has no limit to
            // compare. The id is 1000 plus the row, so Count in row 6 answers to 1006.
            if (auto* box = dynamic_cast<EditBox*>(c)) {
                EXPECT_EQ(box->maxLength(), rows[i].maxLength);
                EXPECT_EQ(c->id(), 1000 + i);
            }
            // The values of these two kinds come from the formula and the counter, so the user
            // must not type into them.
            const bool readOnly = kind == "calculated" || kind == "auto";
            if (c) {
                EXPECT_EQ((c->kindStyle() & textStyle::ReadOnly) != 0, readOnly);
            }
        }
        // The check box's caption is its field's name; the sixteenth row lies below the area.
        EXPECT_STREQ(f->slot(4).control->caption(), "Member");
        // Row 0 is in view and row 15 is not: visibility follows the scroll position, even though
        // both controls exist.
        EXPECT_TRUE(f->slot(0).control->isVisible());
        EXPECT_FALSE(f->slot(15).control->isVisible());
        EXPECT_TRUE(f->notesBox().isVisible());
        // The database mode 0 hides the origin box.
        EXPECT_FALSE(f->originBox().isVisible());
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
}

TEST_F(RecordFormTest, LabelsShowTheNameAStarForMustHaveAndNothingForHiddenFields)
{
    // The last number of a row hides the field and the one before it marks it as must-have. Name
    // gets the star, Quiet is hidden and City is plain.
    std::vector<FieldSpec> specs = {
        { "Name", FieldType::Text, FieldType::General, 20, nullptr, 0, nullptr, nullptr, 1 },
        { "Quiet", FieldType::Text, FieldType::General, 20, nullptr, 0, nullptr, nullptr, 0, 1 },
        { "Part", FieldType::Text, FieldType::Separator, 1 },
        { "City", FieldType::Text, FieldType::General, 20 },
    };
    // Replaces the table and the record buffer that SetUp made. It has to come before run(), which
    // hands both to the form.
    buildTable(specs);
    bool checked = false;
    run(0, { [&] {
        // Leaves one fresh frame in the painter's record, so a missing text cannot be excused by
        // an older drawing.
        paint.clear();
        frame();
        checked = true;
        EXPECT_TRUE(drewText("*Name"));
        EXPECT_TRUE(drewText("City"));
        EXPECT_FALSE(drewText("Quiet"));
        // The separator's caption box carries its name.
        EXPECT_TRUE(drewText("Part"));
        // The control of a hidden field is created all the same, because it carries the field's
        // start value.
        ASSERT_NE(control("Quiet"), nullptr);
        EXPECT_FALSE(control("Quiet")->isVisible());
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
}

// A hidden field shows neither label nor box, Tab passes it both ways, it never keeps OK from
// being used (nobody could fill it in), and its control still carries its start value into the
// record: a hidden auto number is taken, a hidden default stored.
TEST_F(RecordFormTest, AHiddenFieldShowsNothingTakesNoFocusAndStillStoresItsStartValue)
{
    // Quiet comes first, is hidden and must have data: the hardest case for both the opening focus
    // and OK. Code adds a default and a list icon, and Number a counter.
    const std::vector<FieldSpec> specs = {
        { "Quiet", FieldType::Text, FieldType::General, 20, nullptr, 0, nullptr, nullptr, 1, 1 },
        { "Name", FieldType::Text, FieldType::General, 20 },
        { "Code", FieldType::Text, FieldType::General, 20, "X1", 0, nullptr, "Codes", 0, 1 },
        { "Number", FieldType::Numeric, FieldType::AutoIncrementing, 8, nullptr, AutoValue::AutoNumber, nullptr,
            nullptr, 0, 1 },
        { "City", FieldType::Text, FieldType::General, 20 },
    };
    buildTable(specs);
    double next = 0;
    ASSERT_EQ(data.peekAutoNumber("Number", &next), 1);
    std::vector<std::string> focused;
    // Adds the name of the field whose control has the focus, and nothing when the focus is
    // elsewhere. The test for null matters because control() also gives null for a name it does
    // not find.
    auto noteFocus = [&] {
        const Window* w = WindowManager::focus();
        for (const char* name : { "Quiet", "Name", "Code", "Number", "City" })
            if (w && w == control(name))
                focused.push_back(name);
    };
    bool okUsable = false;
    const int result = run(0, {
        [&] {
            for (const char* name : { "Quiet", "Code", "Number" }) {
                ASSERT_NE(control(name), nullptr) << name;
                EXPECT_FALSE(control(name)->isVisible()) << name;
            }
            RecordForm* f = form();
            // Hiding has to reach the icon as well as the box, or a list could be opened for a
            // field that is not shown. Code alone has a list here.
            for (int i = 0; i < f->slotCount(); ++i)
                if (f->slot(i).listIcon)
                    EXPECT_FALSE(f->slot(i).listIcon->isVisible()) << "the hidden field's list icon";
            EXPECT_TRUE(control("Name")->isVisible());
            // Read before anything is typed, with Quiet still empty.
            okUsable = form()->okButton().isEnabled();
            // The first row is hidden: its box does not take the typing.
            noteFocus();
            control("Name")->setFocus();
        },
        noteFocus,
        [] { key(vkey::Tab); },
        noteFocus,
        [] { key(vkey::Tab, true); },
        noteFocus,
        [] { typeInto("Name", "Ann"); },
        [] { click(msg::IdOk); },
    });
    EXPECT_TRUE(okUsable) << "an empty hidden must-have field held OK back";
    // Four looks but three names: on opening, none of the five controls had the focus. After that
    // Tab goes from Name to City over Code and Number, and Shift+Tab goes back the same way.
    EXPECT_EQ(focused, (std::vector<std::string> { "Name", "City", "Name" }));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text("Name"), "Ann");
    EXPECT_EQ(text("Code"), "X1");
    // Must-have or not, the hidden field is stored empty when it has no start value.
    EXPECT_EQ(text("Quiet"), "");
    // The counter's value seen before the form opened, so the number was taken although no one
    // could see it.
    EXPECT_DOUBLE_EQ(number("Number"), next);
}

TEST_F(RecordFormTest, ANewRecordStartsWithTheFieldDefaults)
{
    // Taken before the form opens, for comparison with what Born shows.
    Date today;
    Date::today(today);
    std::string todayText;
    bool checked = false;
    run(0, { [&] {
        RecordForm* f = form();
        ASSERT_NE(f, nullptr);
        checked = true;
        EXPECT_EQ(textOf("Name"), "");
        // The default text "1" ticks the box.
        EXPECT_TRUE(static_cast<Button*>(control("Member"))->getCheck());
        EXPECT_EQ(textOf("Count"), "5");
        // The next auto number, not yet taken.
        double next = 0;
        // Asked while the form is open: were the number already taken, the counter would be past
        // the one shown.
        data.peekAutoNumber("Number", &next);
        EXPECT_EQ(textOf("Number"), std::to_string(int(next)));
        // Today in a date with an automatic kind; a time without one stays empty.
        Date shown;
        static_cast<DateEditBox*>(control("Born"))->value(shown);
        // A result of 0 means the same day.
        EXPECT_EQ(Date::compare(shown, today), 0);
        EXPECT_EQ(textOf("At"), "");
        // The focus starts in the first row.
        EXPECT_EQ(WindowManager::focus(), control("Name"));
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
}

// Fills almost every kind with a value, presses OK without an edit and compares the whole buffer,
// so a conversion that loses or reformats anything on its way through a box shows up.
TEST_F(RecordFormTest, AnEditedRecordStartsWithItsValuesAndOkWithoutEditsChangesNoByte)
{
    put("Name", "Ada Lovelace");
    put("Email", "ada@example.org");
    // A check box is stored as text: the character 0 and its terminator fill the field's two
    // bytes.
    data.setBytes(record, "Member", "0", 2);
    data.setNumber(record, "Count", 12);
    data.setNumber(record, "Price", 2.5);
    data.setNumber(record, "Rate", 0.25);
    data.setNumber(record, "Number", 7);
    data.setNumber(record, "Money", 19.99);
    data.setDate(record, "Born", 12, 10, 1815);
    data.setTime(record, "At", Time { 14, 30 });
    const std::string notes = "First line\nSecond line";
    // The terminator counts towards the stored size, as it does when the form stores notes itself.
    data.setBlobData(record, "Notes", nullptr, nullptr, "", notes.c_str(), int32_t(notes.size() + 1));
    // A copy of the raw record, taken after the last value is put in and before the form sees it.
    std::vector<uint8_t> before(record, record + data.recordSize());
    double nextBefore = 0;
    ASSERT_EQ(data.peekAutoNumber("Number", &nextBefore), 1);
    bool checked = false;
    const int result = run(1, { [&] {
        checked = true;
        EXPECT_EQ(textOf("Name"), "Ada Lovelace");
        EXPECT_EQ(textOf("Email"), "ada@example.org");
        // The default would tick this box, so an unticked one shows that an edited record takes
        // its own value.
        EXPECT_FALSE(static_cast<Button*>(control("Member"))->getCheck());
        EXPECT_EQ(textOf("Count"), "12");
        EXPECT_EQ(textOf("Number"), "7");
        // Calculated fields come from the formula, not from the buffer.
        EXPECT_EQ(textOf("Total"), "30.00");
        Date d;
        static_cast<DateEditBox*>(control("Born"))->value(d);
        EXPECT_EQ(d.year, 1815);
        EXPECT_EQ(form()->notesBox().text(), notes);
    },
                                   [] { click(msg::IdOk); } });
    ASSERT_TRUE(checked);
    EXPECT_EQ(result, 1);
    // True when steps were left in the script, which means that the click on OK ended the form and
    // not the quitting at the script's end.
    EXPECT_TRUE(endedByAction);
    // Only the Calculated field is written (its shown value); everything else is as it was.
    EXPECT_DOUBLE_EQ(number("Total"), 30.0);
    // Total is put into the copy as well, 12 * 2.5 = 30, so the comparison of all bytes needs no
    // exception.
    data.setNumber(before.data(), "Total", 30.0);
    EXPECT_EQ(std::vector<uint8_t>(record, record + data.recordSize()), before);
    // An edit takes no automatic number: the next new record gets the one it would have had.
    double next = 0;
    data.peekAutoNumber("Number", &next);
    EXPECT_DOUBLE_EQ(next, nextBefore);
}

// Types into the boxes the way a user would and reads the buffer back, covering text, check box,
// whole number, decimal, percent, money and date in one record.
TEST_F(RecordFormTest, OkStoresEachKindIntoTheCallersBuffer)
{
    // The counter before the run: the new record must get this very number.
    const double autoBefore = [&] {
        double x = 0;
        data.peekAutoNumber("Number", &x);
        return x;
    }();
    const int result = run(0, {
                                  [] { typeInto("Name", "Grace"); },
                                  [] { typeInto("Phone", "+1 555"); },
                                  [] { click(*control("Member")); },
                                  [] { typeInto("Count", "7"); },
                                  [] { typeInto("Price", "1.5"); },
                                  [] { typeInto("Rate", "20"); },
                                  [] { typeInto("Money", "3.25"); },
                                  [] { typeInto("Born", "3/4/2001"); },
                                  [] { click(msg::IdOk); },
                              });
    ASSERT_EQ(result, 1);
    // run() had put 9 here, so the 0 is the form's own answer for a new record.
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(text("Name"), "Grace");
    EXPECT_EQ(text("Phone"), "+1 555");
    // The check box was ticked by its default and clicked off.
    EXPECT_EQ(text("Member"), "0");
    // Count opened with its default 5. The result is 7 and not 57 or 75, so typing into a box that
    // has just got the focus replaces its text.
    EXPECT_DOUBLE_EQ(number("Count"), 7);
    EXPECT_DOUBLE_EQ(number("Price"), 1.5);
    // The percent is stored as it was typed, 20 and not 0.2.
    EXPECT_DOUBLE_EQ(number("Rate"), 20);
    EXPECT_DOUBLE_EQ(number("Money"), 3.25);
    // 7 * 1.5, worked out from the typed values rather than the defaults.
    EXPECT_DOUBLE_EQ(number("Total"), 10.5);
    EXPECT_DOUBLE_EQ(number("Number"), autoBefore);
    Date born;
    data.getDate(record, "Born", &born);
    // Comparing the year alone keeps the check independent of which of 3 and 4 is read as the
    // month.
    EXPECT_EQ(born.year, 2001);
    // A new record steps the auto numbers.
    double autoAfter = 0;
    data.peekAutoNumber("Number", &autoAfter);
    EXPECT_DOUBLE_EQ(autoAfter, autoBefore + 1);
}

// Runs the same edits twice, ending once with each way out. Neither may leave a trace in the
// record or in the counter.
TEST_F(RecordFormTest, CancelAndEscStoreNothing)
{
    for (const bool esc : { false, true }) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        std::vector<uint8_t> before(record, record + data.recordSize());
        double nextBefore = 0;
        data.peekAutoNumber("Number", &nextBefore);
        // The Tab makes the form recalculate before it is left, so the buffer must also be
        // untouched by a finished calculation, not just by unfinished typing.
        const int result = run(0, {
                                      [] { typeInto("Name", "Grace"); },
                                      [] { typeInto("Count", "7"); },
                                      [] { key(vkey::Tab); },
                                      [esc] {
                                          if (esc)
                                              key(vkey::Escape);
                                          else
                                              click(msg::IdCancel);
                                      },
                                  });
        EXPECT_EQ(result, 0);
        // Tells a form closed by the button or key from one that stayed open until the script ran
        // out.
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(std::vector<uint8_t>(record, record + data.recordSize()), before);
        double next = 0;
        data.peekAutoNumber("Number", &next);
        // The number shown for a new record was only a preview. Had leaving used it up, the series
        // would have a gap.
        EXPECT_DOUBLE_EQ(next, nextBefore);
    }
}

TEST_F(RecordFormTest, ATextLongerThanItsFieldIsCutToTheFieldSize)
{
    // Neither field must have data, so OK is usable whatever the boxes contain.
    const std::vector<FieldSpec> specs = {
        { "Short", FieldType::Text, FieldType::General, 6 },
        { "Long", FieldType::Text, FieldType::General, 255 },
    };
    buildTable(specs);
    // Two-byte characters: five bytes leave room for two of them, never half of the third.
    const int result = run(0, {
                                  [] { typeInto("Short", "\xC3\xA9\xC3\xA9\xC3\xA9"); },
                                  [] { static_cast<EditBox*>(control("Long"))->setText(std::string(300, 'x').c_str()); },
                                  [] { click(msg::IdOk); },
                              });
    ASSERT_EQ(result, 1);
    // Four of the five usable bytes are filled. The third character needs two, and cutting inside
    // it would leave invalid UTF-8.
    EXPECT_EQ(text("Short"), "\xC3\xA9\xC3\xA9");
    // A field of 255 bytes is stored too: 254 characters and the terminator.
    EXPECT_EQ(text("Long"), std::string(254, 'x'));
}

TEST_F(RecordFormTest, ADamagedNumberIsRefusedWithItsMessageAndTheFormStaysOpen)
{
    put("Name", "Ada");
    // A value that is not a number can lie in the record but cannot come from typing, so it stands
    // for damaged data.
    data.setNumber(record, "Count", std::nan(""));
    bool stillOpen = false;
    // Starts as something the box cannot show here, to tell an empty box from one that was not
    // read.
    std::string shown = "?";
    // The first OK is refused. The same form then takes a typed 3 and the second OK ends it, so a
    // refusal must leave the form fully usable.
    const int result = run(1, {
                                  [&] { shown = textOf("Count"); },
                                  [] { click(msg::IdOk); },
                                  [&] { stillOpen = form() != nullptr; },
                                  [] { typeInto("Count", "3"); },
                                  [] { click(msg::IdOk); },
                              });
    EXPECT_EQ(shown, "");
    EXPECT_TRUE(stillOpen);
    // Exactly one message for two presses of OK: the second found nothing to object to.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "T713 Count");
    // A typed number mends it.
    EXPECT_EQ(result, 1);
    EXPECT_DOUBLE_EQ(number("Count"), 3);
}

// Nobody can retype a damaged number in a hidden field: OK keeps it in the record as it was
// instead of holding the form open over a field that cannot be mended.
TEST_F(RecordFormTest, ADamagedNumberInAHiddenFieldStaysAsItWas)
{
    // Count is hidden by its last value. It is not a must-have field, so the damaged number is all
    // that could hold OK back.
    buildTable({ { "Name", FieldType::Text, FieldType::General, 20 },
        { "Count", FieldType::Numeric, FieldType::Integer, 8, nullptr, 0, nullptr, nullptr, 0, 1 } });
    put("Name", "Ada");
    data.setNumber(record, "Count", std::nan(""));
    const int result = run(1, { [] { click(msg::IdOk); } });
    EXPECT_EQ(result, 1);
    // No T713 as in the test above: the user could do nothing about it.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(text("Name"), "Ada");
    // Needs isnan because a value that is not a number compares unequal even to itself.
    EXPECT_TRUE(std::isnan(number("Count")));
}

TEST_F(RecordFormTest, AMustHaveFieldLeftEmptyDisablesOkAndPrint)
{
    // Both start as the wrong answer, so each has to be set by its action for the test to pass.
    bool before = true;
    bool after = false;
    // The first click goes to a disabled OK and must do nothing. If it closed the form, the next
    // action would find no Name box to type into.
    const int result = run(0, {
                                  [&] { before = form()->okButton().isEnabled() || form()->printButton().isEnabled(); },
                                  [] { click(msg::IdOk); },
                                  [] { typeInto("Name", "G"); },
                                  [&] { after = form()->okButton().isEnabled() && form()->printButton().isEnabled(); },
                                  [] { click(msg::IdOk); },
                              });
    // The two reads differ on purpose: "or" before, so that one enabled button is enough to fail,
    // and "and" after, so that both have to be enabled.
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(text("Name"), "G");
}

// Moving from Price to Count already recalculates once. The count is therefore noted while Count
// still has the focus, and the Tab is measured against it.
TEST_F(RecordFormTest, LeavingANumberBoxRecalculatesTheCalculatedFields)
{
    int recalculations = 0;
    std::string total;
    const int result = run(0, {
                                  [] { typeInto("Price", "2"); },
                                  [] { typeInto("Count", "7"); },
                                  [&] { recalculations = form()->recalculations(); },
                                  [] { key(vkey::Tab); },
                                  [&] {
                                      total = textOf("Total");
                                      // Turns the noted count into the difference made by the Tab
                                      // alone.
                                      recalculations = form()->recalculations() - recalculations;
                                  },
                                  [] { click(msg::IdCancel); },
                              });
    EXPECT_EQ(result, 0);
    // 7 * 2, with both factors typed in this run.
    EXPECT_EQ(total, "14.00");
    // Exactly one: leaving a box must not set off a second calculation, for instance through the
    // change it makes to Total.
    EXPECT_EQ(recalculations, 1);
}

TEST_F(RecordFormTest, TabAndTheWheelBringRowsBelowTheFifteenthIntoView)
{
    std::vector<FieldSpec> specs;
    // FieldSpec holds bare pointers, so the strings need an owner that outlives the specs. Being
    // static, the list is emptied first in case the test runs again in the same process.
    static std::vector<std::string> names;
    names.clear();
    // All names are made before the first pointer is taken. Filling both lists in one loop would
    // let a growing vector move its strings and leave earlier pointers dangling.
    for (int i = 0; i < 20; ++i)
        names.push_back("F" + std::to_string(i));
    for (int i = 0; i < 20; ++i) {
        // A summary field takes a row but has no control, so Tab has to pass over it.
        if (i == 10)
            specs.push_back({ "Gap", FieldType::Numeric, FieldType::Summary, 8 });
        else
            specs.push_back({ names[size_t(i)].c_str(), FieldType::Text, FieldType::General, 20 });
    }
    buildTable(specs);
    std::vector<std::string> focusOrder;
    int firstAfterTabs = -1;
    int firstAfterWheel = -1;
    std::vector<std::function<void()>> actions;
    // Writes down the row that has the focus. With no focus at all, the missing control of "Gap"
    // would match the null window and its name would spoil the expected order.
    auto noteFocus = [&] {
        Window* w = WindowManager::focus();
        RecordForm* f = form();
        for (int i = 0; f && i < f->slotCount(); ++i)
            if (f->slot(i).control.get() == w)
                focusOrder.push_back(f->slot(i).field.name);
    };
    actions.push_back(noteFocus);
    // 20 rows less the gap give 19 boxes, so 18 steps lead from F0 to F19.
    for (int i = 0; i < 18; ++i) {
        actions.push_back([] { key(vkey::Tab); });
        actions.push_back(noteFocus);
    }
    actions.push_back([&] {
        // Read while the last row has the focus, before the step back and the wheel.
        firstAfterTabs = form()->firstVisibleRow();
        // The focused last row is visible.
        EXPECT_TRUE(control("F19")->isVisible());
        EXPECT_FALSE(control("F0")->isVisible());
    });
    actions.push_back([] { key(vkey::Tab, true); });
    actions.push_back(noteFocus);
    actions.push_back([] {
        // The wheel event carries a position, here a little inside the form's top left corner. It
        // goes through the window manager like a real one.
        const Rect& r = form()->rect();
        WindowManager::onMouseWheel({ 0, int(r.left + 20), int(r.top + 60), 120 });
    });
    actions.push_back([&] { firstAfterWheel = form()->firstVisibleRow(); });
    actions.push_back([] { key(vkey::Escape); });
    run(0, actions);
    // The boxes in display order without the gap, then F18 for the Shift+Tab at the end.
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i)
        if (i != 10)
            expected.push_back(names[size_t(i)]);
    expected.push_back("F18");
    EXPECT_EQ(focusOrder, expected);
    // With 20 rows and 15 in view, rows 5 to 19 are showing: just far enough for the last one.
    EXPECT_EQ(firstAfterTabs, 5);
    // The step back to F18 needed no scrolling, since that row was in view. The turn of 120 then
    // moved the view up by one row, from 5 to 4.
    EXPECT_EQ(firstAfterWheel, 4);
}

} // namespace
