/*
 * Carries one field value from a source record to a target record, converting between the field
 * types. convertImportValue branches on the source type: texts, numbers and memos go to fromText,
 * fromNumber and fromMemo, which then decide by the target type, while dates and times go only to
 * a field of their own type or to a text. The three read and parse functions turn text into
 * numbers, dates and times. A false result means that the types do not fit, that the value is
 * empty or unreadable, or that storing it failed.
 */
#include "exchange/ImportConversion.h"

#include "core/Date.h"
#include "core/NumberText.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kelvra {

namespace {

// The memo file name the import gives its values: a blank, as a memo typed in the record form.
constexpr const char* kMemoName = " ";

// Plain ASCII tests: they do not depend on the locale and accept any char value, including
// negative ones.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool isTextOf(const FieldInfo& f, int32_t subtype) { return f.type == FieldType::Text && f.subtype == subtype; }
bool isMultiLine(const FieldInfo& f) { return f.type == FieldType::Memo && f.subtype == FieldType::MultiLineText; }

// A text of at most dataSize - 1 bytes into a text field, never cut inside a character.
void storeText(const Table& target, const FieldInfo& to, uint8_t* record, std::string_view text)
{
    // One byte is kept for the terminating zero, so a dataSize of 21 leaves room for 20. Sizes
    // below 2 give 0 instead of wrapping around in size_t.
    const size_t room = to.dataSize > 1 ? size_t(to.dataSize - 1) : 0;
    // With room for 3 bytes, "abé" (4 bytes in UTF-8) is cut to "ab", not in the middle of the
    // "é".
    const size_t n = utf8::cutLength(text, room);
    target.setText(record, to.name.c_str(), text.data(), int32_t(n));
}

// The text with its terminating zero as the data of a multi-line memo.
bool storeMemoText(const Table& target, const FieldInfo& to, uint8_t* record, const std::string& text)
{
    return target.setBlob(record, to.name.c_str(), nullptr, nullptr, kMemoName, text.c_str(),
               int32_t(text.size() + 1))
        == 1;
}

// A stored text field's value up to its first zero. A value that fills the whole field has no
// zero of its own; the field's size bounds it.
std::string readText(const Table& source, const FieldInfo& from, const uint8_t* record)
{
    if (from.dataSize <= 0)
        return std::string();
    std::vector<char> buffer(size_t(from.dataSize) + 1, '\0');
    if (!source.getField(record, from.name.c_str(), buffer.data()))
        return std::string();
    return std::string(buffer.data(), strnlen(buffer.data(), size_t(from.dataSize)));
}

bool fromText(const std::string& text, const Table& target, const FieldInfo& to, uint8_t* record,
    std::string_view checkedWord)
{
    // An empty text stores nothing, so it does not become a 0 in a number field or an unchecked
    // box.
    if (text.empty())
        return false;
    const char* name = to.name.c_str();
    switch (to.type) {
    case FieldType::Text:
        // The comparison is exact: with the checked word "Yes", both "Yes" and "1" store "1",
        // while "yes" stores "0".
        if (to.subtype == FieldType::CheckBox)
            storeText(target, to, record, text == "1" || text == checkedWord ? "1" : "0");
        else
            storeText(target, to, record, text);
        // Also true when storeText had to shorten the text to fit.
        return true;
    case FieldType::Numeric:
        // A text without a readable number is stored as 0, whereas a date or time that cannot be
        // parsed makes the conversion fail.
        return target.setNumber(record, name, readImportNumber(text)) == 1;
    case FieldType::Memo:
        return isMultiLine(to) && storeMemoText(target, to, record, text);
    case FieldType::Date: {
        Date date;
        return parseImportDate(text, date) && target.setDate(record, name, date.month, date.day, date.year) == 1;
    }
    case FieldType::Time: {
        Time time;
        return parseImportTime(text, time) && target.setTimeValue(record, name, time.hour, time.minute) == 1;
    }
    default:
        return false;
    }
}

bool fromNumber(double value, const Table& target, const FieldInfo& to, uint8_t* record)
{
    if (to.type == FieldType::Numeric)
        return target.setNumber(record, to.name.c_str(), value) == 1;
    // Has to come before the general text case, which would write "1.00" into the check box.
    // Exactly 1 counts as checked; 0.5 or 2 gives "0".
    if (isTextOf(to, FieldType::CheckBox)) {
        storeText(target, to, record, value == 1.0 ? "1" : "0");
        return true;
    }
    // "%3.2lf": two decimals, at least three characters (which two decimals always give).
    const std::string text = Number::printFixed(value, 2);
    // The number 5 arrives as "5.00".
    if (to.type == FieldType::Text) {
        storeText(target, to, record, text);
        return true;
    }
    return isMultiLine(to) && storeMemoText(target, to, record, text);
}

bool fromMemo(const Table& source, const FieldInfo& from, const uint8_t* sourceRecord, const Table& target,
    const FieldInfo& to, uint8_t* record)
{
    // Memos are not converted: the bytes are copied as they are, so an image can go only to an
    // image field and a multi-line text only to a multi-line text field.
    if (to.type != FieldType::Memo || to.subtype != from.subtype)
        return false;
    if (from.subtype != FieldType::EmbeddedImage && from.subtype != FieldType::MultiLineText)
        return false;
    const int32_t size = source.getBlobSize(sourceRecord, from.name.c_str());
    if (size <= 0)
        return false;
    std::vector<uint8_t> data(size_t(size), 0);
    if (!source.getBlob(sourceRecord, from.name.c_str(), data.data(), size))
        return false;
    // The target value gets the import's own memo name, not the one it had in the source.
    return target.setBlob(record, to.name.c_str(), nullptr, nullptr, kMemoName, data.data(), size) == 1;
}

} // namespace

bool parseImportDate(std::string_view text, Date& out)
{
    return Date::parseAnySeparator(text, out) == 1;
}

bool parseImportTime(std::string_view text, Time& out)
{
    // Parsed into a local first, so `out` keeps its old value when the text is no valid time.
    Time time;
    if (!Time::parseDigits(text, time) || !Time::isValid(time))
        return false;
    out = time;
    return true;
}

// Reads the number at the start of the text and ignores what follows: " -12.5 kg" gives -12.5. The
// extent is scanned by hand first, then from_chars converts exactly that stretch. Anything
// unreadable gives 0.0, which callers cannot tell from a real zero.
double readImportNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    bool negative = false;
    // from_chars accepts no leading '+', so the sign is taken off here and a minus is applied to
    // the result at the end.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const size_t start = i;
    // Counts digits on both sides of the point, so ".5" and "5." pass while "." or a lone sign
    // gives 0.0.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    // An exponent counts only with digits after it: "2e" is 2.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // `j` looks ahead, and `i` moves only once a digit is found; for "2e+" the number
        // therefore still ends after the 2.
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
    // from_chars must use up the whole scanned stretch. A value outside the range of double, such
    // as "1e999", is reported as an error and gives 0.0.
    if (error != std::errc() || end != text.data() + i || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

bool convertImportValue(const Table& source, const FieldInfo& from, const uint8_t* sourceRecord,
    const Table& target, const FieldInfo& to, uint8_t* targetRecord, std::string_view checkedWord)
{
    // The type branches below rely on this check: both records exist and both fields have a size.
    if (from.dataSize <= 0 || to.dataSize <= 0 || !sourceRecord || !targetRecord)
        return false;
    const char* name = from.name.c_str();
    switch (from.type) {
    case FieldType::Text:
        // The checked word matters only here; the other source types do not use it.
        return fromText(readText(source, from, sourceRecord), target, to, targetRecord, checkedWord);
    case FieldType::Numeric: {
        double value = 0.0;
        if (!source.getNumber(sourceRecord, name, &value))
            return false;
        return fromNumber(value, target, to, targetRecord);
    }
    case FieldType::Memo:
        return fromMemo(source, from, sourceRecord, target, to, targetRecord);
    case FieldType::Date: {
        Date date {};
        // A date field without a valid date counts as having no value, and the target is left
        // alone.
        if (!source.getDate(sourceRecord, name, &date) || !Date::isValid(date))
            return false;
        if (to.type == FieldType::Date)
            return target.setDate(targetRecord, to.name.c_str(), date.month, date.day, date.year) == 1;
        if (to.type != FieldType::Text)
            return false;
        std::string text;
        Date::format(date, text, '/', 1);
        storeText(target, to, targetRecord, text);
        return true;
    }
    case FieldType::Time: {
        Time time {};
        if (!source.getTime(sourceRecord, name, &time) || !Time::isValid(time))
            return false;
        // Only hour and minute are passed on to a time field.
        if (to.type == FieldType::Time)
            return target.setTimeValue(targetRecord, to.name.c_str(), time.hour, time.minute) == 1;
        if (to.type != FieldType::Text)
            return false;
        std::string text;
        if (!Time::format(time, text, ':', 1))
            return false;
        storeText(target, to, targetRecord, text);
        return true;
    }
    default:
        return false;
    }
}

} // namespace kelvra
