// Summary fields: the total, maximum or minimum of one Numeric field over all records, stored into
// the summary field of every record. The summary text is "<kind> <field name>".
#include "core/table/Table.h"

#include "core/table/TableInternal.h"
#include "core/table/TableThreads.h"
#include "core/table/TableWorkers.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace kelvra {

using namespace tableinternal;

namespace {

// Records ahead to fetch in the two passes: each reads or writes one value of records hundreds
// of bytes apart.
constexpr int32_t kPrefetchRecords = 16;

enum class SummaryKind { Total, Maximum, Minimum };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The first two blank-separated words of the text (read within the formula's 524 bytes).
int wordsOf(const char* text, std::string_view& first, std::string_view& second)
{
    if (!text)
        return 0;
    const size_t len = strnlen(text, kFormulaSize);
    size_t i = 0;
    std::string_view* words[2] = { &first, &second };
    for (int w = 0; w < 2; ++w) {
        while (i < len && isBlank(text[i]))
            ++i;
        const size_t start = i;
        while (i < len && !isBlank(text[i]))
            ++i;
        if (i == start)
            return w;
        *words[w] = std::string_view(text + start, i - start);
    }
    return 2;
}

int kindOf(std::string_view word, SummaryKind& kind)
{
    if (word == "Total")
        kind = SummaryKind::Total;
    else if (word == "Maximum")
        kind = SummaryKind::Maximum;
    else if (word == "Minimum")
        kind = SummaryKind::Minimum;
    else
        return 0;
    return 1;
}

} // namespace

// NaN values count as unreadable: one stray NaN would otherwise turn a Total into NaN and make
// Maximum and Minimum depend on the order of the records.
int32_t Table::summarize(const char* summaryField, const char* text, double* out, const FieldDef* def)
{
    std::string_view kindWord, fieldWord;
    if (wordsOf(text, kindWord, fieldWord) < 2)
        return 0;
    SummaryKind kind;
    if (!kindOf(kindWord, kind))
        return -1;
    if (fieldWord.size() >= size_t(kNameSize))
        return def ? 0 : -2;
    char name[kNameSize] {};
    std::memcpy(name, fieldWord.data(), fieldWord.size());
    if (def) {
        return std::strncmp(def->name, name, kNameSize) == 0 && def->type == FieldType::Numeric ? 1 : 0;
    }
    const FieldSlot* s = slotOf(name);
    if (!s)
        return -2;
    const bool readable = s->type == FieldType::Numeric && s->size >= 8;
    const size_t size = size_t(m_recordSize);
    uint8_t* const block = m_block.data();
    // Without free slots the status bytes need not be read: every slot counts.
    const bool dense = m_liveCount == m_slotCount;
    const size_t offset = size_t(s->offset);
    // Calls visit(value) for every readable value of slots [first, end), in slot order.
    auto forValues = [&](int64_t first, int64_t end, auto&& visit) {
        const uint8_t* rec = block + size * size_t(first);
        for (int64_t slot = first; slot < end; ++slot, rec += size) {
            if (slot + kPrefetchRecords < end)
                __builtin_prefetch(rec + size * kPrefetchRecords + offset);
            if (!dense && rec[offsetof(RecordHeader, status)] == RecordStatus::Free)
                continue;
            const double v = loadWord<double>(rec + offset);
            if (!std::isnan(v))
                visit(v);
        }
    };
    // The first value, then the running total or the first of the largest / smallest values.
    struct Running {
        double result { 0 };
        bool any { false };
        void add(double v, SummaryKind kind)
        {
            if (!any) {
                result = v;
                any = true;
            } else if (kind == SummaryKind::Total) {
                result += v;
            } else if (kind == SummaryKind::Maximum ? v > result : v < result) {
                result = v;
            }
        }
    };
    Running running;
    const int32_t threads = tableThreadsFor(m_slotCount, tableThreading().minScanRecords);
    TableWorkers workers(threads); // its threads start on the first run
    if (readable && threads == 1) {
        forValues(0, m_slotCount, [&](double v) { running.add(v, kind); });
    } else if (readable) {
        // In parts: the largest and smallest of the parts' own, taken in part order, are the
        // table's; a total adds the values gathered by the parts in slot order, so that it is
        // the very sum one pass gives.
        const int32_t parts = threads * 4;
        std::vector<Running> partResults(static_cast<size_t>(parts));
        std::vector<std::vector<double>> gathered(kind == SummaryKind::Total ? size_t(parts) : 0);
        workers.run(parts, [&](int32_t part) {
            int64_t first, end;
            partRange(m_slotCount, parts, part, first, end);
            if (kind == SummaryKind::Total) {
                std::vector<double>& values = gathered[size_t(part)];
                values.reserve(size_t(end - first));
                forValues(first, end, [&](double v) { values.push_back(v); });
            } else {
                Running& r = partResults[size_t(part)];
                forValues(first, end, [&](double v) { r.add(v, kind); });
            }
        });
        if (kind == SummaryKind::Total) {
            for (const std::vector<double>& values : gathered) {
                for (double v : values)
                    running.add(v, kind);
            }
        } else {
            for (const Running& r : partResults) {
                if (r.any)
                    running.add(r.result, kind);
            }
        }
    }
    const double result = running.any ? running.result : 0;
    const FieldSlot* target = slotOf(summaryField);
    if (target && target->type == FieldType::Numeric && target->size >= 8) {
        const size_t targetOffset = size_t(target->offset);
        auto storeRange = [&](int64_t first, int64_t end) {
            uint8_t* r = block + size * size_t(first);
            for (int64_t slot = first; slot < end; ++slot, r += size) {
                if (slot + kPrefetchRecords < end)
                    __builtin_prefetch(r + size * kPrefetchRecords + targetOffset, 1);
                if (dense || r[offsetof(RecordHeader, status)] != RecordStatus::Free)
                    storeWord<double>(r + targetOffset, result); // written back without stamping
            }
        };
        workers.run(threads, [&](int32_t part) {
            int64_t first, end;
            partRange(m_slotCount, threads, part, first, end);
            storeRange(first, end);
        });
    }
    if (out)
        *out = result;
    return 1;
}

int32_t Table::calcSummary(const char* field, double* out)
{
    const FieldDef* d = this->field(field);
    if (!d || d->type != FieldType::Numeric || d->subtype != FieldType::Summary)
        return 0;
    char text[kFormulaSize + 1] {};
    std::memcpy(text, d->formula, kFormulaSize);
    char name[kNameSize] {};
    std::memcpy(name, d->name, kNameSize - 1);
    return summarize(name, text, out, nullptr);
}

int32_t Table::checkSummary(const FieldDef* def, const char* field, const char* text)
{
    double v = 0;
    if (!def)
        return 0;
    return summarize(field, text, &v, def);
}

} // namespace kelvra
