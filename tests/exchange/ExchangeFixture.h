#pragma once
// A DATA-like table with one field of every kind the record text writer knows, and a small reader
// of the delimited text it writes (quoted values, doubled quotes, line breaks inside quotes), so
// the tests can check that what was written reads back as the same values.

#include "core/Date.h"
#include "core/table/FieldDef.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kelvra::test {

struct FieldSpec {
    const char* name;
    int32_t type;
    int32_t subtype;
    int32_t size; // 0: the smallest size the type takes
};

inline void addFields(Table& t, const std::vector<FieldSpec>& specs)
{
    std::vector<FieldDef> defs(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const FieldSpec& s = specs[i];
        const int32_t size = s.size > 0 ? s.size : FieldType::minimumDataSize(s.type);
        Table::defineField(&defs[i], s.name, s.type, s.subtype, size, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
    }
    ASSERT_EQ(t.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
}

// Every kind, in table order: the separator and the embedded memos have no column.
inline const std::vector<FieldSpec>& everyKind()
{
    static const std::vector<FieldSpec> specs = {
        { "Name", FieldType::Text, FieldType::General, 40 },
        { "Line", FieldType::Text, FieldType::Separator, 2 },
        { "Count", FieldType::Numeric, FieldType::Integer, 0 },
        { "Price", FieldType::Numeric, FieldType::Currency, 0 },
        { "Notes", FieldType::Memo, FieldType::MultiLineText, 0 },
        { "Sheet", FieldType::Memo, FieldType::TableMemo, 0 },
        { "Photo", FieldType::Memo, FieldType::ExternalImage, 0 },
        { "Letter", FieldType::Memo, FieldType::ExternalDocument, 0 },
        { "Scan", FieldType::Memo, FieldType::EmbeddedImage, 0 },
        { "Contract", FieldType::Memo, FieldType::EmbeddedDocument, 0 },
        { "Born", FieldType::Date, FieldType::Date, 0 },
        { "Alarm", FieldType::Time, FieldType::Time, 0 },
        { "Serial", FieldType::Int64, FieldType::Int64, 0 },
    };
    return specs;
}

struct Person {
    const char* name;
    double count;
    double price;
    const char* photo; // linked file name, or null
    Date born;
    Time alarm;
    int64_t serial;
};

inline int64_t addPerson(Table& t, const Person& p)
{
    uint8_t* r = t.newRecBuffer();
    t.setText(r, "Name", p.name, int32_t(std::strlen(p.name)));
    t.setNumber(r, "Count", p.count);
    t.setNumber(r, "Price", p.price);
    static const char kBytes[] = "bytes";
    t.setBlob(r, "Notes", nullptr, nullptr, nullptr, kBytes, 5);
    t.setBlob(r, "Scan", nullptr, nullptr, "scan.png", kBytes, 5);
    if (p.photo) {
        t.setBlob(r, "Photo", nullptr, nullptr, p.photo, kBytes, 5);
        t.setBlob(r, "Letter", nullptr, nullptr, "/home/ann/letter.odt", kBytes, 5);
    }
    t.setDate(r, "Born", p.born.month, p.born.day, p.born.year);
    t.setTime(r, "Alarm", p.alarm);
    t.setInt64(r, "Serial", p.serial);
    int64_t id = 0;
    EXPECT_EQ(t.addRecord(r, 0, &id), 1);
    t.freeRecBuffer(r);
    return id;
}

// Reads delimited text as the export writes it: values in double quotes (a doubled quote is one),
// anything between quotes taken as it stands (separators and line breaks too), lines ending in
// "\n" or "\r\n" outside quotes. Unquoted values are taken up to the next separator.
inline std::vector<std::vector<std::string>> readDelimited(const std::string& text, char separator)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string value;
    bool quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                value.push_back('"');
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                value.push_back(c);
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            row.push_back(value);
            value.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        } else if (c == '\n') {
            row.push_back(value);
            value.clear();
            rows.push_back(row);
            row.clear();
        } else {
            value.push_back(c);
        }
    }
    return rows;
}

} // namespace kelvra::test
