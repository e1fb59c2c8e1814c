// The view "__Filter__" on DATA (the records the scene shows, in display order), the current
// filter name, and the stored filters of FILTER ("FilterName", "FilterLine").
//
// The view lists record positions: whatever packs DATA (a save, a structure change) makes the
// application rebuild it; the document does so itself after a save.
#include "core/database/MemDBFile.h"

#include "core/TextCopy.h"
#include "core/table/Table.h"

#include <charconv>
#include <cstring>
#include <vector>

namespace kelvra {

namespace {
constexpr const char* kFilterNameField = "FilterName";
constexpr const char* kFilterLineField = "FilterLine";

// std::from_chars takes neither leading spaces nor a plus sign, so both are skipped by hand; a
// minus it reads itself. Parsing stops at the first character that doesn't fit: "  +12.5 kg" gives
// 12.5, and text without a number leaves 0.
double parseNumber(const std::string& text)
{
    double value = 0;
    const char* begin = text.c_str();
    while (*begin == ' ')
        ++begin;
    if (*begin == '+')
        ++begin;
    std::from_chars(begin, text.c_str() + text.size(), value);
    return value;
}

// A temporary view on FILTER that selects the rows named `name`; deleted when it goes.
class NamedRows {
public:
    // Each early return leaves m_count at 0, so a null table, a null name or a refused condition
    // looks the same to the caller as no matching row. The callers rely on this and use their
    // table pointer only after count() was above 0.
    NamedRows(Table* filters, const char* name)
        : m_table(filters)
    {
        if (!m_table || !name || !m_table->newFilterName(m_view))
            return;
        TableFilter* view = m_table->filter(m_view, 1);
        if (!view || !m_table->addTextCondition(view, kFilterNameField, FilterOperator::Equal, name, Connective::Required))
            return;
        m_count = m_table->runFilter(m_view);
    }
    // m_view starts zeroed, so an empty first character means no view name was obtained and there
    // is nothing to delete.
    ~NamedRows()
    {
        if (m_table && m_view[0])
            m_table->deleteFilter(m_view);
    }
    // A copy would carry the same view name, and both destructors would delete that one view.
    NamedRows(const NamedRows&) = delete;
    NamedRows& operator=(const NamedRows&) = delete;

    // runFilter can answer -1 for a failed run; that counts as no rows.
    int count() const { return m_count > 0 ? m_count : 0; }
    const char* view() const { return m_view; }

private:
    Table* m_table;
    char m_view[kNameSize] {};
    int m_count { 0 };
};
} // namespace

// Null clears the name. The document becomes unsaved only when the name differs from the current
// one, so setting the same short name again costs no save.
int MemDBFile::setFilterName(const char* name)
{
    if (name) {
        if (m_header.filterName != name)
            m_saved = 0;
        char bounded[kNameSize] {};
        copyTextToBuffer(bounded, sizeof bounded, name);
        m_header.filterName = bounded;
    } else {
        if (!m_header.filterName.empty())
            m_saved = 0;
        m_header.filterName.clear();
    }
    return 1;
}

int MemDBFile::getFilterName(std::string& out) const
{
    out = m_header.filterName;
    return out.empty() ? 0 : 1;
}

// Also the fallback of viewFromConditions and applyCurrentFilter, so whenever either gives up, the
// current filter name is cleared too, and the document becomes unsaved if there was one.
void MemDBFile::viewAll()
{
    setFilterName(nullptr);
    Table* data = tableByName("DATA");
    if (!data)
        return;
    data->deleteFilter(kViewName);
    if (TableFilter* view = data->filter(kViewName, 1)) {
        Table::setFilterAll(view);
        data->runFilter(kViewName);
    }
}

// Adds the first `count` conditions (at most ten) to the view as required ones; the number added.
int MemDBFile::addConditions(Table* table, const char* viewName, const FilterLine& conditions, int count)
{
    // Passing 0 asks for a view that exists already: both callers create it with 1 just before.
    TableFilter* view = table->filter(viewName, 0);
    if (!view)
        return 0;
    int added = 0;
    for (int k = 0; k < std::min(count, kFilterConditionCount); ++k) {
        const StoredCondition c = readStoredCondition(conditions, k);
        const char* field = c.fieldName.c_str();
        int ok = 0;
        switch (c.fieldType) {
        case FieldType::Text:
            ok = table->addTextCondition(view, field, c.op, c.text().c_str(), Connective::Required);
            break;
        case FieldType::Numeric:
            ok = table->addNumberCondition(view, field, c.op, parseNumber(c.text()), Connective::Required);
            break;
        case FieldType::Date: {
            const Date d = c.date();
            ok = table->addDateCondition(view, field, c.op, d.month, d.day, d.year, Connective::Required);
            break;
        }
        case FieldType::Time: {
            const Time t = c.time();
            ok = table->addTimeCondition(view, field, c.op, t.hour, t.minute, Connective::Required);
            break;
        }
        // A condition of another type leaves ok at 0: it is skipped and not counted, while the
        // others still narrow the view.
        default:
            break;
        }
        added += ok ? 1 : 0;
    }
    return added;
}

// Falls back to all records when the view can't be created, no condition was accepted or the run
// fails with -1. A run that matches nothing returns 0 and stays, so the view is then rightly
// empty.
void MemDBFile::viewFromConditions(const FilterLine& conditions, int count)
{
    Table* data = tableByName("DATA");
    if (!data)
        return;
    data->deleteFilter(kViewName);
    if (data->filter(kViewName, 1) && addConditions(data, kViewName, conditions, count) > 0
        && data->runFilter(kViewName) != -1)
        return;
    viewAll();
}

// Unlike viewFromConditions it has no fallback: 0 means either a failure or no match. The view
// stays on the table after the call, and the next query of the same name replaces it.
int MemDBFile::runFilterQuery(Table* target, const char* viewName, const FilterLine& conditions, int count)
{
    if (!target || !viewName)
        return 0;
    target->deleteFilter(viewName);
    if (!target->filter(viewName, 1) || addConditions(target, viewName, conditions, count) == 0)
        return 0;
    const int n = target->runFilter(viewName);
    return n < 0 ? 0 : n;
}

// The name is checked first, since its FILTER row may be gone. A row that loads with no conditions
// ends in viewAll as well, which drops the name.
void MemDBFile::applyCurrentFilter()
{
    validateFilterName();
    if (!m_header.filterName.empty()) {
        FilterLine line {};
        const int used = loadFilter(m_header.filterName.c_str(), line);
        if (used > 0) {
            viewFromConditions(line, used);
            return;
        }
    }
    viewAll();
}

int MemDBFile::sortView()
{
    Table* data = tableByName("DATA");
    if (!data || !data->filterExists(kViewName))
        return 0;
    std::vector<const FieldDef*> keys;
    // Gaps are allowed: with only keys 1 and 3 defined, the view is sorted by two keys, key 1
    // first.
    for (int k = 1; k <= 3; ++k) {
        if (const FieldDef* def = data->keyField(k))
            keys.push_back(def);
    }
    if (keys.empty())
        return 0;
    SortKey* sortKeys = data->newSortKeys(kViewName, int32_t(keys.size()));
    if (!sortKeys)
        return 0;
    for (size_t i = 0; i < keys.size(); ++i)
        data->setSortKey(kViewName, &sortKeys[i], keys[i]->name, keys[i]->sortDirection);
    data->sortFilter(kViewName, sortKeys, int32_t(keys.size()));
    data->freeSortKeys(kViewName, sortKeys);
    return 1;
}

int MemDBFile::loadFilter(const char* name, FilterLine& out)
{
    Table* filters = tableByName("FILTER");
    NamedRows rows(filters, name);
    // getField gets no buffer size, so the stored width must equal that of FilterLine before it
    // writes into `out`. The count test comes first because it also rules out a null table.
    if (rows.count() == 0 || filters->fieldSize(kFilterLineField) != int32_t(kFilterLineSize))
        return 0;
    uint8_t* record = filters->newRecBuffer();
    int used = 0;
    if (record && filters->filterReadAt(rows.view(), record, 0) && filters->getField(record, kFilterLineField, out.data()))
        used = storedConditionCount(out);
    filters->freeRecBuffer(record);
    return used;
}

int MemDBFile::saveFilter(const char* name, const FilterLine& conditions)
{
    Table* filters = tableByName("FILTER");
    if (!filters || !name)
        return 0;
    // Saving under an existing name replaces that row instead of adding a second one.
    deleteFilter(name);
    uint8_t* record = filters->newRecBuffer();
    if (!record)
        return 0;
    filters->setText(record, kFilterNameField, name, int32_t(std::strlen(name) + 1));
    filters->setBytes(record, kFilterLineField, conditions.data(), int32_t(conditions.size()));
    const int ok = filters->addRecord(record, 0, nullptr);
    filters->freeRecBuffer(record);
    return ok ? 1 : 0;
}

// The whole row is read and written back with only the name changed, so its conditions survive.
// The document's current filter name isn't touched here.
int MemDBFile::renameFilter(const char* oldName, const char* newName)
{
    Table* filters = tableByName("FILTER");
    if (!newName)
        return 0;
    NamedRows rows(filters, oldName);
    if (rows.count() == 0)
        return 0;
    uint8_t* record = filters->newRecBuffer();
    int ok = 0;
    if (record && filters->filterReadAt(rows.view(), record, 0)) {
        filters->setText(record, kFilterNameField, newName, int32_t(std::strlen(newName) + 1));
        ok = filters->filterWriteAt(rows.view(), record, 0);
    }
    filters->freeRecBuffer(record);
    return ok ? 1 : 0;
}

void MemDBFile::deleteFilter(const char* name)
{
    if (!name || !*name)
        return;
    Table* filters = tableByName("FILTER");
    NamedRows rows(filters, name);
    // Only the first match goes; further rows of the same name would stay.
    if (rows.count() > 0)
        filters->filterDeleteAt(rows.view(), 0, 0);
}

// A missing FILTER table counts as no match, so the name is cleared then too.
void MemDBFile::validateFilterName()
{
    Table* filters = tableByName("FILTER");
    if (m_header.filterName.empty())
        return;
    NamedRows rows(filters, m_header.filterName.c_str());
    if (rows.count() < 1)
        setFilterName(nullptr);
}

} // namespace kelvra
