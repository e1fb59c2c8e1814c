// The Table object, its field descriptors and the structure changes that rebuild the records.
#include "core/table/Table.h"

#include "core/Memory.h"
#include "core/StringTable.h"
#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/RandomId.h"
#include "core/table/TableInternal.h"

#include <algorithm>

#include <cstring>

namespace kelvra {

namespace FieldType {
// The smallest field size that can hold a value of the type. addFields skips a descriptor below
// it; text and unknown types need just one byte.
int32_t minimumDataSize(int32_t type)
{
    switch (type) {
    case Numeric:
    case Int64:
        return 8;
    case Date:
        return int32_t(sizeof(kelvra::Date));
    case Time:
        return int32_t(sizeof(kelvra::Time));
    case Memo:
        return int32_t(sizeof(BlobRef));
    default:
        return 1;
    }
}
}

// Owns a zeroed array of kMaxFields descriptors, used as a work area while a structure is
// prepared. The allocation may fail without stopping the program, so users ask valid() before
// touching an element.
FieldArrayBuffer::FieldArrayBuffer()
    : m_defs(static_cast<FieldDef*>(Table::allocZeroed(sizeof(FieldDef) * kMaxFields)))
{
}

FieldArrayBuffer::~FieldArrayBuffer()
{
    gfree(m_defs);
}

// Hands the array to the caller, who must free it. The pointer is cleared so that the destructor
// does not free what it no longer owns.
FieldDef* FieldArrayBuffer::release()
{
    FieldDef* defs = m_defs;
    m_defs = nullptr;
    return defs;
}

namespace {
constexpr size_t kNameIndexSize = 512; // a power of two, more than twice the 200 fields

// The 32-bit FNV-1a hash, whose multiplication is meant to wrap. Bytes are taken as unsigned so
// that letters outside ASCII hash alike whether char is signed or not. Upper and lower case give
// different hashes, matching the exact comparison in nameEquals.
uint32_t hashName(const char* name, size_t len)
{
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < len; ++i) {
        h ^= static_cast<unsigned char>(name[i]);
        h *= 16777619u;
    }
    return h;
}

bool nameEquals(const FieldDef& def, const char* name, size_t len)
{
    // Lengths are compared first, so a name that merely begins with the other does not match, and
    // memcmp stays within both texts.
    return boundedLength(def.name, kNameSize) == len && std::memcmp(def.name, name, len) == 0;
}

// One kind of field: the id of its UI text, the type and subtype pair it stands for, and the
// English name used when that id has no text.
struct TypeNameEntry {
    int id;
    int32_t type;
    int32_t subtype;
    const char* english;
};

// In the order of the UI text ids, which is the order typeFromName compares them in.
constexpr TypeNameEntry kTypeNames[] = {
    { 60, FieldType::Text, FieldType::General, "General" },
    { 61, FieldType::Text, FieldType::Email, "Email" },
    { 62, FieldType::Text, FieldType::Web, "Web" },
    { 63, FieldType::Text, FieldType::Phone, "Phone" },
    { 64, FieldType::Text, FieldType::Separator, "Separator" },
    { 65, FieldType::Text, FieldType::CheckBox, "CheckBox" },
    { 66, FieldType::Numeric, FieldType::Integer, "Integer" },
    { 67, FieldType::Numeric, FieldType::Decimal, "Decimal" },
    { 68, FieldType::Numeric, FieldType::Percent, "Percent" },
    { 69, FieldType::Numeric, FieldType::Calculated, "Calculated" },
    { 70, FieldType::Numeric, FieldType::Summary, "Summary" },
    { 71, FieldType::Numeric, FieldType::AutoIncrementing, "AutoIncrementing" },
    { 72, FieldType::Numeric, FieldType::Currency, "Currency" },
    { 73, FieldType::Date, 0, "Date" },
    { 74, FieldType::Time, 0, "Time" },
    { 75, FieldType::Int64, 0, "Int64" },
    { 76, FieldType::Memo, FieldType::MultiLineText, "Multi line text" },
    { 77, FieldType::Memo, FieldType::TableMemo, "Table" },
    { 78, FieldType::Memo, FieldType::EmbeddedDocument, "Embedded document" },
    { 79, FieldType::Memo, FieldType::ExternalDocument, "External document" },
    { 80, FieldType::Memo, FieldType::EmbeddedImage, "Embedded image" },
    { 81, FieldType::Memo, FieldType::ExternalImage, "External image" },
};

// The UI text of the kind; its English name while no UI text table is loaded (Tabulon, tests).
const char* typeText(const TypeNameEntry& e)
{
    int found = 0;
    const char* text = StringTable::get(e.id, &found);
    return found ? text : e.english;
}

int64_t newFieldId()
{
    // Field ids come from the same generator as record ids.
    return Table::newRecordId();
}
} // namespace

// --- Lifetime ---------------------------------------------------------------------------------

Table::Table()
{
    m_fields = static_cast<FieldDef*>(allocZeroed(sizeof(FieldDef) * kMaxFields));
    if (!m_fields)
        fatalStop("Table::Table()  |  gmalloc()");
    // Needed even with no fields: it sets the record size to the bare header and fills the name
    // index with empty entries, which slotOf reads without checking that the index exists.
    rebuildLayout();
}

Table::~Table()
{
    freeData();
    gfree(m_fields);
}

// With bit 0 of flags set the object itself is deleted. Without it only fields and records go, and
// the table can be filled again.
void Table::destroy(Table* table, int flags)
{
    if (!table)
        return;
    if (flags & 1)
        delete table;
    else
        table->freeData();
}

void Table::freeData()
{
    // The records are dropped while the descriptors and the layout still describe them. The layout
    // is then rebuilt from the cleared descriptors, which leaves an empty table that can still be
    // searched.
    dropRecords();
    if (m_fields)
        std::memset(m_fields, 0, sizeof(FieldDef) * kMaxFields);
    rebuildLayout();
}

void Table::setName(const char* name)
{
    copyBoundedText(m_name, sizeof m_name, name);
}

void Table::setUser(int64_t userId, double accessLevel, int32_t databaseMode)
{
    m_userId = userId;
    m_accessLevel = accessLevel;
    m_databaseMode = databaseMode;
}

// Sets the same three values as setUser but takes them in another order; mode and user id are both
// integers, so a mix-up would compile.
void Table::setSessionState(int32_t databaseMode, int64_t userId, double accessLevel)
{
    setUser(userId, accessLevel, databaseMode);
}

// --- Layout and name lookups ------------------------------------------------------------------

void Table::rebuildLayout()
{
    m_layout.clear();
    m_memoOffsets.clear();
    // Fields lie packed behind the header in descriptor order. Sizes 8, 20 and 4 get the offsets
    // header, header + 8 and header + 28, and the record is header + 32 bytes long. The sum is
    // kept in 64 bits; the callers that add fields check it against INT32_MAX.
    int64_t offset = kRecordHeaderSize;
    for (int i = 0; i < kMaxFields; ++i) {
        const FieldDef& d = m_fields[i];
        if (!d.used)
            continue;
        // The slot keeps copies of size, type and subtype. A change made directly in a descriptor
        // does not reach value access until the layout is rebuilt.
        FieldSlot slot { i, int32_t(offset), d.dataSize, d.type, d.subtype };
        if (slot.type == FieldType::Memo)
            m_memoOffsets.push_back(slot.offset);
        offset += d.dataSize;
        m_layout.push_back(slot);
    }
    m_recordSize = int32_t(offset);
    m_handleScratch.reserve(m_memoOffsets.size());
    // The index stores positions in m_layout, so it must be built after the layout is complete.
    rebuildNameIndex();
}

// Builds an open-addressed hash table from field names to layout positions, with -1 for an empty
// entry. It is const because slotOf, a const lookup, repairs the index through it.
void Table::rebuildNameIndex() const
{
    m_nameIndex.assign(kNameIndexSize, -1);
    for (size_t pos = 0; pos < m_layout.size(); ++pos) {
        const FieldDef& d = m_fields[m_layout[pos].index];
        size_t len = boundedLength(d.name, kNameSize);
        // A taken entry sends the search to the next one, and the mask wraps it: after entry 511
        // comes entry 0. The index has far more entries than there can be fields, so an empty one
        // is reached and the loop ends.
        for (uint32_t h = hashName(d.name, len);; ++h) {
            int16_t& entry = m_nameIndex[h & (kNameIndexSize - 1)];
            if (entry < 0) {
                entry = int16_t(pos);
                break;
            }
            if (nameEquals(m_fields[m_layout[size_t(entry)].index], d.name, len))
                break; // the first descriptor of a repeated name keeps it
        }
    }
}

// The lookup behind the by-name methods. The pointer it returns leads into m_layout and is good
// only until the next rebuildLayout, so it must not be kept across a structure change.
const Table::FieldSlot* Table::slotOf(const char* name) const
{
    if (!name)
        return nullptr;
    size_t len = strnlen(name, kNameSize);
    // No terminator within kNameSize bytes means the name is longer than a descriptor can hold, so
    // it cannot match.
    if (len >= size_t(kNameSize))
        return nullptr;
    for (uint32_t h = hashName(name, len);; ++h) {
        int16_t entry = m_nameIndex[h & (kNameIndexSize - 1)];
        if (entry < 0)
            break;
        const FieldSlot& slot = m_layout[size_t(entry)];
        // The name is compared with the descriptor as it is now, so an entry left over from an old
        // name cannot give a wrong field.
        if (nameEquals(m_fields[slot.index], name, len))
            return &slot;
    }
    // Not in the index: the name may have been written into a descriptor directly.
    for (const FieldSlot& slot : m_layout) {
        if (nameEquals(m_fields[slot.index], name, len)) {
            // Only the index is replaced, not m_layout, so the slot found stays valid for the
            // return.
            rebuildNameIndex();
            return &slot;
        }
    }
    return nullptr;
}

// Gives the table's own descriptor, not a copy. A caller may write a new name into it, which
// slotOf copes with, but the pointer may show another field once compactFields has moved the
// descriptors.
FieldDef* Table::field(const char* name)
{
    const FieldSlot* s = slotOf(name);
    return s ? &m_fields[s->index] : nullptr;
}

const FieldDef* Table::field(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? &m_fields[s->index] : nullptr;
}

int32_t Table::getFieldDef(const char* name, FieldDef* out) const
{
    const FieldDef* d = field(name);
    if (!d || !out)
        return 0;
    std::memcpy(out, d, sizeof(FieldDef));
    return 1;
}

int32_t Table::hasField(const char* name) const
{
    return slotOf(name) ? 1 : 0;
}

// The index is the one into the descriptor array, which differs from the position in the layout as
// soon as an unused descriptor lies before the field.
int32_t Table::fieldIndex(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? s->index : -1;
}

FieldDef* Table::fieldById(int64_t id)
{
    for (const FieldSlot& s : m_layout) {
        if (m_fields[s.index].id == id)
            return &m_fields[s.index];
    }
    return nullptr;
}

int32_t Table::firstFreeFieldSlot() const
{
    for (int i = 0; i < kMaxFields; ++i) {
        if (!m_fields[i].used)
            return i;
    }
    return -1;
}

int32_t Table::fieldType(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? s->type : 0;
}

int32_t Table::fieldSubtype(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? s->subtype : 0;
}

int32_t Table::fieldSize(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? s->size : 0;
}

// The iterator is the table's own and only firstField/nextField move it: value lookups go through
// the name index, so a loop over the fields may read any field's value in its body.
int32_t Table::firstField(FieldDef* out)
{
    m_fieldIterator = -1;
    return nextField(out);
}

int32_t Table::nextField(FieldDef* out)
{
    for (int i = m_fieldIterator + 1; i < kMaxFields; ++i) {
        if (m_fields[i].used) {
            m_fieldIterator = i;
            if (out)
                std::memcpy(out, &m_fields[i], sizeof(FieldDef));
            return 1;
        }
    }
    // Parking the iterator at the end makes further calls return 0 as well, until firstField
    // starts again.
    m_fieldIterator = kMaxFields;
    return 0;
}

namespace {
// Each output may be null when the caller does not want it. A name buffer must hold kNameSize
// bytes.
void fieldInfo(const FieldDef& d, char* nameOut, int32_t* typeOut, int32_t* subtypeOut, int32_t* sizeOut)
{
    if (nameOut)
        copyBoundedText(nameOut, kNameSize, d.name);
    if (typeOut)
        *typeOut = d.type;
    if (subtypeOut)
        *subtypeOut = d.subtype;
    if (sizeOut)
        *sizeOut = d.dataSize;
}
}

int32_t Table::firstFieldInfo(char* nameOut, int32_t* typeOut, int32_t* subtypeOut, int32_t* sizeOut)
{
    m_fieldIterator = -1;
    return nextFieldInfo(nameOut, typeOut, subtypeOut, sizeOut);
}

int32_t Table::nextFieldInfo(char* nameOut, int32_t* typeOut, int32_t* subtypeOut, int32_t* sizeOut)
{
    // nextField leaves the iterator on the field it found, which the next step reads. Both ways of
    // walking the fields share this one iterator, so two loops must not be nested on the same
    // table.
    if (!nextField(nullptr))
        return 0;
    fieldInfo(m_fields[m_fieldIterator], nameOut, typeOut, subtypeOut, sizeOut);
    return 1;
}

// Returns a packed copy of the used descriptors that the caller must free with freeFieldDefs. The
// count is zeroed first, so a null result comes with a count of 0. The array has room for
// kMaxFields entries and those behind the last field are zero.
FieldDef* Table::fieldList(int32_t* countOut) const
{
    if (countOut)
        *countOut = 0;
    if (m_layout.empty())
        return nullptr;
    FieldArrayBuffer list;
    if (!list.valid())
        return nullptr;
    int32_t n = 0;
    for (const FieldSlot& s : m_layout)
        std::memcpy(&list[n++], &m_fields[s.index], sizeof(FieldDef));
    if (countOut)
        *countOut = n;
    return list.release();
}

FieldDef* Table::keyField(int32_t index)
{
    // Sort positions run from 1 to 3. Zero marks a field that is no key and must be refused here,
    // or the first ordinary field would be returned as one.
    if (index < 1 || index > 3)
        return nullptr;
    for (const FieldSlot& s : m_layout) {
        if (m_fields[s.index].sortIndex == index)
            return &m_fields[s.index];
    }
    return nullptr;
}

int32_t Table::isValidFieldName(const char* text)
{
    if (!text)
        return 0;
    // The scan stops at kNameSize, so a longer text gives exactly that length and is refused by
    // the next test without being read further.
    size_t len = strnlen(text, kNameSize);
    if (len < 1 || len > size_t(kNameSize - 1))
        return 0;
    if (text[0] >= '0' && text[0] <= '9')
        return 0;
    bool nonBlank = false;
    for (size_t i = 0; i < len; ++i) {
        // strchr would also find the string's own terminator, but i stays below the length, so no
        // zero is ever looked up. Unit price passes this test, while a/b and unit_price do not.
        if (std::strchr("*+-/_().~", text[i]))
            return 0;
        if (text[i] != ' ')
            nonBlank = true;
    }
    return nonBlank ? 1 : 0;
}

void Table::displayFieldName(const char* source, char* destination)
{
    if (!source || !destination)
        return;
    size_t len = strnlen(source, kNameSize - 1);
    for (size_t i = 0; i < len; ++i) {
        char c = source[i];
        destination[i] = c == '~' ? '-' : c == '_' ? ' ' : c;
    }
}

void Table::blanksToUnderscores(char* text)
{
    for (; text && *text; ++text) {
        if (*text == ' ')
            *text = '_';
    }
}

// --- Type names -------------------------------------------------------------------------------

const char* Table::typeName(int32_t type, int32_t subtype)
{
    for (const TypeNameEntry& e : kTypeNames) {
        // These three types have a single entry each, so whatever subtype the caller passes is
        // ignored. For the other types both values must match, or the result is an empty text.
        bool noSubtype = type == FieldType::Date || type == FieldType::Time || type == FieldType::Int64;
        if (e.type == type && (noSubtype || e.subtype == subtype))
            return typeText(e);
    }
    return "";
}

// Compares with the texts now shown in the UI, exactly and with case. English names are recognised
// only for ids without a UI text, and if two kinds share a text the first in the table is taken.
// When nothing matches, both outputs are set to 0.
int32_t Table::typeFromName(const char* text, int32_t* typeOut, int32_t* subtypeOut)
{
    int32_t type = 0;
    int32_t subtype = 0;
    int32_t found = 0;
    if (text) {
        for (const TypeNameEntry& e : kTypeNames) {
            if (std::strcmp(typeText(e), text) == 0) {
                type = e.type;
                subtype = e.subtype;
                found = 1;
                break;
            }
        }
    }
    if (typeOut)
        *typeOut = type;
    if (subtypeOut)
        *subtypeOut = subtype;
    return found;
}

// --- Descriptor arrays ------------------------------------------------------------------------

FieldDef* Table::newFieldDefs(int32_t n)
{
    if (n <= 0)
        return nullptr;
    return static_cast<FieldDef*>(allocZeroed(sizeof(FieldDef) * size_t(n)));
}

void Table::freeFieldDefs(FieldDef* defs)
{
    gfree(defs);
}

// Fills a descriptor that belongs to the caller and changes no table; addFields puts it into one.
// The data size is stored as given and is checked only there.
int32_t Table::defineField(FieldDef* def, const char* name, int32_t type, int32_t subtype, int32_t dataSize,
    const char* formula, uint8_t autoKind, const char* defaultText, double start, double step, char op,
    const char* listName)
{
    if (!def)
        return 0;
    // The id, hide-on-form flag, companion name and must-have flag keep their bytes: a wizard
    // that redefines a field keeps what it set there.
    def->used = 1;
    copyBoundedText(def->name, sizeof def->name, name);
    def->type = type;
    def->subtype = subtype;
    copyBoundedText(def->formula, sizeof def->formula, formula);
    def->autoKind = autoKind;
    copyBoundedText(def->defaultText, sizeof def->defaultText, defaultText);
    // Start, step and operator are kept only for automatic numbers and are zeroed otherwise, so a
    // redefined field does not carry old numbering along.
    bool autoNumber = autoKind == AutoValue::AutoNumber;
    def->autoStart = autoNumber ? start : 0.0;
    def->autoStep = autoNumber ? step : 0.0;
    def->autoOperator = autoNumber ? op : 0;
    copyBoundedText(def->listName, sizeof def->listName, listName);
    for (int i = 0; i < 5; ++i)
        def->reserved[i] = -1;
    def->showOnPreview = 0;
    def->displayOrder = 0;
    def->sortIndex = 0;
    def->sortDirection = 0;
    std::memset(def->flyText, 0, sizeof def->flyText);
    def->dataSize = dataSize;
    return 1;
}

// --- Structure changes ------------------------------------------------------------------------

int32_t Table::compactFields()
{
    // Moves the used descriptors to the front, so indexes 0, 2 and 3 become 0, 1 and 2. As their
    // order does not change, neither do the value offsets, and existing records stay readable
    // without being moved.
    int j = 0;
    for (int i = 0; i < kMaxFields; ++i) {
        if (!m_fields[i].used)
            continue;
        if (i != j)
            std::memcpy(&m_fields[j], &m_fields[i], sizeof(FieldDef));
        ++j;
    }
    // The moved descriptors leave their old copies behind, still marked used. Without this
    // clearing the same field would appear twice in the layout.
    if (j < kMaxFields)
        std::memset(&m_fields[j], 0, sizeof(FieldDef) * size_t(kMaxFields - j));
    rebuildLayout();
    m_saved = 0;
    return 1;
}

int32_t Table::orderFieldsByDisplay()
{
    // Moving descriptors changes where each value sits in a record; the bytes of existing records
    // are not moved, so a table holding records would be misread afterwards.
    if (m_slotCount > 0)
        return 0;
    // Compacting first lets the loop below stop at the first unused descriptor.
    compactFields();
    FieldArrayBuffer ordered;
    if (!ordered.valid())
        return 0;
    for (int i = 0; i < kMaxFields && m_fields[i].used; ++i) {
        // The display order is used directly as the new array index, so the orders must be
        // distinct and lie from 0 to kMaxFields - 1. Gaps between them do no harm, as
        // rebuildLayout skips unused descriptors.
        int32_t pos = m_fields[i].displayOrder;
        if (pos >= 0 && pos < kMaxFields)
            std::memcpy(&ordered[pos], &m_fields[i], sizeof(FieldDef));
    }
    std::memcpy(m_fields, ordered.get(), sizeof(FieldDef) * kMaxFields);
    rebuildLayout();
    m_saved = 0;
    return 1;
}

// Checks the descriptors one by one, skips those that cannot be added and passes the rest to
// insertFieldDefs. The caller's array is left as it was, so the new ids are not written back to
// it.
int32_t Table::addFields(const FieldDef* defs, int32_t n)
{
    if (fieldsLocked() || !defs || n <= 0)
        return 0;
    if (n > kMaxFields)
        n = kMaxFields;
    FieldArrayBuffer kept;
    if (!kept.valid())
        return 0;
    int32_t count = 0;
    int64_t recordSize = m_recordSize;
    for (int32_t i = 0; i < n; ++i) {
        // Each candidate is built in the next free place, and count moves on only if it passes
        // every test. A rejected one is simply overwritten by its successor.
        FieldDef& d = kept[count];
        std::memcpy(&d, &defs[i], sizeof(FieldDef));
        copyBoundedText(d.name, sizeof d.name, defs[i].name);
        // A size too small for the type would let the typed setters write past the field.
        if (d.dataSize <= 0 || d.dataSize < FieldType::minimumDataSize(d.type))
            continue;
        // The running size includes the fields accepted so far, and the sum is made in 64 bits so
        // that the comparison itself cannot overflow.
        if (recordSize + d.dataSize > INT32_MAX)
            continue;
        if (hasField(d.name))
            continue;
        bool repeated = false; // two descriptors of one name in a batch: the first is kept
        for (int32_t k = 0; k < count && !repeated; ++k)
            repeated = std::strcmp(kept[k].name, d.name) == 0;
        if (repeated)
            continue;
        // Any id that came with the descriptor is replaced. importRecords pairs fields by id, so a
        // field added here does not pair with the one it was copied from.
        d.id = newFieldId();
        d.used = 1;
        recordSize += d.dataSize;
        ++count;
    }
    if (count == 0)
        return 0;
    return insertFieldDefs(kept.get(), count);
}

// Appends descriptors behind the existing ones and widens the records to match. Any result above 0
// is success: the number of fields placed when there are no records, 1 when the records were
// rebuilt.
int32_t Table::insertFieldDefs(const FieldDef* defs, int32_t n)
{
    if (m_markedCount != 0 || !defs || n <= 0)
        return 0;
    compactFields();
    int32_t used = fieldCount();
    // With 195 of 200 descriptors used, a list of 10 is cut to its first 5. A full table gives 0
    // and is refused below.
    int32_t placed = std::min(n, kMaxFields - used);
    int64_t added = 0;
    for (int32_t i = 0; i < placed; ++i)
        added += defs[i].dataSize;
    int64_t newSize = int64_t(m_recordSize) + added;
    if (placed <= 0 || newSize > INT32_MAX)
        return 0;

    if (m_slotCount == 0) {
        for (int32_t i = 0; i < placed; ++i) {
            std::memcpy(&m_fields[used + i], &defs[i], sizeof(FieldDef));
            m_fields[used + i].used = 1;
        }
        rebuildLayout();
        m_saved = 0;
        return placed;
    }

    RecordBlock fresh;
    // The new block is sized by m_liveCount, while the loop below copies every slot that is not
    // free. The two must agree, or the copy would run past the block.
    size_t bytes = size_t(m_liveCount) * size_t(newSize);
    if (bytes > 0 && !fresh.allocateZeroed(bytes))
        return 0;
    int32_t copied = 0;
    for (int32_t s = 0; s < m_slotCount; ++s) {
        const uint8_t* rec = slotPtr(s);
        if (rec[0] == RecordStatus::Free)
            continue;
        // New fields come last, so an old record is the unchanged beginning of the new one and the
        // added values stay zero. With 40 bytes growing to 52, the third record kept starts at
        // byte 104. Memo handles move with the bytes, so no data is duplicated or released.
        std::memcpy(fresh.data() + size_t(copied) * size_t(newSize), rec, size_t(m_recordSize));
        ++copied;
    }
    for (int32_t i = 0; i < placed; ++i) {
        std::memcpy(&m_fields[used + i], &defs[i], sizeof(FieldDef));
        m_fields[used + i].used = 1;
    }
    // The table's block and descriptors change only after the allocation and copying have
    // succeeded. The swap leaves the old block in fresh.
    m_block.swap(fresh);
    m_slotCount = copied;
    rebuildLayout();
    recount();
    // Free slots were left out, so slot numbers may have shifted and the old current record no
    // longer means anything.
    m_current = -1;
    m_saved = 0;
    return 1;
}

// Only the names in the list count. Names the table does not have are dropped here, while a
// repeated name is passed on and makes removeFieldDefs refuse the whole list.
int32_t Table::deleteFields(const FieldDef* defs, int32_t n)
{
    if (fieldsLocked() || !defs || n <= 0)
        return 0;
    if (n > kMaxFields)
        n = kMaxFields;
    FieldArrayBuffer named;
    if (!named.valid())
        return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        char name[kNameSize];
        copyBoundedText(name, sizeof name, defs[i].name);
        if (!hasField(name))
            continue;
        copyBoundedText(named[count].name, kNameSize, name);
        ++count;
    }
    if (count == 0)
        return 0;
    return removeFieldDefs(named.get(), count);
}

int32_t Table::deleteField(const char* name)
{
    FieldDef def {};
    copyBoundedText(def.name, sizeof def.name, name);
    return deleteFields(&def, 1);
}

int32_t Table::removeFieldDefs(const FieldDef* defs, int32_t n)
{
    if (m_markedCount != 0 || !defs || n <= 0)
        return 0;
    compactFields();
    const int32_t fields = fieldCount();
    // One flag per position in the layout. Nothing is changed until the whole list has been read,
    // so a refusal part way leaves the fields in place.
    std::vector<bool> removed(size_t(fields), false);
    int32_t count = 0;
    int64_t removedSize = 0;
    for (int32_t i = 0; i < n && i < kMaxFields; ++i) {
        char name[kNameSize];
        copyBoundedText(name, sizeof name, defs[i].name);
        const FieldSlot* s = slotOf(name);
        if (!s)
            continue;
        size_t pos = size_t(s - m_layout.data());
        // A name given twice would be subtracted twice from the record size while its value
        // is dropped once: the table refuses the list instead of corrupting every record.
        if (removed[pos])
            return 0;
        removed[pos] = true;
        removedSize += s->size;
        ++count;
    }
    if (count == 0)
        return 0;

    // The flags refer to positions in the present layout, so all descriptors are marked unused
    // before compactFields rebuilds it. The rebuild also brings the record size down.
    auto dropDescriptors = [&] {
        for (size_t pos = 0; pos < removed.size(); ++pos) {
            if (removed[pos])
                m_fields[m_layout[pos].index].used = 0;
        }
        compactFields();
    };

    if (m_slotCount == 0) {
        dropDescriptors();
        m_saved = 0;
        return count;
    }

    int64_t newSize = int64_t(m_recordSize) - removedSize;
    if (newSize < kRecordHeaderSize)
        return 0;
    // Only the header would be left, so the records have nothing more to hold and the whole table
    // is emptied. If some field was not named in the list, the call is refused instead.
    if (newSize == kRecordHeaderSize) {
        if (count != fields)
            return 0;
        freeData();
        m_saved = 0;
        return fields;
    }

    RecordBlock fresh;
    size_t bytes = size_t(m_liveCount) * size_t(newSize);
    // Memory is obtained before any memo data is released, so a failure here leaves the records
    // complete.
    if (bytes > 0 && !fresh.allocateZeroed(bytes))
        return 0;
    int32_t copied = 0;
    for (int32_t s = 0; s < m_slotCount; ++s) {
        uint8_t* rec = slotPtr(s);
        if (rec[0] == RecordStatus::Free)
            continue;
        uint8_t* out = fresh.data() + size_t(copied) * size_t(newSize);
        std::memcpy(out, rec, kRecordHeaderSize);
        // Kept values close up behind the header. Removing the middle one of fields sized 8, 20
        // and 4 moves the last value from header + 28 to header + 8, which is where the rebuilt
        // layout will look for it.
        size_t at = kRecordHeaderSize;
        for (size_t pos = 0; pos < m_layout.size(); ++pos) {
            const FieldSlot& f = m_layout[pos];
            if (!removed[pos]) {
                std::memcpy(out + at, rec + f.offset, size_t(f.size));
                at += size_t(f.size);
            } else if (f.type == FieldType::Memo) {
                // The handle is copied out byte by byte because a field's offset need not be
                // aligned. Once the field is gone nothing in this table refers to the data, so it
                // is released here, while handles of kept memos move on with their record.
                uint32_t handle;
                std::memcpy(&handle, rec + f.offset + offsetof(BlobRef, dataHandle), sizeof handle);
                BlobStore::instance().release(handle);
            }
        }
        ++copied;
    }
    // The loop above needed the old layout, so the descriptors go only now. recount comes after
    // both this and the swap, because it must see the new block with the new record size.
    dropDescriptors();
    m_block.swap(fresh);
    m_slotCount = copied;
    recount();
    m_current = -1;
    m_saved = 0;
    return count;
}

// --- Field members ----------------------------------------------------------------------------

int32_t Table::setFieldListName(const char* fieldName, const char* listName)
{
    FieldDef* d = field(fieldName);
    if (!d)
        return 0;
    copyBoundedText(d->listName, sizeof d->listName, listName);
    return 1;
}

// Passing 1, 2, 3, 4 and 5 leaves 1, 2, 4, 3 and 5 in the descriptor.
int32_t Table::setFieldReserved(const char* fieldName, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e)
{
    FieldDef* def = field(fieldName);
    if (!def)
        return 0;
    // Stored files carry the third and fourth values in this order; they have no meaning here.
    const int32_t values[5] = { a, b, d, c, e };
    std::memcpy(def->reserved, values, sizeof values);
    return 1;
}

// Links a key field to another field of the same table by storing the target's name. Memos, check
// boxes, separators, calculated and self-incrementing fields are not accepted as targets.
int32_t Table::linkField(const char* fieldName, const char* targetName)
{
    FieldDef* d = field(fieldName);
    const FieldDef* target = field(targetName);
    bool allowed = d && d->sortIndex != 0 && target;
    if (allowed) {
        int32_t type = target->type;
        int32_t subtype = target->subtype;
        if (type == FieldType::Memo)
            allowed = false;
        if (type == FieldType::Text && (subtype == FieldType::CheckBox || subtype == FieldType::Separator))
            allowed = false;
        if (type == FieldType::Numeric
            && (subtype == FieldType::Calculated || subtype == FieldType::AutoIncrementing))
            allowed = false;
    }
    // A refused link also clears the one that was there, so after a 0 the field has no companion.
    if (!allowed) {
        if (d)
            std::memset(d->companionName, 0, sizeof d->companionName);
        return 0;
    }
    copyBoundedText(d->companionName, sizeof d->companionName, target->name);
    return 1;
}

FieldDef* Table::linkedField(const char* fieldName)
{
    FieldDef* d = field(fieldName);
    if (!d || d->sortIndex == 0)
        return nullptr;
    char companion[kNameSize];
    copyBoundedText(companion, sizeof companion, d->companionName);
    // The link is a name and is looked up afresh each time, so renaming or deleting the target
    // breaks it and gives null.
    return field(companion);
}

void Table::clearFieldLinks()
{
    for (const FieldSlot& s : m_layout)
        std::memset(m_fields[s.index].companionName, 0, kNameSize);
}

// --- Automatic values -------------------------------------------------------------------------

namespace {
using tableinternal::nowTime;
using tableinternal::todayDate;

// The value that follows autoStart. From 10 with step 5 the operators give 50, 2, 5 and 15 for
// times, divide, minus and anything else; the zero that defineField stores for other kinds
// therefore adds. A step of zero in a division returns the start unchanged.
double steppedValue(const FieldDef& d)
{
    double start = d.autoStart;
    double step = d.autoStep;
    switch (d.autoOperator) {
    case '*':
        return start * step;
    case '/':
        return step == 0.0 ? start : start / step;
    case '-':
        return start - step;
    default:
        return start + step;
    }
}

bool isAutoIncrementing(const FieldDef* d)
{
    // The null test lets callers pass the result of field() directly, so an unknown name simply
    // counts as no such field.
    return d && d->type == FieldType::Numeric && d->subtype == FieldType::AutoIncrementing;
}
} // namespace

int32_t Table::autoValueKind(const char* name) const
{
    const FieldDef* d = field(name);
    // A kind outside the known range is reported as 0, the same as for an unknown field.
    if (!d || d->autoKind < AutoValue::Today || d->autoKind > AutoValue::AutoNumber)
        return 0;
    return d->autoKind;
}

int32_t Table::autoDate(const char* name, Date* out) const
{
    const FieldDef* d = field(name);
    if (!d || !out || d->type != FieldType::Date || d->autoKind != AutoValue::Today)
        return 0;
    *out = todayDate();
    return 1;
}

int32_t Table::autoTime(const char* name, Time* out) const
{
    const FieldDef* d = field(name);
    if (!d || !out || d->type != FieldType::Time || d->autoKind != AutoValue::Now)
        return 0;
    *out = nowTime();
    return 1;
}

int32_t Table::autoText(const char* name, char* out) const
{
    const FieldDef* d = field(name);
    if (!d || !out || d->type != FieldType::Text || d->autoKind != AutoValue::DefaultText)
        return 0;
    // The whole array is copied, whatever the length of the text, so the output must have room for
    // all of it.
    std::memcpy(out, d->defaultText, sizeof d->defaultText);
    return 1;
}

int32_t Table::autoNumberStart(const char* name, double* out) const
{
    const FieldDef* d = field(name);
    if (!isAutoIncrementing(d) || !out || d->autoKind != AutoValue::AutoNumber)
        return 0;
    *out = d->autoStart;
    return 1;
}

// Works out the next number without storing it, so repeated calls give the same answer. With start
// 100 and step 10 it gives 110 each time; after stepAutoNumber has made 110 the new start, it
// gives 120.
int32_t Table::peekAutoNumber(const char* name, double* out) const
{
    const FieldDef* d = field(name);
    if (!isAutoIncrementing(d) || !out)
        return 0;
    *out = steppedValue(*d);
    return 1;
}

// Makes the next number the new start. The counter lives in the field descriptor, so the table
// then has a change to save.
int32_t Table::stepAutoNumber(const char* name)
{
    FieldDef* d = field(name);
    if (!isAutoIncrementing(d))
        return 0;
    d->autoStart = steppedValue(*d);
    m_saved = 0;
    return 1;
}

int32_t Table::stepAllAutoNumbers()
{
    int32_t stepped = 0;
    for (const FieldSlot& s : m_layout) {
        FieldDef& d = m_fields[s.index];
        if (isAutoIncrementing(&d)) {
            d.autoStart = steppedValue(d);
            ++stepped;
        }
    }
    // Without a self-incrementing field nothing has changed, and the saved mark stays as it was.
    if (stepped)
        m_saved = 0;
    return stepped;
}

} // namespace kelvra
