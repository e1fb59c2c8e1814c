/*
 * Builds one output table from the rows an importer reads. defineFields turns the field kinds into
 * definitions with unique names and makes the single record buffer; for each row that buffer is
 * cleared, filled by the setters and appended, and save writes the result. The setters find a
 * field's name through nameOf and do nothing when the index is out of range or there is no buffer,
 * so defineFields has to come first. Texts cut on the way are counted, and save reports the total.
 */
#include "tabulon/ImportTable.h"

#include "core/Utf8.h"
#include "core/table/FieldDef.h"
#include "tabulon/ImportReport.h"
#include "tabulon/Tabulon.h"

#include <algorithm>
#include <set>

namespace kelvra {

ImportFieldType importFieldType(const ImportField& field)
{
    // A one-line text field may be made narrower than its kind's 255 bytes, as narrow as the
    // values it will hold need.
    const auto text = [&field](int32_t subtype) {
        // Sizes 1 to 254 are kept; zero, a negative size or anything larger gives 255: 40 stays
        // 40, 300 becomes 255.
        return ImportFieldType { 1, subtype, field.dataSize > 0 && field.dataSize < 255 ? field.dataSize : 255 };
    };
    switch (field.kind) {
    case ImportFieldKind::Text: return text(2);
    case ImportFieldKind::Email: return text(3);
    case ImportFieldKind::WebAddress: return text(4);
    case ImportFieldKind::Phone: return text(5);
    case ImportFieldKind::CheckBox: return { 1, 6, 3 };
    case ImportFieldKind::Integer: return { 8, 9, 8 };
    case ImportFieldKind::Decimal: return { 8, 10, 8 };
    case ImportFieldKind::Currency: return { 8, 15, 8 };
    case ImportFieldKind::MultiLineText: return { 16, 17, 293 };
    case ImportFieldKind::EmbeddedImage: return { 16, 21, 293 };
    case ImportFieldKind::Date: return { 22, 0, 12 };
    case ImportFieldKind::Time: return { 23, 0, 8 };
    // Takes the size as given, with no fallback to 255, so the importer must have measured the
    // column first.
    case ImportFieldKind::CsvColumn: return { 1, 2, field.dataSize };
    }
    // Reached only by a value that is none of the enumerators, which is then treated as plain
    // text.
    return { 1, 2, 255 };
}

namespace {

constexpr size_t kMaxNameBytes = size_t(kNameSize) - 1;

// The name cut to the limit, and when taken, with " 2", " 3" ... (cut further to make room).
std::string uniqueName(const std::string& wanted, std::set<std::string>& taken)
{
    std::string base = utf8::cut(wanted, kMaxNameBytes);
    if (taken.insert(base).second)
        return base;
    // Three fields called City become "City", "City 2" and "City 3". Each try shortens base
    // itself, not the previous try, so only the current suffix takes room from the name. The loop
    // ends because taken is finite.
    for (int n = 2;; ++n) {
        std::string suffix = " " + std::to_string(n);
        std::string name = utf8::cut(base, kMaxNameBytes - suffix.size()) + suffix;
        if (taken.insert(name).second)
            return name;
    }
}

} // namespace

ImportTable::ImportTable()
{
    // Records are appended in source order.
    m_table.setReuseFreeSlots(0);
}

ImportTable::~ImportTable()
{
    // The destructor body runs before m_table is destroyed, and freeing the buffer still needs the
    // table.
    if (m_buffer)
        m_table.freeRecBuffer(m_buffer);
}

bool ImportTable::defineFields(const std::vector<ImportField>& fields)
{
    // Nothing is made for a count the table could not hold.
    if (fields.size() > size_t(kMaxFields))
        return false;
    std::set<std::string> taken;
    m_names.clear();
    m_names.reserve(fields.size());
    // Asks for at least one definition even when the list is empty; addFields below still gets the
    // true count.
    FieldDef* defs = Table::newFieldDefs(int32_t(std::max<size_t>(fields.size(), 1)));
    if (!defs)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        m_names.push_back(uniqueName(fields[i].name, taken));
        ImportFieldType t = importFieldType(fields[i]);
        Table::defineField(&defs[i], m_names.back().c_str(), t.type, t.subtype, t.dataSize, "", 0, "", 0.0, 0.0, 0,
            "");
    }
    m_table.addFields(defs, int32_t(fields.size()));
    Table::freeFieldDefs(defs);
    // A buffer from an earlier definition is dropped, so that the new one is made with the fields
    // the table has now.
    if (m_buffer)
        m_table.freeRecBuffer(m_buffer);
    m_buffer = m_table.newRecBuffer();
    // Comparing the counts is what reveals a definition the table did not take.
    return m_buffer && m_table.fieldCount() == int32_t(fields.size());
}

const char* ImportTable::nameOf(int32_t field) const
{
    return field >= 0 && field < fieldCount() ? m_names[size_t(field)].c_str() : nullptr;
}

// Needed before each row: the setters write only values that are present, so without clearing, an
// earlier row's value could remain in the shared buffer.
void ImportTable::beginRecord()
{
    if (m_buffer)
        m_table.clearRecBuffer(m_buffer);
}

void ImportTable::setText(int32_t field, std::string_view text)
{
    const char* name = nameOf(field);
    if (!name || !m_buffer)
        return;
    // Room for the terminator; a cut never splits a character.
    int32_t size = m_table.fieldSize(name);
    // A field of 255 bytes has room for 254, so a text of 300 bytes is cut and counted once. A
    // size that is not positive leaves no room at all.
    const size_t room = size > 0 ? size_t(size - 1) : 0;
    if (text.size() > room)
        ++m_cutValues;
    std::string value = utf8::cut(text, room);
    m_table.setText(m_buffer, name, value.c_str(), int32_t(value.size() + 1));
}

void ImportTable::setNumber(int32_t field, double value)
{
    if (const char* name = nameOf(field); name && m_buffer)
        m_table.setNumber(m_buffer, name, value);
}

void ImportTable::setDate(int32_t field, int32_t month, int32_t day, int32_t year)
{
    if (const char* name = nameOf(field); name && m_buffer)
        m_table.setDate(m_buffer, name, month, day, year);
}

void ImportTable::setTime(int32_t field, int32_t hour, int32_t minute)
{
    if (const char* name = nameOf(field); name && m_buffer)
        m_table.setTimeValue(m_buffer, name, hour, minute);
}

void ImportTable::setBlob(int32_t field, const void* data, size_t size)
{
    const char* name = nameOf(field);
    // The table takes the size as a 32-bit number; an empty or larger value is skipped and the
    // field stays as beginRecord left it.
    if (!name || !m_buffer || size == 0 || size > size_t(INT32_MAX))
        return;
    m_table.setBlob(m_buffer, name, nullptr, nullptr, " ", data, int32_t(size));
}

bool ImportTable::addRecord()
{
    return m_buffer && m_table.addRecord(m_buffer, 0, nullptr) == 1;
}

bool ImportTable::save(const char* outputPath)
{
    // Appending is over, so the constructor's setting is turned back before the table is written.
    m_table.setReuseFreeSlots(1);
    bool saved = m_table.saveToFile(outputPath) > 0;
    if (saved && m_cutValues > 0)
        importReport::note(std::to_string(m_cutValues) + (m_cutValues == 1 ? " value was" : " values were")
            + " longer than its field and cut to fit.");
    TestTable(&m_table);
    return saved;
}

} // namespace kelvra
