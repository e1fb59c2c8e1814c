// Records of a Table: the slots of the record block, their statuses and counts, navigation,
// marks, and the ownership of Memo data as records move between buffers and slots.
#include "core/table/Table.h"

#include "core/Memory.h"
#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/RandomId.h"
#include "core/table/TableFileLimits.h"
#include "core/table/TableInternal.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

using namespace tableinternal;

namespace {
constexpr size_t kStatus = offsetof(RecordHeader, status);
constexpr size_t kMarked = offsetof(RecordHeader, marked);
constexpr size_t kId = offsetof(RecordHeader, id);
constexpr size_t kOrigin = offsetof(RecordHeader, origin);
constexpr size_t kChanged = offsetof(RecordHeader, changed);
constexpr size_t kModifier = offsetof(RecordHeader, modifier);
constexpr size_t kFirstCapacity = 16;
constexpr size_t kFirstBlockBytes = size_t(64) << 10;

bool inUse(uint8_t status)
{
    return status != RecordStatus::Free;
}
}

void* Table::allocZeroed(size_t n)
{
    void* p = gmalloc(n);
    if (p)
        std::memset(p, 0, n);
    return p;
}

int64_t Table::newRecordId()
{
    // Eight draws, the low byte of each; the first draw is the most significant byte.
    uint64_t id = 0;
    for (int i = 0; i < 8; ++i)
        id = (id << 8) | (nextRandom() & 0xFF);
    return int64_t(id);
}

void Table::progress(const char* text, int32_t i, int32_t n)
{
    if (m_progress)
        m_progress(this, text, i, n);
}

// --- Memo ownership ---------------------------------------------------------------------------

void Table::releaseSlotBlobs(uint8_t* record)
{
    for (int32_t off : m_memoOffsets) {
        uint8_t* at = record + off + kHandleOffset;
        BlobStore::instance().release(loadWord<uint32_t>(at));
        storeWord<uint32_t>(at, 0);
    }
}

// A buffer written into a slot hands its detached Memo data to the slot; data that the slot held
// before and that the buffer carries again stays; data attached to another slot (a buffer read
// from elsewhere) is copied, so no two slots ever share one entry; whatever the slot held and no
// longer carries is released. Releasing the slot's old data only after the copy is what keeps a
// buffer read from this very slot valid.
void Table::storeRecord(int32_t slot, const uint8_t* buffer)
{
    BlobStore& blobs = BlobStore::instance();
    uint8_t* dst = slotPtr(slot);
    const uint8_t oldStatus = dst[kStatus];
    m_handleScratch.clear();
    if (inUse(oldStatus)) {
        for (int32_t off : m_memoOffsets) {
            if (uint32_t h = loadWord<uint32_t>(dst + off + kHandleOffset))
                m_handleScratch.push_back(h);
        }
    }
    if (dst != buffer)
        std::memmove(dst, buffer, size_t(m_recordSize));
    uint8_t status = dst[kStatus];
    if (status != RecordStatus::Live && status != RecordStatus::Tombstone) {
        status = RecordStatus::Free;
        dst[kStatus] = status;
    }
    for (int32_t off : m_memoOffsets) {
        uint8_t* ref = dst + off;
        uint32_t h = loadWord<uint32_t>(ref + kHandleOffset);
        if (!h)
            continue;
        if (!inUse(status)) {
            // A free slot owns nothing; the buffer keeps whatever it owned.
            storeWord<uint32_t>(ref + kHandleOffset, 0);
            continue;
        }
        if (!blobs.valid(h)) {
            BlobRef r = readRef(ref);
            r.dataHandle = 0;
            if (hasBlobData(r))
                clearBlob(r);
            writeRef(ref, r);
            continue;
        }
        if (!blobs.isAttached(h)) {
            blobs.setAttached(h, true);
            continue;
        }
        auto kept = std::find(m_handleScratch.begin(), m_handleScratch.end(), h);
        if (kept != m_handleScratch.end()) {
            *kept = 0;
            continue;
        }
        uint32_t copy = blobs.duplicate(h, true);
        if (!copy) {
            BlobRef r = readRef(ref);
            r.dataHandle = 0;
            clearBlob(r);
            writeRef(ref, r);
            continue;
        }
        storeWord<uint32_t>(ref + kHandleOffset, copy);
    }
    for (uint32_t h : m_handleScratch)
        blobs.release(h);

    m_liveCount += int32_t(inUse(status)) - int32_t(inUse(oldStatus));
    m_activeCount += int32_t(status == RecordStatus::Live) - int32_t(oldStatus == RecordStatus::Live);
    if (!inUse(status))
        noteSlotFreed(slot);
}

void Table::noteSlotFreed(int32_t slot)
{
    m_freeHint = std::min(m_freeHint, slot);
}

void Table::recount()
{
    m_liveCount = m_activeCount = 0;
    for (int32_t s = 0; s < m_slotCount; ++s) {
        uint8_t status = slotPtr(s)[kStatus];
        m_liveCount += inUse(status);
        m_activeCount += status == RecordStatus::Live;
    }
    m_freeHint = 0;
}

void Table::clearBlob(BlobRef& ref)
{
    BlobStore& blobs = BlobStore::instance();
    // Attached data belongs to a slot: the slot lets go of it when this buffer is written back.
    if (ref.dataHandle && !blobs.isAttached(ref.dataHandle))
        blobs.release(ref.dataHandle);
    ref.present = 0;
    ref.dataHandle = 0;
    ref.size = 0;
    ref.fileOffset = -1;
    std::memset(ref.fileName, 0, sizeof ref.fileName);
}

// --- Record buffers ---------------------------------------------------------------------------

uint8_t* Table::newRecBuffer() const
{
    return static_cast<uint8_t*>(allocZeroed(size_t(m_recordSize)));
}

void Table::freeRecBuffer(uint8_t* buffer) const
{
    if (!buffer)
        return;
    BlobStore& blobs = BlobStore::instance();
    for (int32_t off : m_memoOffsets) {
        uint32_t h = loadWord<uint32_t>(buffer + off + kHandleOffset);
        if (h && !blobs.isAttached(h))
            blobs.release(h);
    }
    gfree(buffer);
}

int32_t Table::clearRecBuffer(uint8_t* buffer) const
{
    if (!buffer)
        return 0;
    BlobStore& blobs = BlobStore::instance();
    for (int32_t off : m_memoOffsets) {
        uint32_t h = loadWord<uint32_t>(buffer + off + kHandleOffset);
        if (h && !blobs.isAttached(h))
            blobs.release(h);
    }
    std::memset(buffer, 0, size_t(m_recordSize));
    for (int32_t off : m_memoOffsets)
        storeWord<int32_t>(buffer + off + kFileOffsetOffset, -1);
    return 1;
}

uint8_t* Table::cloneRecBuffer(const uint8_t* buffer) const
{
    if (!buffer)
        return nullptr;
    uint8_t* clone = newRecBuffer();
    if (!clone)
        return nullptr;
    std::memcpy(clone, buffer, size_t(m_recordSize));
    BlobStore& blobs = BlobStore::instance();
    for (int32_t off : m_memoOffsets)
        storeWord<uint32_t>(clone + off + kHandleOffset, 0);
    for (int32_t off : m_memoOffsets) {
        BlobRef r = readRef(buffer + off);
        if (!hasBlobData(r) || !blobs.valid(r.dataHandle))
            continue;
        uint32_t copy = blobs.duplicate(r.dataHandle, false);
        if (!copy) {
            freeRecBuffer(clone);
            return nullptr;
        }
        storeWord<uint32_t>(clone + off + kHandleOffset, copy);
    }
    return clone;
}

int32_t Table::freeRecBlobs(uint8_t* buffer, const char* name) const
{
    if (!buffer)
        return 0;
    const FieldSlot* only = name ? slotOf(name) : nullptr;
    if (name && (!only || only->type != FieldType::Memo))
        return 1;
    for (int32_t off : m_memoOffsets) {
        if (only && only->offset != off)
            continue;
        BlobRef r = readRef(buffer + off);
        if (!hasBlobData(r))
            continue;
        clearBlob(r);
        writeRef(buffer + off, r);
    }
    return 1;
}

void Table::setRecHeader(const RecordHeader* header, uint8_t* buffer) const
{
    if (header && buffer)
        std::memcpy(buffer, header, sizeof(RecordHeader));
}

void Table::getRecHeader(RecordHeader* header, const uint8_t* buffer) const
{
    if (header && buffer)
        std::memcpy(header, buffer, sizeof(RecordHeader));
}

int64_t Table::getRecId(const uint8_t* buffer)
{
    return loadWord<int64_t>(buffer + kId);
}

void Table::setRecId(uint8_t* buffer, int64_t id)
{
    storeWord<int64_t>(buffer + kId, id);
}

uint8_t Table::getRecOrigin(const uint8_t* buffer)
{
    return buffer[kOrigin];
}

void Table::setRecOrigin(uint8_t* buffer, uint8_t origin)
{
    buffer[kOrigin] = origin;
}

int32_t Table::isMarked(const uint8_t* buffer)
{
    return buffer[kMarked];
}

// --- Values in a buffer -----------------------------------------------------------------------
// The setters write only values of a type the field can hold: a Memo value is changed only
// through setBlob (its handle must never be overwritten by raw bytes), and a number, date or time
// needs a field at least as large as the value.

int32_t Table::setText(uint8_t* buffer, const char* name, const char* text, int32_t length) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || s->type == FieldType::Memo)
        return 0;
    uint8_t* at = buffer + s->offset;
    std::memset(at, 0, size_t(s->size));
    if (text && length > 0)
        std::memcpy(at, text, utf8FitLength(std::string_view(text, size_t(length)), size_t(s->size)));
    return 1;
}

int32_t Table::setBytes(uint8_t* buffer, const char* name, const void* bytes, int32_t length) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || s->type == FieldType::Memo)
        return 0;
    uint8_t* at = buffer + s->offset;
    std::memset(at, 0, size_t(s->size));
    if (bytes && length > 0)
        std::memcpy(at, bytes, std::min(size_t(length), size_t(s->size)));
    return 1;
}

namespace {
template <typename T> bool fits(const void* slot, int32_t size, int32_t type)
{
    return slot && type != FieldType::Memo && size >= int32_t(sizeof(T));
}
}

int32_t Table::setNumber(uint8_t* buffer, const char* name, double value) const
{
    const FieldSlot* s = slotOf(name);
    if (!buffer || !fits<double>(s, s ? s->size : 0, s ? s->type : 0))
        return 0;
    std::memset(buffer + s->offset, 0, size_t(s->size));
    storeWord<double>(buffer + s->offset, value);
    return 1;
}

int32_t Table::setInt64(uint8_t* buffer, const char* name, int64_t value) const
{
    const FieldSlot* s = slotOf(name);
    if (!buffer || !fits<int64_t>(s, s ? s->size : 0, s ? s->type : 0))
        return 0;
    std::memset(buffer + s->offset, 0, size_t(s->size));
    storeWord<int64_t>(buffer + s->offset, value);
    return 1;
}

int32_t Table::setDate(uint8_t* buffer, const char* name, int32_t month, int32_t day, int32_t year) const
{
    const FieldSlot* s = slotOf(name);
    if (!buffer || !fits<Date>(s, s ? s->size : 0, s ? s->type : 0))
        return 0;
    std::memset(buffer + s->offset, 0, size_t(s->size));
    storeWord<Date>(buffer + s->offset, Date { month, day, year });
    return 1;
}

int32_t Table::setDateFields(uint8_t* buffer, const char* name, int32_t month, int32_t day, int32_t year) const
{
    return setDate(buffer, name, month, day, year);
}

int32_t Table::setTime(uint8_t* buffer, const char* name, const Time& time) const
{
    const FieldSlot* s = slotOf(name);
    if (!buffer || !fits<Time>(s, s ? s->size : 0, s ? s->type : 0))
        return 0;
    std::memset(buffer + s->offset, 0, size_t(s->size));
    storeWord<Time>(buffer + s->offset, time);
    return 1;
}

int32_t Table::setTimeValue(uint8_t* buffer, const char* name, int32_t hour, int32_t minute) const
{
    return setTime(buffer, name, Time { hour, minute });
}

int32_t Table::setTimeFields(uint8_t* buffer, const char* name, int32_t hour, int32_t minute) const
{
    return setTime(buffer, name, Time { hour, minute });
}

int32_t Table::setBlob(uint8_t* buffer, const char* name, const Date* date, const Time* time,
    const char* fileName, const void* data, int32_t length) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || s->type != FieldType::Memo)
        return 0;
    uint8_t* at = buffer + s->offset;
    BlobRef r = readRef(at);
    if (!data || length <= 0) {
        if (!hasBlobData(r))
            return 0;
        clearBlob(r);
        writeRef(at, r);
        return 1;
    }
    // A path that does not fit the stored name is refused: cut, it would name another file.
    if (fileName && strnlen(fileName, kBlobFileNameSize) >= size_t(kBlobFileNameSize))
        return 0;
    BlobStore& blobs = BlobStore::instance();
    uint32_t h = blobs.create(data, length);
    if (!h)
        return 0;
    if (r.dataHandle && !blobs.isAttached(r.dataHandle))
        blobs.release(r.dataHandle);
    r.present = 1;
    setBlobDate(r, date ? *date : todayDate());
    setBlobTime(r, time ? *time : nowTime());
    std::memset(r.fileName, 0, sizeof r.fileName);
    if (fileName)
        std::memcpy(r.fileName, fileName, strnlen(fileName, kBlobFileNameSize));
    r.dataHandle = h;
    r.size = length;
    r.fileOffset = -1;
    writeRef(at, r);
    return 1;
}

int32_t Table::setBlobData(uint8_t* buffer, const char* name, const Date* date, const Time* time,
    const char* fileName, const void* data, int32_t length) const
{
    return setBlob(buffer, name, date, time, fileName, data, length);
}

int32_t Table::getField(const uint8_t* buffer, const char* name, void* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out)
        return 0;
    std::memcpy(out, buffer + s->offset, size_t(s->size));
    return 1;
}

int32_t Table::getTextField(const uint8_t* buffer, const char* name, char* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out || s->type != FieldType::Text)
        return 0;
    std::memcpy(out, buffer + s->offset, size_t(s->size));
    return 1;
}

int32_t Table::getNumber(const uint8_t* buffer, const char* name, double* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out || s->type != FieldType::Numeric)
        return 0;
    *out = loadWord<double>(buffer + s->offset);
    return 1;
}

int32_t Table::getInt64(const uint8_t* buffer, const char* name, int64_t* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out || s->type != FieldType::Int64)
        return 0;
    *out = loadWord<int64_t>(buffer + s->offset);
    return 1;
}

int32_t Table::getDate(const uint8_t* buffer, const char* name, Date* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out || s->type != FieldType::Date)
        return 0;
    *out = loadWord<Date>(buffer + s->offset);
    return 1;
}

int32_t Table::getTime(const uint8_t* buffer, const char* name, Time* out) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer || !out || s->type != FieldType::Time)
        return 0;
    *out = loadWord<Time>(buffer + s->offset);
    return 1;
}

namespace {
bool memoRef(const void* slot, int32_t type, const uint8_t* buffer, int32_t offset, BlobRef& out)
{
    if (!slot || !buffer || type != FieldType::Memo)
        return false;
    out = readRef(buffer + offset);
    return Table::hasBlobData(out) != 0;
}
}

int32_t Table::getBlob(const uint8_t* buffer, const char* name, void* out, int32_t n) const
{
    const FieldSlot* s = slotOf(name);
    BlobRef r;
    if (!s || !out || n < 0 || !memoRef(s, s->type, buffer, s->offset, r))
        return 0;
    const BlobStore& blobs = BlobStore::instance();
    const uint8_t* data = blobs.data(r.dataHandle);
    if (!data)
        return 0;
    // Never past the data the value really holds, whatever the caller asks for.
    int32_t count = std::min({ n, int32_t(r.size), blobs.size(r.dataHandle) });
    if (count > 0)
        std::memcpy(out, data, size_t(count));
    return 1;
}

int32_t Table::getBlobDate(const uint8_t* buffer, const char* name, Date* out) const
{
    const FieldSlot* s = slotOf(name);
    BlobRef r;
    if (!s || !out || !memoRef(s, s->type, buffer, s->offset, r))
        return 0;
    *out = blobDate(r);
    return 1;
}

int32_t Table::getBlobTime(const uint8_t* buffer, const char* name, Time* out) const
{
    const FieldSlot* s = slotOf(name);
    BlobRef r;
    if (!s || !out || !memoRef(s, s->type, buffer, s->offset, r))
        return 0;
    *out = blobTime(r);
    return 1;
}

int32_t Table::getBlobName(const uint8_t* buffer, const char* name, char* out) const
{
    const FieldSlot* s = slotOf(name);
    BlobRef r;
    if (!s || !out || !memoRef(s, s->type, buffer, s->offset, r))
        return 0;
    std::memcpy(out, r.fileName, sizeof r.fileName);
    return 1;
}

int32_t Table::getBlobSize(const uint8_t* buffer, const char* name) const
{
    const FieldSlot* s = slotOf(name);
    BlobRef r;
    if (!s || !memoRef(s, s->type, buffer, s->offset, r))
        return 0;
    return r.size;
}

uint8_t* Table::fieldValueAt(const char* name, int32_t* sizeOut, uint8_t* buffer) const
{
    const FieldSlot* s = slotOf(name);
    if (!s || !buffer) {
        if (sizeOut)
            *sizeOut = 0;
        return nullptr;
    }
    if (sizeOut)
        *sizeOut = s->size;
    return buffer + s->offset;
}

int32_t Table::fieldOffset(const char* name) const
{
    const FieldSlot* s = slotOf(name);
    return s ? s->offset : -1;
}

// --- Records in the table ---------------------------------------------------------------------

int32_t Table::newRecPos()
{
    const size_t recordSize = size_t(m_recordSize);
    // A table file holds at most 2 GiB of records: a block beyond that could never be saved, so
    // it is refused here, where the caller can still say so, rather than at the next save.
    const size_t largestBlock = tableFileLimits().maxBlockBytes / recordSize * recordSize;
    if (m_slotCount == 0 && m_block.capacity() < recordSize) {
        // The first block holds a few records, and never more than a small first size: a wide
        // record does not take memory for records that may never come.
        const size_t first = std::clamp<size_t>(kFirstBlockBytes / recordSize, 1, kFirstCapacity) * recordSize;
        if (first > largestBlock || !m_block.reserve(first, 0))
            return -1;
    }
    // The first free slot from the bottom, as a full scan would find it: every slot below the
    // hint is in use, so the scan starts there.
    if (m_reuseFreeSlots == 1 && m_liveCount < m_slotCount) {
        for (int32_t s = m_freeHint; s < m_slotCount; ++s) {
            if (slotPtr(s)[kStatus] == RecordStatus::Free) {
                m_freeHint = s;
                m_current = s;
                return s;
            }
        }
    }
    size_t needed = (size_t(m_slotCount) + 1) * recordSize;
    if (needed > largestBlock)
        return -1;
    if (needed > m_block.capacity()) {
        size_t grown = std::min(std::max(needed, m_block.capacity() * 2), largestBlock);
        if (!m_block.reserve(grown, size_t(m_slotCount) * recordSize))
            return -1;
    }
    int32_t s = m_slotCount++;
    // A slot that the caller does not fill must still read as free.
    std::memset(slotPtr(s), 0, recordSize);
    if (m_freeHint == s)
        m_freeHint = s + 1;
    m_current = s;
    return s;
}

int32_t Table::addRecord(uint8_t* buffer, uint8_t origin, int64_t* idOut)
{
    if (readOnly() || !buffer)
        return 0;
    int32_t slot = newRecPos();
    if (slot < 0)
        return 0;
    RecordHeader h {};
    h.status = RecordStatus::Live;
    h.marked = 0;
    h.id = newRecordId();
    h.reserved = -1;
    h.origin = origin;
    h.changed = 1;
    h.creator = m_userId;
    h.modifier = m_userId;
    std::memcpy(buffer, &h, sizeof h);
    if (idOut)
        *idOut = h.id;
    storeRecord(slot, buffer);
    m_saved = 0;
    return 1;
}

int32_t Table::putRecord(const uint8_t* buffer, int32_t slot)
{
    if (!buffer)
        return 0;
    if (slot == -1)
        slot = newRecPos();
    if (!validSlot(slot))
        return 0;
    storeRecord(slot, buffer);
    m_saved = 0;
    return 1;
}

int32_t Table::readRecord(uint8_t* buffer, int32_t slot) const
{
    slot = resolveSlot(slot);
    if (!buffer || !validSlot(slot))
        return 0;
    std::memcpy(buffer, slotPtr(slot), size_t(m_recordSize));
    return 1;
}

int32_t Table::readRecordHeader(RecordHeader* header, uint8_t* buffer, int32_t slot) const
{
    if (!readRecord(buffer, slot))
        return 0;
    getRecHeader(header, buffer);
    return 1;
}

int32_t Table::writeRecordRaw(const uint8_t* buffer, int32_t slot)
{
    slot = resolveSlot(slot);
    // Filter result lists may name slots that packing or a structure change has removed.
    if (!buffer || !validSlot(slot))
        return 0;
    storeRecord(slot, buffer);
    return 1;
}

int32_t Table::updateRecord(uint8_t* buffer, int32_t slot)
{
    if (readOnly() || !buffer)
        return 0;
    storeWord<int64_t>(buffer + kModifier, m_userId);
    buffer[kChanged] = 1;
    if (!writeRecordRaw(buffer, slot))
        return 0;
    m_saved = 0;
    return 1;
}

int32_t Table::deleteRecord(int32_t slot, int32_t keep)
{
    if (readOnly())
        return 0;
    slot = resolveSlot(slot);
    if (!validSlot(slot))
        return 0;
    uint8_t* rec = slotPtr(slot);
    const uint8_t status = rec[kStatus];
    if (!inUse(status))
        return 0; // nothing to delete: a free slot holds no record
    if (rec[kMarked])
        return -1;
    if (m_databaseMode != 0 && keep != 0) {
        rec[kStatus] = RecordStatus::Tombstone;
        rec[kChanged] = 1;
        if (status == RecordStatus::Live)
            --m_activeCount;
    } else {
        releaseSlotBlobs(rec);
        rec[kStatus] = RecordStatus::Free;
        --m_liveCount;
        if (status == RecordStatus::Live)
            --m_activeCount;
        noteSlotFreed(slot);
    }
    m_saved = 0;
    return 1;
}

void Table::deleteAll()
{
    if (readOnly())
        return;
    dropRecords();
}

void Table::dropRecords()
{
    for (int32_t s = 0; s < m_slotCount && !m_memoOffsets.empty(); ++s) {
        uint8_t* rec = slotPtr(s);
        if (inUse(rec[kStatus]))
            releaseSlotBlobs(rec);
    }
    m_block.release();
    m_slotCount = m_liveCount = m_activeCount = 0;
    m_markedCount = 0;
    m_current = -1;
    m_freeHint = 0;
    clearFilterResults();
}

// Every view lists slots of records that are gone: a later record in the same slot must not show
// through a list made before it existed. The filters and their conditions stay.
void Table::clearFilterResults()
{
    if (!m_filterSet.allocated())
        return;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        TableFilter& f = slots[i];
        std::vector<int32_t>().swap(f.results);
        f.count = 0;
        f.position = -1;
    }
}

int32_t Table::pack()
{
    if (m_markedCount != 0)
        return -1;
    if (m_slotCount == 0)
        return 0;
    if (m_liveCount == 0) {
        m_block.release();
        m_slotCount = m_liveCount = m_activeCount = 0;
        m_current = -1;
        m_freeHint = 0;
        m_saved = 0;
        clearFilterResults();
        return 1;
    }
    if (m_liveCount == m_slotCount) {
        // No free slot: nothing moves.
        m_current = -1;
        m_saved = 0;
        return 1;
    }
    // Records only move towards the front, so the block is compacted in place: packing never
    // needs a second block and cannot run out of memory.
    const size_t recordSize = size_t(m_recordSize);
    int32_t copied = 0;
    int32_t active = 0;
    const int32_t slots = m_slotCount;
    // Where each record went, for the views' result lists (-1: the slot held no record).
    std::vector<int32_t> moved;
    if (m_filterSet.allocated())
        moved.assign(size_t(slots), -1);
    for (int32_t s = 0; s < slots; ++s) {
        uint8_t* rec = slotPtr(s);
        if (inUse(rec[kStatus])) {
            active += rec[kStatus] == RecordStatus::Live;
            if (copied != s)
                std::memcpy(slotPtr(copied), rec, recordSize);
            if (!moved.empty())
                moved[size_t(s)] = copied;
            ++copied;
        }
        if (m_progress)
            progress("", s + 1, m_liveCount);
    }
    m_slotCount = copied;
    m_liveCount = copied;
    m_activeCount = active;
    m_freeHint = copied;
    m_current = -1;
    m_saved = 0;
    if (!moved.empty())
        remapFilterResults(moved);
    return 1;
}

// Packing and sorting the block move records to other slots: every view follows its records
// there, in its own order, and drops the entries of records that are gone, so that an entry never names a record the view
// did not select. The current position stays on its record, or moves to the next one listed.
void Table::remapFilterResults(const std::vector<int32_t>& moved)
{
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        TableFilter& f = slots[i];
        if (!f.used || f.results.empty())
            continue;
        int32_t kept = 0;
        int32_t position = -1;
        for (int32_t e = 0; e < f.count; ++e) {
            const int32_t old = f.results[size_t(e)];
            if (e == f.position)
                position = kept;
            if (old < 0 || size_t(old) >= moved.size() || moved[size_t(old)] < 0)
                continue;
            f.results[size_t(kept++)] = moved[size_t(old)];
        }
        f.results.resize(size_t(kept));
        f.count = kept;
        f.position = kept == 0 ? -1 : std::min(position, kept - 1);
    }
}

// --- Navigation -------------------------------------------------------------------------------

int32_t Table::moveFirst()
{
    for (int32_t s = 0; s < m_slotCount; ++s) {
        if (inUse(slotPtr(s)[kStatus])) {
            m_current = s;
            return 1;
        }
    }
    return 0;
}

int32_t Table::moveNext()
{
    if (!validSlot(m_current))
        return 0;
    for (int32_t s = m_current + 1; s < m_slotCount; ++s) {
        if (inUse(slotPtr(s)[kStatus])) {
            m_current = s;
            return 1;
        }
    }
    return 0;
}

int32_t Table::moveLast()
{
    for (int32_t s = m_slotCount - 1; s >= 0; --s) {
        if (inUse(slotPtr(s)[kStatus])) {
            m_current = s;
            return 1;
        }
    }
    return 0;
}

int32_t Table::movePrev()
{
    if (!validSlot(m_current))
        return 0;
    for (int32_t s = m_current - 1; s >= 0; --s) {
        if (inUse(slotPtr(s)[kStatus])) {
            m_current = s;
            return 1;
        }
    }
    return 0;
}

int32_t Table::locateById(int64_t id)
{
    for (int32_t s = 0; s < m_slotCount; ++s) {
        const uint8_t* rec = slotPtr(s);
        if (rec[kStatus] == RecordStatus::Live && loadWord<int64_t>(rec + kId) == id) {
            m_current = s;
            return 1;
        }
    }
    return 0;
}

// --- Marks ------------------------------------------------------------------------------------

int32_t Table::markCurrent(int32_t* indexOut)
{
    if (!validSlot(m_current))
        return 0;
    uint8_t* rec = slotPtr(m_current);
    // A free slot (the current one after a deletion) holds no record to protect.
    if (rec[kMarked] || !inUse(rec[kStatus]))
        return 0;
    rec[kMarked] = 1;
    ++m_markedCount;
    if (indexOut)
        *indexOut = m_current;
    return 1;
}

int32_t Table::unmarkRecord(int32_t slot)
{
    if (!validSlot(slot))
        return 0;
    uint8_t* rec = slotPtr(slot);
    if (rec[kMarked]) {
        rec[kMarked] = 0;
        --m_markedCount;
    }
    return 1;
}

} // namespace kelvra
