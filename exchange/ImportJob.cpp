/*
 * Pairs the fields of two tables and copies the records of one into the other through those pairs.
 * The constructor loads both field lists and then pairs them by name; a pair holds positions in
 * these lists, which do not change afterwards. addPair and removePair keep the used flags in step
 * with the pair list. copyRecords takes each live source record through convertRecord and
 * fillNewRecordValues, in that order because the first clears the buffer the second adds to, and
 * then hands it to the target table.
 */
#include "exchange/ImportJob.h"

#include "core/Memory.h"
#include "core/PathNoCase.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "exchange/FieldEquivalents.h"
#include "exchange/ImportConversion.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// The field list is released with gfree, so a plain unique_ptr, which would call delete, does not
// fit.
struct GFreeDeleter {
    void operator()(FieldDef* defs) const { gfree(defs); }
};

// The table's field definitions in field order.
std::vector<FieldDef> fieldDefsOf(const Table& table)
{
    int32_t count = 0;
    std::unique_ptr<FieldDef, GFreeDeleter> list(table.fieldList(&count));
    if (!list)
        return {};
    return std::vector<FieldDef>(list.get(), list.get() + count);
}

// Carries its table because a buffer goes back to the table that made it; the source and target
// buffers of one copy thus need different deleters.
struct BufferDeleter {
    const Table* table;
    void operator()(uint8_t* buffer) const { table->freeRecBuffer(buffer); }
};
using RecordBuffer = std::unique_ptr<uint8_t, BufferDeleter>;

} // namespace

// A subtype counts only together with its type. Memo turns away just the two document subtypes, so
// embedded and external images pass, as do dates, times and Int64 fields whatever their subtype.
bool ImportJob::isImportable(int32_t type, int32_t subtype)
{
    switch (type) {
    case FieldType::Text:
        return subtype != FieldType::Separator;
    case FieldType::Numeric:
        return subtype != FieldType::Calculated && subtype != FieldType::AutoIncrementing;
    case FieldType::Memo:
        return subtype != FieldType::EmbeddedDocument && subtype != FieldType::ExternalDocument;
    default:
        return true;
    }
}

void ImportJob::Side::load(const Table& table)
{
    fields.clear();
    for (const FieldDef& def : fieldDefsOf(table)) {
        FieldInfo info = FieldInfo::fromDef(def);
        if (isImportable(info.type, info.subtype))
            fields.push_back(std::move(info));
    }
    // One flag per field at the same position; isUsed and isFree take their range from this
    // vector.
    used.assign(fields.size(), false);
}

std::vector<int32_t> ImportJob::Side::freePositions() const
{
    std::vector<int32_t> free;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (!used[i])
            free.push_back(int32_t(i));
    }
    return free;
}

int32_t ImportJob::Side::position(std::string_view name) const
{
    // The test comes before the decrement, so the unsigned index can run down to 0 without
    // wrapping, and an empty list goes straight to -1.
    for (size_t i = fields.size(); i-- > 0;) {
        if (fields[i].name == name)
            return int32_t(i);
    }
    return -1;
}

ImportJob::ImportJob(Table& target, Table& source, std::string checkedWord)
    : m_targetTable(target)
    , m_sourceTable(source)
    , m_checkedWord(std::move(checkedWord))
{
    m_target.load(target);
    m_source.load(source);
    // isImportable keeps these fields out of m_target, so their names are gathered from the
    // definitions again. strnlen covers a name that fills its array without a terminating zero.
    for (const FieldDef& def : fieldDefsOf(target)) {
        if (def.type == FieldType::Numeric && def.subtype == FieldType::AutoIncrementing)
            m_autoNumbered.emplace_back(def.name, strnlen(def.name, sizeof def.name));
        else if (def.type == FieldType::Numeric && def.subtype == FieldType::Calculated)
            m_calculated.emplace_back(def.name, strnlen(def.name, sizeof def.name));
    }
    pairByName();
}

// Equal names get a full pass of their own first, so that an equivalent cannot take a source field
// that a later target matches exactly. With targets "Phone" and "Home phone" and the single source
// "Home phone", the second target gets it and "Phone" stays free.
void ImportJob::pairByName()
{
    for (size_t t = 0; t < m_target.fields.size(); ++t) {
        for (size_t s = 0; s < m_source.fields.size(); ++s) {
            if (!m_source.used[s] && equalsNoCase(m_target.fields[t].name, m_source.fields[s].name)) {
                addPair(int32_t(t), int32_t(s));
                break;
            }
        }
    }
    // Then the fields still free by the names that mean the same field, most likely first.
    for (size_t t = 0; t < m_target.fields.size(); ++t) {
        if (m_target.used[t])
            continue;
        bool paired = false;
        // The equivalents form the outer loop, so a likelier name wins even where a less likely
        // one stands earlier in the source table.
        for (std::string_view other : equivalentFieldNames(m_target.fields[t].name)) {
            for (size_t s = 0; s < m_source.fields.size() && !paired; ++s) {
                if (!m_source.used[s] && equalsNoCase(std::string(other), m_source.fields[s].name))
                    paired = addPair(int32_t(t), int32_t(s));
            }
            if (paired)
                break;
        }
    }
}

bool ImportJob::addPair(int32_t target, int32_t source)
{
    // Both sides are tested before either flag is set; a refused pair therefore never leaves one
    // field marked as used.
    if (!m_target.isFree(target) || !m_source.isFree(source))
        return false;
    m_target.used[size_t(target)] = true;
    m_source.used[size_t(source)] = true;
    m_pairs.push_back(ImportPair { target, source });
    return true;
}

bool ImportJob::removePair(size_t index)
{
    if (index >= m_pairs.size())
        return false;
    const ImportPair pair = m_pairs[index];
    m_target.used[size_t(pair.target)] = false;
    m_source.used[size_t(pair.source)] = false;
    // Later pairs move down by one: after removing index 1, the pair that was at 2 is found at 1.
    m_pairs.erase(m_pairs.begin() + std::ptrdiff_t(index));
    return true;
}

std::string ImportJob::pairLine(size_t index) const
{
    if (index >= m_pairs.size())
        return std::string();
    const ImportPair& pair = m_pairs[index];
    return m_source.fields[size_t(pair.source)].name + " <-> " + m_target.fields[size_t(pair.target)].name;
}

void ImportJob::convertRecord(const uint8_t* sourceRecord, uint8_t* targetRecord) const
{
    // copyRecords uses one buffer for all records; without clearing, a field whose conversion
    // writes nothing would keep the previous record's value.
    m_targetTable.clearRecBuffer(targetRecord);
    for (const ImportPair& pair : m_pairs) {
        convertImportValue(m_sourceTable, m_source.fields[size_t(pair.source)], sourceRecord, m_targetTable,
            m_target.fields[size_t(pair.target)], targetRecord, m_checkedWord);
    }
}

void ImportJob::fillNewRecordValues(uint8_t* record) const
{
    // What a record added in the record form gets as well: its auto number, and calculated
    // values worked out from the values it holds (after the numbers they may read).
    for (const std::string& name : m_autoNumbered) {
        double next = 0;
        if (m_targetTable.peekAutoNumber(name.c_str(), &next))
            m_targetTable.setNumber(record, name.c_str(), next);
    }
    // Each result is stored before the next field is worked out, in field order. A calculation
    // that does not return 1 leaves its field as it was.
    for (const std::string& name : m_calculated) {
        double value = 0;
        if (m_targetTable.calcField(name.c_str(), &value, record) == 1)
            m_targetTable.setNumber(record, name.c_str(), value);
    }
}

ImportCopyResult ImportJob::copyRecords()
{
    ImportCopyResult result;
    RecordBuffer source(m_sourceTable.newRecBuffer(), BufferDeleter { &m_sourceTable });
    RecordBuffer target(m_targetTable.newRecBuffer(), BufferDeleter { &m_targetTable });
    if (!source || !target)
        return result;
    for (int32_t more = m_sourceTable.moveFirst(); more; more = m_sourceTable.moveNext()) {
        RecordHeader header {};
        // Fills the header and the record buffer together, for the record the walk stands on. A
        // failure costs only this record, whereas RecordTextWriter::writeRows stops at the first
        // one.
        if (!m_sourceTable.readRecordHeader(&header, source.get(), m_sourceTable.currentIndex())) {
            ++result.unreadable;
            continue;
        }
        // Records that are not live are left out of all three counters.
        if (header.status != RecordStatus::Live)
            continue;
        convertRecord(source.get(), target.get());
        fillNewRecordValues(target.get());
        if (m_targetTable.addRecord(target.get(), 0, nullptr) == 1) {
            ++result.added;
            // Stepped only once the table has taken the record, so a refused record does not move
            // the numbers on.
            m_targetTable.stepAllAutoNumbers();
        } else {
            ++result.refused;
        }
    }
    return result;
}

} // namespace kelvra
