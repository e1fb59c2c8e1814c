// Sorting and searching: the record block and filter result lists ordered by up to ten keys, and
// values found among the records or in a filter's results.
//
// Sorts work on extracted keys: one sequential pass turns every record into a short
// order-preserving byte string (record class, then each key's value) and its position; the compact
// array is sorted, and only records whose strings tie fall back to comparing the records
// themselves. The order is total: records that are not live (free slots, tombstones, stale
// entries) come first and keep their order among themselves, NaN sorts before every number,
// records whose texts are equal without case (compareTextNoCaseN) in every key are ordered by the
// bytes of their text keys (so "Celik" and "Çelik" have one order whatever the order before), and
// records equal in every key and byte keep their earlier order.
#include "core/table/Table.h"

#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/LatinFold.h"
#include "core/table/TableInternal.h"
#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

namespace kelvra {

using namespace tableinternal;

namespace {

constexpr size_t kStatus = offsetof(RecordHeader, status);
constexpr int32_t kMemoNameOffset = int32_t(offsetof(BlobRef, fileName));

// Numbers in sort order: NaN first, then by value, -0 equal to +0.
int numberTotal(const void* a, const void* b, int32_t)
{
    const double x = loadWord<double>(static_cast<const uint8_t*>(a));
    const double y = loadWord<double>(static_cast<const uint8_t*>(b));
    const bool nx = std::isnan(x), ny = std::isnan(y);
    if (nx || ny)
        return nx == ny ? 0 : (nx ? -1 : 1);
    return compareNumber(x, y);
}

// Compares two live records by the prepared keys.
int compareByKeys(const uint8_t* a, const uint8_t* b, const SortKey* keys, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const SortKey& key = keys[k];
        const int32_t off = key.valueOffset + (key.memoFlag ? kMemoNameOffset : 0);
        const int c = key.compare(a + off, b + off, key.compareLength);
        if (c != 0)
            return key.direction == 0 ? c : (c == 1 ? -1 : 1);
    }
    return 0;
}

// An order-preserving byte string of a record's keys, cut to kKeyBytes.
constexpr size_t kKeyBytes = 24;

struct KeyWriter {
    uint8_t bytes[kKeyBytes] {};
    size_t length { 0 };
    bool complete { true };
    bool invert { false };

    void put(uint8_t b)
    {
        if (length < kKeyBytes)
            bytes[length++] = invert ? uint8_t(~b) : b;
        else
            complete = false;
    }
    void putWord(uint64_t v, int nBytes)
    {
        for (int i = nBytes - 1; i >= 0; --i)
            put(uint8_t(v >> (8 * i)));
    }
    // The text folded as compareTextNoCaseN compares it, so the strings order as that does.
    void putText(const uint8_t* text, size_t n)
    {
        size_t i = 0;
        for (; i < n && text[i] != 0 && text[i] < 0x80; ++i) {
            if (length >= kKeyBytes) {
                complete = false;
                return;
            }
            put(latinfold::foldAscii(text[i]));
        }
        if (i < n && text[i] != 0) {
            latinfold::Reader folded(text + i, n - i);
            for (uint8_t c = folded.next(); c != 0; c = folded.next()) {
                if (length >= kKeyBytes) {
                    complete = false;
                    return;
                }
                put(c);
            }
        }
        put(0);
    }
};

uint64_t orderedDouble(double d)
{
    if (std::isnan(d))
        return 0;
    if (d == 0)
        d = 0.0; // -0 sorts with +0
    const uint64_t bits = std::bit_cast<uint64_t>(d);
    return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}

uint32_t biased(int32_t v)
{
    return uint32_t(v) ^ 0x80000000u;
}

void writeKey(KeyWriter& w, const uint8_t* rec, const SortKey& key, int32_t type)
{
    w.invert = key.direction != 0;
    const uint8_t* at = rec + key.valueOffset;
    switch (type) {
    case FieldType::Text:
        w.putText(at, size_t(key.compareLength));
        break;
    case FieldType::Memo:
        w.putText(at + kMemoNameOffset, kBlobFileNameSize);
        break;
    case FieldType::Numeric:
        w.putWord(orderedDouble(loadWord<double>(at)), 8);
        break;
    case FieldType::Int64:
        w.putWord(uint64_t(loadWord<int64_t>(at)) ^ 0x8000000000000000ull, 8);
        break;
    case FieldType::Date: {
        const Date d = loadWord<Date>(at);
        w.putWord(biased(d.year), 4);
        w.putWord(biased(d.month), 4);
        w.putWord(biased(d.day), 4);
        break;
    }
    case FieldType::Time: {
        const Time t = loadWord<Time>(at);
        w.putWord(biased(t.hour), 4);
        w.putWord(biased(t.minute), 4);
        break;
    }
    default:
        break;
    }
}

int32_t typeOfKey(const SortKey& key)
{
    if (key.memoFlag)
        return FieldType::Memo;
    if (key.compare == sortcompare::text)
        return FieldType::Text;
    if (key.compare == numberTotal)
        return FieldType::Numeric;
    if (key.compare == sortcompare::int64)
        return FieldType::Int64;
    if (key.compare == sortcompare::date)
        return FieldType::Date;
    if (key.compare == sortcompare::time)
        return FieldType::Time;
    return 0;
}

struct SortItem {
    uint64_t w[3];
    int32_t slot;
    int32_t pos; // position before the sort; high bit set when w does not hold every key whole
};

constexpr int32_t kIncomplete = int32_t(0x80000000u);

uint64_t loadBigEndian(const uint8_t* p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    return v;
}

constexpr size_t kBuckets = size_t(1) << 16;

// Which bits of the key strings differ somewhere in a list: the OR and the AND of every word.
struct KeyBits {
    uint64_t any[3] { 0, 0, 0 };
    uint64_t every[3] { ~uint64_t(0), ~uint64_t(0), ~uint64_t(0) };
    void add(const SortItem& item)
    {
        for (int i = 0; i < 3; ++i) {
            any[i] |= item.w[i];
            every[i] &= item.w[i];
        }
    }
    void merge(const KeyBits& o)
    {
        for (int i = 0; i < 3; ++i) {
            any[i] |= o.any[i];
            every[i] &= o.every[i];
        }
    }
    // The position of the first bit (from the top of w[0]) that is not the same in all, or -1.
    int32_t firstVarying() const
    {
        for (int i = 0; i < 3; ++i) {
            const uint64_t differ = any[i] & ~every[i];
            if (differ)
                return 64 * i + std::countl_zero(differ);
        }
        return -1;
    }
};

// The 16 bits of an item's key string from bit `at` on (zeros past its end).
inline size_t bucketOf(const SortItem& item, int32_t at)
{
    const int i = at / 64, shift = at % 64;
    uint64_t v = item.w[i] << shift;
    if (shift > 48 && i < 2)
        v |= item.w[i + 1] >> (64 - shift);
    return size_t(v >> 48);
}

// Orders runs of items whose keys are equal without case by the bytes of their text keys. The
// items are sorted; a run keeps its list order where the bytes are equal too. Most runs hold the
// same bytes throughout (the same city in many records), which one pass over the run shows.
class TieBreak {
public:
    TieBreak(const SortKey* keys, const int32_t* types, int32_t n)
    {
        for (int32_t k = 0; k < n; ++k) {
            if (types[k] == FieldType::Text || types[k] == FieldType::Memo)
                m_text[m_count++] = { keys[k].valueOffset + (keys[k].memoFlag ? kMemoNameOffset : 0),
                    size_t(keys[k].compareLength), keys[k].direction != 0 };
        }
    }
    bool needed() const { return m_count > 0; }

    // sameKeys(a, b): whether two neighbours of the sorted list have equal keys without case.
    template <typename Same, typename Record>
    void apply(SortItem* first, SortItem* last, const Same& sameKeys, const Record& record) const
    {
        for (SortItem* run = first; run < last;) {
            SortItem* end = run + 1;
            while (end < last && sameKeys(*run, *end))
                ++end;
            // Records that are not live (class 0) have no keys to tell apart.
            if (end - run > 1 && (run->w[0] >> 56) != 0) {
                const uint8_t* head = record(*run);
                bool differ = false;
                for (SortItem* i = run + 1; i < end && !differ; ++i)
                    differ = compare(head, record(*i)) != 0;
                if (differ)
                    std::stable_sort(run, end,
                        [&](const SortItem& a, const SortItem& b) { return compare(record(a), record(b)) < 0; });
            }
            run = end;
        }
    }

private:
    int compare(const uint8_t* a, const uint8_t* b) const
    {
        for (int32_t k = 0; k < m_count; ++k) {
            const Text& t = m_text[k];
            const int c = compareTextBytesN(reinterpret_cast<const char*>(a + t.offset),
                reinterpret_cast<const char*>(b + t.offset), t.length);
            if (c != 0)
                return t.descending ? -c : c;
        }
        return 0;
    }

    struct Text {
        int32_t offset;
        size_t length;
        bool descending;
    };
    Text m_text[kMaxSortKeys] {};
    int32_t m_count { 0 };
};

} // namespace

// --- Sort keys ----------------------------------------------------------------------------------

SortKey* Table::newRecordSortKeys(int32_t n)
{
    if (n < 0 || n > kMaxSortKeys)
        return nullptr;
    return new SortKey[size_t(n == 0 ? 1 : n)];
}

int32_t Table::setRecordSortKey(SortKey* key, const char* field, int32_t direction)
{
    // A name that does not fit could only be cut into the name of another field.
    if (!key || !field || strnlen(field, kNameSize) >= size_t(kNameSize))
        return 0;
    copyBoundedText(key->fieldName, sizeof key->fieldName, field);
    key->direction = direction;
    return 1;
}

void Table::freeRecordSortKeys(SortKey* keys)
{
    delete[] keys;
}

SortKey* Table::newSortKeys(const char* filterName, int32_t n)
{
    return findFilter(filterName) ? newRecordSortKeys(n) : nullptr;
}

int32_t Table::setSortKey(const char* filterName, SortKey* key, const char* field, int32_t direction)
{
    return findFilter(filterName) ? setRecordSortKey(key, field, direction) : 0;
}

int32_t Table::freeSortKeys(const char* filterName, SortKey* keys)
{
    if (!findFilter(filterName))
        return 0;
    freeRecordSortKeys(keys);
    return 1;
}

// Keeps the first n keys whose fields exist (and are of a sortable type), moved to the front, with
// their working members filled. The number kept.
int32_t Table::prepareKeys(SortKey* keys, int32_t n)
{
    if (!keys)
        return 0;
    n = std::min<int32_t>(std::max<int32_t>(n, 0), kMaxSortKeys);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        SortKey key = keys[i];
        const FieldSlot* s = slotOf(key.fieldName);
        if (!s)
            continue;
        key.valueOffset = s->offset;
        key.compareLength = 0;
        key.memoFlag = 0;
        switch (s->type) {
        case FieldType::Text:
            key.compare = sortcompare::text;
            key.compareLength = s->size;
            break;
        case FieldType::Numeric:
            key.compare = numberTotal;
            break;
        case FieldType::Memo:
            key.compare = sortcompare::text;
            key.compareLength = kBlobFileNameSize;
            key.memoFlag = 1;
            break;
        case FieldType::Date:
            key.compare = sortcompare::date;
            break;
        case FieldType::Time:
            key.compare = sortcompare::time;
            break;
        case FieldType::Int64:
            key.compare = sortcompare::int64;
            break;
        default:
            continue;
        }
        keys[kept++] = key;
    }
    return kept;
}

// Reorders `slots` by the prepared keys; stable, and total whatever the slots hold. Large lists
// are sorted on several threads: the keys are extracted in parts, distributed into buckets and
// the buckets sorted in parts. The order is total (ties end on the position), so this gives
// exactly the order one sort would.
bool Table::sortSlots(std::vector<int32_t>& slots, const SortKey* keys, int32_t n, TableWorkers& workers)
{
    int32_t types[kMaxSortKeys];
    for (int32_t k = 0; k < n; ++k)
        types[k] = typeOfKey(keys[k]);
    const size_t count = slots.size();
    // The keys live in blocks of the record block's kind: large ones are mappings with huge pages
    // (or the mapping a released block left), so a sort of a large list does not spend its time
    // faulting in fresh pages.
    RecordBlock itemMemory;
    if (!itemMemory.allocate(std::max<size_t>(count, 1) * sizeof(SortItem)))
        return false;
    SortItem* const items = reinterpret_cast<SortItem*>(itemMemory.data());
    auto extract = [&](size_t first, size_t end) {
        for (size_t i = first; i < end; ++i) {
            const int32_t slot = slots[i];
            KeyWriter w;
            SortItem& item = items[i];
            item.slot = slot;
            item.pos = int32_t(i);
            if (validSlot(slot) && slotPtr(slot)[kStatus] == RecordStatus::Live) {
                const uint8_t* rec = slotPtr(slot);
                w.put(1);
                for (int32_t k = 0; k < n && w.complete; ++k)
                    writeKey(w, rec, keys[k], types[k]);
            }
            // Records that are not live stay at class 0 with nothing else: equal, in list order.
            item.w[0] = loadBigEndian(w.bytes);
            item.w[1] = loadBigEndian(w.bytes + 8);
            item.w[2] = loadBigEndian(w.bytes + 16);
            if (!w.complete)
                item.pos |= kIncomplete;
        }
    };
    // Equal key strings and, where a string was cut, equal keys.
    auto sameKeys = [&](const SortItem& a, const SortItem& b) {
        if (a.w[0] != b.w[0] || a.w[1] != b.w[1] || a.w[2] != b.w[2])
            return false;
        return !((a.pos | b.pos) & kIncomplete) || compareByKeys(slotPtr(a.slot), slotPtr(b.slot), keys, n) == 0;
    };
    const TieBreak ties(keys, types, n);
    auto breakTies = [&](SortItem* first, SortItem* last) {
        if (ties.needed())
            ties.apply(first, last, sameKeys, [&](const SortItem& item) { return slotPtr(item.slot); });
    };
    auto less = [&](const SortItem& a, const SortItem& b) {
        for (int i = 0; i < 3; ++i) {
            if (a.w[i] != b.w[i])
                return a.w[i] < b.w[i];
        }
        if ((a.pos | b.pos) & kIncomplete) {
            // Both are live here: a non-live record's string is all zeros and complete.
            const int c = compareByKeys(slotPtr(a.slot), slotPtr(b.slot), keys, n);
            if (c != 0)
                return c < 0;
        }
        return (a.pos & ~kIncomplete) < (b.pos & ~kIncomplete);
    };
    const int32_t threads = int32_t(std::min<int64_t>(workers.threads(), int64_t(count)));
    if (threads <= 1) {
        extract(0, count);
        std::sort(items, items + count, less);
        breakTies(items, items + count);
        for (size_t i = 0; i < count; ++i)
            slots[i] = items[i].slot;
        return true;
    }
    // Split over threads, the list goes into buckets by 16 bits of its key strings, taken where
    // the strings of the list first differ (the bits before are the same in all): every item of
    // a bucket orders before every item of a later bucket, and the counting keeps the list order
    // inside a bucket, so sorting the buckets one by one gives exactly the order of one sort. The
    // parts extract, count and distribute their own items; the buckets are then sorted in parts
    // of the list.
    const int32_t parts = std::max(threads, 1);
    std::vector<size_t> bounds(size_t(parts) + 1);
    for (int32_t p = 0; p <= parts; ++p)
        bounds[size_t(p)] = count * size_t(p) / size_t(parts);
    std::vector<KeyBits> bits(static_cast<size_t>(parts));
    workers.run(parts, [&](int32_t p) {
        extract(bounds[size_t(p)], bounds[size_t(p) + 1]);
        for (size_t i = bounds[size_t(p)]; i < bounds[size_t(p) + 1]; ++i)
            bits[size_t(p)].add(items[i]);
    });
    KeyBits all;
    for (const KeyBits& b : bits)
        all.merge(b);
    const int32_t at = all.firstVarying();
    RecordBlock otherMemory;
    if (!otherMemory.allocate(count * sizeof(SortItem)))
        return false;
    SortItem* const sorted = reinterpret_cast<SortItem*>(otherMemory.data());
    std::vector<uint32_t> counts(size_t(parts) * kBuckets, 0);
    if (at >= 0) {
        workers.run(parts, [&](int32_t p) {
            uint32_t* c = counts.data() + size_t(p) * kBuckets;
            for (size_t i = bounds[size_t(p)]; i < bounds[size_t(p) + 1]; ++i)
                ++c[bucketOf(items[i], at)];
        });
    } else {
        // Every string the same: one bucket.
        for (int32_t p = 0; p < parts; ++p)
            counts[size_t(p) * kBuckets] = uint32_t(bounds[size_t(p) + 1] - bounds[size_t(p)]);
    }
    // Where each part's items of each bucket go, and where the buckets start.
    std::vector<size_t> bucketStart(kBuckets + 1, 0);
    {
        size_t next = 0;
        for (size_t b = 0; b < kBuckets; ++b) {
            bucketStart[b] = next;
            for (int32_t p = 0; p < parts; ++p) {
                uint32_t& c = counts[size_t(p) * kBuckets + b];
                const uint32_t inBucket = c;
                c = uint32_t(next);
                next += inBucket;
            }
        }
        bucketStart[kBuckets] = next;
    }
    workers.run(parts, [&](int32_t p) {
        uint32_t* place = counts.data() + size_t(p) * kBuckets;
        for (size_t i = bounds[size_t(p)]; i < bounds[size_t(p) + 1]; ++i)
            sorted[place[at >= 0 ? bucketOf(items[i], at) : 0]++] = items[i];
    });
    // The buckets sorted in parts of about equal size, each ending at a bucket's end.
    const int32_t sortParts = parts == 1 ? 1 : parts * 4;
    std::vector<size_t> firstBucket(size_t(sortParts) + 1, kBuckets);
    {
        size_t b = 0;
        for (int32_t p = 0; p < sortParts; ++p) {
            firstBucket[size_t(p)] = b;
            const size_t target = count * size_t(p + 1) / size_t(sortParts);
            while (b < kBuckets && bucketStart[b + 1] <= target)
                ++b;
        }
        firstBucket[size_t(sortParts)] = kBuckets;
    }
    workers.run(sortParts, [&](int32_t p) {
        for (size_t b = firstBucket[size_t(p)]; b < firstBucket[size_t(p) + 1]; ++b) {
            if (bucketStart[b + 1] - bucketStart[b] > 1) {
                std::sort(sorted + bucketStart[b], sorted + bucketStart[b + 1], less);
                breakTies(sorted + bucketStart[b], sorted + bucketStart[b + 1]);
            }
        }
        for (size_t i = bucketStart[firstBucket[size_t(p)]]; i < bucketStart[firstBucket[size_t(p) + 1]]; ++i)
            slots[i] = sorted[i].slot;
    });
    return true;
}

int32_t Table::sortBlock(SortKey* keys, int32_t n)
{
    if (m_recordSize <= kRecordHeaderSize || m_liveCount < 1 || m_slotCount <= 0)
        return 0;
    SortKey prepared[kMaxSortKeys];
    n = std::min<int32_t>(std::max<int32_t>(n, 0), kMaxSortKeys);
    std::copy(keys, keys + n, prepared);
    n = prepareKeys(prepared, n);
    if (n == 0)
        return 0;
    std::vector<int32_t> order(static_cast<size_t>(m_slotCount));
    for (int32_t i = 0; i < m_slotCount; ++i)
        order[size_t(i)] = i;
    TableWorkers workers(tableThreadsFor(m_slotCount, tableThreading().minSortRecords));
    if (!sortSlots(order, prepared, n, workers))
        return 0;
    // One copy into a new block instead of swapping records in place, in parts on large tables.
    const size_t size = size_t(m_recordSize);
    RecordBlock sorted;
    if (!sorted.allocate(size * size_t(m_slotCount)))
        return 0;
    auto copyRange = [&](int64_t first, int64_t end) {
        for (int64_t i = first; i < end; ++i)
            std::memcpy(sorted.data() + size * size_t(i), slotPtr(order[size_t(i)]), size);
    };
    const int32_t parts = workers.threads() * 4;
    workers.run(parts, [&](int32_t part) {
        int64_t first, end;
        partRange(m_slotCount, parts, part, first, end);
        copyRange(first, end);
    });
    m_block.swap(sorted);
    m_freeHint = 0; // the free slots now stand in front
    m_saved = 0;
    if (m_filterSet.allocated()) {
        // The views follow their records to their new slots.
        std::vector<int32_t> moved(size_t(m_slotCount), -1);
        for (int32_t i = 0; i < m_slotCount; ++i) {
            if (slotPtr(i)[kStatus] != RecordStatus::Free)
                moved[size_t(order[size_t(i)])] = i;
        }
        remapFilterResults(moved);
    }
    return 1;
}

int32_t Table::sortRecords(SortKey* keys, int32_t n)
{
    return sortBlock(keys, n);
}

int32_t Table::sortResults(TableFilter* filter)
{
    if (!filter || m_recordSize <= kRecordHeaderSize || m_liveCount <= 0)
        return 0;
    filter->sortKeyCount = prepareKeys(filter->sortKeys, filter->sortKeyCount);
    if (filter->sortKeyCount == 0)
        return 0;
    TableWorkers workers(tableThreadsFor(int64_t(filter->results.size()), tableThreading().minSortRecords));
    return sortSlots(filter->results, filter->sortKeys, filter->sortKeyCount, workers) ? 1 : 0;
}

int32_t Table::sortFilter(const char* filterName, const SortKey* keys, int32_t n)
{
    TableFilter* f = findFilter(filterName);
    if (!f || !keys)
        return 0;
    n = std::min<int32_t>(std::max<int32_t>(n, 0), kMaxSortKeys);
    SortKey prepared[kMaxSortKeys];
    std::copy(keys, keys + n, prepared);
    n = prepareKeys(prepared, n);
    std::copy(prepared, prepared + n, f->sortKeys);
    f->sortKeyCount = n;
    if (n == 0 || !f->hasResults || f->count == 0)
        return 0;
    return sortResults(f);
}

// --- Searching ----------------------------------------------------------------------------------

namespace {

// Equality of a record's value with a value in the field's own form.
bool valueEquals(const uint8_t* at, int32_t type, int32_t size, const void* value, bool memoByName)
{
    switch (type) {
    case FieldType::Text:
        return compareTextNoCaseN(reinterpret_cast<const char*>(at), static_cast<const char*>(value), size_t(size))
            == 0;
    case FieldType::Numeric:
        return compareNumber(loadWord<double>(at), loadWord<double>(static_cast<const uint8_t*>(value))) == 0;
    case FieldType::Int64:
        return loadWord<int64_t>(at) == loadWord<int64_t>(static_cast<const uint8_t*>(value));
    case FieldType::Date:
        return Date::compare(loadWord<Date>(at), *static_cast<const Date*>(value)) == 0;
    case FieldType::Time:
        return Time::compare(loadWord<Time>(at), *static_cast<const Time*>(value)) == 0;
    case FieldType::Memo: {
        const BlobRef ref = readRef(at);
        if (!Table::hasBlobData(ref))
            return false;
        const char* text = static_cast<const char*>(value);
        if (memoByName && compareTextNoCaseN(ref.fileName, text, sizeof ref.fileName) == 0)
            return true;
        const uint8_t* data = BlobStore::instance().data(ref.dataHandle);
        if (!data)
            return false;
        const int32_t n = std::min(int32_t(ref.size), BlobStore::instance().size(ref.dataHandle));
        return compareTextNoCaseN(reinterpret_cast<const char*>(data), text, size_t(n)) == 0;
    }
    default:
        return false;
    }
}

// The record's value against the given one for a seek; false when the value cannot be compared.
bool seekCompare(const uint8_t* at, int32_t type, int32_t size, const void* value, int* result)
{
    switch (type) {
    case FieldType::Text:
        *result = compareTextNoCaseN(reinterpret_cast<const char*>(at), static_cast<const char*>(value), size_t(size));
        return true;
    case FieldType::Numeric:
        *result = compareNumber(loadWord<double>(at), loadWord<double>(static_cast<const uint8_t*>(value)));
        return true;
    case FieldType::Int64:
        *result = compareInt64(loadWord<int64_t>(at), loadWord<int64_t>(static_cast<const uint8_t*>(value)));
        return true;
    case FieldType::Date:
        *result = Date::compare(loadWord<Date>(at), *static_cast<const Date*>(value));
        return true;
    case FieldType::Time:
        *result = Time::compare(loadWord<Time>(at), *static_cast<const Time*>(value));
        return true;
    case FieldType::Memo: {
        const BlobRef ref = readRef(at);
        const uint8_t* data = Table::hasBlobData(ref) ? BlobStore::instance().data(ref.dataHandle) : nullptr;
        if (!data)
            return false;
        const int32_t n = std::min(int32_t(ref.size), BlobStore::instance().size(ref.dataHandle));
        *result = compareTextNoCaseN(reinterpret_cast<const char*>(data), static_cast<const char*>(value), size_t(n));
        return true;
    }
    default:
        return false;
    }
}

} // namespace

namespace {

// The first slot in use whose record matches, or -1. Large tables are searched in parts on
// several threads; a part stops once an earlier part has found a record.
template <typename Match> int32_t firstMatch(const uint8_t* block, size_t size, int32_t slots, const Match& match)
{
    auto searchRange = [&](int32_t first, int32_t end, const std::atomic<int32_t>* best) {
        const uint8_t* rec = block + size * size_t(first);
        for (int32_t slot = first; slot < end; ++slot, rec += size) {
            if (best && (slot & 1023) == 0 && best->load(std::memory_order_relaxed) < slot)
                return -1;
            if (rec[kStatus] != RecordStatus::Free && match(rec))
                return slot;
        }
        return -1;
    };
    const int32_t threads = tableThreadsFor(slots, tableThreading().minScanRecords);
    if (threads == 1)
        return searchRange(0, slots, nullptr);
    const int32_t parts = int32_t(std::min<int64_t>(int64_t(threads) * 4, slots));
    std::atomic<int32_t> best { INT32_MAX };
    TableWorkers workers(threads);
    workers.run(parts, [&](int32_t part) {
        int64_t first, end;
        partRange(slots, parts, part, first, end);
        const int32_t found = searchRange(int32_t(first), int32_t(end), &best);
        if (found < 0)
            return;
        int32_t seen = best.load(std::memory_order_relaxed);
        while (found < seen && !best.compare_exchange_weak(seen, found, std::memory_order_relaxed)) { }
    });
    const int32_t found = best.load(std::memory_order_relaxed);
    return found == INT32_MAX ? -1 : found;
}

} // namespace

// The first record in use whose value equals the given one becomes the current record. When
// none does, the search has walked the table: the last record in use is then the current one.
int32_t Table::find(const char* field, const void* value)
{
    const FieldSlot* s = slotOf(field);
    if (!s || !value)
        return 0;
    const size_t size = size_t(m_recordSize);
    const size_t offset = size_t(s->offset);
    int32_t found;
    if (s->type == FieldType::Text) {
        // The value folded once; most records differ in their first byte (one that is not ASCII
        // may fold to anything).
        const size_t len = strnlen(static_cast<const char*>(value), size_t(s->size));
        std::string folded(len, '\0');
        folded.resize(latinfold::foldInto(static_cast<const unsigned char*>(value), len,
            reinterpret_cast<unsigned char*>(folded.data())));
        const unsigned char first = folded.empty() ? 0 : static_cast<unsigned char>(folded[0]);
        const size_t fieldSize = size_t(s->size);
        found = firstMatch(m_block.data(), size, m_slotCount, [&](const uint8_t* rec) {
            const uint8_t* at = rec + offset;
            return (latinfold::foldAscii(at[0]) == first || at[0] >= 0x80)
                && compareTextNoCaseN(reinterpret_cast<const char*>(at), folded.c_str(), fieldSize) == 0;
        });
    } else {
        const int32_t type = s->type, fieldSize = s->size;
        found = firstMatch(m_block.data(), size, m_slotCount,
            [&](const uint8_t* rec) { return valueEquals(rec + offset, type, fieldSize, value, true); });
    }
    if (found >= 0) {
        m_current = found;
        return 1;
    }
    for (int32_t slot = m_slotCount - 1; slot >= 0; --slot) {
        if (slotPtr(slot)[kStatus] != RecordStatus::Free) {
            m_current = slot;
            break;
        }
    }
    return 0;
}

int32_t Table::filterLocate(const char* filterName, const char* field, const void* value)
{
    TableFilter* f = findFilter(filterName);
    const FieldSlot* s = slotOf(field);
    if (!f || !f->hasResults || !s || !value)
        return 0;
    for (int32_t i = 0; i < f->count; ++i) {
        const int32_t slot = f->results[size_t(i)];
        if (!validSlot(slot))
            continue;
        if (valueEquals(slotPtr(slot) + s->offset, s->type, s->size, value, false)) {
            f->position = i;
            return 1;
        }
    }
    return 0;
}

int32_t Table::filterFind(const char* filterName, const char* field, double value)
{
    return filterLocate(filterName, field, &value);
}

int32_t Table::filterFindDate(const char* filterName, const char* field, Date value)
{
    return filterLocate(filterName, field, &value);
}

int32_t Table::filterFindTime(const char* filterName, const char* field, Time value)
{
    return filterLocate(filterName, field, &value);
}

int32_t Table::seek(const char* filterName, const void* value, bool forward)
{
    TableFilter* f = findFilter(filterName);
    if (!f || !f->hasResults || f->sortKeyCount < 1 || !value)
        return 0;
    const FieldSlot* s = slotOf(f->sortKeys[0].fieldName);
    if (!s)
        return 0;
    for (int32_t k = 0; k < f->count; ++k) {
        const int32_t i = forward ? k : f->count - 1 - k;
        const int32_t slot = f->results[size_t(i)];
        if (!validSlot(slot))
            continue;
        int c = 0;
        if (seekCompare(slotPtr(slot) + s->offset, s->type, s->size, value, &c) && c >= 0) {
            f->position = i;
            return 1;
        }
    }
    return 0;
}

int32_t Table::filterSeekAscending(const char* filterName, const void* value)
{
    return seek(filterName, value, true);
}

int32_t Table::filterSeekDescending(const char* filterName, const void* value)
{
    return seek(filterName, value, false);
}

int32_t Table::filterSeekAscendingNumber(const char* filterName, double value)
{
    return seek(filterName, &value, true);
}
int32_t Table::filterSeekAscendingDate(const char* filterName, Date value)
{
    return seek(filterName, &value, true);
}
int32_t Table::filterSeekAscendingTime(const char* filterName, Time value)
{
    return seek(filterName, &value, true);
}
int32_t Table::filterSeekDescendingNumber(const char* filterName, double value)
{
    return seek(filterName, &value, false);
}
int32_t Table::filterSeekDescendingDate(const char* filterName, Date value)
{
    return seek(filterName, &value, false);
}
int32_t Table::filterSeekDescendingTime(const char* filterName, Time value)
{
    return seek(filterName, &value, false);
}

} // namespace kelvra
