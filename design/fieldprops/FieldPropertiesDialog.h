#pragma once
// FieldPropertiesDialog: edits one field descriptor of the setup wizard's working DATA — its name,
// kind, length, default or automatic value, a calculated field's formula, an auto-incrementing
// field's start, step and operator, its value list, the must-have-data flag and its help text.
// The wizard's fields page opens it to add a field (on a zeroed descriptor) and to change one (on
// a copy of the field's descriptor).
//
// The dialog writes the caller's descriptor only when OK passes every check (empty name 223, a
// name another field has 222, an invalid name 189, a formula that cannot be calculated 221, a
// length outside 3..254: 171 / 172); a refused OK keeps the dialog open with its values. The
// field's value list is edited in the dialog and written to the working LISTITEM only on OK,
// under the field's new name; Cancel leaves LISTITEM as it was.
//
// Unlike the dialog this system grew from, a stored field of a kind the kind list does not offer
// (Summary, Large integer, a memo kind from a template) keeps its kind: it is shown as one more
// entry of the kind list, and OK with it chosen changes only the name, help text and must-have
// flag. (Turning it into a text field would lose its values when the records are rebuilt.)
//
// Implemented: [x] controls, load, kinds, OK checks and writing, list items  [x] layout
//              [x] formula field picking (FieldPickDialog)

#include "core/table/FieldDef.h"
#include "design/fieldprops/FieldKinds.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/TypedEditBoxes.h"
#include "widgets/controls/WindowText.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class Table;

namespace fieldPropsId {
inline constexpr int32_t NameLabel = 700;
inline constexpr int32_t Name = 701;
inline constexpr int32_t KindLabel = 702;
inline constexpr int32_t Kind = 703;
inline constexpr int32_t LengthLabel = 704;
inline constexpr int32_t Length = 705;
inline constexpr int32_t ListLabel = 706;
inline constexpr int32_t List = 707;
inline constexpr int32_t EditItem = 708;
inline constexpr int32_t AddItem = 709;
inline constexpr int32_t DeleteItem = 710;
inline constexpr int32_t DefaultLabel = 711;
inline constexpr int32_t Default = 712;
inline constexpr int32_t FlyLabel = 714;
inline constexpr int32_t Fly = 715;
inline constexpr int32_t FormulaLabel = 716;
inline constexpr int32_t Formula = 717;
inline constexpr int32_t PickFields = 718;
inline constexpr int32_t StartLabel = 721;
inline constexpr int32_t Start = 722;
inline constexpr int32_t StepLabel = 723;
inline constexpr int32_t Step = 724;
inline constexpr int32_t Operator = 725;
inline constexpr int32_t OperatorLabel = 726;
inline constexpr int32_t CheckBoxDefault = 727;
inline constexpr int32_t DateDefault = 728;
inline constexpr int32_t TimeDefault = 729;
inline constexpr int32_t MustHave = 730;
} // namespace fieldPropsId

namespace fieldPropsText {
inline constexpr int LengthTooLong = 171;  // %d: 254
inline constexpr int LengthTooShort = 172; // %d: 3
inline constexpr int InvalidName = 189;
inline constexpr int Caption = 199;
inline constexpr int NameLabel = 200;
inline constexpr int KindLabel = 201;
inline constexpr int LengthLabel = 202;
inline constexpr int ListLabel = 203;
inline constexpr int EditItem = 204;
inline constexpr int DefaultLabel = 205;
inline constexpr int FlyLabel = 206;
inline constexpr int FormulaLabel = 207;
inline constexpr int PickFields = 208;
inline constexpr int Nothing = 212;
inline constexpr int AddItem = 213;
inline constexpr int DeleteItem = 214;
inline constexpr int StartLabel = 215;
inline constexpr int StepLabel = 216;
inline constexpr int Today = 218;
inline constexpr int Now = 219;
inline constexpr int OperatorLabel = 220;
inline constexpr int BadFormula = 221;
inline constexpr int NameTaken = 222;
inline constexpr int NoName = 223;
inline constexpr int MustHave = 225;
inline constexpr int Yes = 108;
inline constexpr int No = 109;
} // namespace fieldPropsText

// What the dialog asks of the program around it; every unset member gets the toolkit's.
struct FieldPropertiesServices {
    // A notice with one OK button over the dialog.
    std::function<void(Window* owner, int textId, const std::string& shown)> message;
    // Yes / No with Yes preselected; true for Yes.
    std::function<bool(Window* owner, int textId)> askYesNo;
    // The text of one list item (ListItemDialog): 1 with `text` set.
    std::function<int(Window* owner, std::string& text)> editListItem;
    // The formula field-pick dialog on a copy of the descriptor: 1 with its formula set.
    std::function<int(Window* owner, FieldDef& def, bool existing)> pickFormulaFields;
};

class FieldPropertiesDialog : public Form {
public:
    // `def` is written on OK only; `data` and `listItems` are the working DATA and LISTITEM of the
    // setup (either may be null: no name check against other fields, no list items).
    FieldPropertiesDialog(FieldDef& def, bool existing, Table* data, Table* listItems,
        FieldPropertiesServices services = {});
    ~FieldPropertiesDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // OK's checks and writing: 1 when the descriptor and LISTITEM were written.
    int apply();
    // Makes the controls fit the kind chosen in the kind combo.
    void applyKind();

    EditBox& nameBox() { return m_name; }
    ComboBox& kindCombo() { return m_kind; }
    IntEditBox& lengthBox() { return m_length; }
    EditBox& defaultBox() { return m_default; }
    ComboBox& checkBoxDefault() { return m_checkDefault; }
    ComboBox& dateDefault() { return m_dateDefault; }
    ComboBox& timeDefault() { return m_timeDefault; }
    IntEditBox& startBox() { return m_start; }
    IntEditBox& stepBox() { return m_step; }
    ComboBox& operatorCombo() { return m_operator; }
    EditBox& formulaBox() { return m_formula; }
    Button& pickFieldsButton() { return m_pickFields; }
    ListBox& itemList() { return m_list; }
    Button& addItemButton() { return m_addItem; }
    Button& editItemButton() { return m_editItem; }
    Button& deleteItemButton() { return m_deleteItem; }
    Button& mustHaveBox() { return m_mustHave; }
    EditBox& flyBox() { return m_fly; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    // The control with that id (null for none).
    Window* control(int32_t id) const;
    // The kind the kind combo shows.
    const FieldKind& chosenKind() const;

private:
    void createControls();
    WindowText& makeLabel(WindowText& label, int32_t id, int text);
    void load();
    void addItem();
    void editItem();
    void deleteItem();
    void pickFormulaFields();
    void showMessage(int textId, const std::string& shown);
    std::string typedName() const;
    bool checkName(const std::string& name);
    void writeDescriptor(const std::string& name, const FieldKind& kind, int32_t length);
    void storeListItems(const std::string& oldName, const std::string& name);

    FieldDef& m_def;
    bool m_existing;
    Table* m_data;
    Table* m_listItems;
    FieldPropertiesServices m_services;
    // The combo's entries: the offered kinds, and a kept kind not offered.
    std::vector<FieldKind> m_kinds;
    int32_t m_previousType { -1 };
    int32_t m_previousSubtype { -1 };
    std::vector<Window*> m_controls;

    WindowText m_nameLabel;
    EditBox m_name;
    WindowText m_kindLabel;
    ComboBox m_kind;
    WindowText m_lengthLabel;
    IntEditBox m_length;
    WindowText m_defaultLabel;
    EditBox m_default;
    ComboBox m_checkDefault;
    ComboBox m_dateDefault;
    ComboBox m_timeDefault;
    WindowText m_startLabel;
    IntEditBox m_start;
    WindowText m_stepLabel;
    IntEditBox m_step;
    WindowText m_operatorLabel;
    ComboBox m_operator;
    WindowText m_formulaLabel;
    EditBox m_formula;
    Button m_pickFields;
    WindowText m_listLabel;
    ListBox m_list;
    Button m_addItem;
    Button m_editItem;
    Button m_deleteItem;
    Button m_mustHave;
    WindowText m_flyLabel;
    EditBox m_fly;
    Button m_ok;
    Button m_cancel;
};

// Runs the dialog on the current setup's working DATA and LISTITEM (SetupSession): 1 when OK
// stored the values in `def`, 0 on Cancel or Esc. Clears the session's list-items-stored flag
// first; OK sets it when the field has list items.
int runFieldPropertiesDialog(Window* parent, FieldDef& def, bool existing, FieldPropertiesServices services = {});

} // namespace kelvra
