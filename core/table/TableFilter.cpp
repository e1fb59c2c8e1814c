// Filters of a Table: named views whose conditions pick records into a result list of slot
// indexes, and the reading, writing, marking and navigation of records through that list.
#include "core/table/Table.h"

#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/TableInternal.h"
#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"
#include "core/table/TextMatch.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace kelvra {

using namespace tableinternal;

namespace {

constexpr size_t kStatus = offsetof(RecordHeader, status);
constexpr size_t kMarked = offsetof(RecordHeader, marked);
constexpr int32_t kPrefetchRecords = 48;
constexpr int32_t kNearRecords = 16; // the second step of a two-step fetch ahead

// The Text tests done in place in the record (textmatch's ...InField forms).
namespace InField {
constexpr int32_t Equals = 1; // equal, not equal
constexpr int32_t Contains = 2; // contains, does not contain
}

// A condition made ready for a run: its field found once, its text folded once.
struct PreparedCondition {
    int32_t type;
    int32_t op;
    int32_t offset;
    int32_t size;
    double number;
    int64_t int64Value;
    Date date;
    Time time;
    const char* text;
    textmatch::Needle needle;
    int32_t inField; // a Text test done in place (InField), or 0
    int32_t reachFirst, reachLast; // the first and last byte of the record the test may need
};

struct PreparedFilter {
    std::vector<PreparedCondition> sufficient;
    std::vector<PreparedCondition> required;
};

template <typename T> bool matchOrdered(int c, int32_t op)
{
    switch (op) {
    case FilterOperator::Equal:
        return c == 0;
    case FilterOperator::NotEqual:
        return c != 0;
    case FilterOperator::Less:
        return c < 0;
    case FilterOperator::Greater:
        return c > 0;
    case FilterOperator::LessOrEqual:
        return c <= 0;
    case FilterOperator::GreaterOrEqual:
        return c >= 0;
    default:
        return false;
    }
}

[[gnu::always_inline]] inline bool matchNumber(double value, double number, int32_t op)
{
    switch (op) {
    case FilterOperator::Equal:
        return value == number;
    case FilterOperator::NotEqual:
        return value != number;
    case FilterOperator::Less:
        return value < number;
    case FilterOperator::Greater:
        return value > number;
    case FilterOperator::LessOrEqual:
        return value <= number;
    case FilterOperator::GreaterOrEqual:
        return value >= number;
    case FilterOperator::Empty:
        return value == 0;
    case FilterOperator::NotEmpty:
        return value != 0;
    default:
        return false;
    }
}

bool matchInt64(int64_t value, int64_t number, int32_t op)
{
    switch (op) {
    case FilterOperator::Empty:
        return value == 0;
    case FilterOperator::NotEmpty:
        return value != 0;
    default:
        return matchOrdered<int64_t>(compareInt64(value, number), op);
    }
}

// Inline forms of Date::compare and Time::compare (year, month, day / hour, minute): a filter
// compares once per record.
int compareDateInline(const Date& a, const Date& b)
{
    if (a.year != b.year)
        return a.year > b.year ? 1 : -1;
    if (a.month != b.month)
        return a.month > b.month ? 1 : -1;
    if (a.day != b.day)
        return a.day > b.day ? 1 : -1;
    return 0;
}

int compareTimeInline(const Time& a, const Time& b)
{
    if (a.hour != b.hour)
        return a.hour > b.hour ? 1 : -1;
    if (a.minute != b.minute)
        return a.minute > b.minute ? 1 : -1;
    return 0;
}

bool matchDate(const Date& value, const Date& date, int32_t op)
{
    switch (op) {
    case FilterOperator::Empty:
        return !Date::isValid(value);
    case FilterOperator::NotEmpty:
        return Date::isValid(value) != 0;
    default:
        return matchOrdered<Date>(compareDateInline(value, date), op);
    }
}

bool matchTime(const Time& value, const Time& time, int32_t op)
{
    switch (op) {
    case FilterOperator::Empty:
        return !Time::isValid(value);
    case FilterOperator::NotEmpty:
        return Time::isValid(value) != 0;
    default:
        return matchOrdered<Time>(compareTimeInline(value, time), op);
    }
}

bool memoDataHolds(const PreparedCondition& c, const BlobRef& ref, int32_t op)
{
    const uint8_t* data = BlobStore::instance().data(ref.dataHandle);
    if (!data || ref.size <= 0)
        return false;
    int32_t n = std::min(int32_t(ref.size), BlobStore::instance().size(ref.dataHandle));
    return textmatch::matchText(reinterpret_cast<const char*>(data), c.text, c.needle, size_t(n), op);
}

// The operator a negated one denies (not equal -> equal, empty -> not empty, ...), or 0.
int32_t deniedOperator(int32_t op)
{
    switch (op) {
    case FilterOperator::NotEqual:
        return FilterOperator::Equal;
    case FilterOperator::NotContains:
        return FilterOperator::Contains;
    case FilterOperator::Empty:
        return FilterOperator::NotEmpty;
    case FilterOperator::NotBeginsWith:
        return FilterOperator::BeginsWith;
    case FilterOperator::NotEndsWith:
        return FilterOperator::EndsWith;
    default:
        return 0;
    }
}

// A Memo value is its data and, in the required pass, its file name too: a test holds when it
// holds for either part, and a negated test (does not contain, ...) only when the test it denies
// holds for neither, so that a file name never lets through data that holds the text.
bool memoHolds(const PreparedCondition& c, const BlobRef& ref, bool requiredPass)
{
    const int32_t denied = deniedOperator(c.op);
    const int32_t op = denied ? denied : c.op;
    const bool either = (requiredPass && textmatch::matchText(ref.fileName, c.text, c.needle, sizeof ref.fileName, op))
        || memoDataHolds(c, ref, op);
    return denied ? !either : either;
}

[[gnu::always_inline]] inline bool holds(const PreparedCondition& c, const uint8_t* record, bool requiredPass)
{
    const uint8_t* at = record + c.offset;
    switch (c.type) {
    case FieldType::Text:
        switch (c.inField) {
        case InField::Equals:
            return textmatch::equalsInField(reinterpret_cast<const char*>(at), size_t(c.size), c.needle)
                == (c.op == FilterOperator::Equal);
        case InField::Contains:
            return textmatch::containsInField(reinterpret_cast<const char*>(at), size_t(c.size), c.needle)
                == (c.op == FilterOperator::Contains);
        default:
            return textmatch::matchText(reinterpret_cast<const char*>(at), c.text, c.needle, size_t(c.size), c.op);
        }
    case FieldType::Numeric:
        return matchNumber(loadWord<double>(at), c.number, c.op);
    case FieldType::Int64:
        return matchInt64(loadWord<int64_t>(at), c.int64Value, c.op);
    case FieldType::Date:
        return matchDate(loadWord<Date>(at), c.date, c.op);
    case FieldType::Time:
        return matchTime(loadWord<Time>(at), c.time, c.op);
    case FieldType::Memo:
        return memoHolds(c, readRef(at), requiredPass);
    default:
        return false;
    }
}

// A record passes when one sufficient condition holds; else it fails when one required condition
// does not hold. A filter made only of sufficient conditions (an either/or filter) fails a record
// that meets none of them.
[[gnu::always_inline]] inline bool passes(const PreparedFilter& f, const uint8_t* record)
{
    for (const PreparedCondition& c : f.sufficient) {
        if (holds(c, record, false))
            return true;
    }
    for (const PreparedCondition& c : f.required) {
        if (!holds(c, record, true))
            return false;
    }
    return f.required.empty() ? f.sufficient.empty() : true;
}

bool nameIs(const TableFilter& f, const char* name)
{
    return f.used && std::strncmp(f.name, name, kNameSize) == 0;
}

bool acceptsType(int32_t conditionType, int32_t fieldType)
{
    if (conditionType == FieldType::Text)
        return fieldType == FieldType::Text || fieldType == FieldType::Memo;
    return conditionType == fieldType;
}

bool textOnlyOperator(int32_t op)
{
    return op == FilterOperator::Contains || op == FilterOperator::NotContains
        || (op >= FilterOperator::BeginsWith && op <= FilterOperator::NotEndsWith);
}

// Appends a condition to the first inactive slot; fills only what every kind shares.
FilterCondition* appendCondition(const Table& table, TableFilter* filter, const char* field, int32_t op,
    int32_t conditionType, int32_t connective)
{
    if (!filter || !field)
        return nullptr;
    const int32_t type = table.fieldType(field);
    if (type == 0 || !acceptsType(conditionType, type))
        return nullptr;
    if (conditionType != FieldType::Text && textOnlyOperator(op))
        return nullptr;
    filter->allRecords = 0;
    for (FilterCondition& c : filter->conditions) {
        if (c.active)
            continue;
        c = FilterCondition {};
        c.active = 1;
        c.op = op;
        c.type = type;
        copyBoundedText(c.fieldName, sizeof c.fieldName, field);
        c.connective = connective;
        return &c;
    }
    return nullptr;
}

} // namespace

// --- Filter slots -------------------------------------------------------------------------------

TableFilter* Table::findFilter(const char* name)
{
    if (!name || !m_filterSet.allocated() || strnlen(name, kNameSize) >= size_t(kNameSize))
        return nullptr;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        if (nameIs(slots[i], name))
            return &slots[i];
    }
    return nullptr;
}

TableFilter* Table::filter(const char* name, int32_t mode)
{
    if (mode != 1)
        return findFilter(name);
    // A name that does not fit the 49 bytes could never be found again under the name given.
    if (!name || strnlen(name, kNameSize) >= size_t(kNameSize) || findFilter(name))
        return nullptr;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        if (slots[i].used)
            continue;
        slots[i] = TableFilter {};
        slots[i].used = 1;
        copyBoundedText(slots[i].name, sizeof slots[i].name, name);
        return &slots[i];
    }
    return nullptr;
}

int32_t Table::filterExists(const char* name)
{
    return findFilter(name) ? 1 : 0;
}

// Any name that no used filter bears will do; all 1000 are never taken while 50 slots exist,
// so this answers 0 only in theory.
int32_t Table::newFilterName(char* out)
{
    char name[kNameSize];
    for (int i = 0; i < 1000; ++i) {
        std::snprintf(name, sizeof name, "__filter_%d", i);
        if (!findFilter(name)) {
            std::memcpy(out, name, std::strlen(name) + 1);
            return 1;
        }
    }
    return 0;
}

TableFilter* Table::setFilterAll(TableFilter* filter)
{
    if (filter)
        filter->allRecords = 1;
    return filter;
}

int32_t Table::deleteFilter(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f)
        return 0;
    *f = TableFilter {};
    return 1;
}

int32_t Table::usedFilterCount()
{
    if (!m_filterSet.allocated())
        return 0;
    int32_t n = 0;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i)
        n += slots[i].used ? 1 : 0;
    return n;
}

int32_t Table::filterIndex(const char* name)
{
    TableFilter* f = findFilter(name);
    return f ? int32_t(f - m_filterSet.slots()) : -1;
}

int32_t Table::freeFilterSlot(const char* name)
{
    if (findFilter(name))
        return -1;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        if (!slots[i].used)
            return i;
    }
    return -1;
}

// --- Conditions ---------------------------------------------------------------------------------

int32_t Table::addTextCondition(TableFilter* filter, const char* field, int32_t op, const char* text,
    int32_t connective)
{
    FilterCondition* c = appendCondition(*this, filter, field, op, FieldType::Text, connective);
    if (!c)
        return 0;
    copyBoundedText(c->text, sizeof c->text, text);
    return 1;
}

int32_t Table::addNumberCondition(TableFilter* filter, const char* field, int32_t op, double value,
    int32_t connective)
{
    FilterCondition* c = appendCondition(*this, filter, field, op, FieldType::Numeric, connective);
    if (!c)
        return 0;
    c->number = value;
    return 1;
}

int32_t Table::addInt64Condition(TableFilter* filter, const char* field, int32_t op, int64_t value,
    int32_t connective)
{
    FilterCondition* c = appendCondition(*this, filter, field, op, FieldType::Int64, connective);
    if (!c)
        return 0;
    c->int64Value = value;
    return 1;
}

int32_t Table::addDateCondition(TableFilter* filter, const char* field, int32_t op, int32_t month, int32_t day,
    int32_t year, int32_t connective)
{
    FilterCondition* c = appendCondition(*this, filter, field, op, FieldType::Date, connective);
    if (!c)
        return 0;
    c->date = Date { month, day, year };
    return 1;
}

int32_t Table::addTimeCondition(TableFilter* filter, const char* field, int32_t op, int32_t hour, int32_t minute,
    int32_t connective)
{
    FilterCondition* c = appendCondition(*this, filter, field, op, FieldType::Time, connective);
    if (!c)
        return 0;
    c->time = Time { hour, minute };
    return 1;
}

// --- Running ------------------------------------------------------------------------------------

namespace {
// Resolves the active conditions against the table's current fields. A condition whose field is
// gone, or now of a type other than the one it was made for, is skipped.
template <typename SlotOf> PreparedFilter prepareFilter(const TableFilter& f, SlotOf slotOf)
{
    PreparedFilter p;
    for (const FilterCondition& c : f.conditions) {
        if (!c.active)
            continue;
        auto s = slotOf(c.fieldName);
        if (!s || s->size <= 0 || s->type != c.type)
            continue;
        switch (c.type) {
        case FieldType::Text:
        case FieldType::Numeric:
        case FieldType::Int64:
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::Memo:
            break;
        default:
            continue;
        }
        PreparedCondition pc {};
        pc.type = c.type;
        pc.op = c.op;
        pc.offset = s->offset;
        pc.size = s->size;
        pc.number = c.number;
        pc.int64Value = c.int64Value;
        pc.date = c.date;
        pc.time = c.time;
        pc.text = c.text;
        pc.needle.set(c.text, sizeof c.text);
        pc.reachFirst = pc.offset;
        pc.reachLast = pc.offset + pc.size - 1;
        if (c.type == FieldType::Text) {
            const bool equality = c.op == FilterOperator::Equal || c.op == FilterOperator::NotEqual;
            const bool containment = c.op == FilterOperator::Contains || c.op == FilterOperator::NotContains;
            if (equality && textmatch::canUseEqualsInField(pc.needle, size_t(pc.size), size_t(pc.offset))) {
                pc.inField = InField::Equals;
                pc.reachLast = pc.offset + int32_t(pc.needle.length); // the terminator's byte
            } else if (containment && textmatch::canTestInField(size_t(pc.size), size_t(pc.offset))) {
                pc.inField = InField::Contains;
            }
        }
        (c.connective == Connective::Sufficient ? p.sufficient : p.required).push_back(pc);
    }
    return p;
}

// Lists the slots whose records pass (every record in use when `everyRecord`), in slot order,
// and answers the last slot in use, or -1; `dense`: no slot is free, and status bytes need not be
// read. Large tables are scanned in parts on several threads, each part listing its own slots;
// the lists joined in part order are the same list.
int32_t scanSlots(const uint8_t* block, int32_t recordSize, int32_t slots, bool dense, const PreparedFilter& p,
    bool everyRecord, std::vector<int32_t>& out)
{
    const size_t size = size_t(recordSize);
    const PreparedCondition* single
        = p.sufficient.empty() && p.required.size() == 1 ? &p.required.front() : nullptr;
    // Records are hundreds of bytes apart and only a line or two of each is read, and a scan is
    // bound by the lines it fetches: fetch ahead rather than rely on the hardware noticing the
    // stride, and no line no test needs. The first and last byte any test may need (a value
    // may cross a line).
    size_t lo = dense ? size : 0, hi = 0;
    for (const auto* list : { &p.sufficient, &p.required }) {
        for (const PreparedCondition& c : *list) {
            lo = std::min(lo, size_t(c.reachFirst));
            hi = std::max(hi, size_t(c.reachLast));
        }
    }
    const size_t reach = size * size_t(kPrefetchRecords);
    // The fetches are forced inline: a call to a function that only prefetches is free of effects
    // in the compiler's eyes, and dropped.
    // The span's last byte is fetched too: on the first byte's line (the common case) that fetch
    // joins the one already in flight, and testing for it would cost more than it does.
    auto fetchSpan = [reach, lo, hi](const uint8_t* rec) __attribute__((always_inline)) {
        __builtin_prefetch(rec + reach + lo);
        __builtin_prefetch(rec + reach + hi);
    };
    // Slots [first, end) into `into`; one loop per kind of test, so the common single condition
    // runs without dispatch. `fetch` is given each record in turn and fetches for one further on.
    // The loop is made twice, with and without status bytes to read, and runs in two stretches,
    // fetching ahead until the last records, so that a record costs no test it does not need.
    auto scanRange = [&](int32_t first, int32_t end, std::vector<int32_t>& into) {
        auto scanAs = [block, size, first, end, &into](auto denseTag, auto&& fetch, auto&& test) -> int32_t {
            constexpr bool kDense = decltype(denseTag)::value;
            const int32_t fetchEnd = std::max(first, end - kPrefetchRecords); // fetch within the range
            const uint8_t* rec = block + size * size_t(first);
            int32_t lastUsed = -1;
            auto visit = [&](int32_t slot) __attribute__((always_inline)) {
                if constexpr (!kDense) {
                    if (rec[kStatus] == RecordStatus::Free)
                        return;
                    lastUsed = slot;
                }
                if (test(rec))
                    into.push_back(slot);
            };
            int32_t slot = first;
            for (; slot < fetchEnd; ++slot, rec += size) {
                fetch(rec);
                visit(slot);
            }
            for (; slot < end; ++slot, rec += size)
                visit(slot);
            return kDense ? end - 1 : lastUsed;
        };
        auto scan = [&scanAs, dense](auto&& fetch, auto&& test) -> int32_t {
            return dense ? scanAs(std::true_type {}, fetch, test) : scanAs(std::false_type {}, fetch, test);
        };
        if (everyRecord)
            return scan(fetchSpan, [](const uint8_t*) { return true; });
        if (single && single->type == FieldType::Text && single->inField == InField::Contains) {
            // Fetched in two steps: far ahead the line the value starts in; nearer, once that line
            // is in, the next line only when the value runs on into it.
            const size_t at = size_t(single->offset), n = size_t(single->size);
            const size_t nearReach = size * size_t(kNearRecords);
            const textmatch::Needle& needle = single->needle;
            const bool want = single->op == FilterOperator::Contains;
            auto fetch = [reach, nearReach, lo, at, n, dense](const uint8_t* rec) __attribute__((always_inline)) {
                if (!dense)
                    __builtin_prefetch(rec + reach + lo);
                __builtin_prefetch(rec + reach + at);
                // The line's last byte is a byte of the value, or at or after its NUL.
                const uint8_t* v = rec + nearReach + at;
                const uint8_t* next = reinterpret_cast<const uint8_t*>((reinterpret_cast<uintptr_t>(v) | 63) + 1);
                if (next < v + n && next[-1] != 0)
                    __builtin_prefetch(next);
            };
            return scan(fetch, [at, n, &needle, want](const uint8_t* r) {
                return textmatch::containsInField(reinterpret_cast<const char*>(r + at), n, needle) == want;
            });
        }
        if (single && single->type == FieldType::Text && single->inField == InField::Equals) {
            const size_t at = size_t(single->offset), n = size_t(single->size);
            const bool want = single->op == FilterOperator::Equal;
            // The needle is the test's own copy: the compiler then keeps it in registers across
            // the stores of the result list.
            return scan(fetchSpan, [at, n, needle = single->needle, want](const uint8_t* r) {
                return textmatch::equalsInField(reinterpret_cast<const char*>(r + at), n, needle) == want;
            });
        }
        if (single)
            return scan(fetchSpan, [single](const uint8_t* r) { return holds(*single, r, true); });
        return scan(fetchSpan, [&p](const uint8_t* r) { return passes(p, r); });
    };
    const int32_t threads = tableThreadsFor(slots, tableThreading().minScanRecords);
    if (threads == 1)
        return scanRange(0, slots, out);
    const int32_t parts = int32_t(std::min<int64_t>(int64_t(threads) * 4, slots)); // small parts even out uneven tests
    std::vector<std::vector<int32_t>> found(static_cast<size_t>(parts));
    std::vector<int32_t> lastOf(size_t(parts), -1);
    {
        TableWorkers workers(threads);
        workers.run(parts, [&](int32_t part) {
            int64_t first, end;
            partRange(slots, parts, part, first, end);
            lastOf[size_t(part)] = scanRange(int32_t(first), int32_t(end), found[size_t(part)]);
        });
    }
    size_t total = 0;
    int32_t last = -1;
    for (int32_t part = 0; part < parts; ++part) {
        total += found[size_t(part)].size();
        last = std::max(last, lastOf[size_t(part)]);
    }
    out.reserve(total);
    for (const auto& f : found)
        out.insert(out.end(), f.begin(), f.end());
    return last;
}
}

int32_t Table::testRecord(const uint8_t* record, TableFilter* filter)
{
    if (!record || !filter)
        return 0;
    PreparedFilter p = prepareFilter(*filter, [this](const char* n) { return slotOf(n); });
    return passes(p, record) ? 1 : 0;
}

int32_t Table::evalFilter(TableFilter* filter)
{
    if (!filter)
        return -1;
    filter->hasResults = true;
    filter->results.clear();
    filter->position = -1;
    filter->count = 0;
    const bool all = filter->allRecords == 1;
    PreparedFilter p;
    if (!all)
        p = prepareFilter(*filter, [this](const char* n) { return slotOf(n); });
    std::vector<int32_t>& out = filter->results;
    int32_t last = -1;
    const size_t size = size_t(m_recordSize);
    const bool noTests = all || (p.sufficient.empty() && p.required.empty()); // every record passes
    if (m_progress) {
        // The callback hears of every record in order, from this thread.
        const uint8_t* rec = m_block.data();
        int32_t visited = 0;
        for (int32_t slot = 0; slot < m_slotCount; ++slot, rec += size) {
            if (rec[kStatus] == RecordStatus::Free)
                continue;
            last = slot;
            if (noTests || passes(p, rec))
                out.push_back(slot);
            progress("", ++visited, m_liveCount);
        }
    } else if (noTests && m_liveCount == m_slotCount) {
        out.resize(size_t(m_slotCount));
        for (int32_t slot = 0; slot < m_slotCount; ++slot)
            out[size_t(slot)] = slot;
        last = m_slotCount - 1;
    } else {
        last = scanSlots(m_block.data(), m_recordSize, m_slotCount, m_liveCount == m_slotCount, p, noTests, out);
    }
    if (last >= 0)
        m_current = last; // the run walks the table's own iteration
    filter->count = int32_t(out.size());
    return filter->count;
}

int32_t Table::runFilter(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f)
        return -1;
    if (f->allRecords == 0) {
        f->activeCount = 0;
        for (const FilterCondition& c : f->conditions)
            f->activeCount += c.active == 1 ? 1 : 0;
        if (f->activeCount == 0)
            return -1;
    }
    return evalFilter(f);
}

int32_t Table::refreshFilter(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f)
        return 0;
    evalFilter(f);
    if (f->count > 0 && f->sortKeyCount > 0) {
        sortResults(f);
        return 1;
    }
    return 0;
}

void Table::refreshAllFilters()
{
    if (!m_filterSet.allocated())
        return;
    TableFilter* slots = m_filterSet.slots();
    for (int i = 0; i < kMaxFilters; ++i) {
        if (slots[i].used)
            refreshFilter(slots[i].name);
    }
}

int32_t Table::filterCount(const char* name)
{
    TableFilter* f = findFilter(name);
    return f && f->hasResults ? f->count : 0;
}

// --- Navigation ---------------------------------------------------------------------------------

int32_t Table::filterFirst(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults || f->count <= 0)
        return 0;
    f->position = 0;
    return 1;
}

int32_t Table::filterNext(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults || f->position == -1)
        return 0;
    if (f->position + 1 < f->count) {
        ++f->position;
        return 1;
    }
    return 0;
}

int32_t Table::filterLast(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults || f->count <= 0)
        return 0;
    f->position = f->count - 1;
    return 1;
}

int32_t Table::filterPrev(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults || f->position == -1)
        return 0;
    if (f->position - 1 >= 0) {
        --f->position;
        return 1;
    }
    return 0;
}

int32_t Table::filterPosition(const char* name)
{
    TableFilter* f = findFilter(name);
    return f && f->hasResults ? f->position : 0;
}

int32_t Table::filterRewind(const char* name)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults)
        return 0;
    f->position = -1;
    return 1;
}

int32_t Table::isValidResult(const TableFilter* filter, int32_t n)
{
    return filter && n >= 0 && n < filter->count ? 1 : 0;
}

// An entry past the list never stands for the current position: a stale or mistyped index must
// not read, write or delete some other record.
int32_t Table::entrySlot(TableFilter* filter, int32_t n)
{
    if (!filter || !filter->hasResults)
        return -1;
    if (n < 0)
        n = filter->position;
    if (!isValidResult(filter, n))
        return -1;
    return filter->results[size_t(n)];
}

int32_t Table::filterSlotAt(const char* name, int32_t n)
{
    return entrySlot(findFilter(name), n);
}

// --- Records through a filter -------------------------------------------------------------------

int32_t Table::filterReadAt(const char* name, uint8_t* buffer, int32_t n)
{
    int32_t slot = entrySlot(findFilter(name), n);
    return slot >= 0 ? readRecord(buffer, slot) : 0;
}

int32_t Table::filterReadHeaderAt(const char* name, RecordHeader* header, uint8_t* buffer, int32_t n)
{
    int32_t slot = entrySlot(findFilter(name), n);
    return slot >= 0 ? readRecordHeader(header, buffer, slot) : 0;
}

int32_t Table::filterWriteAt(const char* name, uint8_t* buffer, int32_t n)
{
    int32_t slot = entrySlot(findFilter(name), n);
    return slot >= 0 ? updateRecord(buffer, slot) : 0;
}

int32_t Table::filterDeleteAt(const char* name, int32_t n, int32_t keep)
{
    int32_t slot = entrySlot(findFilter(name), n);
    return slot >= 0 ? deleteRecord(slot, keep) : 0;
}

int32_t Table::filterLocateById(const char* name, int64_t id)
{
    TableFilter* f = findFilter(name);
    if (!f || !f->hasResults)
        return 0;
    for (int32_t i = 0; i < f->count; ++i) {
        int32_t slot = f->results[size_t(i)];
        if (!validSlot(slot))
            continue;
        const uint8_t* rec = slotPtr(slot);
        if (rec[kStatus] == RecordStatus::Live && getRecId(rec) == id) {
            f->position = i;
            return 1;
        }
    }
    return 0;
}

int32_t Table::filterMark(const char* name, int32_t n)
{
    TableFilter* f = findFilter(name);
    if (!f || n < 0)
        return 0;
    int32_t slot = entrySlot(f, n);
    if (!validSlot(slot))
        return 0;
    uint8_t* rec = slotPtr(slot);
    if (rec[kMarked])
        return 0;
    rec[kMarked] = 1;
    ++m_markedCount;
    return 1;
}

int32_t Table::filterUnmark(const char* name, int32_t n)
{
    TableFilter* f = findFilter(name);
    if (!f || n < 0)
        return 0;
    int32_t slot = entrySlot(f, n);
    return validSlot(slot) ? unmarkRecord(slot) : 0;
}

} // namespace kelvra
