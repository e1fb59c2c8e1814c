#pragma once
// The sample list dialog: a text list of the sample names (five times over), a table list bound
// to an empty private table through its filter "Filter1", an editable combo of the names, a check
// box that enables and disables the combo, and buttons that move, add, remove and reset rows.
// A selected name goes into the caption; a right release on a list opens the sample menu.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/ListBox.h"

#include <memory>

namespace kelvra {

class Table;

namespace sampleListId {
constexpr int32_t Check = 100;
constexpr int32_t TextList = 102;
constexpr int32_t TableList = 103;
constexpr int32_t MoveUp = 104;
constexpr int32_t MoveDown = 105;
constexpr int32_t Add = 106;
constexpr int32_t Remove = 107;
constexpr int32_t Reset = 108;
constexpr int32_t Combo = 110;
} // namespace sampleListId

// Shows the field "Fname" of the bound table's rows.
class SampleTableList : public ListBox {
public:
    void drawTableRow(int32_t index, const Rect& r) override;
};

class SampleListForm : public Form {
public:
    static constexpr const char* FilterName = "Filter1";

    SampleListForm();
    ~SampleListForm() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    ListBox& textList() { return m_text; }
    SampleTableList& tableList() { return m_tableList; }
    ComboBox& combo() { return m_combo; }
    Button& checkBox() { return m_check; }
    Button& removeButton() { return m_remove; }
    Button& moveDownButton() { return m_down; }
    Button& okButton() { return m_ok; }
    Table* table() { return m_table.get(); }

private:
    void reset();

    std::unique_ptr<Table> m_table;
    Table* m_tableRef { nullptr };
    Button m_ok;
    Button m_cancel;
    Button m_up;
    Button m_down;
    Button m_add;
    Button m_remove;
    Button m_reset;
    Button m_check;
    ListBox m_text;
    SampleTableList m_tableList;
    ComboBox m_combo;
};

} // namespace kelvra
