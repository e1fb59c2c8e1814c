#pragma once
// FieldPickDialog: composes the formula of a calculated field. It offers the numeric fields of
// the setup's working DATA a formula may use (Integer, Decimal, Percent and Currency fields other
// than the field itself), buttons that insert the operators and parentheses at the caret, the
// formula box and a check of the formula through the table engine. The field properties dialog
// opens it on a copy of its descriptor.
//
// A chosen field is inserted with every blank turned into "_", as formulas name fields; an
// insertion that would pass the box's 523 bytes is refused. OK checks silently and writes the
// formula into the descriptor's FORMULA only when it can be calculated; Check says so (626) or
// why not (625 empty, 221 not calculable).
//
// Implemented: [x] field list, insert buttons, check, OK  [x] layout

#include "core/table/FieldDef.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/FieldMemoBox.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <functional>
#include <string>

namespace kelvra {

class Table;

namespace fieldPickId {
inline constexpr int32_t Fields = 100;
inline constexpr int32_t Plus = 101;
inline constexpr int32_t Minus = 102;
inline constexpr int32_t Divide = 103;
inline constexpr int32_t Times = 104;
inline constexpr int32_t Open = 105;
inline constexpr int32_t Close = 106;
inline constexpr int32_t Check = 107;
inline constexpr int32_t FieldsLabel = 109;
inline constexpr int32_t FormulaLabel = 110;
inline constexpr int32_t Formula = 717;
} // namespace fieldPickId

namespace fieldPickText {
inline constexpr int Caption = 620;
inline constexpr int FieldsLabel = 621;
inline constexpr int FormulaLabel = 622;
inline constexpr int Check = 623;
inline constexpr int Empty = 625;
inline constexpr int Good = 626;
inline constexpr int Bad = 221;
} // namespace fieldPickText

class FieldPickDialog : public Form {
public:
    static constexpr int32_t FormulaMax = 523;

    // `def` is the caller's copy: its name is the field's own, its FORMULA the formula, written on
    // OK only. `data` is the working DATA (null: no fields offered, no formula passes).
    // `message` shows a notice over the dialog (default: the toolkit's box).
    FieldPickDialog(FieldDef& def, Table* data, std::function<void(Window*, int textId)> message = {});
    ~FieldPickDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // The check: true when the formula can be calculated; with `tell`, success is said too.
    bool checkFormula(bool tell);
    // Inserts a piece at the formula box's caret; false when it would not fit.
    bool insert(const std::string& piece);

    ComboBox& fieldCombo() { return m_fields; }
    FieldMemoBox& formulaBox() { return m_formula; }
    Button& checkButton() { return m_check; }
    Button& insertButton(int32_t id) { return m_inserts[size_t(id - fieldPickId::Plus)]; }
    Button& okButton() { return m_ok; }

private:
    void fillFields();

    FieldDef& m_def;
    Table* m_data;
    std::function<void(Window*, int)> m_message;

    Button m_ok;
    Button m_cancel;
    WindowText m_fieldsLabel;
    ComboBox m_fields;
    std::array<Button, 6> m_inserts;
    WindowText m_formulaLabel;
    FieldMemoBox m_formula;
    Button m_check;
};

// Runs the dialog on the current setup's working DATA (SetupSession): 1 when the formula passed
// the check and was written into `def`, else 0. `existing` (a field being changed or a new one)
// is the caller's and changes nothing here.
int runFieldPickDialog(Window* parent, FieldDef& def, bool existing);

} // namespace kelvra
