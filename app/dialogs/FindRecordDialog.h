#pragma once
// The find dialog (command 1015): the user types a value, picks one field of DATA and gets the
// records that match; the go-to button closes the dialog with the chosen record's id, which the
// application then shows with the current filter dropped.
//
// Text and memo fields match when they contain the typed text; numbers, dates and times match on
// equality, after the typed text has been rewritten in the field's form (an integer for Integer
// fields, two decimals for other numbers, the program's date and time forms). A date or time that
// does not read, and a search that finds nothing, are told with a message box.
//
// Each search runs as a view of the table of its own, made for the search and deleted when the
// field changes, the next search starts, a search fails, and when the dialog goes; a successful
// search keeps it so that go-to can read its results.
//
// Implemented: [x] search by field type  [x] result rows with the shown-with value  [x] go-to

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

class Table;
struct FieldDef;

namespace findDialogText {
constexpr int Caption = 800;
constexpr int FindWhat = 801;
constexpr int InField = 802;
constexpr int Find = 803;
constexpr int Results = 804;
constexpr int GoTo = 805;
constexpr int NotADate = 806;
constexpr int NotATime = 807;
constexpr int NoMatch = 808;
} // namespace findDialogText

namespace findDialogId {
constexpr int32_t Find = 400;
constexpr int32_t Text = 401;
constexpr int32_t Field = 402;
constexpr int32_t Results = 403;
constexpr int32_t GoTo = 404;
} // namespace findDialogId

// What a result row shows of a record: the sort key 1 value and its shown-with value.
using FindRowText = std::function<std::string(const Table& table, const uint8_t* record)>;

class FindRecordDialog : public Form {
public:
    FindRecordDialog(Table& table, FindRowText rowText);
    ~FindRecordDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // Flag 1 also empties the result list; in every case the search view is deleted.
    virtual void clearResults(int flag);

    // The id of the record go-to chose, -1 before.
    int64_t chosenId() const { return m_chosenId; }
    // The name of the search view, empty when there is none.
    const char* viewName() const { return m_viewName; }

    EditBox& textBox() { return m_text; }
    ComboBox& fieldCombo() { return m_field; }
    ListBox& resultList() { return m_results; }
    Button& findButton() { return m_find; }
    Button& goToButton() { return m_goTo; }
    Button& cancelButton() { return m_cancel; }

private:
    void fillFields();
    void updateButtons();
    void search();
    // Adds the one condition the field's type asks for; false when the search is to stop.
    bool addCondition(const FieldDef& field);
    void listResults(int32_t count);
    void goTo();
    // The message box, the focus back in the text box and an empty result list.
    void refuse(int textId);

    Table& m_table;
    FindRowText m_rowText;
    Button m_find;
    Button m_goTo;
    Button m_cancel;
    WindowText m_textLabel;
    WindowText m_fieldLabel;
    WindowText m_resultsLabel;
    EditBox m_text;
    ComboBox m_field;
    ListBox m_results;
    char m_viewName[100] {};
    int64_t m_chosenId { -1 };
};

// Runs the dialog on the table: 1 after a go-to (the record's id in `recordId`), 0 after Cancel,
// Esc or the end of the application.
int runFindRecordDialog(Window* parent, Table& table, FindRowText rowText, int64_t& recordId);

} // namespace kelvra
