// Summary fields: the total, maximum or minimum of one Numeric field over all records, stored into
// the summary field of every record. The summary text is "<kind> <field name>".
#include "core/table/Table.h"

#include "core/table/TableInternal.h"

#include <cmath>
#include <cstring>
#include <string_view>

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
    double result = 0;
    bool any = false;
    const size_t size = size_t(m_recordSize);
    const uint8_t* rec = m_block.data();
    // Without free slots the status bytes need not be read: every slot counts.
    const bool dense = m_liveCount == m_slotCount;
    if (readable) {
        for (int32_t slot = 0; slot < m_slotCount; ++slot, rec += size) {
            if (slot + kPrefetchRecords < m_slotCount)
                __builtin_prefetch(rec + size * kPrefetchRecords + size_t(s->offset));
            if (!dense && rec[offsetof(RecordHeader, status)] == RecordStatus::Free)
                continue;
            const double v = loadWord<double>(rec + s->offset);
            if (std::isnan(v))
                continue;
            if (!any) {
                result = v;
                any = true;
            } else if (kind == SummaryKind::Total) {
                result += v;
            } else if (kind == SummaryKind::Maximum ? v > result : v < result) {
                result = v;
            }
        }
    }
    if (!any)
        result = 0;
    const FieldSlot* target = slotOf(summaryField);
    if (target && target->type == FieldType::Numeric && target->size >= 8) {
        uint8_t* r = m_block.data();
        for (int32_t slot = 0; slot < m_slotCount; ++slot, r += size) {
            if (slot + kPrefetchRecords < m_slotCount)
                __builtin_prefetch(r + size * kPrefetchRecords + size_t(target->offset), 1);
            if (dense || r[offsetof(RecordHeader, status)] != RecordStatus::Free)
                storeWord<double>(r + target->offset, result); // written back without stamping
        }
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
