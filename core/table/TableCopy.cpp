// Table copy and record import: a whole table duplicated into an empty one, and the records of
// one table carried into another whose fields may differ, value by value between fields that
// share a field id.
#include "core/table/Table.h"

#include "core/NumberText.h"
#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/TableInternal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace kelvra {

using namespace tableinternal;

namespace {

// The status is read straight from the slot's bytes at this offset, so a slot can be tested as
// free or live without copying its header out.
constexpr size_t kStatus = offsetof(RecordHeader, status);

// A terminated copy of a descriptor's name for the calls that look a field up by C string. The
// buffer starts zeroed and takes at most kNameSize - 1 bytes, so it ends in a zero even when the
// descriptor's own array is filled to the last byte.
struct FieldName {
    char text[kNameSize] {};
    explicit FieldName(const FieldDef* d) { std::memcpy(text, d->name, kNameSize - 1); }
};

// Stores a text into a Text field: at most the field's size less one byte, cut at a character
// boundary, the rest zero.
int32_t storeBoundedText(Table* table, uint8_t* record, const FieldDef* def, const char* text, size_t max)
{
    const int32_t size = def->dataSize;
    if (size <= 0)
        return 0;
    const size_t len = strnlen(text, max);
    // A field of 8 bytes takes at most 7 bytes of text. If the seventh byte were the first half of
    // a two-byte character, only 6 would be stored.
    const size_t cut = utf8FitLength(std::string_view(text, len), size_t(size - 1));
    return table->setBytes(record, FieldName(def).text, text, int32_t(cut));
}

} // namespace

// Works only on a table that has no slots and no block; otherwise nothing is changed and 0 is
// returned. Without records the copy ends after the structure, so the name, user and counters of
// the source are not taken over.
int32_t Table::copyFrom(const Table* source, int32_t withRecords)
{
    if (!source || m_slotCount > 0 || m_block.data())
        return 0;
    std::memset(m_fields, 0, sizeof(FieldDef) * kMaxFields);
    // Used descriptors close up without gaps, so source indexes 0, 2 and 5 become 0, 1 and 2.
    // Their order stays the same, so rebuildLayout gives each field the offset it has in the
    // source, and the record bytes can be copied as one block.
    int32_t k = 0;
    for (int i = 0; i < kMaxFields; ++i) {
        if (source->m_fields[i].used)
            m_fields[k++] = source->m_fields[i];
    }
    rebuildLayout();
    m_saved = 0;
    if (!withRecords)
        return 1;
    const size_t bytes = size_t(source->m_recordSize) * size_t(source->m_slotCount);
    if (bytes > 0) {
        // Counts are taken only once the block exists: a table must never claim slots it lacks.
        if (!m_block.allocate(bytes))
            return 0;
        std::memcpy(m_block.data(), source->m_block.data(), bytes);
    }
    m_slotCount = source->m_slotCount;
    BlobStore& blobs = BlobStore::instance();
    // After the block copy both tables hold the same data handles. Each memo reference must get a
    // handle of its own here, or releasing a value in one table would take the data from the
    // other.
    for (int32_t slot = 0; slot < m_slotCount; ++slot) {
        uint8_t* rec = slotPtr(slot);
        const bool inUse = rec[kStatus] != RecordStatus::Free;
        for (int32_t off : m_memoOffsets) {
            BlobRef r = readRef(rec + off);
            const uint32_t h = r.dataHandle;
            r.dataHandle = 0;
            // The handle has already been zeroed in r, so a free slot, or a value without data, is
            // written back with no handle and cannot refer to the source's data. Records deleted
            // but kept are not free and get their own duplicate.
            if (inUse && h && hasBlobData(r)) {
                r.dataHandle = blobs.duplicate(h, true);
                if (!r.dataHandle)
                    clearBlob(r); // a copy without its data rather than one sharing it
            }
            writeRef(rec + off, r);
        }
    }
    // Slots were copied one for one, free ones included, so the current slot and the counts of the
    // source hold here without a recount.
    m_current = source->m_current;
    m_liveCount = source->m_liveCount;
    m_activeCount = source->m_activeCount;
    m_fieldIterator = source->m_fieldIterator;
    m_markedCount = source->m_markedCount;
    m_reuseFreeSlots = source->m_reuseFreeSlots;
    m_progress = source->m_progress;
    std::memcpy(m_name, source->m_name, sizeof m_name);
    // This replaces the zero set after the structure copy: a copy with records counts as saved
    // exactly when its source does.
    m_saved = source->m_saved;
    m_userId = source->m_userId;
    m_accessLevel = source->m_accessLevel;
    m_databaseMode = source->m_databaseMode;
    m_freeHint = 0;
    return 1;
}

// Carries the live records only: a record deleted but kept in the source stays deleted, it does
// not come back as a new live record of the destination.
int32_t Table::importRecords(Table* destination, Table* source)
{
    if (!destination || !source)
        return 0;
    struct Pair {
        const FieldDef* src;
        const FieldDef* dst;
    };
    // The pairs are worked out once, before the record loop, and point into the field arrays of
    // both tables, so neither structure may change while records are carried. Destination fields
    // without a partner keep what clearRecBuffer puts into them.
    std::vector<Pair> pairs;
    for (int i = 0; i < kMaxFields; ++i) {
        const FieldDef& d = destination->m_fields[i];
        if (!d.used)
            continue;
        for (int j = 0; j < kMaxFields; ++j) {
            const FieldDef& s = source->m_fields[j];
            if (s.used && s.id == d.id)
                pairs.push_back({ &s, &d });
        }
    }
    uint8_t* in = source->newRecBuffer();
    uint8_t* out = destination->newRecBuffer();
    if (!in || !out) {
        source->freeRecBuffer(in);
        destination->freeRecBuffer(out);
        return 0;
    }
    for (int32_t slot = 0; slot < source->m_slotCount; ++slot) {
        const uint8_t status = source->slotPtr(slot)[kStatus];
        if (status == RecordStatus::Free)
            continue;
        // The source's current record moves along with the loop, also onto deleted records that
        // are then skipped. After the call it is the last slot that was not free.
        source->m_current = slot;
        if (status != RecordStatus::Live)
            continue;
        source->readRecord(in, slot);
        // The one output buffer serves all records, so it is cleared before each. A conversion
        // that stores nothing would otherwise leave the previous record's value in place.
        destination->clearRecBuffer(out);
        for (const Pair& p : pairs)
            convertValue(source, destination, in, out, p.src, p.dst);
        if (!destination->addRecord(out, 0, nullptr))
            destination->freeRecBlobs(out, nullptr); // nothing was added: the copied data goes
    }
    source->freeRecBuffer(in);
    destination->freeRecBuffer(out);
    // The result says that the pass was made, not that every record was accepted by the
    // destination.
    return 1;
}

// Handles text going into a field of another type. Memo and Int64 destinations fall to the default
// case, store nothing and return 0.
int32_t Table::textToValue(Table* destination, uint8_t* record, const FieldDef* def, const char* text)
{
    FieldName name(def);
    switch (def->type) {
    case FieldType::Numeric: {
        std::string t(text);
        // The parser's result is not looked at, so the value starts at zero and is defined even if
        // the parser leaves it alone.
        double v = 0;
        Number::formatFixed(t, &v, 2, nullptr);
        return destination->setNumber(record, name.text, v);
    }
    case FieldType::Date: {
        std::string t(text);
        Date d;
        Date::parse(t, &d, 0, nullptr);
        return destination->setDate(record, name.text, d.month, d.day, d.year);
    }
    case FieldType::Time: {
        std::string t(text);
        Time tm;
        Time::parse(t, &tm, nullptr);
        return destination->setTime(record, name.text, tm);
    }
    default:
        return 0;
    }
}

// The number is printed first and formatFixed then rewrites that text in place: 2.5 reaches it as
// 2.500000. The final length is limited by the field size in storeBoundedText.
int32_t Table::numberToText(Table* destination, uint8_t* record, const FieldDef* def, double value)
{
    char printed[64];
    std::snprintf(printed, sizeof printed, "%f", value);
    std::string t(printed);
    Number::formatFixed(t, nullptr, 2, nullptr);
    return storeBoundedText(destination, record, def, t.c_str(), 1023);
}

int32_t Table::dateToText(Table* destination, uint8_t* record, const FieldDef* def, const Date& value)
{
    std::string t;
    Date::format(value, t, '/', 1);
    return storeBoundedText(destination, record, def, t.c_str(), 254);
}

int32_t Table::timeToText(Table* destination, uint8_t* record, const FieldDef* def, const Time& value)
{
    std::string t;
    // A time that cannot be formatted stores nothing, so the field keeps its cleared value.
    if (!Time::format(value, t, ':', 1))
        return 0;
    return storeBoundedText(destination, record, def, t.c_str(), 254);
}

// The destination type decides which part of the memo is carried: the data with its stamp and file
// name into a memo, the file name alone into a text, the stamp's date or time into a field of that
// type. A memo without data gives none of these.
int32_t Table::blobToValue(Table* destination, uint8_t* record, const FieldDef* def, const BlobRef& value)
{
    if (!hasBlobData(value))
        return 0;
    FieldName name(def);
    switch (def->type) {
    case FieldType::Memo: {
        const uint8_t* data = BlobStore::instance().data(value.dataHandle);
        if (!data)
            return 0;
        // The file name may fill its array without a terminator, so the copy has one zeroed byte
        // more.
        char fileName[kBlobFileNameSize + 1] {};
        std::memcpy(fileName, value.fileName, sizeof value.fileName);
        const Date d = blobDate(value);
        const Time t = blobTime(value);
        // The smaller of the two sizes is used, so a reference claiming 500 bytes over a block of
        // 300 reads only 300.
        const int32_t n = std::min(int32_t(value.size), BlobStore::instance().size(value.dataHandle));
        return destination->setBlob(record, name.text, &d, &t, fileName, data, n);
    }
    case FieldType::Text: {
        if (value.fileName[0] == 0)
            return 0;
        return storeBoundedText(destination, record, def, value.fileName, kBlobFileNameSize);
    }
    case FieldType::Date: {
        const Date d = blobDate(value);
        return Date::isValid(d) ? destination->setDate(record, name.text, d.month, d.day, d.year) : 0;
    }
    case FieldType::Time: {
        const Time t = blobTime(value);
        return Time::isValid(t) ? destination->setTime(record, name.text, t) : 0;
    }
    default:
        return 0;
    }
}

// Stores one field's value in the destination record, converting it where the types differ, and
// returns 0 when the pair of types has no conversion. Types and offsets come from each table's
// layout, found by field name, so both records must have been built with the current layouts.
int32_t Table::convertValue(const Table* source, Table* destination, const uint8_t* sourceRecord,
    uint8_t* destinationRecord, const FieldDef* sourceDef, const FieldDef* destinationDef)
{
    if (!source || !destination || !sourceRecord || !destinationRecord || !sourceDef || !destinationDef)
        return 0;
    const FieldSlot* from = source->slotOf(FieldName(sourceDef).text);
    const FieldSlot* to = destination->slotOf(FieldName(destinationDef).text);
    if (!from || !to)
        return 0;
    // Offsets are plain sums of field sizes, so this address need not be aligned for a double or a
    // date. The typed cases therefore load their value through loadWord instead of casting the
    // pointer.
    const uint8_t* at = sourceRecord + from->offset;
    const int32_t dstType = to->type;
    FieldName dstName(destinationDef);
    switch (from->type) {
    case FieldType::Text: {
        // A text may fill its field without a terminator, so the field size bounds the scan.
        std::string text(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), size_t(from->size)));
        if (dstType == FieldType::Text) {
            // Fields of equal size pass their bytes unchanged, including any after the terminator.
            // With different sizes the text is bounded again: from 20 bytes into 8, at most 7
            // survive.
            if (from->size == to->size)
                return destination->setBytes(destinationRecord, dstName.text, at, from->size);
            return storeBoundedText(destination, destinationRecord, destinationDef, text.c_str(), text.size());
        }
        return textToValue(destination, destinationRecord, destinationDef, text.c_str());
    }
    case FieldType::Numeric: {
        const double v = loadWord<double>(at);
        if (dstType == FieldType::Numeric)
            return destination->setNumber(destinationRecord, dstName.text, v);
        if (dstType == FieldType::Text)
            return numberToText(destination, destinationRecord, destinationDef, v);
        return 0;
    }
    case FieldType::Memo:
        return blobToValue(destination, destinationRecord, destinationDef, readRef(at));
    case FieldType::Date: {
        const Date d = loadWord<Date>(at);
        if (dstType == FieldType::Date)
            return destination->setDate(destinationRecord, dstName.text, d.month, d.day, d.year);
        if (dstType == FieldType::Text)
            return dateToText(destination, destinationRecord, destinationDef, d);
        return 0;
    }
    case FieldType::Time: {
        const Time t = loadWord<Time>(at);
        if (dstType == FieldType::Time)
            return destination->setTime(destinationRecord, dstName.text, t);
        if (dstType == FieldType::Text)
            return timeToText(destination, destinationRecord, destinationDef, t);
        return 0;
    }
    case FieldType::Int64:
        // Carried between two Int64 fields: dropping it would lose the value for nothing.
        if (dstType == FieldType::Int64)
            return destination->setInt64(destinationRecord, dstName.text, loadWord<int64_t>(at));
        return 0;
    default:
        return 0;
    }
}

} // namespace kelvra
