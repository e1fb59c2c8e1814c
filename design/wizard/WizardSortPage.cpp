// The setup wizard's sort page: up to three sort keys, each a sortable field of the working DATA
// with a direction and a field shown with it. The keys live in the descriptors themselves (the
// sort index 1..3 and the direction); the links are stored when the page is left.
#include "design/wizard/DatabaseSetupWizard.h"

#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/wizard/WizardTexts.h"
#include "widgets/UiText.h"

#include <cstring>

namespace kelvra {

namespace {
// A name that fills all kNameSize bytes has no terminating zero, so strnlen keeps the read inside
// the array.
std::string nameOf(const FieldDef& def) { return std::string(def.name, strnlen(def.name, kNameSize)); }

// Selects the item that reads exactly `text`; false (and no change) when there is none.
bool selectExact(ComboBox& combo, const std::string& text)
{
    for (int32_t i = 0; i < combo.getCount(); ++i) {
        if (combo.list().itemText(i) == text)
            return combo.setCurSel(i) != 0;
    }
    return false;
}
} // namespace

// Returns the first used field whose sort index is `key`, or null when that key is free. Callers
// count on at most one field holding a key, which onSortKeyChosen keeps true.
FieldDef* DatabaseSetupWizard::fieldHoldingKey(int key)
{
    FieldDef* defs = m_setup.data->fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used && defs[i].sortIndex == key)
            return &defs[i];
    }
    return nullptr;
}

// Messages of the link combos match no row here and change nothing; linkSortFields reads those
// combos later.
void DatabaseSetupWizard::onSortMessage(int32_t id)
{
    for (int row = 0; row < 3; ++row) {
        if (id == wizardId::KeyCombo[row]) {
            onSortKeyChosen(row);
            return;
        }
        // Either button of a pair leads to the same call without a row, since onDirectionChanged
        // reads the directions of all three rows again.
        if (id == wizardId::AscendingRadio[row] || id == wizardId::DescendingRadio[row]) {
            onDirectionChanged();
            return;
        }
    }
}

// Lists the sortable fields except `excluded`, then None as the last item. A positive `key`
// preselects the field holding it; the link combos pass -1 and so start on None.
void DatabaseSetupWizard::fillKeyCombo(ComboBox& combo, int key, const std::string& excluded)
{
    const std::string none = uiText(wizardText::None);
    combo.setCurSel(-1);
    combo.resetContent();
    combo.setBatchMode(1);
    const FieldDef* defs = m_setup.data->fieldDefs();
    int32_t chosen = -1;
    int32_t added = 0;
    for (int i = 0; i < kMaxFields; ++i) {
        if (!defs[i].used || !isSortableField(defs[i]))
            continue;
        const std::string name = nameOf(defs[i]);
        if (name == excluded)
            continue;
        combo.addString(name.c_str());
        // `added` counts list items, not descriptor slots, because skipped fields get no item. If
        // slots 0, 3 and 5 are listed and slot 5 holds the key, item 2 is chosen.
        if (key > 0 && defs[i].sortIndex == key && chosen < 0)
            chosen = added;
        ++added;
    }
    combo.addString(none.c_str());
    combo.setBatchMode(0);
    // After the loop `added` is the index of None: with three fields listed as 0 to 2, None is
    // item 3.
    combo.setCurSel(chosen >= 0 ? chosen : added);
}

void DatabaseSetupWizard::showSortPage()
{
    const std::string none = uiText(wizardText::None);
    for (int row = 0; row < 3; ++row) {
        SortRow& r = m_rows[size_t(row)];
        fillKeyCombo(r.key, row + 1, "");
        // The key combo must be filled first, since its selected text decides which field the link
        // list leaves out.
        const std::string keyName = r.key.editText();
        fillKeyCombo(r.link, -1, keyName);
        const FieldDef* linked = keyName == none ? nullptr : m_setup.data->linkedField(keyName.c_str());
        if (!linked || !selectExact(r.link, nameOf(*linked).c_str()))
            selectExact(r.link, none.c_str());
    }
    // Needs all rows filled, because whether a row is enabled depends on the key shown in the row
    // above it.
    updateComboStates();
    for (int row = 0; row < 3; ++row) {
        const FieldDef* holder = fieldHoldingKey(row + 1);
        // A row without a holder shows ascending, the same as a stored direction of 0.
        const bool descending = holder && holder->sortDirection != 0;
        m_rows[size_t(row)].ascending.setCheck(descending ? 0 : 1);
        m_rows[size_t(row)].descending.setCheck(descending ? 1 : 0);
    }
}

// Lets keys be chosen only in order: row 2 opens once row 1 has a key, row 3 once row 2 has one. A
// closed row is set to None in the combos alone; its sort index in the descriptors must be cleared
// by the caller.
void DatabaseSetupWizard::updateComboStates()
{
    const std::string none = uiText(wizardText::None);
    auto setState = [&none](SortRow& row, bool on) {
        row.key.enable(on ? 1 : 0);
        row.link.enable(on ? 1 : 0);
        if (!on) {
            selectExact(row.key, none.c_str());
            selectExact(row.link, none.c_str());
        }
    };
    if (m_rows[0].key.editText() == none) {
        setState(m_rows[1], false);
        setState(m_rows[2], false);
        return;
    }
    setState(m_rows[1], true);
    // Read after row 2 was handled, so the third row follows the key that row 2 now shows.
    setState(m_rows[2], m_rows[1].key.editText() != none);
}

// Takes over the key just picked in one row. A field already chosen in another row is refused;
// otherwise the descriptors are changed first and the combos are brought in line afterwards.
void DatabaseSetupWizard::onSortKeyChosen(int row)
{
    const std::string none = uiText(wizardText::None);
    const int key = row + 1;
    SortRow& r = m_rows[size_t(row)];
    const std::string chosen = r.key.editText();
    bool valid = chosen == none;
    if (!valid) {
        valid = true;
        for (int other = 0; other < 3; ++other) {
            if (other != row && m_rows[size_t(other)].key.editText() == chosen)
                valid = false;
        }
    }
    if (!valid) {
        // The descriptors still hold the last accepted key at this point, so the combo can be put
        // back from them.
        const FieldDef* holder = fieldHoldingKey(key);
        selectExact(r.key, holder ? nameOf(*holder).c_str() : none.c_str());
        message(wizardText::SameSortKey);
        updateComboStates();
        return;
    }
    // The old holder must give up the key before the new field gets it; otherwise two fields would
    // carry the same index and fieldHoldingKey would return whichever comes first.
    if (FieldDef* holder = fieldHoldingKey(key)) {
        holder->sortIndex = 0;
        holder->sortDirection = 0;
    }
    auto clearKeyOf = [this](const std::string& name) {
        if (FieldDef* def = m_setup.data->field(name.c_str())) {
            def->sortIndex = 0;
            def->sortDirection = 0;
        }
    };
    if (chosen != none) {
        if (FieldDef* def = m_setup.data->field(chosen.c_str())) {
            def->sortIndex = uint8_t(key);
            def->sortDirection = r.ascending.getCheck() ? 0 : 1;
        }
    } else if (key == 1) {
        // Dropping key 1 drops keys 2 and 3 too. Their names are still in the combos here;
        // updateComboStates below sets them to None, so it has to run after this.
        clearKeyOf(m_rows[1].key.editText());
        clearKeyOf(m_rows[2].key.editText());
    } else if (key == 2) {
        clearKeyOf(m_rows[2].key.editText());
    }
    m_fieldsModified = 1;
    // The link list must leave out the new key field, so it is built again, which also sets the
    // link back to None.
    fillKeyCombo(r.link, -1, chosen);
    updateComboStates();
}

void DatabaseSetupWizard::onDirectionChanged()
{
    for (int row = 0; row < 3; ++row) {
        // Rows whose key is held by no field are skipped, so their buttons have no effect on the
        // descriptors.
        if (FieldDef* holder = fieldHoldingKey(row + 1))
            holder->sortDirection = m_rows[size_t(row)].ascending.getCheck() ? 0 : 1;
    }
}

void DatabaseSetupWizard::linkSortFields()
{
    Table& data = *m_setup.data;
    // The links are rebuilt from the combos as a whole, so those of earlier keys have to go first.
    data.clearFieldLinks();
    for (const SortRow& row : m_rows)
        data.linkField(row.key.editText().c_str(), row.link.editText().c_str());
}

bool DatabaseSetupWizard::checkSortPage()
{
    const std::string none = uiText(wizardText::None);
    for (const SortRow& row : m_rows) {
        if (row.key.editText() != none)
            return true;
    }
    message(wizardText::NoSortKey);
    return false;
}

} // namespace kelvra
