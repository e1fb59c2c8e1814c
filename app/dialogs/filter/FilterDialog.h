#pragma once
// The filter editor (command 1017): the saved filters of the database in a list, each a name and
// up to ten conditions on DATA fields that a record must all meet, edited in ten rows of field,
// operator and value; New, Rename and Delete for the names; OK saves edited rows (and stays), and
// OK without changes makes the chosen filter the one the record scene shows.
//
// Rows in use are always a leading run: each row is opened by the "and" check box of the row
// above, and unticking it closes and clears every row below. Saving stops at the first open row
// that is not complete with one message (no such field 868, no operator 867, no value 866) and
// stores nothing.
//
// The document stores, loads, renames and deletes the filters (MemDBFile); the editor sets its
// current filter name when the user applies one.
//
// Implemented: [x] rows by field type  [x] new, rename, delete  [x] save and apply
//              [x] the save question when the chosen filter changes with unsaved rows

#include "app/dialogs/filter/FilterOperators.h"
#include "core/database/FilterLine.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/TypedEditBoxes.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <string>

namespace kelvra {

class MemDBFile;
class Table;

namespace filterDialogText {
constexpr int Caption = 850;
constexpr int New = 851;
constexpr int Delete = 852;
constexpr int NamesLabel = 853;
constexpr int RowsLabel = 854;
constexpr int Save = 855;
constexpr int And = 856;
constexpr int Rename = 859;
constexpr int DeleteQuestion = 863;
constexpr int NameTaken = 864;
constexpr int SaveQuestion = 865;
constexpr int NoValue = 866;
constexpr int NoOperator = 867;
constexpr int NoField = 868;
constexpr int Apply = 106;
} // namespace filterDialogText

namespace filterDialogId {
constexpr int32_t Field = 100; // + row
constexpr int32_t Operator = 150; // + row
constexpr int32_t Value = 200; // + row, the four value boxes of a row
constexpr int32_t Next = 250; // + row
constexpr int32_t Names = 400;
constexpr int32_t New = 401;
constexpr int32_t Delete = 402;
constexpr int32_t Rename = 403;
} // namespace filterDialogId

inline constexpr int kFilterRows = kFilterConditionCount;

// The number box of a filter row: a stored filter keeps numbers with one decimal, and the box
// shows the number as it will be kept.
class FilterNumberBox : public DecimalEditBox {
protected:
    bool needsNormalize() const override { return textLength() > 0; }
    std::string canonical(std::string text) override;
};

// One condition's controls.
struct FilterRow {
    ComboBox field;
    ComboBox op;
    TextEditBox text;
    FilterNumberBox number;
    DateEditBox date;
    TimeEditBox time;
    Button next;
    // The operator texts the row's combo holds.
    OperatorList operators { OperatorList::None };
};

class FilterDialog : public Form {
public:
    explicit FilterDialog(MemDBFile& document);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    FilterRow& row(int i) { return m_rows[size_t(i)]; }
    ListBox& nameList() { return m_names; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& newButton() { return m_new; }
    Button& renameButton() { return m_rename; }
    Button& deleteButton() { return m_delete; }
    int modified() const { return m_modified; }
    int changed() const { return m_changed; }
    bool pendingNew() const { return m_pendingNew != 0; }

private:
    // ---- Rows ----
    void resetRow(int i, int enableField);
    void resetAllRows();
    void clearValues(int i);
    void showValueBox(int i, Window* box);
    void enableValueBoxes(int i, int flag);
    Window* shownValueBox(int i);
    void chooseField(int i);
    void chooseOperator(int i);
    void tickNext(int i);
    void valueTyped(int i);
    int32_t operatorCode(int i);
    void loadRows();
    void showCondition(int k, const StoredCondition& condition);
    // Saves the open rows under `name`, or under the selected name when none is given.
    bool saveRows(const char* name);
    // Fails with the message, the focus on the control concerned.
    bool refuse(int textId, Window& focus);

    // ---- Names ----
    std::string selectedName();
    void fillNames();
    void addName(const std::string& name);
    void dropPendingNew();
    // The question before unsaved rows are left: false when the user stays (Esc, or a save that
    // failed).
    bool settleChanges(const char* saveUnder);
    void updateButtons();

    void onNameChosen();
    void onNew();
    void onDelete();
    void onRename();
    void onOk();

    MemDBFile& m_document;
    Table* m_filters { nullptr };
    Table* m_data { nullptr };
    std::array<FilterRow, kFilterRows> m_rows;
    ListBox m_names;
    Button m_new;
    Button m_rename;
    Button m_delete;
    Button m_ok;
    Button m_cancel;
    WindowText m_namesLabel;
    WindowText m_rowsLabel;
    GroupBox m_rule;
    int32_t m_listIndex { 0 };
    int m_pendingNew { 0 };
    int32_t m_pendingIndex { -1 };
    int m_modified { 0 };
    int m_changed { 0 };
};

// Runs the editor on the document's filters: 1 when the user applied a filter (the document's
// current filter name is then set), else 1 when filters were created, edited, renamed or deleted
// and 0 when nothing changed.
int showFilterEditor(Window* parent, MemDBFile& document);

} // namespace kelvra
