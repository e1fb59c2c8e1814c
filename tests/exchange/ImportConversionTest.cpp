// The import's value conversion: one table of (source field, value, target field) and what the
// target record holds afterwards, plus the number reader on its own.

#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Locale.h"

#include "core/table/BlobStore.h"
#include "exchange/ImportConversion.h"

#include <charconv>
#include <clocale>
#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The target field's value as a text the table can compare: numbers shortest, dates m/d/y, times
// h:mm, memo data as its bytes.
std::string shown(const Table& t, const FieldInfo& f, const uint8_t* r)
{
    // This pointer stays valid only as long as f does, which outlives every read below.
    const char* name = f.name.c_str();
    switch (f.type) {
    case FieldType::Text: {
        // The buffer has one byte more than the field and starts as zeros, so the length can still
        // be found when a text takes up all the bytes of its field. The resize then drops the
        // zeros, which would otherwise count in the comparison.
        std::string text(size_t(f.dataSize) + 1, '\0');
        t.getTextField(r, name, text.data());
        text.resize(std::strlen(text.c_str()));
        return text;
    }
    case FieldType::Numeric: {
        // Starting at 0 makes a field without a number show as "0", which the row "date into a
        // number" expects.
        double v = 0;
        t.getNumber(r, name, &v);
        char buf[64];
        // Without a precision, to_chars writes the fewest digits that read back as the same
        // double, whatever the locale: -350 gives "-350" and 1234.567 stays "1234.567". It adds no
        // terminator, so the string is built from the returned end.
        auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        return std::string(buf, end);
    }
    case FieldType::Date: {
        Date d;
        t.getDate(r, name, &d);
        return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
    }
    case FieldType::Time: {
        Time tm;
        t.getTime(r, name, &tm);
        // Only the minutes are padded: five past midnight shows as "0:05", and a cleared time as
        // "0:00".
        return std::to_string(tm.hour) + ":" + (tm.minute < 10 ? "0" : "") + std::to_string(tm.minute);
    }
    case FieldType::Memo: {
        // The length comes from the stored size and not from a terminator, so zero bytes inside an
        // image or at the end of a memo take part in the comparison.
        std::string data(size_t(t.getBlobSize(r, name)), '\0');
        t.getBlob(r, name, data.data(), int32_t(data.size()));
        return data;
    }
    default:
        // No case expects "?", so a target field of a kind not handled above fails its comparison.
        return "?";
    }
}

// Looks a field up by name for the conversion. The check is an EXPECT because the ASSERT macros
// return without a value and so can't stand in a function that returns one; after a failed lookup
// the caller goes on with the zeroed definition.
FieldInfo infoOf(const Table& t, const char* name)
{
    FieldDef def {};
    EXPECT_TRUE(t.getFieldDef(name, &def)) << name;
    return FieldInfo::fromDef(def);
}

using Setter = std::function<void(Table&, uint8_t*)>;

// The setters delay the write until the test has a record buffer. The text is copied into the
// lambda, but the field name is kept as a bare pointer, so pass a string literal.
Setter text(std::string value, const char* field = "Text")
{
    return [value, field](Table& t, uint8_t* r) { t.setText(r, field, value.c_str(), int32_t(value.size())); };
}
Setter number(double value)
{
    return [value](Table& t, uint8_t* r) { t.setNumber(r, "Number", value); };
}
// The numbers go on to the table unchecked here, which is how the row "impossible date" can try
// February 30.
Setter date(int32_t m, int32_t d, int32_t y)
{
    return [=](Table& t, uint8_t* r) { t.setDate(r, "Born", m, d, y); };
}
Setter time(int32_t h, int32_t m)
{
    return [=](Table& t, uint8_t* r) { t.setTimeValue(r, "Alarm", h, m); };
}
Setter memo(const char* field, std::string bytes)
{
    // The length is passed on its own, so the zero byte in the PNG sample doesn't end the data
    // early. Each memo gets the same file name, whatever its kind.
    return [field, bytes](Table& t, uint8_t* r) {
        t.setBlob(r, field, nullptr, nullptr, "pic.png", bytes.data(), int32_t(bytes.size()));
    };
}

// One row of the table: set fills a source record, from and to name the two fields, and written is
// the result expected from the conversion. The flag is needed beside the value: "abc" into a
// number is written as 0, while a date into a number writes nothing and also shows "0".
struct Case {
    const char* what;
    Setter set;
    const char* from;
    const char* to;
    bool written;
    std::string expected; // the target's value afterwards (a cleared field when nothing was written)
};

// GoogleTest builds a new fixture for each test, so both tables start without fields every time.
class ImportConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "Full" is just four bytes so that "abcd" leaves no room for a terminator; the 300
        // characters fill "Text" in the same way.
        addFields(source, {
            { "Text", FieldType::Text, FieldType::General, 300 },
            { "Full", FieldType::Text, FieldType::General, 4 },
            { "Number", FieldType::Numeric, FieldType::Decimal, 0 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0 },
            { "Image", FieldType::Memo, FieldType::EmbeddedImage, 0 },
            { "Born", FieldType::Date, 0, 0 },
            { "Alarm", FieldType::Time, 0, 0 },
            { "Serial", FieldType::Int64, 0, 0 },
        });
        // The small sizes set the expected cuts. "Short" has five bytes and keeps four: "1234.57"
        // arrives as "1234", and "abc" plus a two-byte character, five bytes in all, loses that
        // whole character.
        addFields(target, {
            { "Text", FieldType::Text, FieldType::General, 255 },
            { "Short", FieldType::Text, FieldType::Phone, 5 },
            { "Check", FieldType::Text, FieldType::CheckBox, 3 },
            { "Number", FieldType::Numeric, FieldType::Currency, 0 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0 },
            { "Image", FieldType::Memo, FieldType::EmbeddedImage, 0 },
            { "Born", FieldType::Date, 0, 0 },
            { "Alarm", FieldType::Time, 0, 0 },
        });
    }

    Table source;
    Table target;
};

TEST_F(ImportConversionTest, EveryPairingGivesTheValueOfItsRule)
{
    // Built by count, since a literal "\0" would convert to an empty string. Text and numbers put
    // into a memo are expected with this byte at the end, while a memo copied to a memo keeps
    // exactly its own bytes.
    const std::string nul(1, '\0');
    // Rows with written false expect the look of a cleared field, which depends on the target: "",
    // "0", "0/0/0" or "0:00".
    const std::vector<Case> cases = {
        // Text into a check box: "1" or the word for yes tick it, anything else does not.
        { "1 ticks", text("1"), "Text", "Check", true, "1" },
        { "the yes word ticks", text("Yes"), "Text", "Check", true, "1" },
        { "yes in other letters", text("yes"), "Text", "Check", true, "0" },
        { "true", text("true"), "Text", "Check", true, "0" },
        { "2", text("2"), "Text", "Check", true, "0" },
        { "empty text leaves even a check box empty", text(""), "Text", "Check", false, "" },
        // Text into numbers: the leading decimal number, C locale.
        { "comma is no decimal point", text("12,50"), "Text", "Number", true, "12" },
        { "no number reads 0", text("abc"), "Text", "Number", true, "0" },
        { "sign, blanks, exponent", text("  -3.5e2 apples"), "Text", "Number", true, "-350" },
        { "a point first", text("+.5"), "Text", "Number", true, "0.5" },
        { "an exponent without digits", text("2e"), "Text", "Number", true, "2" },
        { "nan is no number", text("nan"), "Text", "Number", true, "0" },
        { "inf is no number", text("-inf"), "Text", "Number", true, "0" },
        { "hex stops after the 0", text("0x1A"), "Text", "Number", true, "0" },
        { "beyond a double", text("1e400"), "Text", "Number", true, "0" },
        // Text into dates: month first, the first separator that gives a real date.
        { "slashes", text("12/31/2003"), "Text", "Born", true, "12/31/2003" },
        { "points", text("12.31.2003"), "Text", "Born", true, "12/31/2003" },
        { "dashes", text("12-31-2003"), "Text", "Born", true, "12/31/2003" },
        { "day first is month 31", text("31.12.2003"), "Text", "Born", false, "0/0/0" },
        { "year first is year 31", text("2003-12-31"), "Text", "Born", false, "0/0/0" },
        { "two-digit year", text("12/31/03"), "Text", "Born", false, "0/0/0" },
        // Text into times.
        { "three digits", text("930"), "Text", "Alarm", true, "9:30" },
        { "pm", text("9:30 pm"), "Text", "Alarm", true, "21:30" },
        { "12 without mark is just past midnight", text("12:15"), "Text", "Alarm", true, "0:15" },
        { "12 pm is noon", text("12 pm"), "Text", "Alarm", true, "12:00" },
        { "25 o'clock", text("25:00"), "Text", "Alarm", false, "0:00" },
        // Text into text: cut to the field's size - 1, never inside a character.
        { "300 characters keep 254", text(std::string(300, 'x')), "Text", "Text", true, std::string(254, 'x') },
        { "cut before a two-byte character", text("abc\xc3\xa9"), "Text", "Short", true, "abc" },
        { "a text filling its whole field", text("abcd", "Full"), "Full", "Text", true, "abcd" },
        { "text into a multi-line memo", text("two\nlines"), "Text", "Notes", true, "two\nlines" + nul },
        { "text into an image", text("abc"), "Text", "Image", false, "" },
        // Numbers.
        { "1.0 ticks", number(1.0), "Number", "Check", true, "1" },
        { "1.5 does not", number(1.5), "Number", "Check", true, "0" },
        { "two decimals", number(3), "Number", "Text", true, "3.00" },
        { "rounded", number(1234.567), "Number", "Text", true, "1234.57" },
        { "negative", number(-0.5), "Number", "Text", true, "-0.50" },
        { "cut to the field", number(1234.567), "Number", "Short", true, "1234" },
        { "number to number", number(1234.567), "Number", "Number", true, "1234.567" },
        { "number into a memo", number(3), "Number", "Notes", true, "3.00" + nul },
        { "number into a date", number(3), "Number", "Born", false, "0/0/0" },
        // Memos: only the same kind, whole.
        { "multi-line to multi-line", memo("Notes", "a\nb"), "Notes", "Notes", true, "a\nb" },
        { "image to image", memo("Image", std::string("\x89PNG\0\1", 6)), "Image", "Image", true,
            std::string("\x89PNG\0\1", 6) },
        { "image to multi-line", memo("Image", "PNG"), "Image", "Notes", false, "" },
        { "memo to text", memo("Notes", "abc"), "Notes", "Text", false, "" },
        // Dates and times.
        { "date as text", date(12, 31, 2003), "Born", "Text", true, "12/31/2003" },
        { "date to date", date(2, 29, 2004), "Born", "Born", true, "2/29/2004" },
        { "impossible date", date(2, 30, 2003), "Born", "Text", false, "" },
        { "date into a number", date(12, 31, 2003), "Born", "Number", false, "0" },
        { "noon as text", time(12, 0), "Alarm", "Text", true, "12:00 pm" },
        { "evening", time(21, 30), "Alarm", "Text", true, "9:30 pm" },
        { "just past midnight", time(0, 5), "Alarm", "Text", true, "12:05 am" },
        { "time to time", time(7, 45), "Alarm", "Alarm", true, "7:45" },
        { "impossible time", time(24, 0), "Alarm", "Alarm", false, "0:00" },
        // Int64 converts nothing.
        { "int64", [](Table& t, uint8_t* r) { t.setInt64(r, "Serial", 7); }, "Serial", "Text", false, "" },
    };
    // Counted before any case runs, so the comparison after the loop shows whether every blob made
    // by a setter or a conversion went away with its record.
    const size_t blobsBefore = BlobStore::instance().liveCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both buffers are new for each case, so a value left by an earlier row can't pass for a
        // conversion.
        uint8_t* from = source.newRecBuffer();
        uint8_t* to = target.newRecBuffer();
        c.set(source, from);
        const FieldInfo targetField = infoOf(target, c.to);
        // EXPECT and not ASSERT: a failing row must still reach the two frees below, or the blob
        // count would fail as well and the remaining rows would not run.
        EXPECT_EQ(convertImportValue(source, infoOf(source, c.from), from, target, targetField, to, "Yes"), c.written);
        EXPECT_EQ(shown(target, targetField, to), c.expected);
        source.freeRecBuffer(from);
        target.freeRecBuffer(to);
    }
    EXPECT_EQ(BlobStore::instance().liveCount(), blobsBefore);
}

TEST_F(ImportConversionTest, NumbersReadTheSameUnderAGermanLocale)
{
    // The user's regional settings never make "12,50" 12.5 nor "0.5" 0.
    std::string error;
    // This has to succeed before the switch below; if it fails, the test ends with the locale
    // still unchanged.
    ASSERT_TRUE(provideLocale("de_DE.UTF-8", error)) << error;
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Under German rules a locale-dependent reader would take "12,50" as 12.5 and stop at the
    // point in "0.5", giving 0. Both results are kept in variables so that the locale can be put
    // back before anything is checked.
    const double comma = readImportNumber("12,50");
    const double point = readImportNumber("0.5");
    // setlocale acts on the whole process, so without this line later tests in the same run would
    // inherit the German rules.
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(comma, 12.0);
    EXPECT_EQ(point, 0.5);
}

} // namespace
