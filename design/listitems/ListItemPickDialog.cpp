/*
 * Shows the value list of one field and lets the user choose an item, or add, change and delete
 * items. Additions, changes and deletions go straight to the table passed in, so Cancel gives up
 * the choice but does not undo them. After such a change the list is filled again from the table,
 * which stays the one source of what is shown. The chosen text is kept in the dialog, and
 * showListItemPickDialog hands it to the caller only after OK.
 */
#include "design/listitems/ListItemPickDialog.h"

#include "core/Utf8.h"
#include "core/table/Table.h"
#include "design/listitems/ListItemDialog.h"
#include "design/listitems/ListItemTable.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kDialogStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kStringList = listStyle::StringType | listStyle::WholeRows;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
constexpr int32_t kListDoubleClick = 1000;
constexpr int32_t kListSelection = 1001;

// Fills only the members left unset, so a caller can replace one service and keep the rest. The
// methods below call the services without testing them, and calling an empty std::function throws.
ListItemPickServices withDefaults(ListItemPickServices s)
{
    if (!s.message)
        s.message = [](Window* owner, int textId) { msgBoxId(owner, textId); };
    if (!s.askYesNo)
        s.askYesNo = [](Window* owner, int textId) { return msgBoxYesNoId(owner, textId, msg::IdYes) == msg::IdYes; };
    if (!s.editListItem)
        s.editListItem = [](Window* owner, std::string& text) { return runListItemDialog(owner, text); };
    return s;
}

} // namespace

// The table is held by reference and must outlive the dialog. The field name is cut once here, so
// reading, finding and adding items all use the same key.
ListItemPickDialog::ListItemPickDialog(Table& listItems, const std::string& fieldName, ListItemPickServices services)
    : m_listItems(listItems)
    , m_fieldName(utf8::cut(fieldName, kFieldNameMax))
    , m_services(withDefaults(std::move(services)))
{
}

ListItemPickDialog::~ListItemPickDialog() = default;

int ListItemPickDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_label.createControl(this, -1, windowStyle::NoBackground, 9, 0, 0, 0, 0);
    m_label.setText(uiText(listItemPickText::Label).c_str());
    m_label.setTextFont(1, 700);
    m_list.createList(this, listItemPickId::List, kControlStyle, kStringList, 0, 0, 0, 0);
    m_new.createButton(this, listItemPickId::New, uiText(listItemPickText::New).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_edit.createButton(this, listItemPickId::Edit, uiText(listItemPickText::Edit).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_delete.createButton(this, listItemPickId::Delete, uiText(listItemPickText::Delete).c_str(), buttonStyle::Push, 0,
        0, 0, 0);
    // Must come after the buttons are created, because fillList ends by enabling or disabling
    // them.
    fillList();
    m_list.setFocus();
    return 1;
}

// Rebuilds the rows from the table. A row carries only its text, not its table slot, so later
// changes find their record by field name and text, never by row number.
void ListItemPickDialog::fillList()
{
    m_list.resetContent();
    m_list.setBatchMode(1);
    for (const std::string& item : readListItems(m_listItems, m_fieldName))
        m_list.addString(item.c_str());
    m_list.setBatchMode(0);
    m_list.setSortOrder(0);
    updateButtons();
}

void ListItemPickDialog::updateButtons()
{
    // Row 0 is a valid selection; a negative index means none. OK, Edit and Delete need a selected
    // row, New does not.
    const int selected = m_list.getCurSel() >= 0 ? 1 : 0;
    m_ok.enable(selected);
    m_edit.enable(selected);
    m_delete.enable(selected);
    m_new.enable(1);
}

int ListItemPickDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = c.right;
    const double h = c.bottom - c.top;
    // The form takes the label's bold face first, so that the measured width fits the text as
    // drawn.
    setFont(1, 700);
    m_label.move(7, 5, m_label.textWidth() + 30, 22);
    // In a client area of 400 by 410 the list covers 10 to 290 across and 30 to 365 down, leaving
    // the right side for OK and Cancel and the bottom row, at 375, for the other buttons.
    m_list.move(10, 30, w - 120, h - 75);
    m_ok.move(w - 100, 30, kButtonWidth, kRowHeight);
    m_cancel.move(w - 100, 60, kButtonWidth, kRowHeight);
    m_new.move(10, h - 35, kButtonWidth, kRowHeight);
    m_edit.move(105, h - 35, kButtonWidth, kRowHeight);
    m_delete.move(200, h - 35, kButtonWidth, kRowHeight);
    return 1;
}

int ListItemPickDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case listItemPickId::List:
        if (message.p2 == kListSelection) {
            updateButtons();
        } else if (message.p2 == kListDoubleClick && m_list.getCurSel() >= 0) {
            // A double click chooses the item, as OK does.
            Message ok;
            // Sends the dialog the notice of an OK click, so the IdOk case stays the only place
            // that stores the result and ends with 1.
            ok.set(msg::Notify, msg::IdOk, msg::Clicked, this);
            postSelf(ok);
        }
        return 1;
    case listItemPickId::New:
        addOrEdit(false);
        return 1;
    case listItemPickId::Edit:
        addOrEdit(true);
        return 1;
    case listItemPickId::Delete:
        deleteSelected();
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case msg::IdOk: {
        const int32_t selected = m_list.getCurSel();
        // Without a selection OK does nothing and the dialog stays open.
        if (selected >= 0) {
            m_result = utf8::cut(m_list.itemText(selected), kListItemMax);
            endModal(1);
        }
        return 1;
    }
    default:
        return 0;
    }
}

void ListItemPickDialog::addOrEdit(bool edit)
{
    const int32_t selected = m_list.getCurSel();
    if (edit && selected < 0) {
        m_services.message(this, listItemText::NothingToEdit);
        return;
    }
    // The old text is kept apart because the editor overwrites its argument, and the old text is
    // still needed to find the record.
    const std::string old = edit ? utf8::cut(m_list.itemText(selected), kListItemMax) : std::string();
    std::string text = old;
    // A cancelled edit or an empty text leaves the table and the list as they were.
    if (m_services.editListItem(this, text) != 1 || text.empty())
        return;
    if (edit) {
        const int32_t slot = findListItem(m_listItems, m_fieldName, old);
        if (slot >= 0)
            setListItemText(m_listItems, slot, text);
    } else {
        addListItem(m_listItems, m_fieldName, text);
    }
    fillList();
    // fillList set the buttons before this row was selected, so they are updated once more
    // afterwards.
    m_list.selectString(text.c_str());
    updateButtons();
}

void ListItemPickDialog::deleteSelected()
{
    const int32_t selected = m_list.getCurSel();
    if (selected < 0) {
        m_services.message(this, listItemText::NothingToDelete);
        return;
    }
    if (!m_services.askYesNo(this, listItemText::DeleteQuestion))
        return;
    const std::string text = utf8::cut(m_list.itemText(selected), kListItemMax);
    const int32_t slot = findListItem(m_listItems, m_fieldName, text);
    // The rows are rebuilt only when a record was found and deleteRecord reports success;
    // otherwise the list keeps its rows and selection.
    if (slot >= 0 && m_listItems.deleteRecord(slot, 0) > 0) {
        fillList();
        updateButtons();
    }
}

int showListItemPickDialog(Window* parent, Table& listItems, const char* fieldName, std::string& result)
{
    // A null field name is turned into an empty one, since a std::string must not be built from
    // null.
    auto dialog = std::make_unique<ListItemPickDialog>(listItems, fieldName ? fieldName : "");
    dialog->createForm(parent, -1, uiText(listItemPickText::Caption).c_str(), kDialogStyle, 0, 0, 400, 410);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    const int answer = dialog->runModal() == 1 ? 1 : 0;
    // Copied while the dialog still exists; on any other answer the caller's string is left alone.
    if (answer == 1)
        result = dialog->result();
    return answer;
}

} // namespace kelvra
