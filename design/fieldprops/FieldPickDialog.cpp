/*
 * Lets the user put a formula together from field names and operators and hands it back only once
 * the table engine can calculate it. Opening creates the controls and fills the field combo from
 * the table; after that onMessage drives everything. A chosen field or an operator button goes
 * through insert into the formula box, while Check and OK both go through checkFormula. The
 * caller's descriptor is held by reference and must outlive the dialog; its formula changes only
 * on the OK path.
 */
#include "design/fieldprops/FieldPickDialog.h"

#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/SetupSession.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kDialogStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
constexpr const char* kCaptions[] = { "+", "-", "/", "*", "(", ")" };
// Runs parallel to kCaptions and to the ids Plus to Close: id 103 (Divide) gives index 2, the "/"
// in both arrays. A change of order in one needs the same change in the others.
constexpr const char* kPieces[] = { " + ", " - ", " / ", " * ", " ( ", " ) " };

// Leaving out the field's own name keeps a formula from being offered a reference to itself. The
// name is read with a bound because one that fills its array has no terminator.
bool offered(const FieldDef& d, const std::string& own)
{
    const int32_t subtype = d.subtype;
    return d.used && d.type == FieldType::Numeric && subtype != FieldType::Calculated && subtype != FieldType::Summary
        && subtype != FieldType::AutoIncrementing && std::string(d.name, strnlen(d.name, kNameSize)) != own;
}

} // namespace

FieldPickDialog::FieldPickDialog(FieldDef& def, Table* data, std::function<void(Window*, int)> message)
    : m_def(def)
    , m_data(data)
    , m_message(message ? std::move(message) : [](Window* owner, int textId) { msgBoxId(owner, textId); })
{
}

FieldPickDialog::~FieldPickDialog() = default;

int FieldPickDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_fieldsLabel.createControl(this, fieldPickId::FieldsLabel, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
    m_fieldsLabel.setText(uiText(fieldPickText::FieldsLabel).c_str());
    m_fieldsLabel.setTextFont(1, 700);
    m_fields.createCombo(this, fieldPickId::Fields, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    for (size_t i = 0; i < m_inserts.size(); ++i)
        m_inserts[i].createButton(this, fieldPickId::Plus + int32_t(i), kCaptions[i], buttonStyle::Push, 0, 0, 0, 0);
    m_formulaLabel.createControl(this, fieldPickId::FormulaLabel, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
    m_formulaLabel.setText(uiText(fieldPickText::FormulaLabel).c_str());
    m_formulaLabel.setTextFont(1, 700);
    m_formula.createMemo(this, fieldPickId::Formula, kControlStyle, 0, 0, 0, 0, 0);
    m_formula.setMaxLength(FormulaMax);
    m_check.createButton(this, fieldPickId::Check, uiText(fieldPickText::Check).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    fillFields();
    m_formula.setFocus();
    return 1;
}

// Needs the combo and the formula box to exist and the box's limit to be set, so onInitialUpdate
// calls it after creating them.
void FieldPickDialog::fillFields()
{
    m_fields.setCurSel(-1);
    m_fields.resetContent();
    m_fields.setBatchMode(1);
    const std::string own(m_def.name, strnlen(m_def.name, kNameSize));
    int32_t added = 0;
    if (m_data) {
        // In field order, as the fields were defined.
        const FieldDef* defs = m_data->fieldDefs();
        for (int i = 0; i < kMaxFields; ++i) {
            if (offered(defs[i], own)) {
                m_fields.addString(std::string(defs[i].name, strnlen(defs[i].name, kNameSize)).c_str());
                ++added;
            }
        }
    }
    m_fields.setBatchMode(0);
    const std::string formula(m_def.formula, strnlen(m_def.formula, sizeof m_def.formula));
    if (!formula.empty())
        m_formula.setText(utf8::cut(formula, size_t(FormulaMax)).c_str());
    // Without a table, or when no field qualifies, the combo is disabled; a formula of plain
    // numbers can still be typed.
    if (added > 0)
        m_fields.setCurSel(0);
    else
        m_fields.enable(0);
}

int FieldPickDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = c.right - c.left;
    const double h = c.bottom - c.top;
    setFont(1, 700);
    m_fieldsLabel.move(17, 10, m_fieldsLabel.textWidth() + 30, 20);
    m_fields.move(20, 32, 194, kRowHeight);
    for (size_t i = 0; i < m_inserts.size(); ++i)
        m_inserts[i].move(224 + 26 * double(i), 32, 25, kRowHeight);
    m_formulaLabel.move(17, 62, m_formulaLabel.textWidth() + 30, 20);
    m_formula.move(20, 84, w - 40, 100);
    m_check.move(20, h - 41, kButtonWidth, kRowHeight);
    m_cancel.move(w - 205, h - 41, kButtonWidth, kRowHeight);
    m_ok.move(w - 110, h - 41, kButtonWidth, kRowHeight);
    return 1;
}

// The editor's paste returns 0 when it refuses the piece, and that becomes false here. Focus goes
// back to the formula box either way, so typing can continue after a click on a button or in the
// combo.
bool FieldPickDialog::insert(const std::string& piece)
{
    MemoEditor& editor = m_formula.editor();
    const bool done = editor.paste(piece.c_str(), editor.caretIndex()) != 0;
    m_formula.setFocus();
    return done;
}

// Failures are reported whatever `tell` says; the flag only governs the success notice. A result
// of 0 or below from evalFormula counts as not calculable, and a missing table is reported the
// same way.
bool FieldPickDialog::checkFormula(bool tell)
{
    const std::string formula = utf8::cut(m_formula.text(), sizeof m_def.formula - 1);
    if (formula.empty()) {
        m_message(this, fieldPickText::Empty);
        return false;
    }
    const std::string own(m_def.name, strnlen(m_def.name, kNameSize));
    if (!m_data || m_data->evalFormula(m_data->fieldDefs(), kMaxFields, own.c_str(), formula.c_str()) <= 0) {
        m_message(this, fieldPickText::Bad);
        return false;
    }
    if (tell)
        m_message(this, fieldPickText::Good);
    return true;
}

int FieldPickDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    const int32_t id = int32_t(message.p1);
    if (id == fieldPickId::Fields) {
        if (message.p2 == msg::Changed) {
            // The cut leaves room for the terminator of a stored name, and the blanks are replaced
            // in place in this copy, so "Unit Price" goes into the formula as "Unit_Price".
            std::string name = utf8::cut(m_fields.editText(), size_t(kNameSize - 1));
            Table::blanksToUnderscores(name.data());
            insert(name);
        }
        return 1;
    }
    // This range test relies on the six button ids being consecutive; the difference to Plus is
    // then the index of the piece, so 104 (Times) inserts " * ".
    if (id >= fieldPickId::Plus && id <= fieldPickId::Close) {
        insert(kPieces[id - fieldPickId::Plus]);
        return 1;
    }
    switch (id) {
    case fieldPickId::Check:
        checkFormula(true);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk:
        if (checkFormula(false)) {
            // Cut exactly as in checkFormula, so the text stored is the text that was checked.
            // Clearing the whole array first removes the rest of a longer old formula and leaves
            // at least one zero as terminator.
            const std::string formula = utf8::cut(m_formula.text(), sizeof m_def.formula - 1);
            std::memset(m_def.formula, 0, sizeof m_def.formula);
            std::memcpy(m_def.formula, formula.data(), formula.size());
            endModal(1);
        }
        return 1;
    default:
        return 0;
    }
}

int runFieldPickDialog(Window* parent, FieldDef& def, bool)
{
    // With no setup open the dialog still runs, but without a table: its combo is disabled and OK
    // can't succeed.
    DatabaseSetup* setup = setupSession().current;
    auto dialog = std::make_unique<FieldPickDialog>(def, setup ? setup->data.get() : nullptr);
    dialog->createForm(parent, -1, uiText(fieldPickText::Caption).c_str(), kDialogStyle, 300, 200, 400, 265);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    return dialog->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
