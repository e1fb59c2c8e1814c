/*
 * Runs a dialog around a string list, a table list and an editable combo. The constructor makes
 * the private table and runs its filter; onInitialUpdate then creates the controls, binds the
 * table list to that filter and calls reset to fill the string list and the combo. From there
 * onMessage answers the controls' notices by id, while SampleTableList paints its rows by reading
 * records through the same filter. Filter name and field name therefore have to agree between the
 * form and the list.
 */
#include "widgets/controls/SampleListForm.h"

#include "core/table/FieldDef.h"
#include "core/table/Table.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/SampleMenu.h"
#include "widgets/controls/SampleNames.h"

#include <vector>

namespace kelvra {

// Paints one row: the selected one gets the headline colour behind white text, the others black
// text. The name appears only if the table, the field and the record can all be read, so a list
// without them still shows its selection.
void SampleTableList::drawTableRow(int32_t index, const Rect& r)
{
    ListCore& c = core();
    Table* t = boundTable();
    c.setFont(1, 400);
    if (index == c.selection()) {
        const Rgba& back = toolkitLook().w2d_color_hedline_text_back;
        c.fillRect(r, back.r, back.g, back.b, -1);
        c.setColors(255, 255, 255, 255);
    } else {
        c.setColors(0, 0, 0, 255);
    }
    FieldDef def {};
    if (t && t->recordSize() > 0 && t->getFieldDef("Fname", &def) > 0 && def.dataSize > 0) {
        // The record buffer takes its size from the table. The name buffer has one zeroed byte
        // more than the field's data, which leaves room for the terminator: 41 bytes for a field
        // of 40.
        std::vector<uint8_t> record(size_t(t->recordSize()));
        std::vector<char> name(size_t(def.dataSize) + 1, '\0');
        if (t->filterReadAt(SampleListForm::FilterName, record.data(), index) > 0 && t->getTextField(record.data(), "Fname", name.data()) > 0)
            c.drawText(Rect { r.left + 5, r.right, r.top, r.bottom }, name.data(), -1, textAlign::Left | textAlign::CenterY);
    }
    // Comes last so that the hover mark lies over the row's fill and text. The rectangle is the
    // list's own, not r.
    Rect hover;
    if (c.getHoverRect(hover))
        drawTableHover(hover);
}

SampleListForm::SampleListForm()
    : m_table(std::make_unique<Table>())
{
    // bindTable is given the address of a plain Table pointer, so that pointer needs a member of
    // its own that stays in place while the list is bound.
    m_tableRef = m_table.get();
    Table::setFilterAll(m_table->filter(FilterName, 1));
    // The table has no fields yet: the sort is asked for and simply finds no field.
    if (SortKey* keys = m_table->newSortKeys(FilterName, 1)) {
        // The keys are taken, set, used and freed under one filter name. If none are handed out,
        // the sort is skipped but the filter still runs.
        m_table->setSortKey(FilterName, keys, "Fname", 0);
        m_table->sortFilter(FilterName, keys, 1);
        m_table->freeSortKeys(FilterName, keys);
    }
    m_table->runFilter(FilterName);
}

// Defined here, where Table is a complete type: the header only declares it, and unique_ptr needs
// the full type to delete it.
SampleListForm::~SampleListForm() = default;

int SampleListForm::onInitialUpdate()
{
    using namespace sampleListId;
    constexpr uint32_t controlStyle = windowStyle::Fill | windowStyle::Layer51;
    m_ok.createButton(this, msg::IdOk, "Ok", buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, "Cancel", buttonStyle::Push, 0, 0, 0, 0);
    m_up.createButton(this, MoveUp, "Move Up", buttonStyle::Push, 0, 0, 0, 0);
    m_down.createButton(this, MoveDown, "Move Down", buttonStyle::Push, 0, 0, 0, 0);
    m_add.createButton(this, Add, "Add", buttonStyle::Push, 0, 0, 0, 0);
    m_remove.createButton(this, Remove, "Remove", buttonStyle::Push, 0, 0, 0, 0);
    m_reset.createButton(this, Reset, "Reset", buttonStyle::Push, 0, 0, 0, 0);
    m_check.createButton(this, Check, "Check Box", buttonStyle::CheckBox, 0, 0, 0, 0);
    m_text.createList(this, TextList, controlStyle, listStyle::StringType | listStyle::WholeRows, 0, 0, 0, 0);
    m_tableList.createList(this, TableList, controlStyle, listStyle::TableType | listStyle::WholeRows, 0, 0, 0, 0);
    setFont(1, 700);
    // Read after the setFont call above; a character height of 16 gives rows of 18.
    m_tableList.setRowHeight(toolkitFonts().charHeight() + 2);
    m_tableList.bindTable(&m_tableRef, FilterName);
    m_combo.createCombo(this, Combo, controlStyle, comboStyle::Editable, 0, 0, 0, 0);
    m_check.setCheck(1);
    // Needs the string list and the combo to exist already, so it follows their creation.
    reset();
    // Remove stays disabled until the table list reports a click or a change.
    m_remove.enable(0);
    m_reset.setFocus();
    m_text.setTipText("String type listbox.");
    m_tableList.setTipText("Table type listbox.");
    m_combo.setTipText("Combo box.");
    m_check.setTipText("Check box.");
    m_ok.setTipText("Ok button.");
    m_cancel.setTipText("Cancel button.");
    m_up.setTipText("MoveUp button.");
    m_down.setTipText("MoveDown button.");
    m_add.setTipText("Add button.");
    m_remove.setTipText("Remove button.");
    m_reset.setTipText("Reset button.");
    return 1;
}

int SampleListForm::onLayout()
{
    Rect c;
    getClientRect(c);
    // In a client area 550 wide starting at 0, w is 275 - 70 = 205: the lists span 10 to 215 and
    // 225 to 430, and the buttons start at 450.
    const double w = c.width() / 2 - 70;
    // The 65 keeps a strip free at the bottom: at a height of 300 the lists end at 245 and the
    // combo starts at 250.
    m_text.move(c.left + 10, c.top + 10, w, c.height() - 65);
    m_tableList.move(c.left + 20 + w, c.top + 10, w, c.height() - 65);
    const double x = c.right - 100;
    m_ok.move(x, c.top + 10, 90, 25);
    m_cancel.move(x, c.top + 40, 90, 25);
    m_up.move(x, c.top + 90, 90, 25);
    m_down.move(x, c.top + 120, 90, 25);
    m_add.move(x, c.top + 150, 90, 25);
    m_remove.move(x, c.top + 180, 90, 25);
    m_reset.move(x, c.top + 230, 90, 25);
    m_combo.move(c.left + 10, c.bottom - 50, w, m_combo.itemHeight());
    m_check.move(c.left + w + 20, c.bottom - 49, w, 25);
    return 1;
}

// Puts the string list and the combo back to their first content. The table, its list and the
// combo's enabled state are left as they are.
void SampleListForm::reset()
{
    m_text.resetContent();
    // Batch mode brackets the 5 * 16 = 80 additions and is off again before the first row is
    // selected.
    m_text.setBatchMode(1);
    for (int round = 0; round < 5; ++round)
        for (const char* name : SampleNames)
            m_text.addString(name);
    m_text.setBatchMode(0);
    m_text.setCurSel(0);
    m_combo.resetContent();
    // Set while the combo is empty, so that the order is in force when the names arrive.
    m_combo.setSortOrder(-1);
    for (const char* name : SampleNames)
        m_combo.addString(name);
    m_combo.setCurSel(0);
}

int SampleListForm::onMessage(const Message& m)
{
    using namespace sampleListId;
    if (m.category != msg::Notify)
        return 0;
    switch (m.p1) {
    case msg::IdOk:
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case Check:
        // Flips the combo's present state without asking the check box, so the two have to start
        // out matching: onInitialUpdate checks the box and does not disable the combo.
        m_combo.enable(m_combo.isEnabled() ? 0 : 1);
        return 1;
    case TextList:
        if (m.p2 == msg::Clicked) {
            const std::string name = m_text.itemText(m_text.getCurSel());
            setCaption(name.c_str());
        } else if (m.p2 == 1002) {
            int x = 0;
            int y = 0;
            // The position comes from the platform, as the notice's own values are not used for
            // it.
            toolkitPlatform().cursorPos(x, y);
            runMenuSample(this, x, y);
        }
        return 1;
    case TableList:
        if (m.p2 == msg::Clicked || m.p2 == msg::Changed) {
            m_add.enable(1);
            m_remove.enable(1);
        } else if (m.p2 == 1002) {
            int x = 0;
            int y = 0;
            toolkitPlatform().cursorPos(x, y);
            runMenuSample(this, x, y);
        }
        return 1;
    case MoveUp:
    case MoveDown: {
        const int32_t sel = m_text.getCurSel();
        // From row 3 this gives 2 for Move Up and 4 for Move Down. Without a selection nothing is
        // swapped, but the list still gets the focus.
        const int32_t other = m.p1 == MoveUp ? sel - 1 : sel + 1;
        if (sel >= 0)
            m_text.swapStrings(sel, other);
        m_text.setFocus();
        return 1;
    }
    case Add:
        m_combo.setCurSel(-1);
        m_tableList.setFocus();
        return 1;
    case Remove: {
        // The order matters: delete the row, refresh the filter, refresh the list that shows it,
        // and only then count, so that Remove is disabled once the last row has gone.
        const int32_t sel = m_tableList.getCurSel();
        if (sel >= 0)
            m_table->filterDeleteAt(FilterName, sel, 0);
        m_table->refreshFilter(FilterName);
        m_tableList.refresh();
        m_remove.enable(m_table->filterCount(FilterName) > 0 ? 1 : 0);
        m_tableList.setFocus();
        return 1;
    }
    case Reset:
        reset();
        return 1;
    case Combo:
        if (m.p2 == msg::Changed)
            setCaption(m_combo.editText().c_str());
        return 1;
    default:
        return 0;
    }
}

} // namespace kelvra
