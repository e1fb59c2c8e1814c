// The field properties dialog at the level of its logic: created headless on the toolkit's
// fixture over a small working DATA and LISTITEM, its controls set and its buttons pressed as the
// notifications they send, with recording fakes for its message boxes and the list-item and
// formula dialogs it opens. UI text N reads "T<N>".

#include "tests/design/dialogs/DialogTestSupport.h"

#include "design/fieldprops/FieldPropertiesDialog.h"
#include "design/listitems/ListItemTable.h"
#include "design/setup/SetupSession.h"

#include <deque>
#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Opens the dialog on a FieldDef, sets controls and sends notifications as a user's clicks would,
// then checks the controls, the descriptor and the LISTITEM rows. The services from fakes() stand
// in for message boxes and sub-dialogs: they answer from fixture members such as yes, itemAnswers
// and pickedFormula, and record what they were asked. A test therefore sets its answers before the
// notification that uses them. Edits stay in the dialog until OK, which writes the caller's
// FieldDef and the field's list items; a refused OK or a cancel leaves the descriptor untouched.
class FieldPropertiesDialogTest : public DialogTest {
protected:
    void SetUp() override
    {
        // Must come first: it defines the LISTITEM table that addItem writes to.
        DialogTest::SetUp();
        addField("Name", FieldType::Text, FieldType::General, 40);
        addField("Price", FieldType::Numeric, FieldType::Decimal, 8);
        addField("Count", FieldType::Numeric, FieldType::Integer, 8);
        addItem("Name", "Ann");
        // A row of another field between the two of Name shows whether a change to Name's items
        // leaves other fields' rows alone.
        addItem("Other", "x");
        addItem("Name", "Bob");
    }

    FieldPropertiesServices fakes()
    {
        FieldPropertiesServices s;
        // The lambdas capture the fixture, not copies of its answers, so a test can change an
        // answer while the dialog is open.
        s.message = [this](Window*, int id, const std::string& shown) {
            messages.push_back(id);
            shownTexts.push_back(shown);
        };
        s.askYesNo = [this](Window*, int id) {
            messages.push_back(id);
            return yes;
        };
        s.editListItem = [this](Window*, std::string& text) {
            // Noted before the text is replaced, so tests see what the item dialog would have
            // started with: the old item for an edit, an empty text for an addition.
            itemDialogStart.push_back(text);
            // An empty queue acts as a cancelled item dialog. An empty string in the queue is
            // different: it returns 1, as if OK had been pressed on no text.
            if (itemAnswers.empty())
                return 0;
            text = itemAnswers.front();
            itemAnswers.pop_front();
            return 1;
        };
        s.pickFormulaFields = [this](Window*, FieldDef& copy, bool) {
            pickedFrom = fixed(copy.formula, sizeof copy.formula);
            if (pickedFormula.empty())
                return 0;
            // The copy below brings no terminator. Clearing the whole buffer first supplies it,
            // provided that pickedFormula is shorter than the buffer.
            std::memset(copy.formula, 0, sizeof copy.formula);
            std::memcpy(copy.formula, pickedFormula.data(), pickedFormula.size());
            return 1;
        };
        return s;
    }

    // Opening again destroys the dialog before it, so a reference from an earlier call must not be
    // used after a later one. The dialog gets the fixture's own tables, not copies.
    FieldPropertiesDialog& openOn(FieldDef& def, bool existing)
    {
        open(std::make_unique<FieldPropertiesDialog>(def, existing, &data, &listItems, fakes()), 450, 435);
        return *d();
    }
    FieldPropertiesDialog* d() { return static_cast<FieldPropertiesDialog*>(dialog.get()); }
    // Goes through the kind's shown name and sends the change notification, without which the
    // dialog would not react. A kind that is not in the list fails the test in choose.
    void chooseKind(int32_t type, int32_t subtype) { choose(d()->kindCombo(), Table::typeName(type, subtype)); }
    // OK pressed: true when the dialog ended with 1.
    bool ok()
    {
        notify(msg::IdOk);
        // Both parts are needed: a refused OK leaves the dialog open, and a cancelled dialog has
        // ended too, but with 0.
        return d()->ended() && d()->result() == 1;
    }
    std::vector<std::string> listRows()
    {
        std::vector<std::string> rows;
        for (int32_t i = 0; i < d()->itemList().getCount(); ++i)
            rows.push_back(d()->itemList().itemText(i));
        return rows;
    }
    // Returns a copy, so what a dialog writes into it does not reach the field in data. The name
    // must exist, as the result is dereferenced unchecked.
    FieldDef existing(const char* name) { return *data.field(name); }

    std::vector<int> messages;
    std::vector<std::string> shownTexts;
    bool yes { true };
    std::deque<std::string> itemAnswers;
    std::vector<std::string> itemDialogStart;
    std::string pickedFormula;
    std::string pickedFrom;
};

TEST_F(FieldPropertiesDialogTest, ANewFieldOpensAsTextOf40AndCancelChangesNothing)
{
    FieldDef def {};
    FieldPropertiesDialog& f = openOn(def, false);
    EXPECT_EQ(f.kindCombo().editText(), Table::typeName(FieldType::Text, FieldType::General));
    EXPECT_EQ(f.lengthBox().text(), "40");
    EXPECT_EQ(f.startBox().text(), "0");
    EXPECT_EQ(f.stepBox().text(), "1");
    EXPECT_EQ(f.operatorCombo().editText(), "+");
    EXPECT_FALSE(f.mustHaveBox().getCheck());
    EXPECT_EQ(f.itemList().getCount(), 0);
    EXPECT_EQ(WindowManager::focus(), &f.nameBox());
    EXPECT_EQ(f.nameBox().maxLength(), 49);
    EXPECT_EQ(f.lengthBox().maxLength(), 3);
    EXPECT_EQ(f.formulaBox().maxLength(), 523);
    // Every offered kind, in order, and nothing else for a new field.
    EXPECT_EQ(f.kindCombo().getCount(), 16);
    EXPECT_TRUE(f.defaultBox().isVisible());
    EXPECT_FALSE(f.formulaBox().isVisible());
    EXPECT_FALSE(f.startBox().isVisible());
    expectControlsInside();

    // Items added in the dialog and then cancelled never reach LISTITEM.
    f.nameBox().setText("Colour");
    itemAnswers = { "red" };
    notify(fieldPropsId::AddItem);
    // The new item shows in the dialog's list at once, although LISTITEM has no row for it, as the
    // check after the cancel confirms.
    EXPECT_EQ(listRows(), (std::vector<std::string> { "red" }));
    notify(msg::IdCancel);
    EXPECT_TRUE(f.ended());
    EXPECT_EQ(f.result(), 0);
    const FieldDef zero {};
    // Compares the whole descriptor, so a write to any member would show, not just to the name
    // typed above.
    EXPECT_EQ(std::memcmp(&def, &zero, sizeof def), 0);
    EXPECT_EQ(itemRows(), (std::vector<std::string> { "Name=Ann", "Other=x", "Name=Bob" }));
}

// The length each kind proposes, and the controls of the row they share, after each choice.
TEST_F(FieldPropertiesDialogTest, ChoosingAKindProposesItsLengthAndItsControls)
{
    FieldDef def {};
    FieldPropertiesDialog& f = openOn(def, false);
    using namespace FieldType;
    // The steps run on one dialog, each starting from what the last one left. A new field already
    // stands on general text with 40, so Email goes first; the 40 in the second step then shows
    // that the length is proposed anew after 80.
    const struct {
        int32_t type;
        int32_t subtype;
        const char* length;
        Window* shown;
        bool defaultLabel;
        bool lengthOn;
        bool listOn;
        bool mustOn;
    } steps[] = {
        { Text, Email, "80", &f.defaultBox(), true, true, true, true },
        { Text, General, "40", &f.defaultBox(), true, true, true, true },
        { Text, Web, "254", &f.defaultBox(), true, true, true, true },
        { Text, Phone, "25", &f.defaultBox(), true, true, true, true },
        { FieldType::Date, 0, "12", &f.dateDefault(), true, false, false, true },
        { FieldType::Time, 0, "8", &f.timeDefault(), true, false, false, true },
        { Text, CheckBox, "3", &f.checkBoxDefault(), true, false, false, false },
        { Numeric, Calculated, "8", &f.formulaBox(), false, false, false, false },
        { Numeric, AutoIncrementing, "8", &f.startBox(), false, false, false, false },
        { Numeric, Integer, "8", &f.defaultBox(), true, false, true, true },
        { Memo, ExternalDocument, "293", &f.defaultBox(), true, false, false, true },
        { Text, Separator, "3", &f.defaultBox(), true, false, false, false },
    };
    // These six share one place in the dialog, and after each choice exactly one may be visible.
    // Two of them bring a companion: the formula box its pick button, the start box the operator
    // combo.
    Window* row[] = { &f.defaultBox(), &f.checkBoxDefault(), &f.dateDefault(), &f.timeDefault(), &f.formulaBox(),
        &f.startBox() };
    for (const auto& s : steps) {
        SCOPED_TRACE(Table::typeName(s.type, s.subtype));
        chooseKind(s.type, s.subtype);
        EXPECT_EQ(f.lengthBox().text(), s.length);
        for (Window* w : row)
            EXPECT_EQ(w->isVisible() != 0, w == s.shown);
        EXPECT_EQ(f.control(fieldPropsId::DefaultLabel)->isVisible() != 0, s.defaultLabel);
        EXPECT_EQ(f.pickFieldsButton().isVisible() != 0, s.shown == &f.formulaBox());
        EXPECT_EQ(f.operatorCombo().isVisible() != 0, s.shown == &f.startBox());
        EXPECT_EQ(f.lengthBox().isEnabled() != 0, s.lengthOn);
        EXPECT_EQ(f.itemList().isEnabled() != 0, s.listOn);
        EXPECT_EQ(f.addItemButton().isEnabled() != 0, s.listOn);
        EXPECT_EQ(f.mustHaveBox().isEnabled() != 0, s.mustOn);
    }
    // The length proposed only when the kind changes: a typed length stays while it does not.
    f.lengthBox().setText("99");
    // The last step already chose Separator, so this is no change of kind and 99 stays, where a
    // real change would have proposed 3.
    chooseKind(Text, Separator);
    EXPECT_EQ(f.lengthBox().text(), "99");
}

// What OK writes into the descriptor, per kind.
TEST_F(FieldPropertiesDialogTest, OkWritesTheKindsValues)
{
    using namespace FieldType;
    // The expected text is what gets stored, not what was typed: 3.5 becomes 3.50, 12abc keeps its
    // leading number 12, and a separator drops its x. A check box stores 1 for the first entry of
    // its combo and 0 for the second.
    const struct {
        const char* name;
        int32_t type;
        int32_t subtype;
        std::function<void(FieldPropertiesDialog&)> fill;
        const char* defaultText;
        // Tells where a new record's value comes from: the default text, today's date, the current
        // time, the counter or nothing. A currency field left blank still counts as DefaultText,
        // with an empty text.
        uint8_t autoKind;
        int32_t length;
    } cases[] = {
        { "text", Text, General, [](FieldPropertiesDialog& f) { f.defaultBox().setText("Berlin"); }, "Berlin", AutoValue::DefaultText, 40 },
        { "decimal", Numeric, Decimal, [](FieldPropertiesDialog& f) { f.defaultBox().setText("3.5"); }, "3.50", AutoValue::DefaultText, 8 },
        { "currency, no default", Numeric, Currency, [](FieldPropertiesDialog&) {}, "", AutoValue::DefaultText, 8 },
        { "integer", Numeric, Integer, [](FieldPropertiesDialog& f) { f.defaultBox().setText("12abc"); }, "12", AutoValue::DefaultText, 8 },
        { "check box, yes", Text, CheckBox, [](FieldPropertiesDialog&) {}, "1", AutoValue::DefaultText, 3 },
        { "check box, no", Text, CheckBox, [](FieldPropertiesDialog& f) { f.checkBoxDefault().setCurSel(1); }, "0", AutoValue::DefaultText, 3 },
        { "separator", Text, Separator, [](FieldPropertiesDialog& f) { f.defaultBox().setText("x"); }, "", AutoValue::None, 3 },
        { "date, today", FieldType::Date, 0, [](FieldPropertiesDialog& f) { f.dateDefault().setCurSel(0); }, "", AutoValue::Today, 12 },
        { "date, nothing (a new field's start)", FieldType::Date, 0, [](FieldPropertiesDialog&) {}, "", AutoValue::None, 12 },
        { "time, now", FieldType::Time, 0, [](FieldPropertiesDialog& f) { f.timeDefault().setCurSel(0); }, "", AutoValue::Now, 8 },
        { "time, nothing", FieldType::Time, 0, [](FieldPropertiesDialog&) {}, "", AutoValue::None, 8 },
        { "document, whatever the length says", Memo, EmbeddedDocument, [](FieldPropertiesDialog& f) { f.lengthBox().setText("5"); }, "", AutoValue::None, 293 },
        { "auto number", Numeric, AutoIncrementing,
            [](FieldPropertiesDialog& f) {
                f.startBox().setText("100");
                f.stepBox().setText("5");
                // Entry 2 of the combo is '*', as the check on autoOperator at the end of the loop
                // expects.
                f.operatorCombo().setCurSel(2);
            },
            "", AutoValue::AutoNumber, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        FieldDef def {};
        FieldPropertiesDialog& f = openOn(def, false);
        f.nameBox().setText("New one");
        f.flyBox().setText("Help me");
        // The kind has to be chosen before fill runs, because a change of kind proposes a new
        // length and would overwrite one typed earlier. The document case relies on this: it types
        // 5 after the choice and still gets 293.
        chooseKind(c.type, c.subtype);
        c.fill(f);
        // A failure prints the first message the dialog gave, which names the reason for the
        // refusal; the test for empty keeps the index valid.
        ASSERT_TRUE(ok()) << (messages.empty() ? 0 : messages[0]);
        EXPECT_EQ(nameOf(def), "New one");
        EXPECT_EQ(value(def.type), c.type);
        EXPECT_EQ(value(def.subtype), c.subtype);
        EXPECT_EQ(fixed(def.defaultText, sizeof def.defaultText), c.defaultText);
        EXPECT_EQ(def.autoKind, c.autoKind);
        EXPECT_EQ(value(def.dataSize), c.length);
        EXPECT_EQ(fixed(def.flyText, sizeof def.flyText), "Help me");
        if (c.autoKind == AutoValue::AutoNumber) {
            EXPECT_EQ(value(def.autoStart), 100);
            EXPECT_EQ(value(def.autoStep), 5);
            EXPECT_EQ(def.autoOperator, '*');
        }
    }
}

TEST_F(FieldPropertiesDialogTest, RefusedOkSaysWhyAndLeavesTheDescriptor)
{
    // Each case spoils one thing and leaves the rest as a new field opens, with length 40 and kind
    // text, so the single message expected can only come from that one fault. Price is refused
    // because SetUp has put a field of that name into data.
    const struct {
        const char* name;
        std::function<void(FieldPropertiesDialog&)> fill;
        int message;
        const char* shown;
    } cases[] = {
        { "no name", [](FieldPropertiesDialog&) {}, 223, "T223" },
        { "another field's name", [](FieldPropertiesDialog& f) { f.nameBox().setText("Price"); }, 222, "T222" },
        { "a name with a plus", [](FieldPropertiesDialog& f) { f.nameBox().setText("a+b"); }, 189, "T189" },
        { "a name starting with a digit", [](FieldPropertiesDialog& f) { f.nameBox().setText("1st"); }, 189, "T189" },
        { "too short", [](FieldPropertiesDialog& f) { f.nameBox().setText("Code"); f.lengthBox().setText("2"); }, 172, "T172" },
        { "too long", [](FieldPropertiesDialog& f) { f.nameBox().setText("Code"); f.lengthBox().setText("300"); }, 171, "T171" },
        { "a formula that cannot be calculated",
            [this](FieldPropertiesDialog& f) {
                // The formula case needs a valid name first, so that OK gets as far as the
                // formula. No field is called Nothing, which is why it cannot be calculated.
                f.nameBox().setText("Total");
                chooseKind(FieldType::Numeric, FieldType::Calculated);
                f.formulaBox().setText("Nothing * 2");
            },
            221, "T221" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        shownTexts.clear();
        FieldDef def {};
        FieldPropertiesDialog& f = openOn(def, false);
        c.fill(f);
        EXPECT_FALSE(ok());
        EXPECT_FALSE(f.ended()) << "the dialog stays";
        // Comparing the whole list also shows that OK stops at the first fault and does not go on
        // to report a second.
        EXPECT_EQ(messages, (std::vector<int> { c.message }));
        const FieldDef zero {};
        // Values that were valid, such as the name Code beside a wrong length, must not have been
        // written either.
        EXPECT_EQ(std::memcmp(&def, &zero, sizeof def), 0);
    }
}

// One dialog goes through four attempts, name and length in turn: Price with 2 gives 222, Code
// with 2 gives 172, Price with 10 gives 222 again, and Code with 10 is accepted. The third matters
// most: having passed the name check once must not spare a later name from it.
TEST_F(FieldPropertiesDialogTest, ACorrectedLengthStillHasItsNameChecked)
{
    FieldDef def {};
    FieldPropertiesDialog& f = openOn(def, false);
    f.nameBox().setText("Price");
    f.lengthBox().setText("2");
    // The name is checked first.
    EXPECT_FALSE(ok());
    f.nameBox().setText("Code");
    EXPECT_FALSE(ok());
    f.lengthBox().setText("10");
    f.nameBox().setText("Price");
    EXPECT_FALSE(ok());
    EXPECT_EQ(messages, (std::vector<int> { 222, 172, 222 }));
    f.nameBox().setText("Code");
    EXPECT_TRUE(ok());
    EXPECT_EQ(value(def.dataSize), 10);
}

TEST_F(FieldPropertiesDialogTest, TheLengthMessagesNameTheirLimits)
{
    // Texts 171 and 172 get a %d here, so the strings recorded by the message fake show the limit
    // the dialog filled in. The base TearDown removes this source again.
    setUiTextSource([](int id) { return id == 171 ? std::string("at most %d") : id == 172 ? std::string("at least %d") : "T" + std::to_string(id); });
    FieldDef def {};
    FieldPropertiesDialog& f = openOn(def, false);
    f.nameBox().setText("Code");
    // One above the highest length allowed.
    f.lengthBox().setText("255");
    EXPECT_FALSE(ok());
    // An empty length is treated as too short, not replaced by the proposed 40.
    f.lengthBox().setText("");
    EXPECT_FALSE(ok());
    EXPECT_EQ(shownTexts, (std::vector<std::string> { "at most 254", "at least 3" }));
}

TEST_F(FieldPropertiesDialogTest, AnExistingFieldKeepsItsNameAndTakesItsListItemsAlongWhenRenamed)
{
    FieldDef def = existing("Name");
    // Kept for the second dialog: a renamed field must still carry the same id.
    const int64_t id = def.id;
    FieldPropertiesDialog& f = openOn(def, true);
    EXPECT_EQ(f.nameBox().text(), "Name");
    EXPECT_EQ(listRows(), (std::vector<std::string> { "Ann", "Bob" }));
    // Unchanged: no "name taken" for its own name.
    EXPECT_TRUE(ok());
    EXPECT_TRUE(messages.empty());
    // The session reads 1 here, after OK on a kind with a list, and 0 in the test below that
    // changes to a kind without one.
    EXPECT_EQ(setupSession().listItemsStored, 1);
    EXPECT_EQ(readListItems(listItems, "Name"), (std::vector<std::string> { "Ann", "Bob" }));
    // Still three rows: storing the items again replaces Name's rows and does not add to them.
    EXPECT_EQ(itemRows().size(), 3u);

    // Renamed, with one item changed, one deleted and one added: the rows follow the new name.
    FieldDef renamed = existing("Name");
    FieldPropertiesDialog& g = openOn(renamed, true);
    g.nameBox().setText("Full name");
    ASSERT_TRUE(g.itemList().setCurSel(0));
    // The answers are taken in order of use: Anna by the edit, Cleo by the addition. The deletion
    // between them takes none, as it only asks yes or no. The list goes from Ann, Bob to Anna,
    // Bob, then Anna, then Anna, Cleo.
    itemAnswers = { "Anna", "Cleo" };
    notify(fieldPropsId::EditItem);
    ASSERT_TRUE(g.itemList().setCurSel(1));
    notify(fieldPropsId::DeleteItem);
    notify(fieldPropsId::AddItem);
    EXPECT_EQ(itemDialogStart, (std::vector<std::string> { "Ann", "" }));
    EXPECT_EQ(listRows(), (std::vector<std::string> { "Anna", "Cleo" }));
    EXPECT_TRUE(ok());
    EXPECT_EQ(nameOf(renamed), "Full name");
    EXPECT_EQ(value(renamed.id), id) << "the field id is the caller's";
    EXPECT_EQ(readListItems(listItems, "Full name"), (std::vector<std::string> { "Anna", "Cleo" }));
    EXPECT_EQ(readListItems(listItems, "Other"), (std::vector<std::string> { "x" }));
    // Two rows under the new name and one for Other make three, so none is left under the old
    // name.
    EXPECT_EQ(itemRows().size(), 3u);
    // The one message is the question before deleting. The list was not cleared between the
    // dialogs, so it also shows that the rename and both item edits passed silently.
    EXPECT_EQ(messages, (std::vector<int> { 255 }));
}

TEST_F(FieldPropertiesDialogTest, ListItemButtonsWithoutASelectionSaySo)
{
    FieldDef def = existing("Name");
    FieldPropertiesDialog& f = openOn(def, true);
    // Nothing is selected yet, so editing gives 253 and deleting 254, and neither goes further.
    // With a selection, deleting asks 255, and the answer no keeps Ann.
    notify(fieldPropsId::EditItem);
    notify(fieldPropsId::DeleteItem);
    ASSERT_TRUE(f.itemList().setCurSel(0));
    yes = false;
    notify(fieldPropsId::DeleteItem);
    // An item dialog that answers nothing, or an empty text, adds nothing.
    itemAnswers = { "" };
    // The first press takes the empty text from the queue; the second finds the queue empty and
    // gets a cancel.
    notify(fieldPropsId::AddItem);
    notify(fieldPropsId::AddItem);
    EXPECT_EQ(messages, (std::vector<int> { 253, 254, 255 }));
    EXPECT_EQ(listRows(), (std::vector<std::string> { "Ann", "Bob" }));
}

TEST_F(FieldPropertiesDialogTest, AKindWithoutAListDropsTheFieldsItems)
{
    FieldDef def = existing("Name");
    openOn(def, true);
    // Changing the kind is all this test does to the items. It is OK that removes Name's two rows,
    // while the row of Other stays.
    chooseKind(FieldType::Date, 0);
    EXPECT_TRUE(ok());
    EXPECT_EQ(setupSession().listItemsStored, 0);
    EXPECT_EQ(itemRows(), (std::vector<std::string> { "Other=x" }));
}

TEST_F(FieldPropertiesDialogTest, ACalculatedFieldTakesAFormulaThatCanBeCalculated)
{
    FieldDef def {};
    FieldPropertiesDialog& f = openOn(def, false);
    f.nameBox().setText("Total");
    chooseKind(FieldType::Numeric, FieldType::Calculated);
    f.formulaBox().setText("Price");
    // The field-pick dialog gets the formula typed so far and gives back its own.
    pickedFormula = "Price * Count";
    notify(fieldPropsId::PickFields);
    EXPECT_EQ(pickedFrom, "Price");
    EXPECT_EQ(f.formulaBox().text(), "Price * Count");
    EXPECT_TRUE(ok());
    EXPECT_EQ(fixed(def.formula, sizeof def.formula), "Price * Count");
    // A calculated field gets its value from the formula, so it has no automatic value.
    EXPECT_EQ(def.autoKind, AutoValue::None);
}

// A field of a kind the list does not offer (a summary from a template) keeps its kind and values.
TEST_F(FieldPropertiesDialogTest, AKindNotOfferedIsKept)
{
    addField("Sum", FieldType::Numeric, FieldType::Summary, 8);
    FieldDef def = existing("Sum");
    // Six bytes are the five letters and the terminator.
    std::memcpy(def.defaultText, "Price", 6);
    FieldPropertiesDialog& f = openOn(def, true);
    // The sixteen offered kinds and the field's own, which is added so that the combo can show it.
    EXPECT_EQ(f.kindCombo().getCount(), 17);
    EXPECT_EQ(f.kindCombo().editText(), Table::typeName(FieldType::Numeric, FieldType::Summary));
    EXPECT_FALSE(f.lengthBox().isEnabled());
    f.nameBox().setText("Sum of prices");
    EXPECT_TRUE(ok());
    EXPECT_EQ(nameOf(def), "Sum of prices");
    EXPECT_EQ(value(def.type), FieldType::Numeric);
    EXPECT_EQ(value(def.subtype), FieldType::Summary);
    EXPECT_EQ(value(def.dataSize), 8);
    // This text was set on the descriptor before opening and has to survive an OK that changed
    // only the name.
    EXPECT_EQ(fixed(def.defaultText, sizeof def.defaultText), "Price");

    // Choosing an offered kind turns it into that kind.
    FieldDef again = existing("Sum");
    openOn(again, true);
    chooseKind(FieldType::Numeric, FieldType::Integer);
    EXPECT_TRUE(ok());
    EXPECT_EQ(value(again.subtype), FieldType::Integer);
}

TEST_F(FieldPropertiesDialogTest, AnExistingFieldLoadsItsValues)
{
    FieldDef def = existing("Price");
    // The byte counts here and in the next line include the terminator: four characters and one,
    // then nine and one.
    std::memcpy(def.defaultText, "2.50", 5);
    std::memcpy(def.flyText, "per piece", 10);
    def.mustHaveData = 1;
    FieldPropertiesDialog& f = openOn(def, true);
    EXPECT_EQ(f.kindCombo().editText(), Table::typeName(FieldType::Numeric, FieldType::Decimal));
    EXPECT_EQ(f.defaultBox().text(), "2.50");
    EXPECT_EQ(f.flyBox().text(), "per piece");
    EXPECT_TRUE(f.mustHaveBox().getCheck());
    EXPECT_EQ(f.lengthBox().text(), "8");

    FieldDef check {};
    // This field is never added to data: the dialog loads its values from the descriptor it is
    // given, not from the table.
    Table::defineField(&check, "Paid", FieldType::Text, FieldType::CheckBox, 3, "", AutoValue::DefaultText, "0", 0, 1, '-', "");
    check.autoOperator = '-';
    FieldPropertiesDialog& g = openOn(check, true);
    // The stored 0 selects the second entry, the reverse of what OK writes for that entry.
    EXPECT_EQ(g.checkBoxDefault().getCurSel(), 1);
    EXPECT_EQ(g.defaultBox().text(), "") << "a check box's default is its combo's";
    // The operator is loaded for a check box field too, although its combo shows only for auto
    // numbers.
    EXPECT_EQ(g.operatorCombo().editText(), "-");
}

} // namespace
