/*
 * Keeps a list of filter names and ten rows of condition controls in step. Loading goes from the
 * document through a FilterLine to one StoredCondition per row; saving goes back the same way,
 * with the checks in between. Notifications change the controls first, then the flags m_modified
 * (unsaved rows) and m_changed (the result for the caller), and updateButtons derives the buttons
 * from them. Entry 0 of the list stands for no filter, so real names start at index 1. A new name
 * exists in the list alone, as pending, until its rows are saved.
 */
#include "app/dialogs/filter/FilterDialog.h"

#include "app/dialogs/filter/FilterNameDialog.h"
#include "app/dialogs/filter/FilterNameList.h"
#include "core/NumberText.h"
#include "core/Utf8.h"
#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "widgets/Message.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kComboListStyle = 0x20;
constexpr uint32_t kNameListStyle = listStyle::StringType | listStyle::WholeRows;
constexpr uint32_t kLabelTextStyle = 2;
constexpr int kBoldFont = 1;
constexpr int kBoldWeight = 700;
constexpr int32_t kTextValueMax = 99;
constexpr double kRowHeight = 25;

// The name is a fixed array that may be filled to its last byte without a terminator, so the
// length is bounded by the array's size.
std::string fieldName(const FieldDef& def) { return std::string(def.name, strnlen(def.name, sizeof def.name)); }

// The row a notification of a row control belongs to, -1 for none.
int rowOf(intptr_t id, int32_t base) { return id >= base && id < base + kFilterRows ? int(id - base) : -1; }

} // namespace

// The text is a copy, so it can be reformatted in place. The 1 asks for one decimal, as
// showCondition does when it prints a stored number. needsNormalize answers false for an empty
// box, which keeps "no value" apart from zero.
std::string FilterNumberBox::canonical(std::string text)
{
    Number::formatFixed(text, nullptr, 1, nullptr);
    return text;
}

// The document is held by reference and the tables by plain pointer, so the document has to
// outlive the dialog. The code tests m_data for null before using it; without it the field combos
// stay empty.
FilterDialog::FilterDialog(MemDBFile& document)
    : m_document(document)
    , m_filters(document.table(TableSlot::Filter))
    , m_data(document.table(TableSlot::Data))
{
}

// ---- Creation and layout ---------------------------------------------------------------------------

int FilterDialog::onInitialUpdate()
{
    for (int i = 0; i < kFilterRows; ++i) {
        FilterRow& r = row(i);
        r.field.createCombo(this, filterDialogId::Field + i, kControlStyle, kComboListStyle, 0, 0, 0, 0);
        r.op.createCombo(this, filterDialogId::Operator + i, kControlStyle, kComboListStyle, 0, 0, 0, 0);
        // The four value boxes of a row share one id. A notification therefore tells the row but
        // not the box, and valueTyped looks at the focus instead.
        r.text.createControl(this, filterDialogId::Value + i, kControlStyle, 0, 0, 0, 0, 0);
        r.text.setMaxLength(kTextValueMax);
        r.number.createControl(this, filterDialogId::Value + i, kControlStyle, 0, 0, 0, 0, 0);
        r.date.createControl(this, filterDialogId::Value + i, kControlStyle, 0, 0, 0, 0, 0);
        r.time.createControl(this, filterDialogId::Value + i, kControlStyle, 0, 0, 0, 0, 0);
        r.next.createButton(this, filterDialogId::Next + i, uiText(filterDialogText::And).c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
    }
    m_names.createList(this, filterDialogId::Names, kControlStyle, kNameListStyle, 0, 0, 0, 0);
    m_new.createButton(this, filterDialogId::New, uiText(filterDialogText::New).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_rename.createButton(this, filterDialogId::Rename, uiText(filterDialogText::Rename).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_delete.createButton(this, filterDialogId::Delete, uiText(filterDialogText::Delete).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_ok.createButton(this, msg::IdOk, uiText(filterDialogText::Save).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    for (auto [label, textId] : { std::pair { &m_namesLabel, filterDialogText::NamesLabel }, std::pair { &m_rowsLabel, filterDialogText::RowsLabel } }) {
        label->createControl(this, -1, windowStyle::NoBackground, kLabelTextStyle, 0, 0, 0, 0);
        label->setText(uiText(textId).c_str());
        label->setTextFont(kBoldFont, kBoldWeight);
    }
    m_rule.attach(this, "", groupBoxFlag::Rule);

    fillNames();
    std::string current;
    m_document.getFilterName(current);
    // A document without a current filter, or with one that the list does not hold, starts on
    // entry 0.
    if (current.empty() || !m_names.selectString(current.c_str()))
        m_names.setCurSelQuiet(0);

    // Every field a condition can test: memos and separators hold nothing to compare.
    const FieldDef* defs = m_data ? m_data->fieldDefs() : nullptr;
    for (int i = 0; i < kFilterRows; ++i) {
        for (int f = 0; defs && f < kMaxFields; ++f) {
            if (defs[f].used && defs[f].type != FieldType::Memo && defs[f].subtype != FieldType::Separator)
                row(i).field.addString(fieldName(defs[f]).c_str());
        }
    }

    // The field combos have to be filled by now, because showCondition picks a stored field by its
    // name.
    loadRows();
    m_ok.setCaption(uiText(filterDialogText::Apply).c_str());
    updateButtons();
    // Remembers whose rows are on screen; onNameChosen compares the next selection with it.
    m_listIndex = m_names.getCurSel();
    return 1;
}

namespace {

// The width of an operator combo that shows its longest operator ("is less than or equal to")
// whole in the combo's font: the text part's insets (4 each side), its edge and the drop button.
double operatorColumnWidth()
{
    const ToolkitLook& look = toolkitLook();
    // textWidth takes no font, so the combo's font has to be selected before the texts are
    // measured.
    toolkitFonts().select(look.CB_FS, look.CB_FW);
    double widest = 0;
    for (const OperatorList list : { OperatorList::Text, OperatorList::Value })
        for (size_t k = 0; k < operatorCodes(list).size(); ++k)
            widest = std::max(widest, textWidth(uiText(operatorTextId(list, k))));
    return std::ceil(widest) + 2 * 4 + 4 + look.ScrollBarWidth;
}

} // namespace

int FilterDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double b = c.bottom;
    m_rule.setRect(20, int(b - 50), int(c.right - 40 - 20), 0);
    m_cancel.move(c.right - 110, b - 40, 90, kRowHeight);
    m_ok.move(c.right - 260, b - 40, 140, kRowHeight);
    // The operator column takes what its longest operator needs; the field and value columns
    // share the rest of the three.
    const double w = double(int(c.right - 270) / 3 - 15);
    // With a client width of 740, w is 470 / 3 - 15 = 141, so the three columns share 423. An
    // operator column of 180 leaves floor(243 / 2) = 121 for each side. The lower limit of 40
    // keeps the side columns usable when the operator texts are long or the window narrow; the
    // three then take more than their share.
    const double opW = std::max(w, operatorColumnWidth());
    const double sideW = std::max(40.0, std::floor((3 * w - opW) / 2));
    for (int i = 0; i < kFilterRows; ++i) {
        FilterRow& r = row(i);
        const double y = 40 + 30 * i;
        r.field.move(230, y, sideW, kRowHeight);
        r.op.move(230 + sideW + 5, y, opW, kRowHeight);
        const double valueX = 230 + sideW + 5 + opW + 5;
        // All four boxes get the same rectangle, so a change of field type needs no new layout,
        // just another box shown.
        for (Window* box : { static_cast<Window*>(&r.text), static_cast<Window*>(&r.number), static_cast<Window*>(&r.date), static_cast<Window*>(&r.time) })
            box->move(valueX, y, sideW, kRowHeight);
        r.next.move(valueX + sideW + 5, y, r.next.captionWidth() + 30, kRowHeight);
    }
    m_names.move(20, c.top + 40, 200, b - 135);
    m_new.move(20, b - 98, 63, kRowHeight);
    m_rename.move(88, b - 98, 63, kRowHeight);
    m_delete.move(156, b - 98, 63, kRowHeight);
    setFont(kBoldFont, kBoldWeight);
    m_namesLabel.move(17, c.top + 15, m_namesLabel.textWidth() + 10, kRowHeight);
    m_rowsLabel.move(225, c.top + 15, m_rowsLabel.textWidth() + 10, kRowHeight);
    return 1;
}

// ---- Notifications ---------------------------------------------------------------------------------

int FilterDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    const intptr_t id = message.p1;
    switch (id) {
    case msg::IdCancel:
        // Cancel returns m_changed and not 0, because names deleted or renamed earlier stay so in
        // the document and the caller has to hear of it.
        endModal(m_changed);
        return 1;
    case msg::IdOk:
        onOk();
        return 1;
    case filterDialogId::Names:
        if (message.p2 == msg::Clicked)
            onNameChosen();
        return 1;
    case filterDialogId::New:
        onNew();
        return 1;
    case filterDialogId::Delete:
        onDelete();
        updateButtons();
        return 1;
    case filterDialogId::Rename:
        onRename();
        updateButtons();
        return 1;
    default:
        break;
    }
    // Each kind of row control has its own id range, ten ids long and 50 apart, so one id fits one
    // range at most: 153 is no field (100 to 109) but the operator of row 3 (150 to 159).
    if (int i = rowOf(id, filterDialogId::Field); i >= 0) {
        chooseField(i);
        m_modified = m_changed = 1;
    } else if (int i = rowOf(id, filterDialogId::Operator); i >= 0) {
        chooseOperator(i);
        m_modified = m_changed = 1;
    } else if (int i = rowOf(id, filterDialogId::Next); i >= 0) {
        tickNext(i);
        m_modified = m_changed = 1;
    } else if (int i = rowOf(id, filterDialogId::Value); i >= 0) {
        // Other notifications from a value box mark nothing as modified, though they count as
        // handled.
        if (message.p2 == msg::Changed)
            valueTyped(i);
    } else {
        return 0;
    }
    updateButtons();
    return 1;
}

// ---- Rows ------------------------------------------------------------------------------------------

void FilterDialog::clearValues(int i)
{
    // Hidden boxes are emptied as well, so that a later change of field type does not bring back
    // an old entry.
    FilterRow& r = row(i);
    r.text.setText("");
    r.number.setText("");
    r.date.setValue(nullptr);
    r.date.setText("");
    r.time.setValue(nullptr);
    r.time.setText("");
}

// All four boxes are switched together, whichever is shown. saveRows reads this state too: an
// empty box that is enabled is a value still missing.
void FilterDialog::enableValueBoxes(int i, int flag)
{
    FilterRow& r = row(i);
    r.text.enable(flag);
    r.number.enable(flag);
    r.date.enable(flag);
    r.time.enable(flag);
}

// Shows one box and hides the other three; null hides all four.
void FilterDialog::showValueBox(int i, Window* box)
{
    FilterRow& r = row(i);
    for (Window* w : { static_cast<Window*>(&r.text), static_cast<Window*>(&r.number), static_cast<Window*>(&r.date), static_cast<Window*>(&r.time) })
        w->show(w == box ? 1 : 0);
}

// Returns null when all four are hidden, as chooseField leaves them for a field type that has no
// box.
Window* FilterDialog::shownValueBox(int i)
{
    FilterRow& r = row(i);
    for (Window* w : { static_cast<Window*>(&r.text), static_cast<Window*>(&r.number), static_cast<Window*>(&r.date), static_cast<Window*>(&r.time) })
        if (w->isVisible())
            return w;
    return nullptr;
}

// An enabled field combo is what marks a row as open, and saveRows goes by it; with enableField 1
// the row opens empty. The text box stands in as the disabled placeholder. The "and" box is
// disabled but not unticked, so callers that close a row untick it themselves. The operator texts
// stay in the combo, and r.operators stays true to them.
void FilterDialog::resetRow(int i, int enableField)
{
    FilterRow& r = row(i);
    r.field.enable(enableField);
    r.op.enable(0);
    enableValueBoxes(i, 0);
    r.next.enable(0);
    showValueBox(i, &r.text);
    clearValues(i);
    r.field.setCurSel(-1);
    r.op.setCurSel(-1);
}

void FilterDialog::resetAllRows()
{
    for (int i = 0; i < kFilterRows; ++i) {
        resetRow(i, 0);
        row(i).next.setCheck(0);
    }
}

void FilterDialog::chooseField(int i)
{
    FilterRow& r = row(i);
    if (r.field.getCurSel() < 0 || !m_data)
        return;
    const FieldDef* def = m_data->field(utf8::cut(r.field.editText(), kNameSize).c_str());
    if (!def)
        return;
    // Hidden first, so that a type outside the switch below ends with no box at all.
    showValueBox(i, nullptr);
    const int32_t type = def->type;
    const OperatorList list = operatorListFor(type);
    // The operator combo is refilled when the new field needs another list than the one it holds.
    // Between two fields with the same list, the operator already chosen stays selected.
    if (list != OperatorList::None && list != r.operators) {
        r.op.resetContent();
        for (size_t k = 0; k < operatorCodes(list).size(); ++k)
            r.op.addString(uiText(operatorTextId(list, k)).c_str());
        r.operators = list;
    }
    switch (type) {
    case FieldType::Text: showValueBox(i, &r.text); break;
    case FieldType::Numeric: showValueBox(i, &r.number); break;
    case FieldType::Date: showValueBox(i, &r.date); break;
    case FieldType::Time: showValueBox(i, &r.time); break;
    default: break;
    }
    clearValues(i);
    r.op.enable(1);
    // The value boxes stay closed until chooseOperator knows whether the operator takes a value.
    enableValueBoxes(i, 0);
}

// Translates the combo's position into the stored code through the list the combo was filled from.
// The result is 0 when nothing is selected or the position lies outside the list; saveRows treats
// 0 as a missing operator.
int32_t FilterDialog::operatorCode(int i)
{
    FilterRow& r = row(i);
    const int32_t sel = r.op.getCurSel();
    const std::span<const int32_t> codes = operatorCodes(r.operators);
    return sel >= 0 && size_t(sel) < codes.size() ? codes[size_t(sel)] : 0;
}

void FilterDialog::chooseOperator(int i)
{
    FilterRow& r = row(i);
    const int32_t code = operatorCode(i);
    // An operator that needs no value completes the row by itself: the boxes are emptied and
    // closed, while the "and" box opens so that another condition can follow.
    if (code != 0 && !operatorTakesValue(code)) {
        clearValues(i);
        r.next.enable(1);
        enableValueBoxes(i, 0);
        return;
    }
    enableValueBoxes(i, 1);
    // A choice that closed the list hands the focus on to the value; while the person steps
    // through the open list by keys, the focus stays with it, or the next key would land in the
    // value box with the list still open.
    if (Window* box = shownValueBox(i); box && !r.op.isOpen())
        box->setFocus();
    r.next.enable(1);
}

void FilterDialog::tickNext(int i)
{
    // The last row has none below it to open or close.
    if (i >= kFilterRows - 1)
        return;
    if (row(i).next.getCheck()) {
        resetRow(i + 1, 1);
        return;
    }
    // Unticking row 2 while rows 0 to 5 are open closes rows 3 to 9, so no open row is left behind
    // a closed one. Their ticks go as well, which is why the branch above can open a row without
    // unticking it.
    for (int j = i + 1; j < kFilterRows; ++j) {
        resetRow(j, 0);
        row(j).next.setCheck(0);
    }
}

void FilterDialog::valueTyped(int i)
{
    // The boxes report their own rewrites too: only what the person types counts.
    FilterRow& r = row(i);
    Window* focus = WindowManager::focus();
    if (focus == &r.text || focus == &r.number || focus == &r.date || focus == &r.time)
        m_modified = m_changed = 1;
}

void FilterDialog::loadRows()
{
    // Starts from ten closed rows, so a filter with fewer conditions than the last one shown
    // leaves nothing of it behind.
    resetAllRows();
    for (int i = 0; i < kFilterRows; ++i) {
        row(i).field.enable(0);
        showValueBox(i, nullptr);
    }
    const int32_t sel = m_names.getCurSel();
    if (sel < 0)
        return;
    int used = 0;
    if (sel >= 1) {
        FilterLine line {};
        // The returned number is taken as the count of conditions, which fill the rows from 0.
        // Entry 0 skips this and keeps used at 0.
        used = m_document.loadFilter(selectedName().c_str(), line);
        for (int k = 0; k < used; ++k) {
            showCondition(k, readStoredCondition(line, k));
            // The tick says that another row follows: three conditions tick rows 0 and 1 but not
            // row 2.
            if (k < used - 1)
                row(k).next.setCheck(1);
        }
    }
    // Rows past the last condition get the disabled text box back as a placeholder, since the loop
    // above hid all the boxes.
    for (int k = used; k < kFilterRows; ++k)
        showValueBox(k, &row(k).text);
}

void FilterDialog::showCondition(int k, const StoredCondition& c)
{
    FilterRow& r = row(k);
    r.field.selectString(c.fieldName.c_str());
    // Has to come before the operator and the value: it fills the operator combo and sets
    // r.operators, which operatorIndex searches, and it clears and closes the value boxes, so a
    // value set earlier would be lost.
    chooseField(k);
    r.op.setCurSel(operatorIndex(r.operators, c.op));
    const bool takesValue = operatorTakesValue(c.op);
    if (takesValue) {
        switch (c.fieldType) {
        case FieldType::Text:
            r.text.setText(c.text().c_str());
            showValueBox(k, &r.text);
            break;
        case FieldType::Numeric:
            r.number.setText(Number::printFixed(Number::readDouble(c.text()), 1).c_str());
            showValueBox(k, &r.number);
            break;
        case FieldType::Date: {
            const Date d = c.date();
            r.date.setValue(&d);
            showValueBox(k, &r.date);
            break;
        }
        case FieldType::Time: {
            const Time t = c.time();
            r.time.setValue(&t);
            showValueBox(k, &r.time);
            break;
        }
        default:
            break;
        }
    }
    // Enabling the field combo makes this an open row for saveRows. The value boxes follow the
    // operator, because chooseField has just closed them.
    r.field.enable(1);
    r.op.enable(1);
    enableValueBoxes(k, takesValue ? 1 : 0);
    r.next.enable(1);
}

bool FilterDialog::refuse(int textId, Window& focus)
{
    msgBoxId(this, textId);
    focus.setFocus();
    return false;
}

// Walks the open rows from the top and gathers their conditions in a local line, which goes to the
// document in one call at the end. That is why a refusal halfway leaves the stored filter as it
// was.
bool FilterDialog::saveRows(const char* name)
{
    std::string target;
    // onNameChosen passes a name because the list's selection has already moved on when it saves;
    // the other callers save under the selected name.
    if (name) {
        target = name;
    } else {
        // "No filter" has no rows to keep.
        if (m_names.getCurSel() < 1)
            return true;
        target = selectedName();
    }
    FilterLine line {};
    int count = 0;
    for (int i = 0; i < kFilterRows && row(i).field.isEnabled(); ++i) {
        FilterRow& r = row(i);
        const std::string field = utf8::cut(r.field.editText(), kNameSize - 1);
        const FieldDef* def = m_data ? m_data->field(field.c_str()) : nullptr;
        if (!def)
            return refuse(filterDialogText::NoField, r.field);
        const int32_t code = operatorCode(i);
        if (code == 0)
            return refuse(filterDialogText::NoOperator, r.op);
        // Without a value to wait for, the row is complete at once, and the general condition
        // built below is the one stored. Otherwise the branch for the field's type replaces it
        // once its box is filled.
        bool complete = !operatorTakesValue(code);
        StoredCondition c;
        c.fieldType = def->type;
        c.fieldName = field;
        c.op = code;
        if (!complete) {
            // The box of the field's type: filled, it completes the row; empty and open for
            // typing, it is a value the user still owes.
            Window* box = nullptr;
            bool empty = true;
            switch (def->type) {
            case FieldType::Text:
                box = &r.text;
                empty = r.text.text().empty();
                if (!empty)
                    c = StoredCondition::textCondition(field, code, utf8::cut(r.text.text(), kTextValueMax));
                break;
            case FieldType::Numeric: {
                box = &r.number;
                empty = r.number.text().empty();
                double value = 0;
                // The value is read even from an empty box, but used only when there is text; an
                // empty box is never stored as zero.
                r.number.value(value);
                if (!empty)
                    c = StoredCondition::numberCondition(field, code, value);
                break;
            }
            case FieldType::Date: {
                box = &r.date;
                empty = r.date.text().empty();
                Date d;
                r.date.value(d);
                if (!empty)
                    c = StoredCondition::dateCondition(field, code, d);
                break;
            }
            case FieldType::Time: {
                box = &r.time;
                empty = r.time.text().empty();
                Time t;
                r.time.value(t);
                if (!empty)
                    c = StoredCondition::timeCondition(field, code, t);
                break;
            }
            default:
                break;
            }
            complete = !empty;
            if (empty && box && box->isEnabled())
                return refuse(filterDialogText::NoValue, *box);
        }
        writeStoredCondition(line, i, c);
        if (!r.next.isEnabled())
            break;
        if (complete)
            ++count;
    }
    // The line already holds each condition at its row's position; count just tells whether there
    // is a complete one to store. With no open row it stays 0 and the document is not called.
    if (count > 0)
        m_document.saveFilter(target.c_str(), line);
    m_modified = 0;
    // The name now counts as settled, so a later dropPendingNew leaves it in the list.
    m_pendingNew = 0;
    m_pendingIndex = -1;
    return true;
}

// ---- Names -----------------------------------------------------------------------------------------

std::string FilterDialog::selectedName()
{
    const int32_t sel = m_names.getCurSel();
    // Entry 0 and no selection both give an empty string, so callers test the selection first
    // where they need a real name.
    return sel >= 1 ? utf8::cut(m_names.itemText(sel), kNameSize - 1) : std::string();
}

void FilterDialog::fillNames() { fillFilterNameCombo(m_names, m_filters); }

void FilterDialog::addName(const std::string& name)
{
    if (m_names.findString(name.c_str())) {
        msgBoxId(this, filterDialogText::NameTaken);
        return;
    }
    // Read before the entry is added, the count is the index the new one gets at the end: with 4
    // entries, index 4.
    const int32_t index = m_names.getCount();
    m_names.addString(name.c_str());
    m_names.setCurSelQuiet(index);
    m_pendingNew = 1;
    m_pendingIndex = index;
    // The order matters: closing all rows after opening row 0 would leave nothing to type in.
    resetAllRows();
    resetRow(0, 1);
}

// Does nothing unless a new name is pending, so callers need not check. The selection goes to
// entry 0 before loadRows, which fills the rows from the selected name.
void FilterDialog::dropPendingNew()
{
    if (!m_pendingNew)
        return;
    m_names.deleteString(m_pendingIndex);
    m_names.setCurSelQuiet(0);
    loadRows();
    m_pendingNew = 0;
    m_pendingIndex = -1;
}

bool FilterDialog::settleChanges(const char* saveUnder)
{
    const int answer = msgBoxYesNoId(this, filterDialogText::SaveQuestion, msg::IdYes);
    if (answer == msg::IdYes) {
        // A refused save has already shown its message and moved the focus to the control
        // concerned, so the caller has to stop and leave the rows alone.
        if (!saveRows(saveUnder))
            return false;
    } else if (answer == msg::IdNo) {
        dropPendingNew();
    } else {
        // Esc: neither saved nor dropped; the user stays with the rows.
        return false;
    }
    m_modified = 0;
    return true;
}

void FilterDialog::updateButtons()
{
    // The document does not know a pending name yet, so it can be neither renamed nor deleted, and
    // there is nothing to save until a row is edited.
    if (m_pendingNew) {
        m_rename.enable(0);
        m_delete.enable(0);
        m_new.enable(1);
        m_ok.setCaption(uiText(filterDialogText::Save).c_str());
        m_ok.enable(m_modified ? 1 : 0);
        return;
    }
    const int named = m_names.getCurSel() >= 1 ? 1 : 0;
    m_rename.enable(named);
    m_delete.enable(named);
    m_new.enable(1);
    m_ok.enable(1);
    // The caption announces what onOk will do: store edited rows and stay, or apply the filter and
    // close.
    m_ok.setCaption(uiText(m_modified ? filterDialogText::Save : filterDialogText::Apply).c_str());
}

void FilterDialog::onNameChosen()
{
    const int32_t chosen = m_names.getCurSel();
    // The list has already moved when the notification arrives, while m_listIndex still holds the
    // old entry. A click on the same name ends here; loading again would throw away unsaved rows.
    if (chosen == m_listIndex)
        return;
    if (m_listIndex >= 1) {
        if (m_modified) {
            // Taken by the old index, since selectedName would give the name just clicked.
            const std::string previous = utf8::cut(m_names.itemText(m_listIndex), kNameSize - 1);
            const bool wasPending = m_pendingNew != 0;
            if (!settleChanges(previous.c_str())) {
                // The user stays with the old rows, so the list has to point at their name again.
                m_names.setCurSelQuiet(m_listIndex);
                return;
            }
            // A dropped new name took the list back to "no filter": the person's choice stands.
            if (wasPending && !m_pendingNew && chosen < m_names.getCount())
                m_names.setCurSelQuiet(chosen);
        } else {
            dropPendingNew();
            // A dropped name was the last entry, so the other indices still hold; the choice is
            // set again because dropPendingNew selects entry 0. If the dropped name was itself the
            // one chosen, its index is now past the end and entry 0 stays.
            if (chosen < m_names.getCount())
                m_names.setCurSelQuiet(chosen);
        }
    }
    m_listIndex = m_names.getCurSel();
    loadRows();
    updateButtons();
}

void FilterDialog::onNew()
{
    if (m_modified) {
        // The selection still rests on the name being edited, so no name has to be passed.
        if (!settleChanges(nullptr))
            return;
    } else {
        dropPendingNew();
    }
    updateButtons();
    std::string name;
    if (!showFilterNameDialog(this, name))
        return;
    addName(name);
    m_changed = 1;
    // Empty rows under a new name are not an edit: Save stays disabled until one is changed, and
    // moving to another name drops the new one without a question.
    m_modified = 0;
    updateButtons();
    m_listIndex = m_names.getCurSel();
}

void FilterDialog::onDelete()
{
    if (m_names.getCurSel() < 1)
        return;
    // Any answer but Yes, Esc included, keeps the filter.
    if (msgBoxYesNoId(this, filterDialogText::DeleteQuestion, msg::IdYes) != msg::IdYes)
        return;
    m_document.deleteFilter(selectedName().c_str());
    // The list is rebuilt after the delete, which needs the selected name from the old one;
    // loadRows then empties the rows for entry 0.
    fillNames();
    m_names.setCurSelQuiet(0);
    loadRows();
    m_ok.setCaption(uiText(filterDialogText::Apply).c_str());
    m_pendingNew = 0;
    m_modified = 0;
    m_listIndex = 0;
    // The filter may be the one the scene shows: the caller is to show the records again.
    m_changed = 1;
}

void FilterDialog::onRename()
{
    if (m_names.getCurSel() < 1)
        return;
    const std::string old = selectedName();
    std::string name = old;
    if (!showFilterNameDialog(this, name)) {
        dropPendingNew();
        return;
    }
    if (m_names.findString(name.c_str())) {
        msgBoxId(this, filterDialogText::NameTaken);
        return;
    }
    m_document.renameFilter(old.c_str(), name.c_str());
    // The filter the scene shows keeps being shown under its new name.
    std::string current;
    if (m_document.getFilterName(current) && current == old)
        m_document.setFilterName(name.c_str());
    fillNames();
    // The name may stand at another position in the rebuilt list, so it is found by its text and
    // m_listIndex is taken afresh before the rows are loaded.
    m_names.selectString(name.c_str());
    m_listIndex = m_names.getCurSel();
    loadRows();
    updateButtons();
    m_changed = 1;
}

void FilterDialog::onOk()
{
    // Has to be read before saveRows, which clears m_modified on success. Unchanged rows pass
    // through saveRows as well, so an incomplete open row stops the filter from being applied.
    const int wasModified = m_modified;
    if (!saveRows(nullptr))
        return;
    if (wasModified) {
        updateButtons();
        return;
    }
    // Cleared first, so that applying entry 0 leaves the document without a current filter; a real
    // name is set right after.
    m_document.setFilterName(nullptr);
    if (m_names.getCurSel() >= 1)
        m_document.setFilterName(selectedName().c_str());
    endModal(1);
}

int showFilterEditor(Window* parent, MemDBFile& document)
{
    auto dialog = std::make_unique<FilterDialog>(document);
    const int result = runCentredForm(*dialog, parent, uiText(filterDialogText::Caption).c_str(), kWindowStyle, 740, 430);
    // A negative result counts as nothing changed.
    return result > 0 ? result : 0;
}

} // namespace kelvra
