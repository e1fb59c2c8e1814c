#pragma once
// ListItemPickDialog: the value list of one field while a record is filled in. It lists the
// field's items of LISTITEM sorted by text, lets the user add, change and delete items — each
// change is written to LISTITEM at once and stays even when the dialog is cancelled — and hands
// the chosen item's text back to the record form. A double click on an item chooses it.
//
// Changing and deleting act on the first row of the field with the selected text, in table order.
// Unlike the dialog this system grew from, a delete happens only when that row was found (a
// missing row never lets another record be deleted in its place).
//
// Implemented: [x] list, new, edit, delete, OK by button and double click  [x] layout

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <functional>
#include <string>

namespace kelvra {

class Table;

namespace listItemPickId {
inline constexpr int32_t List = 50;
inline constexpr int32_t New = 51;
inline constexpr int32_t Edit = 52;
inline constexpr int32_t Delete = 53;
} // namespace listItemPickId

namespace listItemPickText {
inline constexpr int Caption = 720;
inline constexpr int Label = 721;
inline constexpr int New = 722;
inline constexpr int Edit = 723;
inline constexpr int Delete = 724;
} // namespace listItemPickText

// What the dialog asks of the program around it; every unset member gets the toolkit's.
struct ListItemPickServices {
    std::function<void(Window* owner, int textId)> message;
    // Yes / No with Yes preselected; true for Yes.
    std::function<bool(Window* owner, int textId)> askYesNo;
    // The text of one item (ListItemDialog): 1 with `text` set.
    std::function<int(Window* owner, std::string& text)> editListItem;
};

class ListItemPickDialog : public Form {
public:
    ListItemPickDialog(Table& listItems, const std::string& fieldName, ListItemPickServices services = {});
    ~ListItemPickDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // The chosen item's text, after OK.
    const std::string& result() const { return m_result; }

    ListBox& itemList() { return m_list; }
    Button& newButton() { return m_new; }
    Button& editButton() { return m_edit; }
    Button& deleteButton() { return m_delete; }
    Button& okButton() { return m_ok; }

private:
    void fillList();
    void updateButtons();
    void addOrEdit(bool edit);
    void deleteSelected();

    Table& m_listItems;
    std::string m_fieldName;
    ListItemPickServices m_services;
    std::string m_result;

    Button m_ok;
    Button m_cancel;
    WindowText m_label;
    ListBox m_list;
    Button m_new;
    Button m_edit;
    Button m_delete;
};

// Runs the dialog on the field's items: 1 with the chosen text in `result`, 0 when cancelled.
int showListItemPickDialog(Window* parent, Table& listItems, const char* fieldName, std::string& result);

} // namespace kelvra
