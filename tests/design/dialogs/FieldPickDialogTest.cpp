// The formula field-pick dialog at the level of its logic, over a small working DATA: the fields
// it offers, what its buttons insert at the caret, its check and what OK writes.

#include "tests/design/dialogs/DialogTestSupport.h"

#include "design/fieldprops/FieldPickDialog.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Opens the dialog on a FieldDef over the fixture's data table, presses its buttons by sending
// notifications, and reads back the formula box, the messages and the descriptor. The dialog's
// message callback only notes the id in messages, so no box opens and the order of messages can be
// compared. Fields have to be added before openOn, since the list of offered fields is checked as
// it stands after opening. The dialog works on the caller's FieldDef itself, which is how a test
// sees what OK wrote.
class FieldPickDialogTest : public DialogTest {
protected:
    FieldPickDialog& openOn(FieldDef& def)
    {
        open(std::make_unique<FieldPickDialog>(def, &data, [this](Window*, int id) { messages.push_back(id); }), 400, 265);
        return *static_cast<FieldPickDialog*>(dialog.get());
    }
    std::vector<std::string> offered(FieldPickDialog& p)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < p.fieldCombo().getCount(); ++i)
            out.push_back(p.fieldCombo().list().itemText(i));
        return out;
    }
    static FieldDef named(const char* name, const char* formula = "")
    {
        // The struct starts zeroed and each copy stops one byte short, so both strings stay
        // terminated even when cut.
        FieldDef d {};
        std::strncpy(d.name, name, sizeof d.name - 1);
        std::strncpy(d.formula, formula, sizeof d.formula - 1);
        return d;
    }
    std::vector<int> messages;
};

TEST_F(FieldPickDialogTest, OffersTheOtherNumericFieldsAFormulaMayUse)
{
    addField("Name", FieldType::Text, FieldType::General, 40);
    addField("Unit Price", FieldType::Numeric, FieldType::Currency, 8);
    addField("Total", FieldType::Numeric, FieldType::Calculated, 8);
    addField("Count", FieldType::Numeric, FieldType::Integer, 8);
    addField("Sum", FieldType::Numeric, FieldType::Summary, 8);
    addField("No", FieldType::Numeric, FieldType::AutoIncrementing, 8);
    addField("Rate", FieldType::Numeric, FieldType::Percent, 8);
    addField("Weight", FieldType::Numeric, FieldType::Decimal, 8);
    addField("When", FieldType::Date, 0, 12);
    FieldDef def = named("Weight", "Count");
    FieldPickDialog& p = openOn(def);
    // Of the nine fields three remain. Text and date are not numeric; calculated, summary and
    // auto-number fields are left out; Weight is a plain decimal but is the field being edited.
    EXPECT_EQ(offered(p), (std::vector<std::string> { "Unit Price", "Count", "Rate" }));
    EXPECT_EQ(p.fieldCombo().getCurSel(), 0);
    EXPECT_TRUE(p.fieldCombo().isEnabled());
    EXPECT_EQ(p.formulaBox().text(), "Count");
    expectControlsInside();

    // A chosen field goes in at the caret with underscores for its blanks, and so do the pieces.
    p.formulaBox().editor().setCaretIndex(p.formulaBox().textLength());
    notify(fieldPickId::Times);
    p.fieldCombo().setCurSel(0);
    // Setting the selection inserts nothing by itself; this notification does. Item 0 was already
    // selected on opening, so picking the same item again has to insert as well.
    notify(fieldPickId::Fields, msg::Changed);
    notify(fieldPickId::Plus);
    notify(fieldPickId::Open);
    notify(fieldPickId::Close);
    // The pieces bring their own blanks, which add up: " + " followed by " ( " leaves two between
    // plus and bracket.
    EXPECT_EQ(p.formulaBox().text(), "Count * Unit_Price +  (  ) ");
    Window* focused = WindowManager::focus();
    // Focus may rest on the box or on the editor inside it; typing goes on in the formula either
    // way.
    EXPECT_TRUE(focused == &p.formulaBox() || focused == &p.formulaBox().editor()) << "the formula box has the focus";
}

TEST_F(FieldPickDialogTest, WithoutOtherNumericFieldsTheListIsOffButThePiecesStillGoIn)
{
    addField("Name", FieldType::Text, FieldType::General, 40);
    addField("Total", FieldType::Numeric, FieldType::Decimal, 8);
    FieldDef def = named("Total");
    FieldPickDialog& p = openOn(def);
    // Total is the one numeric field, and a field is not offered to its own formula.
    EXPECT_EQ(p.fieldCombo().getCount(), 0);
    EXPECT_FALSE(p.fieldCombo().isEnabled());
    notify(fieldPickId::Minus);
    notify(fieldPickId::Divide);
    EXPECT_EQ(p.formulaBox().text(), " -  / ");
}

TEST_F(FieldPickDialogTest, AnInsertionThatWouldNotFitIsRefused)
{
    addField("Count", FieldType::Numeric, FieldType::Integer, 8);
    FieldDef def = named("Total");
    FieldPickDialog& p = openOn(def);
    // The text is exactly at the limit, so an insertion of any length is too much. It is refused
    // whole, not cut to fit.
    const std::string full(FieldPickDialog::FormulaMax, '1');
    p.formulaBox().setText(full.c_str());
    EXPECT_FALSE(p.insert(" + "));
    notify(fieldPickId::Plus);
    EXPECT_EQ(p.formulaBox().text(), full);
}

TEST_F(FieldPickDialogTest, OkWritesOnlyAFormulaThatCanBeCalculated)
{
    addField("Count", FieldType::Numeric, FieldType::Integer, 8);
    addField("Price", FieldType::Numeric, FieldType::Currency, 8);
    FieldDef def = named("Total", "old");
    FieldPickDialog& p = openOn(def);
    // One dialog serves all cases, so the accepted formula must come last: it ends the dialog and
    // replaces "old", which the refused cases still expect.
    const struct {
        const char* formula;
        int message; // 0: OK ends the dialog
    } cases[] = { { "", 625 }, { "Count * Missing", 221 }, { "Count *", 221 }, { "Count * Price + 2", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        // Emptied for each case, so the comparison below shows that OK gave exactly one message.
        messages.clear();
        p.formulaBox().setText(c.formula);
        notify(msg::IdOk);
        if (c.message) {
            EXPECT_EQ(messages, (std::vector<int> { c.message }));
            EXPECT_FALSE(p.ended());
            EXPECT_EQ(fixed(def.formula, sizeof def.formula), "old");
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_TRUE(p.ended());
            EXPECT_EQ(p.result(), 1);
            EXPECT_EQ(fixed(def.formula, sizeof def.formula), c.formula);
        }
    }
}

TEST_F(FieldPickDialogTest, CheckSaysWhetherTheFormulaWorks)
{
    addField("Count", FieldType::Numeric, FieldType::Integer, 8);
    FieldDef def = named("Total");
    FieldPickDialog& p = openOn(def);
    notify(fieldPickId::Check);
    p.formulaBox().setText("Count * 3");
    notify(fieldPickId::Check);
    p.formulaBox().setText("Count * (");
    notify(fieldPickId::Check);
    // Empty gives 625, a working formula 626 and an open bracket 221. Unlike OK, Check reports
    // success too and leaves the dialog open.
    EXPECT_EQ(messages, (std::vector<int> { 625, 626, 221 }));
    EXPECT_FALSE(p.ended());
}

} // namespace
