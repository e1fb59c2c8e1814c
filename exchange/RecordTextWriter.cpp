/*
 * Turns the live records of a table into quoted, separated text, collected as a list of pieces.
 * The constructor picks the columns once; build() empties the pieces, writes the names and lets
 * writeRows walk the table, which moves the table's current record. Each record goes through
 * writeRecord and valueText, which reports numbers to onNumber, gets the plain text from
 * fieldValueText and quotes it. fieldValueText uses no state of the writer, so it also works on
 * its own.
 */
#include "exchange/RecordTextWriter.h"

#include "core/Date.h"
#include "core/Memory.h"
#include "core/NumberText.h"
#include "core/table/FieldDef.h"
#include "core/table/FieldType.h"
#include "core/table/RecordHeader.h"
#include "core/table/Table.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

// (type, subtype) pairs that have no column. The separator is the first: a caller may ask for it.
struct ExcludedKind {
    int32_t type;
    int32_t subtype;
};
constexpr ExcludedKind kExcluded[] = {
    { FieldType::Text, FieldType::Separator },
    { FieldType::Memo, FieldType::EmbeddedDocument },
    { FieldType::Memo, FieldType::EmbeddedImage },
};

bool excluded(const FieldInfo& f, bool includeSeparators)
{
    for (const ExcludedKind& k : kExcluded) {
        if (f.type != k.type || f.subtype != k.subtype)
            continue;
        // The flag can let in only the separator; the embedded memo kinds stay out whatever the
        // caller asks.
        return !(includeSeparators && k.subtype == FieldType::Separator);
    }
    return false;
}

constexpr size_t kBlobNameSize = 260;
constexpr char kQuote = '"';

struct RecordBufferDeleter {
    const Table* table;
    void operator()(uint8_t* buffer) const { table->freeRecBuffer(buffer); }
};

} // namespace

FieldInfo FieldInfo::fromDef(const FieldDef& def)
{
    FieldInfo info;
    // Bounded by the array size, since a name that fills the array may have no terminating zero.
    info.name.assign(def.name, strnlen(def.name, sizeof def.name));
    // Copied as raw bytes, so the members of FieldDef must have the same width as those of
    // FieldInfo.
    std::memcpy(&info.type, &def.type, sizeof info.type);
    std::memcpy(&info.subtype, &def.subtype, sizeof info.subtype);
    std::memcpy(&info.dataSize, &def.dataSize, sizeof info.dataSize);
    return info;
}

RecordTextWriter::RecordTextWriter(Table& table, char separator, bool includeSeparators)
    : m_table(table)
    , m_separator(separator)
{
    int32_t n = 0;
    FieldDef* defs = table.fieldList(&n);
    // Without a list the writer has no columns, and build() then writes nothing but line ends.
    for (int32_t i = 0; defs && i < n; ++i) {
        FieldInfo info = FieldInfo::fromDef(defs[i]);
        if (!excluded(info, includeSeparators))
            m_fields.push_back(std::move(info));
    }
    gfree(defs);
}

bool RecordTextWriter::build(int32_t& count)
{
    // writeRows only adds to the count, so it has to start from zero here.
    count = 0;
    m_pieces.clear();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            append(std::string(1, m_separator));
        append(quote(m_fields[i].name));
    }
    append("\n");
    return writeRows(count);
}

bool RecordTextWriter::writeRows(int32_t& count)
{
    std::unique_ptr<uint8_t, RecordBufferDeleter> buffer(m_table.newRecBuffer(), RecordBufferDeleter { &m_table });
    if (!buffer)
        return false;
    for (int32_t more = m_table.moveFirst(); more; more = m_table.moveNext()) {
        RecordHeader header {};
        if (!m_table.readRecordHeader(&header, buffer.get(), m_table.currentIndex()))
            return false;
        // A deleted record kept for the recycle bin is still in its slot; it is no longer data.
        if (header.status != RecordStatus::Live)
            continue;
        ++count;
        writeRecord(buffer.get());
    }
    return true;
}

void RecordTextWriter::writeRecord(const uint8_t* record)
{
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            append(std::string(1, m_separator));
        bool written = true;
        std::string value = valueText(m_fields[i], record, written);
        if (written)
            append(std::move(value));
    }
    append("\n");
}

bool fieldValueText(const Table& table, const FieldInfo& field, const uint8_t* record, std::string& out)
{
    out.clear();
    // Tested before the type, so a field without data returns true even when its kind is unknown,
    // and the writer gives it an empty quoted value instead of a bare gap.
    if (field.dataSize <= 0)
        return true;
    const char* name = field.name.c_str();
    switch (field.type) {
    case FieldType::Text: {
        // One byte more than the field, all zero, leaves room for a terminator. The length is
        // still limited to dataSize: a field of 10 bytes gets a buffer of 11 and yields at most
        // 10.
        std::string text(size_t(field.dataSize) + 1, '\0');
        if (table.getTextField(record, name, text.data()))
            out.assign(text.data(), strnlen(text.data(), size_t(field.dataSize)));
        return true;
    }
    case FieldType::Numeric: {
        double value = 0;
        if (table.getNumber(record, name, &value) == 1)
            out = Number::printFixed(value, 2);
        return true;
    }
    case FieldType::Memo: {
        if (field.subtype != FieldType::ExternalDocument && field.subtype != FieldType::ExternalImage)
            return true;
        char fileName[kBlobNameSize + 1] {};
        if (table.getBlobName(record, name, fileName))
            out.assign(fileName, strnlen(fileName, kBlobNameSize));
        return true;
    }
    case FieldType::Date: {
        // A date that reads but is not valid leaves `out` empty, the same as one that does not
        // read; times below follow the same rule.
        Date date;
        if (table.getDate(record, name, &date) == 1 && Date::isValid(date))
            Date::format(date, out, '/', 1);
        return true;
    }
    case FieldType::Time: {
        Time time;
        if (table.getTime(record, name, &time) == 1 && Time::isValid(time))
            Time::format(time, out, ':', 1);
        return true;
    }
    case FieldType::Int64: {
        int64_t value = 0;
        if (table.getInt64(record, name, &value) == 1)
            out = std::to_string(value);
        return true;
    }
    default:
        return false;
    }
}

std::string RecordTextWriter::valueText(const FieldInfo& field, const uint8_t* record, bool& written)
{
    // The hook receives the number as read, before the text is rounded to two decimals, so an
    // override can add up exact values. A value that does not read reaches it as 0 although its
    // column is empty; a field without data does not reach it at all.
    if (field.type == FieldType::Numeric && field.dataSize > 0) {
        double value = 0;
        if (m_table.getNumber(record, field.name.c_str(), &value) != 1)
            value = 0;
        onNumber(field, value);
    }
    std::string text;
    if (!fieldValueText(m_table, field, record, text)) {
        // A kind the writer does not know keeps its place empty and unquoted.
        written = false;
        return {};
    }
    return quote(text);
}

void RecordTextWriter::onNumber(const FieldInfo&, double) { }

// For example, say "hi" becomes "say ""hi""": the inner quotes are doubled and one is put at each
// end. The reserve counts only the outer two, so the string may still grow.
std::string RecordTextWriter::quote(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out.push_back(kQuote);
    for (char c : text) {
        if (c == kQuote)
            out.push_back(kQuote);
        out.push_back(c);
    }
    out.push_back(kQuote);
    return out;
}

std::string RecordTextWriter::unquote(std::string_view piece)
{
    // The size test matters for a piece that is a single quote character: it is both front and
    // back, and is returned unchanged.
    if (piece.size() < 2 || piece.front() != kQuote || piece.back() != kQuote)
        return std::string(piece);
    piece = piece.substr(1, piece.size() - 2);
    std::string out;
    out.reserve(piece.size());
    for (size_t i = 0; i < piece.size(); ++i) {
        out.push_back(piece[i]);
        // Skips the second quote of a doubled pair, so a""b gives a"b. A quote with no partner is
        // kept, and four in a row give two.
        if (piece[i] == kQuote && i + 1 < piece.size() && piece[i + 1] == kQuote)
            ++i;
    }
    return out;
}

std::string RecordTextWriter::text() const
{
    std::string out;
    for (const std::string& p : m_pieces)
        out += p;
    return out;
}

} // namespace kelvra
