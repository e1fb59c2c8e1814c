/*
 * Edits one field descriptor in a modal form and writes it back only after OK has passed its
 * checks. Opening creates the controls, then load fills them and applyKind adapts them to the
 * chosen kind, as it does again after a change in the kind combo. OK runs apply, which checks
 * name, formula and length before writeDescriptor and storeListItems change the descriptor and the
 * item table. Until then edited list items and a picked formula live in the controls alone.
 * Positions tie the parts together: the kind combo runs parallel to m_kinds, and the default
 * combos are read by index.
 */
#include "design/fieldprops/FieldPropertiesDialog.h"

#include "core/CNumber.h"
#include "core/NumberText.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/fieldprops/FieldPickDialog.h"
#include "design/listitems/ListItemDialog.h"
#include "design/listitems/ListItemTable.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/SetupSession.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/controls/MsgBox.h"

#include <cstring>
#include <initializer_list>
#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kDialogStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kStringList = listStyle::StringType | listStyle::WholeRows;
constexpr double kRowHeight = 25;
constexpr double kLabelHeight = 20;
constexpr double kButtonWidth = 90;
constexpr int32_t kNameMax = kNameSize - 1;
constexpr int32_t kDefaultMax = 254;
constexpr int32_t kFlyMax = 254;
constexpr int32_t kFormulaMax = 523;
// Three digits let up to 999 be typed, so apply still has to test the upper limit of 254; the 293
// of a memo field also fits.
constexpr int32_t kLengthDigits = 3;
// The order is that of the operator combo's entries; load uses the index found here as the
// selection.
constexpr const char* kOperators[] = { "+", "-", "*", "/" };

// Reads a fixed array that may be filled to its last byte: the length stops at the first zero or
// at `size`, whichever comes first.
std::string fixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// A fixed text member: the text cut on a character boundary to leave its terminator, zeros after.
void setFixed(char* out, size_t size, const std::string& text)
{
    // Zeroing the whole array first keeps the tail of a longer old text from surviving behind a
    // shorter new one. `size` must be at least 1, as size - 1 would wrap around at 0.
    std::memset(out, 0, size);
    const std::string fitted = utf8::cut(text, size - 1);
    std::memcpy(out, fitted.data(), fitted.size());
}

bool sameKind(const FieldKind& a, int32_t type, int32_t subtype) { return a.type == type && a.subtype == subtype; }

// Fills each callback the caller left empty with the toolkit's box or the real dialog, so the
// methods can call all four without testing them. A caller that supplies its own can run the form
// without those windows.
FieldPropertiesServices withDefaults(FieldPropertiesServices s)
{
    if (!s.message)
        s.message = [](Window* owner, int, const std::string& shown) { msgBox(owner, shown.c_str()); };
    if (!s.askYesNo)
        s.askYesNo = [](Window* owner, int textId) { return msgBoxYesNoId(owner, textId, msg::IdYes) == msg::IdYes; };
    if (!s.editListItem)
        s.editListItem = [](Window* owner, std::string& text) { return runListItemDialog(owner, text); };
    if (!s.pickFormulaFields)
        s.pickFormulaFields = [](Window* owner, FieldDef& def, bool existing) {
            return runFieldPickDialog(owner, def, existing);
        };
    return s;
}

} // namespace

FieldPropertiesDialog::FieldPropertiesDialog(FieldDef& def, bool existing, Table* data, Table* listItems,
    FieldPropertiesServices services)
    : m_def(def)
    , m_existing(existing)
    , m_data(data)
    , m_listItems(listItems)
    , m_services(withDefaults(std::move(services)))
{
    const auto offered = offeredFieldKinds();
    m_kinds.assign(offered.begin(), offered.end());
    // Only an existing field can bring a kind that is not offered; a new one starts as General
    // text. The extra entry goes last, so the offered kinds keep their positions.
    if (m_existing && !findFieldKind(m_def.type, m_def.subtype))
        m_kinds.push_back(keptFieldKind(m_def.type, m_def.subtype));
}

FieldPropertiesDialog::~FieldPropertiesDialog() = default;

// Searches the list that createControls fills, so before the form is opened it finds nothing and
// returns null. The list holds plain pointers to members of this object and owns none of them.
Window* FieldPropertiesDialog::control(int32_t id) const
{
    for (Window* w : m_controls) {
        if (w->id() == id)
            return w;
    }
    return nullptr;
}

WindowText& FieldPropertiesDialog::makeLabel(WindowText& label, int32_t id, int text)
{
    label.createControl(this, id, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
    label.setText(uiText(text).c_str());
    label.setTextFont(1, 700);
    m_controls.push_back(&label);
    return label;
}

// Creates the controls with no size, since onLayout places them, and registers each in m_controls
// for control(). A new control has to be registered too, or it can't be found by its id.
void FieldPropertiesDialog::createControls()
{
    using namespace fieldPropsId;
    namespace t = fieldPropsText;
    auto edit = [this](EditBox& box, int32_t id, int32_t max) {
        box.createControl(this, id, kControlStyle, 0, 0, 0, 0, 0);
        box.setMaxLength(max);
        m_controls.push_back(&box);
    };
    auto combo = [this](ComboBox& c, int32_t id) {
        c.createCombo(this, id, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
        m_controls.push_back(&c);
    };
    auto button = [this](Button& b, int32_t id, int text, uint32_t style) {
        b.createButton(this, id, uiText(text).c_str(), style, 0, 0, 0, 0);
        m_controls.push_back(&b);
    };

    makeLabel(m_nameLabel, NameLabel, t::NameLabel);
    edit(m_name, Name, kNameMax);
    makeLabel(m_kindLabel, KindLabel, t::KindLabel);
    combo(m_kind, Kind);
    makeLabel(m_lengthLabel, LengthLabel, t::LengthLabel);
    edit(m_length, Length, kLengthDigits);
    makeLabel(m_defaultLabel, DefaultLabel, t::DefaultLabel);
    edit(m_default, Default, kDefaultMax);
    combo(m_checkDefault, CheckBoxDefault);
    // The order of the entries in this combo and the next two is a rule: load and writeDescriptor
    // use index 0 for Yes, Today or Now and index 1 for No or Nothing.
    m_checkDefault.addString(uiText(t::Yes).c_str());
    m_checkDefault.addString(uiText(t::No).c_str());
    combo(m_dateDefault, DateDefault);
    m_dateDefault.addString(uiText(t::Today).c_str());
    m_dateDefault.addString(uiText(t::Nothing).c_str());
    combo(m_timeDefault, TimeDefault);
    m_timeDefault.addString(uiText(t::Now).c_str());
    m_timeDefault.addString(uiText(t::Nothing).c_str());
    makeLabel(m_startLabel, StartLabel, t::StartLabel);
    edit(m_start, Start, 10);
    makeLabel(m_stepLabel, StepLabel, t::StepLabel);
    edit(m_step, Step, 10);
    makeLabel(m_operatorLabel, OperatorLabel, t::OperatorLabel);
    combo(m_operator, Operator);
    for (const char* op : kOperators)
        m_operator.addString(op);
    makeLabel(m_formulaLabel, FormulaLabel, t::FormulaLabel);
    edit(m_formula, Formula, kFormulaMax);
    button(m_pickFields, PickFields, t::PickFields, buttonStyle::Push);
    makeLabel(m_listLabel, ListLabel, t::ListLabel);
    m_list.createList(this, List, kControlStyle, kStringList, 0, 0, 0, 0);
    m_controls.push_back(&m_list);
    button(m_addItem, AddItem, t::AddItem, buttonStyle::Push);
    button(m_editItem, EditItem, t::EditItem, buttonStyle::Push);
    button(m_deleteItem, DeleteItem, t::DeleteItem, buttonStyle::Push);
    button(m_mustHave, MustHave, t::MustHave, buttonStyle::CheckBox);
    makeLabel(m_flyLabel, FlyLabel, t::FlyLabel);
    edit(m_fly, Fly, kFlyMax);
    button(m_ok, msg::IdOk, 100, buttonStyle::Push);
    button(m_cancel, msg::IdCancel, 101, buttonStyle::Push);
}

// The controls must exist before load, which writes into them, and load ends by applying the kind,
// so the form opens with the right rows shown.
int FieldPropertiesDialog::onInitialUpdate()
{
    createControls();
    m_name.setFocus();
    load();
    return 1;
}

// Fills the controls from a local copy, so the preset values of a new field don't reach the
// caller's descriptor.
void FieldPropertiesDialog::load()
{
    m_kind.setBatchMode(1);
    for (const FieldKind& k : m_kinds)
        m_kind.addString(Table::typeName(k.type, k.subtype));
    m_kind.setBatchMode(0);

    // A new field starts as a text field of 40; the caller's descriptor stays as it is until OK.
    FieldDef d = m_def;
    if (!m_existing) {
        std::memset(&d, 0, sizeof d);
        d.type = FieldType::Text;
        d.subtype = FieldType::General;
        d.dataSize = 40;
        d.autoStart = 0;
        d.autoStep = 1;
        d.autoOperator = '+';
        d.mustHaveData = 0;
    }
    const int32_t type = d.type;
    const int32_t subtype = d.subtype;
    const std::string defaultText = fixedText(d.defaultText, sizeof d.defaultText);

    m_name.setText(fixedText(d.name, sizeof d.name).c_str());
    // Falls back to the first entry when no kind matches. An existing field does match, as the
    // constructor appended its kind if it was not offered.
    int32_t kindIndex = 0;
    for (size_t i = 0; i < m_kinds.size(); ++i) {
        if (sameKind(m_kinds[i], type, subtype))
            kindIndex = int32_t(i);
    }
    m_kind.setCurSel(kindIndex);
    // A check box stores "0" or "1" as its default text, which belongs in the yes/no combo and
    // would be a stray value in the edit box.
    if (!defaultText.empty() && !(type == FieldType::Text && subtype == FieldType::CheckBox))
        m_default.setText(defaultText.c_str());
    m_fly.setText(fixedText(d.flyText, sizeof d.flyText).c_str());
    // Only a stored "0" selects No. An empty text selects Yes, so a new field turned into a check
    // box starts with Yes.
    m_checkDefault.setCurSel(defaultText == "0" ? 1 : 0);
    m_dateDefault.setCurSel(d.autoKind == AutoValue::Today ? 0 : 1);
    m_timeDefault.setCurSel(d.autoKind == AutoValue::Now ? 0 : 1);
    m_start.setValue(d.autoStart);
    m_step.setValue(d.autoStep);
    const char op[2] = { d.autoOperator, 0 };
    // An operator that is none of the four, such as a zero byte, leaves the index at 0 and shows
    // "+".
    int32_t opIndex = 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (std::strcmp(kOperators[i], op) == 0)
            opIndex = i;
    }
    m_operator.setCurSel(opIndex);
    m_formula.setText(fixedText(d.formula, sizeof d.formula).c_str());
    m_mustHave.setCheck(d.mustHaveData ? 1 : 0);

    m_list.setBatchMode(1);
    if (m_listItems) {
        for (const std::string& item : readListItems(*m_listItems, fixedText(d.name, sizeof d.name)))
            m_list.addString(item.c_str());
    }
    m_list.setBatchMode(0);

    // The stored length is written after applyKind because that call may put the kind's proposed
    // length into the box; in the other order a text field of 60 could open showing 40.
    applyKind();
    m_length.setText(formatIntC(d.dataSize).c_str());
}

// The combo's index is used directly in m_kinds, which load added in the same order. With nothing
// selected (-1) or an index out of range the first kind is returned, so callers need no test.
const FieldKind& FieldPropertiesDialog::chosenKind() const
{
    const int32_t i = m_kind.getCurSel();
    return m_kinds[i >= 0 && size_t(i) < m_kinds.size() ? size_t(i) : 0];
}

// Brings the form in line with the chosen kind, in load and after a change in the combo. Controls
// are enabled and shown from the kind's row; what was typed in the ones switched off stays there,
// so going back to the earlier kind finds it again.
void FieldPropertiesDialog::applyKind()
{
    const FieldKind& k = chosenKind();
    const bool dated = k.type == FieldType::Date || k.type == FieldType::Time;
    // The length is proposed only on a real change of kind, so choosing the same entry again keeps
    // a length typed by hand. Going from General to Email replaces it with 80. For Date and Time
    // the type alone decides, whatever the subtype.
    const bool changed = dated ? k.type != m_previousType : !sameKind(k, m_previousType, m_previousSubtype);
    if (changed && k.defaultLength > 0)
        m_length.setText(formatIntC(k.defaultLength).c_str());

    m_mustHave.enable(k.mustHave);
    m_length.enable(k.length);
    for (Window* w : std::initializer_list<Window*> { &m_list, &m_addItem, &m_editItem, &m_deleteItem })
        w->enable(k.list);
    m_default.enable(k.defaultEdit);
    m_fly.enable(k.flyText);

    const DefaultRow row = k.row;
    const bool combos = row == DefaultRow::CheckBox || row == DefaultRow::Date || row == DefaultRow::Time;
    m_defaultLabel.show(row == DefaultRow::Edit || combos);
    m_default.show(row == DefaultRow::Edit);
    m_checkDefault.show(row == DefaultRow::CheckBox);
    m_dateDefault.show(row == DefaultRow::Date);
    m_timeDefault.show(row == DefaultRow::Time);
    for (Window* w : std::initializer_list<Window*> { &m_formulaLabel, &m_formula, &m_pickFields })
        w->show(row == DefaultRow::Formula);
    for (Window* w : std::initializer_list<Window*> { &m_startLabel, &m_start, &m_stepLabel, &m_step,
             &m_operatorLabel, &m_operator })
        w->show(row == DefaultRow::AutoNumber);

    // Remembered last, as the test for a change above needs the kind that was shown before this
    // call.
    m_previousType = k.type;
    m_previousSubtype = k.subtype;
}

// Places the controls from the client size, with a column of 145 kept free at the right for OK and
// Cancel. The parts below the list follow its height, so a different row height moves them along.
int FieldPropertiesDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = c.right - c.left;
    const double wc = w - 145;
    // Leaves room for the length box beside the kind combo. At a client width of 450, wc is 305
    // and the combo about 238, so the length box ends at about 20 + 238 + 10 + 57 = 325, in line
    // with the name box.
    const double kindWidth = wc / 1.28;
    // Labels are measured in their own bold face, as they are drawn.
    setFont(1, 700);
    auto label = [](WindowText& l, double x, double y) { l.move(x, y, l.textWidth() + 30, kLabelHeight); };

    label(m_nameLabel, 17, 10);
    m_name.move(20, 32, wc, kRowHeight);
    label(m_kindLabel, 17, 64);
    label(m_lengthLabel, 20 + kindWidth + 7, 64);
    m_kind.move(20, 86, kindWidth, kRowHeight);
    m_length.move(20 + kindWidth + 10, 86, 57, kRowHeight);

    // The default, formula and numbering controls share this place on purpose: applyKind shows
    // just one group at a time.
    label(m_defaultLabel, 17, 118);
    label(m_formulaLabel, 17, 118);
    label(m_startLabel, 17, 118);
    m_default.move(20, 140, wc, kRowHeight);
    m_checkDefault.move(20, 140, wc, kRowHeight);
    m_dateDefault.move(20, 140, wc, kRowHeight);
    m_timeDefault.move(20, 140, wc, kRowHeight);
    m_start.move(20, 140, 40, kRowHeight);
    // From here x runs along the numbering row: each label starts at x, and the box after it is
    // set by the label's measured width, so longer translated captions push the rest to the right.
    double x = 20 + 40 + 10;
    label(m_stepLabel, x, 143);
    x += m_stepLabel.textWidth() + 5;
    m_step.move(x, 140, 40, kRowHeight);
    x += 40 + 10;
    label(m_operatorLabel, x, 143);
    x += m_operatorLabel.textWidth() + 5;
    m_operator.move(x, 140, 60, kRowHeight);
    m_formula.move(20, 140, wc - 100, kRowHeight);
    m_pickFields.move(20 + wc - 90, 140, kButtonWidth, kRowHeight);

    label(m_listLabel, 17, 172);
    const double listHeight = 5 * m_list.itemHeight() + 4;
    m_list.move(20, 194, wc, listHeight);
    const double buttons = 194 + listHeight + 5;
    m_addItem.move(20, buttons, kButtonWidth, kRowHeight);
    m_editItem.move(128, buttons, kButtonWidth, kRowHeight);
    m_deleteItem.move(235, buttons, kButtonWidth, kRowHeight);

    const double check = buttons + 42;
    m_mustHave.move(20, check, m_mustHave.captionWidth() + 40, kLabelHeight);
    label(m_flyLabel, 17, check + 32);
    m_fly.move(20, check + 32 + 22, wc, kRowHeight);

    m_ok.move(w - 110, 32, kButtonWidth, kRowHeight);
    m_cancel.move(w - 110, 62, kButtonWidth, kRowHeight);
    return 1;
}

// Returns 1 for a notification it has dealt with and 0 for the rest. OK ends the dialog only when
// apply succeeds; after a failed check the form stays open with its contents.
int FieldPropertiesDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case fieldPropsId::Kind:
        if (message.p2 == msg::Changed)
            applyKind();
        return 1;
    case fieldPropsId::AddItem:
        addItem();
        return 1;
    case fieldPropsId::EditItem:
        editItem();
        return 1;
    case fieldPropsId::DeleteItem:
        deleteItem();
        return 1;
    case fieldPropsId::PickFields:
        pickFormulaFields();
        return 1;
    case msg::IdOk:
        if (apply())
            endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

void FieldPropertiesDialog::showMessage(int textId, const std::string& shown)
{
    m_services.message(this, textId, shown);
}

std::string FieldPropertiesDialog::typedName() const { return utf8::cut(m_name.text(), size_t(kNameMax)); }

// Tests for an empty name first, then a taken one, then an invalid one, and reports only the first
// that applies. It changes nothing, so apply can call it before the other checks.
bool FieldPropertiesDialog::checkName(const std::string& name)
{
    if (name.empty()) {
        showMessage(fieldPropsText::NoName, uiText(fieldPropsText::NoName));
        return false;
    }
    const std::string oldName = fixedText(m_def.name, sizeof m_def.name);
    const bool taken = m_data && m_data->hasField(name.c_str());
    // An existing field is itself in the table, so its unchanged name is found there and has to be
    // allowed. A new field gets no such exception.
    if (taken && (!m_existing || name != oldName)) {
        showMessage(fieldPropsText::NameTaken, uiText(fieldPropsText::NameTaken));
        return false;
    }
    if (!Table::isValidFieldName(name.c_str())) {
        showMessage(fieldPropsText::InvalidName, uiText(fieldPropsText::InvalidName));
        return false;
    }
    return true;
}

// Checks everything before it writes: each failure shows its message and returns 0 with the
// descriptor and the list items untouched. Returning 1 lets onMessage close the dialog.
int FieldPropertiesDialog::apply()
{
    const std::string name = typedName();
    if (!checkName(name))
        return 0;
    const FieldKind kind = chosenKind();
    const bool kept = !findFieldKind(kind.type, kind.subtype);
    const bool memo = kind.type == FieldType::Memo;
    const int32_t length = atoiC(m_length.text());

    // Without a table the formula can't be evaluated and is accepted as typed. The name passed is
    // the one in the box, which may differ from the stored one.
    if (kind.row == DefaultRow::Formula && m_data) {
        const std::string formula = utf8::cut(m_formula.text(), size_t(kFormulaMax));
        if (m_data->evalFormula(m_data->fieldDefs(), kMaxFields, name.c_str(), formula.c_str()) <= 0) {
            showMessage(fieldPropsText::BadFormula, uiText(fieldPropsText::BadFormula));
            return 0;
        }
    }
    // Memo fields are exempt because their fixed 293 bytes exceed the maximum of 254, and kept
    // kinds because writeDescriptor leaves their length alone. The lengths proposed for the other
    // kinds, 3 to 254, all pass.
    if (!memo && !kept) {
        if (length > kFieldLengthMax) {
            showMessage(fieldPropsText::LengthTooLong, filledText(fieldPropsText::LengthTooLong, long(kFieldLengthMax)));
            return 0;
        }
        if (length < kFieldLengthMin) {
            showMessage(fieldPropsText::LengthTooShort, filledText(fieldPropsText::LengthTooShort, long(kFieldLengthMin)));
            return 0;
        }
    }

    // Taken before writeDescriptor replaces the name; storeListItems needs it to find the items
    // filed under the old one.
    const std::string oldName = fixedText(m_def.name, sizeof m_def.name);
    writeDescriptor(name, kind, memo ? kMemoFieldLength : length);
    storeListItems(oldName, name);
    return 1;
}

// Expects values that apply has checked. Name, help text and must-have flag are written for every
// field; the rest only for the offered kinds, where the switch picks the default text and the auto
// kind that are stored at the end.
void FieldPropertiesDialog::writeDescriptor(const std::string& name, const FieldKind& kind, int32_t length)
{
    FieldDef& d = m_def;
    setFixed(d.name, sizeof d.name, name);
    setFixed(d.flyText, sizeof d.flyText, utf8::cut(m_fly.text(), size_t(kFlyMax)));
    // A tick left in a disabled box doesn't count: after a change to Calculated or Separator the
    // flag is stored as 0.
    d.mustHaveData = m_mustHave.isEnabled() && m_mustHave.getCheck() ? 1 : 0;
    if (!findFieldKind(kind.type, kind.subtype))
        return; // a kept kind: its type, length and values stay

    d.type = kind.type;
    d.subtype = kind.subtype;
    d.dataSize = length;
    const std::string typed = utf8::cut(m_default.text(), size_t(kDefaultMax));
    std::string defaultText;
    uint8_t autoKind = AutoValue::DefaultText;
    switch (kind.type) {
    case FieldType::Text:
        if (kind.subtype == FieldType::CheckBox)
            defaultText = m_checkDefault.getCurSel() == 0 ? "1" : "0";
        else if (kind.subtype == FieldType::Separator)
            autoKind = AutoValue::None;
        else
            defaultText = typed;
        break;
    case FieldType::Numeric:
        if (kind.subtype == FieldType::Calculated) {
            autoKind = AutoValue::None;
            setFixed(d.formula, sizeof d.formula, utf8::cut(m_formula.text(), size_t(kFormulaMax)));
        } else if (kind.subtype == FieldType::AutoIncrementing) {
            autoKind = AutoValue::AutoNumber;
            double start = 0;
            double step = 0;
            m_start.value(start);
            m_step.value(step);
            d.autoStart = start;
            d.autoStep = step;
            const std::string op = m_operator.editText();
            // An empty operator text falls back to "+"; otherwise only the first character is
            // kept, as the descriptor holds a single one.
            d.autoOperator = op.empty() ? '+' : op[0];
        } else if (!typed.empty()) {
            // Normalizes the typed number: an Integer goes through a whole number, the other
            // numeric kinds are printed with two decimals, so 3.5 is stored as 3.50. An empty box
            // stores no default instead of a zero.
            defaultText = kind.subtype == FieldType::Integer ? formatIntC(atoiC(typed)) : Number::printFixed(Number::readDouble(typed), 2);
        }
        break;
    case FieldType::Date:
        autoKind = m_dateDefault.getCurSel() == 1 ? AutoValue::None : AutoValue::Today;
        break;
    case FieldType::Time:
        autoKind = m_timeDefault.getCurSel() == 1 ? AutoValue::None : AutoValue::Now;
        break;
    default:
        autoKind = AutoValue::None;
        break;
    }
    d.autoKind = autoKind;
    // Written for all offered kinds, mostly with an empty text outside Text and Numeric, so a
    // field changed from Text to Date doesn't keep its old default.
    setFixed(d.defaultText, sizeof d.defaultText, defaultText);
}

// Replaces the field's items as a whole. They are removed under the old name, so a rename leaves
// none behind, and under the new name, so none found there mix with the list. A disabled list
// stores nothing, and the session's flag tells whether at least one item was stored.
void FieldPropertiesDialog::storeListItems(const std::string& oldName, const std::string& name)
{
    if (!m_listItems)
        return;
    deleteListItems(*m_listItems, oldName);
    deleteListItems(*m_listItems, name);
    int32_t stored = 0;
    if (m_list.isEnabled()) {
        for (int32_t i = 0; i < m_list.getCount(); ++i)
            stored += addListItem(*m_listItems, name, m_list.itemText(i)) ? 1 : 0;
    }
    setupSession().listItemsStored = stored > 0 ? 1 : 0;
}

// Adds to the list control only; the table is written when OK is accepted. A cancelled dialog or
// an empty text adds nothing.
void FieldPropertiesDialog::addItem()
{
    std::string text;
    if (m_services.editListItem(this, text) != 0 && !text.empty())
        m_list.addString(text.c_str());
    m_list.setFocus();
}

void FieldPropertiesDialog::editItem()
{
    const int32_t selected = m_list.getCurSel();
    if (selected < 0) {
        showMessage(listItemText::NothingToEdit, uiText(listItemText::NothingToEdit));
        return;
    }
    std::string text = utf8::cut(m_list.itemText(selected), kListItemMax);
    // An empty result leaves the item as it was; removing an item takes the delete button.
    if (m_services.editListItem(this, text) != 0 && !text.empty())
        m_list.setItemText(selected, text.c_str());
    m_list.setFocus();
}

void FieldPropertiesDialog::deleteItem()
{
    const int32_t selected = m_list.getCurSel();
    if (selected < 0) {
        showMessage(listItemText::NothingToDelete, uiText(listItemText::NothingToDelete));
        return;
    }
    if (m_services.askYesNo(this, listItemText::DeleteQuestion))
        m_list.deleteString(selected);
}

void FieldPropertiesDialog::pickFormulaFields()
{
    // The picker works on a copy that carries the formula now in the box, not the stored one. If
    // it is cancelled the box stays unchanged; if accepted, the text goes only into the box and
    // reaches the descriptor through apply.
    FieldDef copy = m_def;
    setFixed(copy.formula, sizeof copy.formula, utf8::cut(m_formula.text(), sizeof copy.formula));
    if (m_services.pickFormulaFields(this, copy, m_existing) != 0)
        m_formula.setText(fixedText(copy.formula, sizeof copy.formula).c_str());
}

int runFieldPropertiesDialog(Window* parent, FieldDef& def, bool existing, FieldPropertiesServices services)
{
    SetupSession& session = setupSession();
    // Cleared before the dialog runs, so that after Cancel the caller doesn't read the result of
    // an earlier field.
    session.listItemsStored = 0;
    DatabaseSetup* setup = session.current;
    // With no setup open both tables are null: names are then not compared with other fields,
    // formulas are not evaluated, and list items are neither read nor stored.
    auto dialog = std::make_unique<FieldPropertiesDialog>(def, existing, setup ? setup->data.get() : nullptr,
        setup ? setup->listItems.get() : nullptr, std::move(services));
    dialog->createForm(parent, -1, uiText(fieldPropsText::Caption).c_str(), kDialogStyle, 0, 0, 450, 435);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    return dialog->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
