/*
 * Searches one field of a table for a typed value and lists the matching records to pick from.
 * search creates a temporary filter in the table, addCondition fills it according to the field's
 * type, runFilter counts the matches and listResults shows them. m_viewName ties these steps
 * together: it is empty while there is no filter, and otherwise names the one the result rows
 * refer to. goTo reads the chosen record through that same filter, so the filter has to live as
 * long as the rows do, and clearResults removes both.
 */
#include "app/dialogs/FindRecordDialog.h"

#include "app/RecordBuffer.h"
#include "core/Date.h"
#include "core/NumberText.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/MsgBox.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kResultListStyle = listStyle::StringType | listStyle::WholeRows;
constexpr int kBoldFont = 1;
constexpr int kBoldWeight = 700;
constexpr int32_t kTextMaxLength = 255;
constexpr size_t kSearchTextMax = 254;
constexpr double kMargin = 15;
constexpr double kRowHeight = 25;

// A name may fill its array without a terminating zero, so the length is bounded by the array's
// size.
std::string fieldName(const FieldDef& def) { return std::string(def.name, strnlen(def.name, sizeof def.name)); }

// Copies the bytes into a local integer, which works whatever the alignment or declared type of
// the member; it has to be at least four bytes long.
int32_t displayOrder(const FieldDef& def)
{
    int32_t order = 0;
    std::memcpy(&order, &def.displayOrder, sizeof order);
    return order;
}

} // namespace

FindRecordDialog::FindRecordDialog(Table& table, FindRowText rowText)
    : m_table(table)
    , m_rowText(std::move(rowText))
{
}

FindRecordDialog::~FindRecordDialog()
{
    // The list goes with the dialog; the view lives in the table and must not outlive it.
    clearResults(-1);
}

int FindRecordDialog::onInitialUpdate()
{
    m_find.createButton(this, findDialogId::Find, uiText(findDialogText::Find).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_goTo.createButton(this, findDialogId::GoTo, uiText(findDialogText::GoTo).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    const std::pair<WindowText*, int> labels[] = {
        { &m_textLabel, findDialogText::FindWhat },
        { &m_fieldLabel, findDialogText::InField },
        { &m_resultsLabel, findDialogText::Results },
    };
    for (const auto& [label, textId] : labels) {
        label->createControl(this, -1, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
        label->setText(uiText(textId).c_str());
        label->setTextFont(kBoldFont, kBoldWeight);
    }
    m_text.createControl(this, findDialogId::Text, kControlStyle, 0, 0, 0, 0, 0);
    m_text.setMaxLength(kTextMaxLength);
    m_field.createCombo(this, findDialogId::Field, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    m_results.createList(this, findDialogId::Results, kControlStyle, kResultListStyle, 0, 0, 0, 0);
    m_text.setFocus();
    // Comes before updateButtons, which reads the selection of the field list.
    fillFields();
    updateButtons();
    return 1;
}

int FindRecordDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double right = c.right;
    m_find.move(right - 100, 15, 90, kRowHeight);
    m_goTo.move(right - 100, 45, 90, kRowHeight);
    m_cancel.move(right - 100, 75, 90, kRowHeight);
    // Labels are measured in their own bold face, as they are drawn.
    setFont(kBoldFont, kBoldWeight);
    m_textLabel.move(c.left + kMargin - 3, 10, m_textLabel.textWidth() + 30, kRowHeight);
    m_fieldLabel.move(c.left + kMargin - 3, 65, m_fieldLabel.textWidth() + 30, kRowHeight);
    m_resultsLabel.move(c.left + kMargin - 3, 120, m_resultsLabel.textWidth() + 30, kRowHeight);
    // With a client area of 450 by 400 the boxes are 315 wide and end at 330, 20 short of the
    // buttons; the result list is 240 high and ends 15 above the bottom.
    const double width = right - kMargin - 120;
    m_text.move(c.left + kMargin, 35, width, kRowHeight);
    m_field.move(c.left + kMargin, 90, width, kRowHeight);
    m_results.move(c.left + kMargin, 145, width, c.bottom - kMargin - 145);
    return 1;
}

int FindRecordDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case findDialogId::Find:
        search();
        updateButtons();
        return 1;
    case findDialogId::Text:
        if (message.p2 == msg::Changed)
            updateButtons();
        return 1;
    case findDialogId::Field:
        // Results belong to the field they were found in, so choosing another field drops them. A
        // change of the text leaves them standing until the next search.
        if (message.p2 == msg::Changed) {
            clearResults(1);
            updateButtons();
        }
        return 1;
    // Clicked only updates the buttons for the selected row, while Changed takes the row at once,
    // as the button for it does.
    case findDialogId::Results:
        if (message.p2 == msg::Clicked)
            updateButtons();
        else if (message.p2 == msg::Changed)
            goTo();
        return 1;
    case findDialogId::GoTo:
        goTo();
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

// Flag 1 also empties the list on the screen; with any other value, as from the destructor, only
// the filter goes. Repeated calls do no harm: the name is zeroed after the deletion, and an empty
// name means there is nothing to delete.
void FindRecordDialog::clearResults(int flag)
{
    if (flag == 1) {
        m_results.setCurSel(-1);
        m_results.resetContent();
        m_results.onLayout();
    }
    if (m_viewName[0]) {
        m_table.deleteFilter(m_viewName);
        std::memset(m_viewName, 0, sizeof m_viewName);
    }
}

void FindRecordDialog::fillFields()
{
    m_field.resetContent();
    // In the order the record form shows them; separators hold no value to find.
    std::vector<const FieldDef*> fields;
    const FieldDef* defs = m_table.fieldDefs();
    // Unused slots are skipped and do not end the scan, so fields behind a gap are still offered.
    // A null array leaves the list empty.
    for (int i = 0; defs && i < kMaxFields; ++i) {
        if (defs[i].used && defs[i].subtype != FieldType::Separator)
            fields.push_back(&defs[i]);
    }
    // A stable sort keeps fields of equal display order in the order of the table, which std::sort
    // would not promise.
    std::stable_sort(fields.begin(), fields.end(),
        [](const FieldDef* a, const FieldDef* b) { return displayOrder(*a) < displayOrder(*b); });
    for (const FieldDef* def : fields)
        m_field.addString(fieldName(*def).c_str());
}

// Going to a record needs a selected result; finding needs both text and a chosen field. Call it
// after anything that changes one of the three.
void FindRecordDialog::updateButtons()
{
    m_goTo.enable(m_results.getCurSel() >= 0 ? 1 : 0);
    m_find.enable(!m_text.text().empty() && m_field.getCurSel() >= 0 ? 1 : 0);
}

// Ends a search that has no answer: the user is told why, the focus returns to the text box with
// its text still there to correct, and the results go together with the filter.
void FindRecordDialog::refuse(int textId)
{
    msgBoxId(this, textId);
    m_text.setFocus();
    clearResults(1);
}

// Adds the one condition to the filter named by m_viewName, which search must have created before.
// True means the filter is ready to run. On false it has already been removed, through refuse or
// clearResults, so the caller has nothing left to undo.
bool FindRecordDialog::addCondition(const FieldDef& field)
{
    TableFilter* view = m_table.filter(m_viewName, 0);
    const std::string name = fieldName(field);
    std::string typed = utf8::cut(m_text.text(), kSearchTextMax);
    switch (field.type) {
    case FieldType::Text:
    case FieldType::Memo:
        m_table.addTextCondition(view, name.c_str(), FilterOperator::Contains, typed.c_str(), Connective::Required);
        return true;
    case FieldType::Numeric: {
        // The typed number in the field's own form, shown back to the user.
        const double value = Number::readDouble(typed);
        const std::string shown = Number::printFixed(value, field.subtype == FieldType::Integer ? 0 : 2);
        m_text.setText(shown.c_str());
        // The value is read back from the shown text, so the search uses what the user sees: in a
        // field with two decimals, 3.14159 becomes 3.14 and is looked for as 3.14.
        m_table.addNumberCondition(view, name.c_str(), FilterOperator::Equal, Number::readDouble(shown), Connective::Required);
        return true;
    }
    case FieldType::Date: {
        const Date unset { -1, -1, -1 };
        Date date;
        Date::parse(typed, &date, 0, &unset);
        // A -1 in any part marks it as not given, so a date that lacks only its year is refused as
        // well.
        if (date.month == -1 || date.day == -1 || date.year == -1) {
            refuse(findDialogText::NotADate);
            return false;
        }
        m_text.setText(typed.c_str());
        m_table.addDateCondition(view, name.c_str(), FilterOperator::Equal, date.month, date.day, date.year, Connective::Required);
        return true;
    }
    case FieldType::Time: {
        const Time unset { -1, -1 };
        Time time;
        Time::parse(typed, &time, &unset);
        // Midnight passes this test, as its hour and minute are 0 and not the -1 of a missing
        // part.
        if (time.hour == -1 || time.minute == -1) {
            refuse(findDialogText::NotATime);
            return false;
        }
        m_text.setText(typed.c_str());
        m_table.addTimeCondition(view, name.c_str(), FilterOperator::Equal, time.hour, time.minute, Connective::Required);
        return true;
    }
    default:
        // Other types have no condition here, so the new filter is removed and the search ends
        // without a message.
        clearResults(1);
        return false;
    }
}

void FindRecordDialog::search()
{
    if (m_field.getCurSel() < 0)
        return;
    char name[kNameSize + 1] {};
    // The field is looked up by its name, because the rows are sorted by display order and leave
    // fields out, so a row number is no index into the definitions.
    m_field.getText(m_field.getCurSel(), name, sizeof name);
    const FieldDef* field = m_table.field(name);
    if (!field)
        return;
    // A copy, so the definition in use does not depend on the table's own while filters are
    // deleted and created below.
    const FieldDef chosen = *field;
    // The old filter has to go before newFilterName writes to m_viewName; afterwards its name
    // would be lost and it would stay in the table.
    clearResults(1);
    if (!m_table.newFilterName(m_viewName) || !m_table.filter(m_viewName, 1)) {
        // No view to search with: the search ends without a word.
        std::memset(m_viewName, 0, sizeof m_viewName);
        return;
    }
    if (!addCondition(chosen))
        return;
    // The wait cursor covers only the run of the filter and ends before any message can appear.
    beginWaitCursor();
    const int32_t count = m_table.runFilter(m_viewName);
    endWaitCursor();
    if (count < 0) {
        // The view did not run: like having no view, nothing to show and nothing to say.
        clearResults(1);
        return;
    }
    if (count == 0) {
        refuse(findDialogText::NoMatch);
        return;
    }
    listResults(count);
}

void FindRecordDialog::listResults(int32_t count)
{
    RecordBuffer record(m_table);
    // Without a sort key 1 field a record has nothing to show: the list stays empty.
    if (!record || !m_table.keyField(1))
        return;
    // Rows stand in the view's order, row i for result i.
    m_results.setBatchMode(1);
    for (int32_t i = 0; i < count; ++i) {
        if (!m_table.filterReadAt(m_viewName, record.get(), i))
            continue;
        // Without a text function the rows are empty strings, but each still stands for its record
        // and can be chosen.
        const std::string row = m_rowText ? m_rowText(m_table, record.get()) : std::string();
        m_results.addString(row.c_str());
    }
    m_results.setBatchMode(0);
}

void FindRecordDialog::goTo()
{
    const int32_t row = m_results.getCurSel();
    // Without a selected row or a filter to read it from, nothing happens and the dialog stays
    // open.
    if (row < 0 || !m_viewName[0])
        return;
    int64_t id = 0;
    {
        RecordBuffer record(m_table);
        // The row number is used as the position in the filter, and the id is copied out because
        // the record buffer ends with this block.
        if (record && m_table.filterReadAt(m_viewName, record.get(), row))
            id = Table::getRecId(record.get());
    }
    // The id is what outlasts the dialog: the filter is deleted with it, and a row number would
    // then mean nothing.
    m_chosenId = id;
    endModal(1);
}

int runFindRecordDialog(Window* parent, Table& table, FindRowText rowText, int64_t& recordId)
{
    auto dialog = std::make_unique<FindRecordDialog>(table, std::move(rowText));
    const int result = runCentredForm(*dialog, parent, uiText(findDialogText::Caption).c_str(), kWindowStyle, 450, 400) == 1 ? 1 : 0;
    // recordId is written only after a result of 1, so a cancelled search leaves the caller's
    // value alone. The id has to be read here, while the dialog still exists.
    if (result == 1)
        recordId = dialog->chosenId();
    return result;
}

} // namespace kelvra
