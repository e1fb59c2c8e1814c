/*
 * Shows one table record as a scrolling list of labelled boxes and writes the boxes back into the
 * caller's buffer on OK. The constructor turns the field descriptors into slots, onInitialUpdate
 * gives them controls and start values, and onLayout with placeRows positions them. The slot index
 * ties the parts together: control and icon ids are a base plus that index, and onMessage
 * subtracts the base again. storeRecord is the way from the boxes to a record and serves OK,
 * recalculation and printing, each with its own target buffer. Notes and picture are kept outside
 * the slots and stored after them.
 */
#include "design/recordform/RecordForm.h"

#include "core/Date.h"
#include "core/Files.h"
#include "core/Memory.h"
#include "core/Money.h"
#include "core/Shell.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordNumberBoxes.h"
#include "widgets/Message.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/TypedEditBoxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kelvra {

namespace {

constexpr uint32_t kBoxStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kFormStyle = 0x8a;
constexpr int kLabelFont = 1;
constexpr int kCaptionFont = 0;
constexpr int kWeight = 400;
constexpr int32_t kNumberLengths[] = { 10, 14, 12 }; // Integer, Decimal, Percent
constexpr int32_t kCurrencyLength = 40;
constexpr int32_t kReadOnlyLength = 100;
constexpr double kIconWidth = 25;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 25;
// 256 shifted left by 20 is 268,435,456 bytes, the most readWholeFileInto accepts. This also keeps
// sizes from that reader inside the int32_t that setBlobData is given.
constexpr int64_t kMaxReadBytes = int64_t(256) << 20;

// Stops at the terminator or at the end of the array, so a name that fills its array without a
// terminator is still read within bounds.
std::string nameOf(const FieldDef& f) { return std::string(f.name, strnlen(f.name, sizeof f.name)); }
std::string textOf(const char* text, size_t n) { return std::string(text, strnlen(text, n)); }

bool isText(const FieldDef& f, int32_t subtype) { return f.type == FieldType::Text && f.subtype == subtype; }
bool isNumber(const FieldDef& f, int32_t subtype) { return f.type == FieldType::Numeric && f.subtype == subtype; }
bool isSeparator(const FieldDef& f) { return isText(f, FieldType::Separator); }
bool isCheckBox(const FieldDef& f) { return isText(f, FieldType::CheckBox); }
// A field hidden on the form keeps its control, which carries its start value into the record,
// but nobody sees, focuses or has to fill that control.
bool shownOnForm(const RecordForm::FieldSlot& s) { return s.control && !s.field.hideOnForm; }
// The numbers a formula may use: their boxes recalculate, and the numbers-only storing writes them.
bool isFormulaInput(const FieldDef& f)
{
    return f.type == FieldType::Numeric
        && (f.subtype == FieldType::Integer || f.subtype == FieldType::Decimal || f.subtype == FieldType::Percent
            || f.subtype == FieldType::Currency);
}
// Fields whose value list gives the row a list icon.
bool takesList(const FieldDef& f)
{
    if (f.listName[0] == 0)
        return false;
    // A range test, so it relies on the numeric order of the subtype constants: a text subtype
    // added between General and Phone would get a list icon too.
    if (f.type == FieldType::Text)
        return f.subtype >= FieldType::General && f.subtype <= FieldType::Phone;
    return isFormulaInput(f);
}

// Format "%s" placeholders of a UI text in order with the given values, never as a printf format.
std::string formatText(const std::string& pattern, std::initializer_list<std::string> values)
{
    std::string out;
    auto next = values.begin();
    // The pattern "%s: %s" with the single value "a" gives "a: ", as a placeholder without a value
    // vanishes. Any other percent sign, also one at the very end, is copied as it stands. An
    // inserted value is not scanned again, so a "%s" typed by the user stays in the message.
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            if (next != values.end())
                out += *next++;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

int readWholeFileInto(const std::string& path, std::vector<uint8_t>& out)
{
    int64_t size = 0;
    char* data = readWholeFile(path, size);
    if (!data)
        return 0;
    int ok = 0;
    // An empty file and one above the limit count as not read, and out is then left as it was. The
    // data is freed in these cases too.
    if (size > 0 && size <= kMaxReadBytes) {
        out.assign(reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + size);
        ok = 1;
    }
    gfree(data);
    return ok;
}

// Copies every value but the memos (their data belongs to the source buffer) into `to`.
void copyPlainValues(const Table& table, const uint8_t* from, uint8_t* to)
{
    // Goes field by field through the table, because copying the buffer in one piece would carry
    // the memo fields along.
    const FieldDef* defs = table.fieldDefs();
    for (int i = 0; defs && i < kMaxFields; ++i) {
        const FieldDef& f = defs[i];
        if (!f.used || f.type == FieldType::Memo || f.dataSize < 1)
            continue;
        const std::string name = nameOf(f);
        std::vector<uint8_t> bytes(static_cast<size_t>(f.dataSize) + 8, 0);
        if (table.getField(from, name.c_str(), bytes.data()))
            table.setBytes(to, name.c_str(), bytes.data(), f.dataSize);
    }
}

} // namespace

// Fills in only what the caller left unset. pickListItem and printRecord get no default here:
// without them onListIcon and printRecord return without doing anything, so a caller who wants
// value lists or printing has to supply them.
RecordFormServices withDefaults(RecordFormServices s)
{
    if (!s.message)
        s.message = [](Window* owner, const std::string& text) { msgBox(owner, text.c_str()); };
    if (!s.sendMail)
        s.sendMail = [](const char* address) { return sendMail(address, 1); };
    if (!s.shellOpen)
        s.shellOpen = [](const char* target) { return shellOpen(target, 1); };
    if (!s.chooseFile)
        s.chooseFile = [](Window* owner, bool pictures, std::string& path) {
            path.clear();
            if (pictures)
                return runFileDialog(owner, 1, uiText(recordFormText::PictureTypes).c_str(),
                           uiText(recordFormText::PictureTypeNames).c_str(), 0, nullptr, path)
                        == 1
                    ? 1
                    : 0;
            return runFileDialog(nullptr, 1, nullptr, nullptr, 1, nullptr, path) == 1 ? 1 : 0;
        };
    if (!s.readFile)
        s.readFile = readWholeFileInto;
    return s;
}

// The slot number is passed along, but recalculate ignores it and works out each calculated field
// again.
void recalculateRecordForm(RecordForm& form, int slot) { form.recalculate(slot); }

// ---- Construction --------------------------------------------------------------------------------

RecordForm::RecordForm(Table& data, Table& listItems, uint8_t* record, int mode, RecordFormServices services)
    : m_data(data)
    , m_listItems(listItems)
    , m_record(record)
    , m_mode(mode)
    , m_services(withDefaults(std::move(services)))
{
    // The slots exist from here on, before there is a window, which lets showRecordForm ask
    // slotCount for the height. Their controls come later, in onInitialUpdate, because they are
    // created with the form as parent.
    m_notesLabel = uiText(recordFormText::NotesLabel);
    m_noPictureText = utf8::cut(uiText(recordFormText::NoPicture), 255);
    buildSlots();
}

RecordForm::~RecordForm()
{
    // The field controls go before the form's own windows.
    m_slots.clear();
    dropPictureFile();
}

void RecordForm::dropPictureFile()
{
    // m_pictureFile names the form's own temporary copy, not the file the user chose. The painter
    // is told to drop the picture before its file is deleted, and clearing the name makes a second
    // call do nothing.
    if (m_pictureFile.empty())
        return;
    painter().dropPicture(m_pictureFile);
    deleteFile(m_pictureFile);
    m_pictureFile.clear();
}

void RecordForm::buildSlots()
{
    // Fields in display order; fields of the same position keep their descriptor order, so no
    // field is hidden by another that claims its place.
    std::vector<const FieldDef*> fields;
    const FieldDef* defs = m_data.fieldDefs();
    for (int i = 0; defs && i < kMaxFields; ++i) {
        const FieldDef& f = defs[i];
        if (!f.used)
            continue;
        const std::string name = nameOf(f);
        // Only the first memo of each of these names leaves the rows. A second one, or a field
        // called Notes that is no memo, becomes an ordinary slot.
        if (name == "Notes" && f.type == FieldType::Memo && !m_hasNotes) {
            m_notesField = f;
            m_hasNotes = true;
        } else if (name == "Image" && f.type == FieldType::Memo && !m_hasImage) {
            m_imageField = f;
            m_hasImage = true;
        } else {
            fields.push_back(&f);
        }
    }
    std::stable_sort(fields.begin(), fields.end(), [](const FieldDef* a, const FieldDef* b) {
        int32_t pa = 0, pb = 0;
        // memcpy reads the position as a signed 32-bit number without asking for alignment.
        // Positions 2, 1, 2 put the second field first, followed by the first and the third in
        // that order.
        std::memcpy(&pa, &a->displayOrder, sizeof pa);
        std::memcpy(&pb, &b->displayOrder, sizeof pb);
        return pa < pb;
    });
    // The descriptors are copied, so the slots do not depend on the pointers collected above.
    // Number and order of the slots must stay fixed from here on, since number boxes and control
    // ids carry the slot index.
    m_slots.resize(fields.size());
    for (size_t i = 0; i < fields.size(); ++i)
        m_slots[i].field = *fields[i];
}

void RecordForm::createSlotControls(int i)
{
    // Creates the control of one slot and, where the field calls for them, its icons, all with
    // size zero until placeRows positions them. A slot can end without a control, such as a
    // separator or an unknown subtype. It still keeps its row, which is why other methods test
    // s.control before they use it.
    FieldSlot& s = m_slots[size_t(i)];
    const FieldDef& f = s.field;
    const int32_t id = recordFormId::FirstControl + i;
    const std::string name = nameOf(f);
    int32_t maxLength = 0;
    uint32_t textBits = 0;
    int32_t actionKind = -1;
    std::unique_ptr<TypedEditBox> box;
    switch (f.type) {
    case FieldType::Text:
        if (f.subtype == FieldType::Separator)
            break;
        if (f.subtype == FieldType::CheckBox) {
            auto check = std::make_unique<Button>();
            check->createButton(this, id, name.c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
            s.control = std::move(check);
            break;
        }
        box = std::make_unique<TextEditBox>();
        // The box takes one byte less than the field, for the terminator: a field of 50 allows 49.
        // A field of 1 would give 0, which clamp lifts to 1.
        maxLength = std::clamp(f.dataSize - 1, 1, EditBox::MaxLength);
        // General text keeps its box without an action icon. A text subtype not named in this
        // chain loses the box again, and its slot stays without a control.
        if (f.subtype == FieldType::Email)
            actionKind = FieldIconButton::Email;
        else if (f.subtype == FieldType::Web)
            actionKind = FieldIconButton::Web;
        else if (f.subtype == FieldType::Phone)
            actionKind = FieldIconButton::Phone;
        else if (f.subtype != FieldType::General)
            box.reset();
        break;
    case FieldType::Numeric:
        switch (f.subtype) {
        case FieldType::Integer:
            // Integer, Decimal, Percent and Currency get boxes that know the form and their slot
            // index, because formulas depend on them. The calculated and auto-numbered boxes
            // further down are plain ones and read-only.
            box = std::make_unique<RecordIntEditBox>(*this, i);
            maxLength = kNumberLengths[0];
            break;
        case FieldType::Decimal:
            box = std::make_unique<RecordDecimalEditBox>(*this, i);
            maxLength = kNumberLengths[1];
            break;
        case FieldType::Percent:
            box = std::make_unique<RecordPercentEditBox>(*this, i);
            maxLength = kNumberLengths[2];
            break;
        case FieldType::Currency:
            box = std::make_unique<RecordMoneyEditBox>(*this, i);
            maxLength = kCurrencyLength;
            break;
        case FieldType::Calculated:
            box = std::make_unique<DecimalEditBox>();
            maxLength = kReadOnlyLength;
            textBits = textStyle::ReadOnly;
            break;
        case FieldType::AutoIncrementing:
            box = std::make_unique<IntEditBox>();
            maxLength = kReadOnlyLength;
            textBits = textStyle::ReadOnly;
            break;
        default:
            break;
        }
        break;
    case FieldType::Memo:
        // A memo subtype inside this range gets a text box limited to the length of a path, since
        // storeDocument takes the box's text as a file path. Multi-line text and table memos get
        // no browse icon.
        if (f.subtype < FieldType::MultiLineText || f.subtype > FieldType::ExternalImage)
            break;
        box = std::make_unique<TextEditBox>();
        maxLength = PathMaxLength;
        if (f.subtype != FieldType::MultiLineText && f.subtype != FieldType::TableMemo)
            actionKind = FieldIconButton::Browse;
        break;
    case FieldType::Date:
        box = std::make_unique<DateEditBox>();
        maxLength = kReadOnlyLength;
        break;
    case FieldType::Time:
        box = std::make_unique<TimeEditBox>();
        maxLength = kReadOnlyLength;
        break;
    default:
        break;
    }
    if (box) {
        box->createControl(this, id, kBoxStyle, textBits, 0, 0, 0, 0);
        box->setPadding(4, 0);
        box->setMaxLength(maxLength);
        s.control = std::move(box);
    }
    if (!s.control)
        return;
    if (takesList(f)) {
        s.listIcon = std::make_unique<FieldIconButton>(FieldIconButton::List);
        s.listIcon->createButton(this, recordFormId::FirstList + i, "", buttonStyle::Push, 0, 0, 0, 0);
    }
    if (actionKind >= 0) {
        s.actionIcon = std::make_unique<FieldIconButton>(actionKind);
        s.actionIcon->createButton(this, recordFormId::FirstAction + i, "", buttonStyle::Push, 0, 0, 0, 0);
    }
    const std::string tip = textOf(f.flyText, sizeof f.flyText);
    if (!tip.empty())
        s.control->setTipText(tip.c_str());
}

int RecordForm::onInitialUpdate()
{
    // The controls have to exist before loadRecord or setDefaults runs, as both pass over a slot
    // without a control.
    for (int i = 0; i < slotCount(); ++i)
        createSlotControls(i);
    m_bar.createBar(this, recordFormId::ScrollBar, 0, 0, 0, 0);
    m_notes.createMemo(this, recordFormId::Notes, kBoxStyle, 0, 0, 0, 0, 0);
    m_notes.setMaxLength(NotesMaxLength);
    m_loadPicture.createButton(this, recordFormId::LoadPicture, "", buttonStyle::Push, 0, 0, 0, 0);
    m_clearPicture.createButton(this, recordFormId::ClearPicture, "", buttonStyle::Push, 0, 0, 0, 0);
    m_origin.createButton(this, recordFormId::Origin, uiText(recordFormText::Origin).c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
    m_ok.createButton(this, msg::IdOk, uiText(recordFormText::Ok).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(recordFormText::Cancel).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_print.createButton(this, recordFormId::Print, uiText(recordFormText::PrintButton).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_rule.attach(this, "", groupBoxFlag::Rule);
    // The Notes and picture controls are created for any table and only hidden when it has no such
    // memo, so onLayout can move them without asking.
    if (!m_hasNotes)
        m_notes.show(0);
    if (!m_hasImage) {
        m_loadPicture.show(0);
        m_clearPicture.show(0);
    }

    // Mode 1 edits the values already in the record; any other mode starts from the field
    // defaults. storeRecord steps the auto numbers in mode 0 alone.
    if (m_mode == 1)
        loadRecord();
    else
        setDefaults();
    // Until this is set, recalculate returns at once, so formulas do not run while only some of
    // the boxes are filled. The call that follows works out the calculated fields once from the
    // complete set.
    m_ready = 1;
    recalculate(-1);

    // Hidden in database mode 0, the box still holds the record's origin, so an edit keeps it.
    m_origin.setCheck(Table::getRecOrigin(m_record) != 0);
    if (m_data.databaseMode() == 0)
        m_origin.show(0);
    else if (m_data.accessLevel() != 0.0)
        m_origin.enable(0);
    // The form takes the focus first and gives it up only to the first slot. If that slot is a
    // separator or a hidden field, the focus stays on the form; later slots are not tried.
    setFocus();
    if (slotCount() > 0 && shownOnForm(m_slots[0]))
        m_slots[0].control->setFocus();
    updateButtons();
    return 1;
}

// ---- Start values ----------------------------------------------------------------------------------

void RecordForm::setDefaults()
{
    for (FieldSlot& s : m_slots) {
        if (!s.control)
            continue;
        const FieldDef& f = s.field;
        const std::string name = nameOf(f);
        const std::string text = textOf(f.defaultText, sizeof f.defaultText);
        Window* c = s.control.get();
        switch (f.type) {
        case FieldType::Text:
            // Without a default the control keeps the state it was created in. A check box is set
            // only when its default begins with "1".
            if (text.empty())
                break;
            if (isCheckBox(f))
                static_cast<Button*>(c)->setCheck(text[0] == '1');
            else
                static_cast<TextEditBox*>(c)->setValue(text.c_str());
            break;
        case FieldType::Numeric: {
            if (f.subtype == FieldType::AutoIncrementing) {
                // The next number is only looked at here. The counter moves in storeRecord, so a
                // cancelled form uses up no number.
                double next = 0;
                if (m_data.peekAutoNumber(name.c_str(), &next))
                    static_cast<IntEditBox*>(c)->setValue(next);
                break;
            }
            if (text.empty())
                break;
            const double x = std::atof(text.c_str());
            // atoi stops at the first character that cannot belong to a whole number, so a default
            // of "12.7" starts an Integer field at 12 while a Decimal field gets 12.7. A default
            // that is no number at all gives 0.
            if (f.subtype == FieldType::Integer)
                static_cast<IntEditBox*>(c)->setValue(std::atoi(text.c_str()));
            else if (f.subtype == FieldType::Decimal)
                static_cast<DecimalEditBox*>(c)->setValue(x, 2);
            else if (f.subtype == FieldType::Percent)
                static_cast<PercentEditBox*>(c)->setValue(x);
            else if (f.subtype == FieldType::Currency) {
                std::string currency;
                Money::defaultCurrency(currency);
                static_cast<MoneyEditBox*>(c)->setValue(x, currency.c_str());
            }
            break;
        }
        case FieldType::Date:
            if (f.autoKind != 0)
                static_cast<DateEditBox*>(c)->setValue(nullptr);
            break;
        case FieldType::Time:
            if (f.autoKind != 0)
                static_cast<TimeEditBox*>(c)->setValue(nullptr);
            break;
        default:
            break;
        }
    }
}

void RecordForm::loadRecord()
{
    for (FieldSlot& s : m_slots) {
        if (!s.control)
            continue;
        const FieldDef& f = s.field;
        const std::string name = nameOf(f);
        Window* c = s.control.get();
        switch (f.type) {
        case FieldType::Text: {
            if (isSeparator(f) || f.dataSize < 1)
                break;
            // Sized from the descriptor: getField copies the whole field.
            std::vector<char> text(size_t(f.dataSize) + 10, 0);
            m_data.getField(m_record, name.c_str(), text.data());
            if (isCheckBox(f))
                static_cast<Button*>(c)->setCheck(text[0] == '1');
            else
                static_cast<TextEditBox*>(c)->showText(utf8::cut(text.data(), size_t(f.dataSize - 1)).c_str());
            break;
        }
        case FieldType::Numeric: {
            double x = 0;
            // Calculated fields are not loaded, because the recalculation at the end of
            // onInitialUpdate fills their boxes from the formulas. A number the table cannot
            // deliver leaves the box alone.
            if (f.subtype == FieldType::Calculated || !m_data.getNumber(m_record, name.c_str(), &x))
                break;
            // A damaged stored number is not replaced by a zero nobody typed.
        if (!std::isfinite(x) || (s.damaged && boxText(s).empty())) {
                s.damaged = true;
                break;
            }
            if (f.subtype == FieldType::Integer || f.subtype == FieldType::AutoIncrementing)
                static_cast<IntEditBox*>(c)->showValue(x);
            else if (f.subtype == FieldType::Decimal)
                static_cast<DecimalEditBox*>(c)->showValue(x);
            else if (f.subtype == FieldType::Percent)
                static_cast<PercentEditBox*>(c)->showValue(x);
            else if (f.subtype == FieldType::Currency) {
                std::string currency;
                Money::defaultCurrency(currency);
                static_cast<MoneyEditBox*>(c)->setValue(x, currency.c_str());
            }
            break;
        }
        case FieldType::Memo: {
            // The box shows only the stored file name, and the document itself stays in the table.
            // storeDocument later compares the box with this name to tell whether the user chose
            // another document.
            char fileName[kBlobFileNameSize + 1] {};
            m_data.getBlobName(m_record, name.c_str(), fileName);
            static_cast<TextEditBox*>(c)->showText(fileName);
            break;
        }
        case FieldType::Date: {
            Date d;
            // A stored date that is not valid is left out of the box. storeSlot then finds the box
            // empty and keeps the stored value instead of writing over it; times are treated in
            // the same way.
            if (m_data.getDate(m_record, name.c_str(), &d) && Date::isValid(d))
                static_cast<DateEditBox*>(c)->setValue(&d);
            break;
        }
        case FieldType::Time: {
            Time t;
            if (m_data.getTime(m_record, name.c_str(), &t) && Time::isValid(t))
                static_cast<TimeEditBox*>(c)->setValue(&t);
            break;
        }
        default:
            break;
        }
    }
    if (m_hasImage) {
        const std::string name = nameOf(m_imageField);
        char fileName[kBlobFileNameSize + 1] {};
        // The stored picture is shown but not put into m_picture. An empty m_picture tells
        // storeMemos that the picture in the record needs no rewriting.
        const int32_t size = m_data.getBlobSize(m_record, name.c_str());
        if (m_data.getBlobName(m_record, name.c_str(), fileName) && size > 0) {
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            if (m_data.getBlob(m_record, name.c_str(), bytes.data(), size))
                showPictureBytes(bytes.data(), bytes.size(), fileName);
        }
    }
    if (m_hasNotes) {
        const std::string name = nameOf(m_notesField);
        const int32_t size = m_data.getBlobSize(m_record, name.c_str());
        if (size > 0) {
            // The zero bytes behind the blob end the text even when it was stored without a
            // terminator.
            std::vector<char> text(size_t(size) + 10, 0);
            if (m_data.getBlob(m_record, name.c_str(), text.data(), size)) {
                // Notes longer than the box are kept as they are unless the user changes them.
                m_notes.setMaxLength(std::max(NotesMaxLength, std::min(size, WindowText::MultiLineMax)));
                m_notes.setText(text.data());
                m_notes.resetUndo();
                m_notes.textHome();
                // Read back from the box and not taken from the blob, because storeMemos compares
                // it with the box's text. Anything the box itself changes while taking the text in
                // then does not count as an edit by the user.
                m_notesAsLoaded = m_notes.text();
            }
        }
    }
}

// ---- Recalculation -------------------------------------------------------------------------------

void RecordForm::recalculate(int)
{
    // Works out each calculated field again whichever slot changed, so the parameter has neither a
    // name nor a use. Calls that come before onInitialUpdate has filled the boxes end here.
    if (!m_ready)
        return;
    ++m_recalculations;
    uint8_t* scratch = nullptr;
    for (FieldSlot& s : m_slots) {
        if (!s.control || !isNumber(s.field, FieldType::Calculated))
            continue;
        // The scratch record is made at the first calculated field and shared by the others, so a
        // form without calculated fields allocates nothing.
        if (!scratch) {
            // The formulas read the typed numbers from a copy of the record's plain values, so
            // the caller's buffer changes only on OK.
            scratch = m_data.newRecBuffer();
            if (!scratch)
                return;
            copyPlainValues(m_data, m_record, scratch);
            // In a numbers-only run a number that cannot be stored is passed over without a
            // message, and the scratch record keeps the value copied for it from the caller's
            // record.
            storeRecord(1, m_data, scratch);
        }
        double x = 0;
        // On any answer but 1 the box goes on showing its earlier value.
        if (m_data.calcField(nameOf(s.field).c_str(), &x, scratch) == 1)
            static_cast<DecimalEditBox*>(s.control.get())->showValue(x);
    }
    if (scratch)
        m_data.freeRecBuffer(scratch);
}

// ---- Layout --------------------------------------------------------------------------------------

int RecordForm::onLayout()
{
    // Works from the top down: label column, field area, Notes and picture side by side, then the
    // buttons. setRowsFirst and the scroll bar message call this again at each scroll, so whatever
    // is added here must bear being repeated.
    Rect c;
    getClientRect(c);
    const double s = toolkitLook().ScrollBarWidth;
    setFont(kLabelFont, kWeight);
    // showRecordForm uses the same sum of character height and 10 to find the window height.
    // Change both together, or the rows no longer fit the window.
    m_rowHeight = toolkitFonts().charHeight() + 10;
    double widest = 100;
    for (const FieldSlot& slot : m_slots) {
        if (isCheckBox(slot.field) || isSeparator(slot.field))
            continue;
        widest = std::max(widest, textWidth(nameOf(slot.field)) + textWidth("*"));
    }
    // The column is between 120 and 350 wide. A longest label of 90, asterisk included, is below
    // the floor of 100 and gives 120; one of 400 would give 420 and is held at 350.
    m_labelWidth = std::min(widest + 20, 350.0);
    const int rows = std::min(slotCount(), VisibleRowsMax);
    // The extra 10 at the bottom is less than a row, so it adds slack without letting another row
    // in. Four rows of 26 make an area 114 high: the fourth ends at 104, and a fifth would end at
    // 130.
    m_fieldArea = Rect { c.left, c.right - (s + 2), c.top + 10, c.top + 10 + rows * m_rowHeight + 10 };
    // Dividing by 1.5 gives the Notes two thirds of what the label column leaves. On a form 500
    // wide with a column of 120 that is 380 / 1.5, about 253, and the picture gets the remaining
    // 127.
    m_notesArea = Rect { m_labelWidth, m_labelWidth + (c.right - m_labelWidth) / 1.5, m_fieldArea.bottom,
        m_fieldArea.bottom + 100 };
    m_imageArea = Rect { m_notesArea.right, c.right, m_notesArea.top, m_notesArea.bottom };
    placeRows();

    m_bar.move(c.right - s - 1, c.top - 2, s, m_fieldArea.bottom + 2);
    // The range needs the count of visible rows that placeRows has just made, so this must come
    // after it. It is set a single time, as the number of slots does not change while the form is
    // open.
    if (!m_rangeSet && m_visibleRows > 0) {
        m_bar.setRange(slotCount(), m_visibleRows);
        m_rangeSet = 1;
    }
    m_rule.setRect(int(c.left), int(m_notesArea.bottom), int(c.right - c.left), 0);
    const double buttonsY = m_notesArea.bottom + 10;
    m_cancel.move(c.right - 100, buttonsY, kButtonWidth, kButtonHeight);
    m_ok.move(c.right - 195, buttonsY, kButtonWidth, kButtonHeight);
    m_print.move(c.left + 10, buttonsY, kButtonWidth, kButtonHeight);
    // The origin box sits beside Print, where both stay usable.
    m_origin.move(c.left + 20 + kButtonWidth, buttonsY, m_origin.captionWidth() + 30, kButtonHeight);
    m_loadPicture.move(m_imageArea.right - 6 - s, m_imageArea.bottom - 25, 19, 14);
    m_clearPicture.move(m_imageArea.right - 6 - s, m_imageArea.bottom - 43, 19, 14);
    m_notes.move(m_notesArea.left + 10, m_notesArea.top + 10, m_notesArea.right - m_notesArea.left - 20,
        m_notesArea.bottom - m_notesArea.top - 20);
    return 1;
}

bool RecordForm::labelInside(const FieldSlot& s) const
{
    // A row counts only when its whole label lies in the area, so one cut by an edge is hidden.
    // placeRows and drawLabels share this test, which makes a label and its control come and go
    // together.
    return s.label.top >= m_fieldArea.top && s.label.bottom <= m_fieldArea.bottom;
}

void RecordForm::placeRows()
{
    m_visibleRows = 0;
    // Rows scrolled away get places above the area: with m_firstRow at 3 and rows 26 high, the
    // first slot starts 78 above the top. labelInside then fails for it and its controls are
    // hidden.
    double y = m_fieldArea.top - m_firstRow * m_rowHeight;
    for (FieldSlot& s : m_slots) {
        s.label = Rect { m_fieldArea.left, m_fieldArea.left + m_labelWidth - 10, y, y + m_rowHeight };
        s.box = Rect { m_fieldArea.left + m_labelWidth + 10, m_fieldArea.right - 10, y + 2, y + m_rowHeight - 1 };
        s.list = s.action = Rect {};
        if (s.listIcon) {
            // Each icon takes 25 off the right end of the box. For a box ending at 400 the list
            // icon gets 377 to 400 and the box ends at 375; an action icon then gets 352 to 375
            // and the box ends at 350.
            s.box.right -= kIconWidth;
            s.list = Rect { s.box.right + 2, s.box.right + kIconWidth, y + 1, y + m_rowHeight - 1 };
        }
        if (s.actionIcon) {
            s.box.right -= kIconWidth;
            s.action = Rect { s.box.right + 2, s.box.right + kIconWidth, y + 1, y + m_rowHeight - 1 };
        }
        if (labelInside(s))
            ++m_visibleRows;
        y += m_rowHeight;
    }
    for (FieldSlot& s : m_slots) {
        if (!s.control)
            continue;
        // A field hidden on the form is placed like the others but not shown. Its row stays empty,
        // because y moves on for each slot.
        const bool visible = labelInside(s) && shownOnForm(s);
        auto place = [visible](Window* w, const Rect& r) {
            if (!w)
                return;
            w->move(r.left, r.top, r.right - r.left, r.bottom - r.top);
            w->show(visible ? 1 : 0);
        };
        place(s.control.get(), s.box);
        place(s.listIcon.get(), s.list);
        place(s.actionIcon.get(), s.action);
    }
}

void RecordForm::setRowsFirst(int first)
{
    // With 25 slots and 10 visible rows the last allowed first row is 15, so the list cannot
    // scroll past its end. Because requests are clamped here, scrollRows and focusSlot may ask for
    // any row. The layout is then run again to move the controls to their new places.
    const int last = std::max(0, slotCount() - std::max(1, m_visibleRows));
    m_firstRow = std::clamp(first, 0, last);
    m_bar.setPosQuiet(m_firstRow);
    onLayout();
}

void RecordForm::scrollRows(int lines) { setRowsFirst(m_firstRow + lines); }

// ---- Drawing -------------------------------------------------------------------------------------

void RecordForm::draw()
{
    Form::draw();
    drawLabels();
    if (m_hasImage)
        drawImagePanel();
}

void RecordForm::drawLabels()
{
    const ToolkitLook& look = toolkitLook();
    const Rgba frame = look.w2d_color_groupbox_frame;
    for (const FieldSlot& s : m_slots) {
        if (!labelInside(s))
            continue;
        const FieldDef& f = s.field;
        const std::string name = nameOf(f);
        if (isSeparator(f)) {
            const double y = (s.label.top + s.label.bottom) / 2;
            // A hidden separator still draws its line and loses only the caption. The line comes
            // first so that the caption box is drawn over it.
            drawLine(m_fieldArea.left, y, m_fieldArea.right - 10, y, frame.r, frame.g, frame.b, frame.a);
            if (f.hideOnForm)
                continue;
            setFont(kCaptionFont, kWeight);
            const double half = toolkitFonts().charHeight() / 2 + 1;
            const double right = m_fieldArea.right - 10;
            const Rect box { right - (textWidth(name) + 20), right, y - half, y + half };
            const Rgba edge = look.w2d_color_edit_focus_frame;
            const Rgba fill = look.w2d_fill_color;
            drawRoundRect(box, 4, 0, edge.r, edge.g, edge.b, edge.a);
            drawRoundRect(box, 4, 1, fill.r, fill.g, fill.b, fill.a);
            setColors(look.w2d_color_groupbox_text.r, look.w2d_color_groupbox_text.g, look.w2d_color_groupbox_text.b, -1);
            drawText(box, name.c_str(), -1, textAlign::Center | textAlign::CenterY);
            setDefaultColors();
            continue;
        }
        // A check box was created with the field name as its own caption, so a label here would
        // show the name twice.
        if (isCheckBox(f) || f.hideOnForm)
            continue;
        setFont(kLabelFont, kWeight);
        setColors(look.w2d_color_def_fonts.r, look.w2d_color_def_fonts.g, look.w2d_color_def_fonts.b, -1);
        const std::string label = f.mustHaveData ? "*" + name : name;
        drawText(s.label, label.c_str(), -1, textAlign::Right | textAlign::CenterY);
        setDefaultColors();
    }
    Rect c;
    getClientRect(c);
    const double x = m_fieldArea.left + m_labelWidth;
    drawLine(x, c.top, x, m_notesArea.bottom - 1, frame.r, frame.g, frame.b, frame.a);
    drawLine(c.left, m_fieldArea.bottom, c.right, m_fieldArea.bottom, frame.r, frame.g, frame.b, frame.a);
    if (m_hasNotes) {
        setFont(kLabelFont, kWeight);
        setColors(look.w2d_color_def_fonts.r, look.w2d_color_def_fonts.g, look.w2d_color_def_fonts.b, -1);
        const Rect r { m_fieldArea.left, m_fieldArea.left + m_labelWidth - 10, m_notesArea.top + 5, m_notesArea.top + 30 };
        drawText(r, m_notesLabel.c_str(), -1, textAlign::Right | textAlign::CenterY);
        setDefaultColors();
    }
}

void RecordForm::drawImagePanel()
{
    const double s = toolkitLook().ScrollBarWidth;
    const Rect panel { m_imageArea.left, m_imageArea.right - (s + 12), m_imageArea.top + 10, m_imageArea.bottom - 10 };
    const Rgba frame = toolkitLook().w2d_color_groupbox_frame;
    int w = 0, h = 0;
    // Without a picture file, or when the painter cannot load or measure it, the code falls
    // through to the empty frame with its text below.
    PictureHandle handle = m_pictureFile.empty() ? 0 : painter().loadPicture(m_pictureFile);
    if (handle && painter().pictureSize(handle, w, h) && w > 0 && h > 0) {
        const double pw = panel.right - panel.left;
        const double ph = panel.bottom - panel.top;
        Rect r = panel;
        // The smaller of the two scales decides, so the picture fits whole and keeps its
        // proportions. In a panel of 200 by 80 a picture of 400 by 100 has scales 0.5 and 0.8: it
        // becomes 200 by 50 and sits 15 below the top. One of 100 by 100 has 2 and 0.8 and becomes
        // 80 by 80, 60 in from the left.
        if (pw / w < ph / h) {
            const double height = pw * h / w;
            r.top = panel.top + (ph - height) / 2;
            r.bottom = r.top + height;
        } else {
            const double width = w * ph / h;
            r.left = panel.left + (pw - width) / 2;
            r.right = r.left + width;
        }
        Rect screen = r;
        clientToScreenRect(this, screen);
        painter().picture(screen, handle, 1, 1, 1, 0);
        frameRect(Rect { r.left - 1, r.right + 1, r.top - 1, r.bottom + 1 }, frame.r, frame.g, frame.b, frame.a);
        return;
    }
    frameRect(panel, frame.r, frame.g, frame.b, frame.a);
    setFont(kCaptionFont, kWeight);
    const Rect inner { panel.left + 1, panel.right - 1, panel.top + 1, panel.bottom - 1 };
    drawText(inner, m_noPictureText.c_str(), -1, textAlign::Center | textAlign::CenterY);
}

// ---- Keys and wheel ------------------------------------------------------------------------------

bool RecordForm::slotFocused(int i) const
{
    const Window* focused = WindowManager::focus();
    const Window* c = m_slots[size_t(i)].control.get();
    return focused && c && focused->serial() == c->serial();
}

void RecordForm::focusSlot(int i)
{
    // Scrolls no further than needed to bring the slot into view. With rows 0 to 9 visible, slot
    // 12 makes row 3 the first, so that slot 12 is the last one shown.
    const int visible = std::max(1, m_visibleRows);
    if (i < m_firstRow)
        setRowsFirst(i);
    else if (i >= m_firstRow + visible)
        setRowsFirst(i - visible + 1);
    // Comes after the scrolling, because placeRows shows a control only while its row lies inside
    // the area.
    if (shownOnForm(m_slots[size_t(i)]))
        m_slots[size_t(i)].control->setFocus();
}

int RecordForm::keyHook(int type, uint32_t key, int32_t flags)
{
    // Tab is handled here only while this form is the topmost and one of its slots has the focus.
    // In a dialog above it, or on the buttons and the Notes, Tab keeps the toolkit's own order.
    if (type != hookType::KeyDown || key != uint32_t(vkey::Tab) || !WindowManager::focus()
        || WindowManager::topForm() != this)
        return Form::keyHook(type, key, flags);
    int focused = -1;
    for (int i = 0; i < slotCount(); ++i)
        if (slotFocused(i))
            focused = i;
    if (focused < 0)
        return Form::keyHook(type, key, flags);
    const int step = toolkitPlatform().keyDown(vkey::Shift) ? -1 : 1;
    // The next row with a control shown: separators, summaries and hidden fields are passed over.
    for (int j = focused + step; j >= 0 && j < slotCount(); j += step) {
        if (shownOnForm(m_slots[size_t(j)])) {
            focusSlot(j);
            return 1;
        }
    }
    // Past the last (or first) field the toolkit's own order goes on to the buttons.
    return Form::keyHook(type, key, flags);
}

int RecordForm::mouseHook(int type, int32_t flags, int x, int y)
{
    if (type != hookType::Wheel || WindowManager::topForm() != this)
        return 0;
    const Rect& r = rect();
    if (x < r.left || x > r.right || y < r.top || y > r.bottom)
        return 0;
    // Over the memo box the wheel scrolls the Notes.
    const Rect& notes = m_notes.rect();
    if (m_notes.isVisible() && x >= notes.left && x <= notes.right && y >= notes.top && y <= notes.bottom)
        return 0;
    // One message moves the list by at most one row, however large flags is, and only when the
    // timer's tick agrees. The answer is 1 even when the tick holds the step back, so the wheel
    // message still counts as handled.
    if (m_wheelTimer.tick()) {
        if (flags >= 120)
            scrollRows(-1);
        else if (flags <= -120)
            scrollRows(1);
    }
    return 1;
}

// ---- Messages ------------------------------------------------------------------------------------

int RecordForm::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    const int32_t id = int32_t(message.p1);
    switch (id) {
    case msg::IdCancel:
        endModal(0);
        return 0;
    case msg::IdOk:
        // When storeRecord answers 0 it has already told the user which field is at fault, so the
        // form simply stays open for another try.
        if (storeRecord(0, m_data, m_record))
            endModal(1);
        return 0;
    case recordFormId::ScrollBar:
        m_firstRow = m_bar.pos();
        onLayout();
        return 0;
    case recordFormId::LoadPicture:
        loadPicture();
        return 0;
    case recordFormId::ClearPicture:
        clearPicture();
        return 0;
    case recordFormId::OpenDocument:
        // The menu's choice carries no slot number, so the slot comes from m_pendingDocument,
        // which onActionIcon set. It goes back to -1 after use, and a further message of this kind
        // then finds no slot.
        if (m_pendingDocument >= 0 && m_pendingDocument < slotCount() && m_slots[size_t(m_pendingDocument)].control)
            openDocument(m_pendingDocument);
        m_pendingDocument = -1;
        return 0;
    case recordFormId::ChooseDocument:
        if (m_pendingDocument >= 0 && m_pendingDocument < slotCount())
            chooseDocument(m_pendingDocument);
        m_pendingDocument = -1;
        return 0;
    case recordFormId::Print:
        printRecord();
        return 1;
    default:
        break;
    }
    if (id >= recordFormId::FirstList && id < recordFormId::FirstList + slotCount()) {
        onListIcon(id - recordFormId::FirstList);
        return 0;
    }
    if (id >= recordFormId::FirstAction && id < recordFormId::FirstAction + slotCount()) {
        onActionIcon(id - recordFormId::FirstAction);
        return 0;
    }
    if (id >= recordFormId::FirstControl && id < recordFormId::FirstControl + slotCount() && message.p2 == msg::Changed)
        updateButtons();
    return 0;
}

std::string RecordForm::boxText(const FieldSlot& s) const
{
    // The cast gives null for a slot without a control and for a control that is no edit box; both
    // come back as empty text.
    if (const auto* box = dynamic_cast<const EditBox*>(s.control.get()))
        return box->text();
    return {};
}

void RecordForm::updateButtons()
{
    bool complete = true;
    for (const FieldSlot& s : m_slots) {
        // A hidden field cannot be filled in, so it never holds the record back.
        if (!shownOnForm(s) || !s.field.mustHaveData || isCheckBox(s.field) || isSeparator(s.field))
            continue;
        if (boxText(s).empty())
            complete = false;
    }
    // Print depends on the same condition as OK, because it also stores the complete form, only
    // into a copy.
    m_ok.enable(complete ? 1 : 0);
    m_print.enable(complete ? 1 : 0);
}

void RecordForm::showMessage(const std::string& text) { m_services.message(this, text); }
void RecordForm::showMessageId(int textId) { showMessage(uiText(textId)); }

// ---- Field actions -------------------------------------------------------------------------------

void RecordForm::onListIcon(int i)
{
    FieldSlot& s = m_slots[size_t(i)];
    if (!s.control || !m_services.pickListItem)
        return;
    std::string result;
    if (m_services.pickListItem(this, m_listItems, nameOf(s.field).c_str(), result) != 1)
        return;
    result = utf8::cut(result, 199);
    const FieldDef& f = s.field;
    Window* c = s.control.get();
    if (f.type == FieldType::Text) {
        auto* box = static_cast<TextEditBox*>(c);
        box->setText(result.c_str());
        updateButtons();
        box->setFocus();
    } else if (isFormulaInput(f)) {
        // atof takes the number at the start of the text: "19 pieces" gives 19. An item without a
        // leading number gives 0, and that is what the box then shows.
        const double x = std::atof(result.c_str());
        if (f.subtype == FieldType::Integer)
            static_cast<IntEditBox*>(c)->showValue(x);
        else if (f.subtype == FieldType::Decimal)
            static_cast<DecimalEditBox*>(c)->showValue(x);
        else if (f.subtype == FieldType::Percent)
            static_cast<PercentEditBox*>(c)->showValue(x);
        else {
            std::string currency;
            Money::defaultCurrency(currency);
            static_cast<MoneyEditBox*>(c)->setValue(x, currency.c_str());
        }
        // The new number can change calculated fields, so they are brought up to date before the
        // buttons are checked and the focus moves.
        recalculate(i);
        updateButtons();
        c->setFocus();
    }
}

void RecordForm::onActionIcon(int i)
{
    FieldSlot& s = m_slots[size_t(i)];
    if (!s.control)
        return;
    const FieldDef& f = s.field;
    if (f.type == FieldType::Memo
        && (f.subtype == FieldType::EmbeddedDocument || f.subtype == FieldType::ExternalDocument)) {
        MenuWindow menu;
        menu.addItem(uiText(recordFormText::OpenDocument).c_str(), recordFormId::OpenDocument, 2);
        menu.addItem(uiText(recordFormText::ChooseDocument).c_str(), recordFormId::ChooseDocument, 2);
        if (boxText(s).empty())
            menu.disableItem(recordFormId::OpenDocument);
        menu.setMinWidth(200);
        // Has to be set before the menu opens, because the messages for opening and choosing look
        // here for the slot they belong to.
        m_pendingDocument = i;
        const Rect& icon = s.actionIcon ? s.actionIcon->rect() : s.control->rect();
        menu.trackPopup(this, int(icon.left), int(icon.bottom));
        return;
    }
    if (f.type != FieldType::Text || f.dataSize < 1)
        return;
    const std::string text = utf8::cut(boxText(s), size_t(f.dataSize));
    int result = 0;
    switch (f.subtype) {
    case FieldType::Email:
        if (text.empty())
            return showMessageId(recordFormText::NoMailAddress);
        result = m_services.sendMail(text.c_str());
        break;
    case FieldType::Web: {
        if (text.empty())
            return showMessageId(recordFormText::NoWebAddress);
        // Only the address goes on, never the value itself: a path or a bare name in a web field
        // would otherwise be opened as whatever file of that name the working folder holds.
        std::string url;
        if (!webAddressOf(text, url))
            return showMessage(formatText(uiText(recordFormText::NotAWebAddress), { text }));
        result = m_services.shellOpen(url.c_str());
        break;
    }
    case FieldType::Phone: {
        if (text.empty())
            return showMessageId(recordFormText::NoPhoneNumber);
        // Only the digits go into the link: "030 / 12-34" becomes "tel:0301234".
        std::string digits;
        for (char ch : text)
            if (ch >= '0' && ch <= '9')
                digits += ch;
        result = m_services.shellOpen(("tel:" + digits).c_str());
        break;
    }
    default:
        return;
    }
    // The shell refuses what is no address of the kind (a file: or javascript: link, say).
    if (result == kShellAccessDenied)
        showMessage(formatText(uiText(recordFormText::Refused), { text }));
}

void RecordForm::openDocument(int i)
{
    FieldSlot& s = m_slots[size_t(i)];
    const std::string path = utf8::cut(boxText(s), PathMaxLength);
    if (path.empty())
        return showMessageId(recordFormText::NoDocument);
    const std::string name = nameOf(s.field);
    int result = 0;
    beginWaitCursor();
    result = m_services.shellOpen(path.c_str());
    endWaitCursor();
    // As with ShellExecute on Windows, an answer above 32 means that the document was opened.
    if (result > 32)
        return;
    // The path may lead nowhere on this machine, but an embedded document also lies in the record.
    // Its bytes are written to a temporary file under the stored name, and that file is opened
    // instead. Other document kinds have only the path and go straight to the message.
    if (s.field.subtype == FieldType::EmbeddedDocument) {
        beginWaitCursor();
        int opened = 0;
        char fileName[kBlobFileNameSize + 1] {};
        const int32_t size = m_data.getBlobSize(m_record, name.c_str());
        if (m_data.getBlobName(m_record, name.c_str(), fileName) && fileName[0] && size > 0) {
            std::vector<uint8_t> bytes(static_cast<size_t>(size));
            std::string temp;
            if (m_data.getBlob(m_record, name.c_str(), bytes.data(), size)
                && saveBufferToTempFile(fileName, bytes.data(), bytes.size(), temp) == 1
                && m_services.shellOpen(temp.c_str()) > 32)
                opened = 1;
        }
        endWaitCursor();
        if (opened)
            return;
    }
    showMessage(formatText(uiText(recordFormText::CannotOpen), { path }));
}

void RecordForm::chooseDocument(int i)
{
    FieldSlot& s = m_slots[size_t(i)];
    std::string path;
    // A cancelled choice leaves the box as it was. The chosen file is not looked at here;
    // storeDocument checks it, and reads it if it is to be embedded, when the form is stored.
    if (!s.control || m_services.chooseFile(nullptr, false, path) != 1 || path.empty())
        return;
    static_cast<TextEditBox*>(s.control.get())->setText(path.c_str());
    updateButtons();
}

// ---- The picture ---------------------------------------------------------------------------------

void RecordForm::showPictureBytes(const uint8_t* data, size_t size, const std::string& name)
{
    // The painter draws pictures from files: the picture goes to a private file first, under a
    // name of this form's own (a stored name may repeat across records, a chosen file may change).
    dropPictureFile();
    // Only the last extension is taken over, so "photo.old.png" gives ".png" and a name without a
    // dot gives none.
    const size_t dot = name.find_last_of('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // Static, so the count runs on across all forms of the program and two open forms do not write
    // to the same file name.
    static int serial = 0;
    const std::string tempName = "record-picture-" + std::to_string(++serial) + utf8::cut(extension, 10);
    std::string out;
    if (saveBufferToTempFile(tempName, data, size, out) == 1)
        m_pictureFile = out;
}

void RecordForm::loadPicture()
{
    std::string path;
    if (m_services.chooseFile(this, true, path) == 1 && !path.empty()) {
        beginWaitCursor();
        std::vector<uint8_t> bytes;
        const int read = m_services.readFile(path, bytes);
        endWaitCursor();
        if (read == 1 && !bytes.empty()) {
            // The bytes are held until OK, so the record gets what was read here even if the file
            // changes meanwhile. Nothing is replaced when reading fails, and an earlier picture
            // stays. The cleared flag must be reset below, since storeMemos tests it before it
            // looks at m_picture.
            m_picture = std::move(bytes);
            m_picturePath = utf8::cut(path, 259);
            showPictureBytes(m_picture.data(), m_picture.size(), m_picturePath);
            m_pictureCleared = 0;
        }
    }
    setFocus();
}

void RecordForm::clearPicture()
{
    // Changes only the form's own state. The picture in the record is freed by storeMemos, so a
    // cancelled form keeps it.
    m_picture.clear();
    m_picturePath.clear();
    dropPictureFile();
    m_pictureCleared = 1;
}

// ---- Storing -------------------------------------------------------------------------------------

int RecordForm::storeDocument(const FieldSlot& s, Table& table, uint8_t* record)
{
    const std::string name = nameOf(s.field);
    const std::string path = utf8::cut(boxText(s), PathMaxLength);
    // An emptied box means that the document is to go, so its memo is freed if the record has one.
    // This counts as success: 0 is answered only after a message to the user.
    if (path.empty()) {
        if (table.getBlobSize(record, name.c_str()) > 0)
            table.freeRecBlobs(record, name.c_str());
        return 1;
    }
    // The record's own document, unchanged: it stays as stored (it may come from another machine,
    // its path need not exist here). A copy of the record (for printing) gets its name.
    char current[kBlobFileNameSize + 1] {};
    if (m_data.getBlobName(m_record, name.c_str(), current) && m_data.getBlobSize(m_record, name.c_str()) > 0
        && path == current) {
        if (&table == &m_data && record == m_record)
            return 1;
        // A blank and its terminator stand in for the content, so the copy carries the document's
        // name but not its bytes.
        static const char mark[2] = { ' ', 0 };
        table.setBlobData(record, name.c_str(), nullptr, nullptr, path.c_str(), mark, 2);
        return 1;
    }
    const std::string missing = formatText(uiText(recordFormText::FileMissing), { path, name });
    // A path with "*" or "?" is a search pattern and not one file, so it is refused even if
    // fileExists finds a match.
    if (fileExists(path) != 1 || path.find_first_of("*?") != std::string::npos) {
        showMessage(missing);
        return 0;
    }
    if (s.field.subtype == FieldType::EmbeddedDocument) {
        std::vector<uint8_t> bytes;
        // An empty file cannot be embedded and is reported with the same message as a missing one,
        // as is a memo the table does not take.
        if (m_services.readFile(path, bytes) != 1 || bytes.empty()
            || !table.setBlobData(record, name.c_str(), nullptr, nullptr, path.c_str(), bytes.data(), int32_t(bytes.size()))) {
            showMessage(missing);
            return 0;
        }
        return 1;
    }
    // Other kinds keep only the path; the blank marks the memo as present.
    static const char blank[2] = { ' ', 0 };
    table.setBlobData(record, name.c_str(), nullptr, nullptr, path.c_str(), blank, 2);
    return 1;
}

int RecordForm::storeSlot(const FieldSlot& s, Table& table, uint8_t* record, int numbersOnly)
{
    const FieldDef& f = s.field;
    const std::string name = nameOf(f);
    Window* c = s.control.get();
    // Recalculation needs only the formula inputs. Passing over the rest also keeps it from
    // checking document files and showing messages about them.
    if (numbersOnly && !isFormulaInput(f))
        return 1;
    switch (f.type) {
    case FieldType::Text: {
        if (isSeparator(f) || f.dataSize < 1)
            return 1;
        if (isCheckBox(f)) {
            // Written as a digit and its terminator, two bytes in all; loadRecord looks only at
            // the first.
            const char* value = static_cast<Button*>(c)->getCheck() ? "1" : "0";
            table.setBytes(record, name.c_str(), value, 2);
            return 1;
        }
        // At most the field less its terminator, never half a character.
        const std::string text = utf8::cut(boxText(s), size_t(f.dataSize - 1));
        // The size counts the terminator: in a field of 50 the text is cut to 49 bytes, and 50 are
        // written.
        table.setBytes(record, name.c_str(), text.c_str(), int32_t(text.size() + 1));
        return 1;
    }
    case FieldType::Numeric: {
        double x = 0;
        switch (f.subtype) {
        case FieldType::Integer:
        case FieldType::AutoIncrementing:
            static_cast<IntEditBox*>(c)->value(x);
            break;
        case FieldType::Decimal:
        // A calculated value is stored as the box shows it after the last recalculation; the
        // formula is not run again here.
        case FieldType::Calculated:
            static_cast<DecimalEditBox*>(c)->value(x);
            break;
        case FieldType::Percent:
            static_cast<PercentEditBox*>(c)->value(x);
            break;
        case FieldType::Currency: {
            MoneyValue money;
            static_cast<MoneyEditBox*>(c)->value(money);
            // Only the amount goes into the record. The currency of the box is not stored, and
            // loadRecord shows the amount in the default currency again.
            x = money.amount;
            break;
        }
        default:
            return 1;
        }
        // A damaged stored number is not replaced by a zero nobody typed; one in a hidden field,
        // which nobody can retype, stays in the record as it was.
        if (s.damaged && !shownOnForm(s))
            return 1;
        if (!std::isfinite(x) || (s.damaged && boxText(s).empty())) {
            // A number no formula, sort or file can use is not stored.
            if (!numbersOnly)
                showMessage(formatText(uiText(recordFormText::BadNumber), { name }));
            return 0;
        }
        table.setNumber(record, name.c_str(), x);
        return 1;
    }
    case FieldType::Memo:
        return storeDocument(s, table, record);
    case FieldType::Date: {
        auto* box = static_cast<DateEditBox*>(c);
        Date d;
        box->value(d);
        Date stored;
        // An empty box leaves a date that is not one as it was.
        if (d.month == -1 && table.getDate(record, name.c_str(), &stored) && !Date::isValid(stored))
            return 1;
        table.setDateFields(record, name.c_str(), d.month, d.day, d.year);
        return 1;
    }
    case FieldType::Time: {
        Time t;
        static_cast<TimeEditBox*>(c)->value(t);
        Time stored;
        if (t.hour == -1 && table.getTime(record, name.c_str(), &stored) && !Time::isValid(stored))
            return 1;
        table.setTimeFields(record, name.c_str(), t.hour, t.minute);
        return 1;
    }
    default:
        return 1;
    }
}

int RecordForm::storeMemos(Table& table, uint8_t* record)
{
    if (m_hasImage) {
        const std::string name = nameOf(m_imageField);
        // There are three cases: a cleared picture is freed in the record, a newly loaded one
        // replaces it, and when neither happened the record is left alone.
        if (m_pictureCleared)
            table.freeRecBlobs(record, name.c_str());
        else if (!m_picture.empty())
            table.setBlobData(record, name.c_str(), nullptr, nullptr, m_picturePath.c_str(), m_picture.data(),
                int32_t(m_picture.size()));
    }
    if (m_hasNotes) {
        const std::string name = nameOf(m_notesField);
        const std::string& text = m_notes.text();
        // Notes the user did not change stay as stored, even those longer than the box holds.
        const bool unchanged = m_notesAsLoaded && *m_notesAsLoaded == text && &table == &m_data && record == m_record;
        // Notes count as unchanged only when the target is the caller's own record. A copy for
        // printing does not have them yet, so they are written there even if the user changed
        // nothing.
        if (!unchanged && text.empty())
            table.freeRecBlobs(record, name.c_str());
        else if (!unchanged)
            table.setBlobData(record, name.c_str(), nullptr, nullptr, "", text.c_str(), int32_t(text.size() + 1));
    }
    return 1;
}

int RecordForm::storeRecord(int numbersOnly, Table& table, uint8_t* record)
{
    for (const FieldSlot& s : m_slots) {
        if (!s.control)
            continue;
        // A refused field ends an OK or a print run at once. A numbers-only run goes on to the
        // next field, so one bad number does not keep the others from the formulas.
        if (!storeSlot(s, table, record, numbersOnly) && !numbersOnly)
            return 0;
    }
    if (numbersOnly)
        return 1;
    // Reached only after all slots were accepted, so an OK refused over one field leaves Notes,
    // picture and auto numbers as they were.
    storeMemos(table, record);
    // The numbers are stepped on the table passed in: on OK that is the real table, while a print
    // run steps those of its copy.
    if (m_mode == 0)
        table.stepAllAutoNumbers();
    // Kept in the form so that showRecordForm can hand it to its caller. Only an edited record
    // gets the origin written into its buffer here; for a new one the caller has to act on the
    // value it receives.
    m_originResult = m_origin.getCheck() ? 1 : 0;
    if (m_mode == 1)
        Table::setRecOrigin(record, uint8_t(m_originResult));
    return 1;
}

// ---- Print ---------------------------------------------------------------------------------------

void RecordForm::printRecord()
{
    if (!m_services.printRecord)
        return;
    // The form is printed as it stands, with edits not yet saved: the boxes are stored into a new
    // record of a temporary table, and m_record is not written to.
    auto temp = std::make_unique<Table>();
    if (!temp->copyFrom(&m_data, 0))
        return;
    uint8_t* record = temp->newRecBuffer();
    if (!record)
        return;
    temp->clearRecBuffer(record);
    int64_t id = 0;
    // If a field is refused, storeRecord has shown its message and nothing is printed. The
    // temporary table lives only until this method ends, so the service must be done with it when
    // it returns.
    if (storeRecord(0, *temp, record) && temp->addRecord(record, 0, &id) == 1)
        m_services.printRecord(this, *temp);
    // The buffer is given back while the table it came from still exists.
    temp->freeRecBuffer(record);
}

// ---- The opener ----------------------------------------------------------------------------------

int showRecordForm(Window* parent, Table& data, Table& listItems, uint8_t* record, int mode, uint8_t* origin,
    RecordFormServices services)
{
    if (!record)
        return 0;
    auto form = std::make_unique<RecordForm>(data, listItems, record, mode, std::move(services));
    // The font is selected and measured before the form has a window, because the height has to be
    // known when the window is made.
    toolkitFonts().select(kLabelFont, kWeight);
    const double rowHeight = toolkitFonts().charHeight() + 10;
    const int rows = std::min(form->slotCount(), RecordForm::VisibleRowsMax);
    const double height = rows * rowHeight + toolkitLook().w2d_caption_size + 165;
    const int result = runCentredForm(*form, parent, uiText(recordFormText::Caption).c_str(), kFormStyle, 500, height);
    // Must be read before the reset below, which destroys the form together with its controls and
    // its temporary picture file.
    const int originResult = form->originResult();
    form.reset();
    // The origin is optional, and it is written after a cancel as well, so a caller should go by
    // the return value first.
    if (origin)
        *origin = uint8_t(originResult);
    return result == 1 ? 1 : 0;
}

} // namespace kelvra
