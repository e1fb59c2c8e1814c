// The setup wizard's fields page: the fields of the working DATA in their display order, with
// add, edit, delete, move up and down, the show-on-preview and hide-on-form boxes, and the checks
// Next runs before the page is left. "Notes" and "Image" stay the last two rows and cannot be
// edited, deleted, moved or flagged.
#include "design/wizard/DatabaseSetupWizard.h"

#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/listitems/ListItemTable.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/DefaultDataFields.h"
#include "design/setup/FieldChangeLog.h"
#include "design/setup/SetupSession.h"
#include "design/wizard/WizardTexts.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {

// A name may fill all kNameSize bytes without a closing zero, so the length is bounded instead of
// trusting a terminator.
std::string nameOf(const FieldDef& def) { return std::string(def.name, strnlen(def.name, kNameSize)); }

// Clears the whole buffer and copies at most size - 1 bytes, so the result is always terminated
// and no rest of a longer old text stays behind. The size must be at least 1.
void setText(char* out, size_t size, const std::string& text)
{
    std::memset(out, 0, size);
    std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

} // namespace

void DatabaseSetupWizard::onFieldsMessage(int32_t id, intptr_t code)
{
    switch (id) {
    case wizardId::Fields:
        // The list reports other codes as well, and only a click updates the buttons. The buttons
        // and boxes below act on whatever code arrives.
        if (code == msg::Clicked)
            onFieldClicked();
        break;
    case wizardId::AddField:
        addField();
        break;
    case wizardId::EditField:
        editField();
        break;
    case wizardId::DeleteField:
        deleteField();
        break;
    case wizardId::MoveUp:
        moveField(-1);
        break;
    case wizardId::MoveDown:
        moveField(1);
        break;
    case wizardId::ShowOnPreview:
        onShowOnPreview();
        break;
    case wizardId::HideOnForm:
        onHideOnForm();
        break;
    default:
        break;
    }
}

// The refilled list starts without a chosen field, so everything that acts on one is disabled
// until onFieldClicked runs.
void DatabaseSetupWizard::showFieldsPage()
{
    fillFieldList();
    enableFieldButtons(0);
    m_moveUp.enable(0);
    m_moveDown.enable(0);
    m_showOnPreview.setCheck(0);
}

// The move buttons are left out because they also depend on the row; updateMoveButtons sets them.
void DatabaseSetupWizard::enableFieldButtons(int flag)
{
    for (Button* b : { &m_editField, &m_deleteField, &m_showOnPreview, &m_hideOnForm })
        b->enable(flag);
}

// The rows follow the display positions. Fields sharing a position keep their descriptor order
// instead of hiding one another, and the fixed fields come last whatever their positions say.
void DatabaseSetupWizard::fillFieldList()
{
    clearList(m_fields);
    if (!m_setup.data)
        return;
    const FieldDef* defs = m_setup.data->fieldDefs();
    std::vector<int> rows;
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            rows.push_back(i);
    }
    // Sort value of a descriptor: a valid position counts as it is, one out of range becomes
    // kMaxFields, and the fixed fields lie beyond both, "Image" after "Notes". With A at 3, B at
    // 1, C at 3 and D at -1, the rows become B, A, C, D, "Notes", "Image".
    auto rank = [defs](int i) {
        const int32_t position = defs[i].displayOrder;
        if (isFixedField(defs[i]))
            return int64_t(2) * kMaxFields + (nameOf(defs[i]) == kImageField ? 1 : 0);
        return position >= 0 && position < kMaxFields ? int64_t(position) : int64_t(kMaxFields);
    };
    std::stable_sort(rows.begin(), rows.end(), [&rank](int a, int b) { return rank(a) < rank(b); });
    m_fields.setBatchMode(1);
    for (int i : rows)
        m_fields.addString(nameOf(defs[i]).c_str());
    m_fields.setBatchMode(0);
    m_fields.onLayout();
}

// Makes the list the authority on order by writing each row number into its field's displayOrder,
// which also closes gaps and separates shared positions. Fields are found by row text, so a
// renamed field needs its new row text before this runs.
void DatabaseSetupWizard::renumberFields()
{
    for (int32_t row = 0; row < m_fields.getCount(); ++row) {
        if (FieldDef* def = m_setup.data->field(m_fields.itemText(row).c_str()))
            def->displayOrder = row;
    }
}

// With six rows "Notes" is row 4 and "Image" row 5; row 3 is the last that moves, and 6 == 3 + 3
// disables Move Down there. A selected fixed row is not recognised here, so onFieldClicked
// disables both buttons itself afterwards.
void DatabaseSetupWizard::updateMoveButtons()
{
    const int32_t selected = m_fields.getCurSel();
    if (selected < 0) {
        m_moveUp.enable(0);
        m_moveDown.enable(0);
        return;
    }
    // The last row that moves is the one above "Notes".
    m_moveDown.enable(m_fields.getCount() != selected + 3 ? 1 : 0);
    m_moveUp.enable(selected != 0 ? 1 : 0);
}

// Null without a selection or without a working DATA. The pointer leads to the table's own
// descriptor, so flags set through it take effect at once; copy the descriptor before deleting the
// field.
FieldDef* DatabaseSetupWizard::selectedField()
{
    const int32_t selected = m_fields.getCurSel();
    if (selected < 0 || !m_setup.data)
        return nullptr;
    return m_setup.data->field(m_fields.itemText(selected).c_str());
}

void DatabaseSetupWizard::onFieldClicked()
{
    enableFieldButtons(1);
    updateMoveButtons();
    const FieldDef* def = selectedField();
    if (!def)
        return;
    // This must follow the enabling above, which treats every row alike, and it takes back both
    // the field buttons and the move buttons.
    if (isFixedField(*def)) {
        enableFieldButtons(0);
        m_moveUp.enable(0);
        m_moveDown.enable(0);
        m_showOnPreview.setCheck(0);
        m_hideOnForm.setCheck(0);
        return;
    }
    m_showOnPreview.setCheck(def->showOnPreview);
    m_hideOnForm.setCheck(def->hideOnForm);
}

void DatabaseSetupWizard::addField()
{
    Table& data = *m_setup.data;
    if (data.fieldCount() >= kWizardFieldsMax) {
        messageText(wizardText::TooManyFields, filledText(wizardText::TooManyFields, long(kMaxFields)));
        return;
    }
    FieldDef def {};
    if (m_services.fieldProperties(def, true) != 1)
        return;
    // When the table refuses the descriptor, the method ends before the list, the change log or
    // the modified flag is touched.
    if (data.addFields(&def, 1) != 1)
        return;
    // Later changes must go to the table's descriptor, not to the local one the dialog filled, so
    // it is looked up by name.
    FieldDef* stored = data.field(nameOf(def).c_str());
    if (!stored)
        return;
    if (setupSession().listItemsStored)
        setText(stored->listName, sizeof stored->listName, "1");
    m_fields.addString(nameOf(*stored).c_str());
    logFieldAdded(*stored);
    m_fieldsModified = 1;
    // The new row was appended below the fixed ones. With six rows before, it is row 6 and moves
    // to 4, which pushes "Notes" to 5 and "Image" to 6.
    const int32_t last = m_fields.getCount() - 1;
    if (m_fields.setCurSel(last)) {
        // Above "Notes" and "Image".
        if (last >= 2)
            m_fields.moveString(last, last - 2);
        renumberFields();
        enableFieldButtons(1);
        updateMoveButtons();
    }
}

void DatabaseSetupWizard::editField()
{
    Table& data = *m_setup.data;
    FieldDef* current = selectedField();
    if (!current || isFixedField(*current))
        return;
    const int32_t row = m_fields.getCurSel();
    // The dialog changes only a copy. The untouched original serves to find links by the old name,
    // to restore the field if the table refuses the edit, and to log the change.
    const FieldDef before = *current;
    FieldDef edited = *current;
    if (m_services.fieldProperties(edited, false) != 1)
        return;
    // A field holding a sort key may not become a kind that cannot be sorted. Returning here
    // discards the edited copy.
    if (edited.sortIndex != 0 && !isSortableField(edited)) {
        message(wizardText::SortKeyNotSortable);
        return;
    }
    if (!canShowOnPreview(edited))
        edited.showOnPreview = 0;
    const std::string oldName = nameOf(before);
    const std::string newName = nameOf(edited);
    // Sort keys refer to their linked field by name, so a rename has to be carried into each of
    // the three key holders that names this field.
    for (int key = 1; key <= 3; ++key) {
        FieldDef* holder = fieldHoldingKey(key);
        if (holder && std::string(holder->companionName, strnlen(holder->companionName, kNameSize)) == oldName)
            setText(holder->companionName, sizeof holder->companionName, newName);
    }
    // The old descriptor goes first because the edited one usually carries the same name.
    data.deleteFields(&before, 1);
    if (data.addFields(&edited, 1) != 1) {
        // The edited descriptor was refused (a name taken meanwhile): the field stays as it was.
        data.addFields(&before, 1);
        if (FieldDef* back = data.field(oldName.c_str()))
            back->id = before.id;
        return;
    }
    FieldDef* stored = data.field(newName.c_str());
    if (!stored)
        return;
    // The same field id: its values survive the rebuild of the records.
    stored->id = before.id;
    logFieldChanged(before, *stored);
    // The row takes the new name before renumberFields, which looks the field up by that text and
    // gives the added descriptor its row as position.
    m_fields.setItemText(row, newName.c_str());
    // The list mark is worked out afresh under the new name: "1" when the item table has entries
    // for it, empty otherwise or without an item table.
    const bool hasItems = m_setup.listItems && !listItemSlots(*m_setup.listItems, newName).empty();
    setText(stored->listName, sizeof stored->listName, hasItems ? "1" : "");
    if (m_fields.setCurSel(row)) {
        enableFieldButtons(1);
        updateMoveButtons();
    }
    renumberFields();
    m_fieldsModified = 1;
}

void DatabaseSetupWizard::deleteField()
{
    Table& data = *m_setup.data;
    const FieldDef* current = selectedField();
    if (!current || isFixedField(*current))
        return;
    // A sort key must be released on the sort page first. This is tested before the question, so
    // the user is not asked about a deletion that would be refused.
    if (current->sortIndex != 0) {
        message(wizardText::SortKeyNotDeletable);
        return;
    }
    if (!ask(wizardText::DeleteFieldQuestion))
        return;
    // The selected descriptor does not outlive deleteFields, so this copy supplies the deletion,
    // the name for links and list items, and the log entry.
    const FieldDef gone = *current;
    const std::string name = nameOf(gone);
    // Sort keys linked to this field lose the link, as it would otherwise name a field that no
    // longer exists.
    for (int key = 1; key <= 3; ++key) {
        FieldDef* holder = fieldHoldingKey(key);
        if (holder && std::string(holder->companionName, strnlen(holder->companionName, kNameSize)) == name)
            std::memset(holder->companionName, 0, sizeof holder->companionName);
    }
    data.deleteFields(&gone, 1);
    if (m_setup.listItems) {
        for (int32_t slot : listItemSlots(*m_setup.listItems, name))
            m_setup.listItems->deleteRecord(slot, 0);
    }
    logFieldDeleted(gone);
    enableFieldButtons(0);
    // Refilling and then renumbering closes the gap: with positions 0 to 3 and the field at 1
    // deleted, the rest become 0, 1 and 2.
    fillFieldList();
    renumberFields();
    m_fields.setCurSel(0);
    // The page ends with no row selected, so updateMoveButtons disables both move buttons.
    m_fields.setCurSel(-1);
    updateMoveButtons();
    m_fieldsModified = 1;
}

void DatabaseSetupWizard::moveField(int step)
{
    const int32_t selected = m_fields.getCurSel();
    // With six rows the limit is 3: row 3 moving down would reach 4, the row of "Notes", and is
    // refused. Row 0 moving up gives -1 and is refused too.
    const int32_t to = selected + step;
    // Never onto or below the fixed rows.
    if (selected < 0 || to < 0 || to > m_fields.getCount() - 3 || selected > m_fields.getCount() - 3)
        return;
    m_fields.moveString(selected, to);
    m_fields.setFocus();
    updateMoveButtons();
    renumberFields();
    m_fieldsModified = 1;
}

// Tests the number of previewed fields as it would be after a change of delta, with 1 to 16
// allowed. With 16 shown, adding one gives 17 and fails; with one shown, removing it gives 0 and
// fails. It counts the stored flags, so callers must ask before writing the new flag.
bool DatabaseSetupWizard::checkPreviewCount(int delta)
{
    const FieldDef* defs = m_setup.data->fieldDefs();
    int shown = delta;
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used && defs[i].showOnPreview)
            ++shown;
    }
    if (shown < 1) {
        messageText(wizardText::TooFewOnPreview, filledText(wizardText::TooFewOnPreview, 1L));
        return false;
    }
    if (shown > kWizardPreviewMax) {
        messageText(wizardText::TooManyOnPreview, filledText(wizardText::TooManyOnPreview, long(kWizardPreviewMax)));
        return false;
    }
    return true;
}

void DatabaseSetupWizard::onShowOnPreview()
{
    FieldDef* def = selectedField();
    if (!def || isFixedField(*def))
        return;
    m_fieldsModified = 1;
    // The box already shows the wanted state while the descriptor still holds the old one. If the
    // change is refused, the box is set back from the descriptor.
    const bool on = m_showOnPreview.getCheck() != 0;
    bool allowed = false;
    if (on) {
        allowed = checkPreviewCount(1);
        // The kind is checked only once the count has passed, so a refusal shows one message, not
        // two.
        if (allowed && !canShowOnPreview(*def)) {
            message(wizardText::NotOnPreview);
            allowed = false;
        }
    } else {
        // Taking a field off the preview needs no kind check: a kind that cannot be shown may
        // always leave it.
        allowed = checkPreviewCount(-1);
    }
    if (allowed)
        def->showOnPreview = on ? 1 : 0;
    else
        m_showOnPreview.setCheck(def->showOnPreview);
}

void DatabaseSetupWizard::onHideOnForm()
{
    FieldDef* def = selectedField();
    if (!def || isFixedField(*def))
        return;
    def->hideOnForm = m_hideOnForm.getCheck() ? 1 : 0;
}

// Runs three checks in turn, a sortable field, the preview count and the formulas, and stops at
// the first failure, so the user sees one message at a time.
bool DatabaseSetupWizard::checkFieldsPage()
{
    const Table& data = *m_setup.data;
    const FieldDef* defs = data.fieldDefs();
    bool sortable = false;
    for (int i = 0; i < kMaxFields && !sortable; ++i)
        sortable = defs[i].used && isSortableField(defs[i]);
    if (m_fields.getCount() == 0 || !sortable) {
        message(wizardText::NoSortableField);
        return false;
    }
    if (!checkPreviewCount(0))
        return false;
    for (int i = 0; i < kMaxFields; ++i) {
        const FieldDef& d = defs[i];
        if (!d.used || d.type != FieldType::Numeric || d.subtype != FieldType::Calculated)
            continue;
        // One byte longer than the stored formula and zeroed, so a formula that fills its whole
        // field is still terminated for evalFormula.
        char formula[sizeof d.formula + 1] {};
        std::memcpy(formula, d.formula, sizeof d.formula);
        const std::string name = nameOf(d);
        // An answer below 1 means the formula cannot be evaluated with the current fields, for
        // instance after a field it uses was renamed or deleted. The message names the first such
        // field.
        if (m_setup.data->evalFormula(defs, kMaxFields, name.c_str(), formula) < 1) {
            messageText(wizardText::BadFormula, filledText(wizardText::BadFormula, name));
            return false;
        }
    }
    return true;
}

} // namespace kelvra
