/*
 * Builds the report as one string and, on request, saves it to a temp file and opens that.
 * fieldReportText walks the descriptor slots, skips unused ones and writes each field as a block
 * of lines closed by a row of dashes. A type, subtype or automatic value without a wording here
 * adds no line of its own. line() appends the line end, so the text handed to it carries none.
 */
#include "design/templates/FieldReport.h"

#include "core/Date.h"
#include "core/Folders.h"
#include "core/Shell.h"
#include "core/table/FieldDef.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/listitems/ListItemTable.h"
#include "platform/FileIo.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kelvra {

namespace {

constexpr std::string_view kEnd = "\r\n";

// std::to_chars ignores the locale, so 2.5 gives "2.50" everywhere. A number too long for the
// buffer, such as 1e100 with its 101 digits before the point, is reported as an error and printed
// as "0.00".
std::string twoDecimals(double value)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

const char* typeName(int32_t type)
{
    switch (type) {
    case FieldType::Text: return "Text";
    case FieldType::Numeric: return "Numeric";
    case FieldType::Memo: return "Memo";
    case FieldType::Date: return "Date";
    case FieldType::Time: return "Time";
    case FieldType::Int64: return "Int64";
    default: return nullptr;
    }
}

// Null for a subtype not listed. The caller then leaves out the whole subtype part, the formula
// and step lines included.
const char* subtypeName(int32_t subtype)
{
    switch (subtype) {
    case FieldType::General: return "General";
    case FieldType::Email: return "Email";
    case FieldType::Web: return "Web";
    case FieldType::Phone: return "Phone";
    case FieldType::CheckBox: return "CheckBox";
    case FieldType::Separator: return "Separator";
    case FieldType::Integer: return "Integer";
    case FieldType::Decimal: return "Decimal";
    case FieldType::Percent: return "Precent";
    case FieldType::Calculated: return "Calculated";
    case FieldType::Summary: return "Summry";
    case FieldType::AutoIncrementing: return "Auto Incrementing";
    case FieldType::Currency: return "Currency";
    case FieldType::MultiLineText: return "Multi line text";
    case FieldType::TableMemo: return "Table";
    case FieldType::EmbeddedDocument: return "Embedded doc";
    case FieldType::ExternalDocument: return "External doc";
    case FieldType::EmbeddedImage: return "Embedded image";
    case FieldType::ExternalImage: return "External image";
    default: return nullptr;
    }
}

// The text of a fixed, zero-padded descriptor member, never past its end.
template <size_t N> std::string fixedText(const char (&text)[N])
{
    // A member filled to its last byte has no terminating zero; strnlen stops at N where strlen
    // would read on into the next member.
    return std::string(text, strnlen(text, N));
}

void line(std::string& out, std::string_view text)
{
    out.append(text);
    out.append(kEnd);
}

void automaticValue(std::string& out, const FieldDef& field)
{
    switch (field.autoKind) {
    case AutoValue::Today: {
        // The field stores the rule, not a date, so the line shows the day on which the report is
        // made. The time below works the same way.
        Date today;
        Date::today(today);
        std::string text;
        Date::format(today, text, '/', Date::regionalOrder());
        line(out, "Autodate " + text);
        break;
    }
    case AutoValue::Now: {
        Time now;
        Time::now(now);
        std::string text;
        Time::format(now, text, ':', Time::regionalClock());
        line(out, "Autotime " + text);
        break;
    }
    case AutoValue::DefaultText: line(out, "Autotext: " + fixedText(field.defaultText)); break;
    case AutoValue::AutoNumber: line(out, "Autonumber: " + twoDecimals(field.autoStart)); break;
    default: break;
    }
}

} // namespace

std::string fieldReportText(const Table& data, const Table& listItems)
{
    std::string out;
    const FieldDef* defs = data.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        const FieldDef& field = defs[i];
        if (!field.used)
            continue;
        const std::string name = fixedText(field.name);
        line(out, "Field Name: " + name);
        if (const char* type = typeName(field.type))
            line(out, std::string("Type: ") + type);
        if (const char* subtype = subtypeName(field.subtype)) {
            line(out, std::string("Subtype: ") + subtype);
            const std::string formula = fixedText(field.formula);
            if ((field.subtype == FieldType::Calculated || field.subtype == FieldType::Summary) && !formula.empty())
                line(out, "Formula: " + formula);
            if (field.subtype == FieldType::AutoIncrementing) {
                // strchr also finds the terminating zero of its string, so an operator of 0 would
                // count as a match. The second test catches that and prints '+' instead of a zero
                // byte.
                const char op = std::strchr("+-*/", field.autoOperator) && field.autoOperator ? field.autoOperator : '+';
                line(out, "Start " + twoDecimals(field.autoStart) + ", Step " + twoDecimals(field.autoStep)
                        + ", Direction " + op);
            }
        }
        automaticValue(out, field);
        // The list name only tells whether the field has a list. The rows themselves are looked up
        // by field name, the key under which addTemplateField stores them.
        if (field.listName[0] != '\0') {
            for (const std::string& item : readListItems(listItems, name))
                line(out, "ListItem: " + item);
        }
        line(out, std::string(57, '-'));
    }
    return out;
}

bool writeFieldReport(const Table& data, const Table& listItems)
{
    std::string path;
    // The path must be known before any text is built; without a temp folder nothing is written or
    // opened.
    if (!getTempFilePath("fields_est.txt", path))
        return false;
    // The temp folder is private; the report is for the user alone, and written whole or not at all.
    if (!platform::saveFileAtomically(path, fieldReportText(data, listItems), 0600))
        return false;
    // The result of opening is not looked at: true tells the caller that the file was written.
    shellOpen(path.c_str(), 1);
    return true;
}

} // namespace kelvra
