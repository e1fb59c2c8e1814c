// How delimited text is cut into records and fields.

// GCC 12 warns wrongly inside std::regex's compiled states (a std::function it moves) when
// optimising; the warning points into the standard headers, so it is silenced for this file.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "tabulon/csv/CsvSplitter.h"
#include "tabulon/csv/CsvText.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using Records = std::vector<std::vector<std::string>>;

Records split(std::string_view text, char separator = ',')
{
    CsvSplitter splitter(text, separator);
    Records out;
    std::vector<std::string> record;
    while (splitter.next(record))
        out.push_back(record);
    return out;
}

TEST(CsvSplitter, SplitsRecordsAndFields)
{
    struct Case {
        const char* name;
        std::string text;
        char separator;
        Records expected;
    };
    const Case cases[] = {
        { "final line break", "a,b\nc,d\n", ',', { { "a", "b" }, { "c", "d" } } },
        { "no final line break", "a,b\nc,d", ',', { { "a", "b" }, { "c", "d" } } },
        { "CR LF and a lone CR", "a,b\r\nc,d\re,f", ',', { { "a", "b" }, { "c", "d" }, { "e", "f" } } },
        { "single column", "x\ny\nz\n", ',', { { "x" }, { "y" }, { "z" } } },
        { "quoted separator", "\"a,b\",c\n", ',', { { "a,b", "c" } } },
        { "quoted two-line address", "Ann,\"1 Main St\nSpringfield\"\nBo,x\n", ',',
            { { "Ann", "1 Main St\nSpringfield" }, { "Bo", "x" } } },
        { "blanks outside quotes", "  \"x\" ,y", ',', { { "x", "y" } } },
        { "blanks inside quotes stay", "\" x \",y", ',', { { " x ", "y" } } },
        { "only quotes", "\"\",y", ',', { { "", "y" } } },
        { "doubled quotes inside a quoted field", "\"He said \"\"hi\"\"\",z", ',', { { "He said \"hi\"", "z" } } },
        { "a quote alone in quotes", "\"\"\"\"", ',', { { "\"" } } },
        { "a field not wholly quoted loses its end quotes only", "\"ab\"c,x", ',', { { "ab\"c", "x" } } },
        { "semicolon: commas are ordinary", "a,1;b,2\n", ';', { { "a,1", "b,2" } } },
        { "tab", "a b\tc\n", '\t', { { "a b", "c" } } },
        { "empty fields", ",,\n", ',', { { "", "", "" } } },
        { "empty line in the middle", "a\n\nb", ',', { { "a" }, { "" }, { "b" } } },
        // An odd quote count: the split points are where the rest of the text holds an even
        // number of quotes, so the first line keeps its separator.
        { "unpaired quote", "a,\"b\nc,d", ',', { { "a,\"b" }, { "c", "d" } } },
        { "empty text", "", ',', {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(split(c.text, c.separator), c.expected) << c.name;
}

// The splitting of delimited text as a regular expression search states it: a separator or a
// line break counts where the rest of the text holds an even number of quotes. Each search runs
// to the end of the text, so this is quadratic; the splitter must give the same records.
Records splitByPattern(const std::string& text, char separator)
{
    std::string pattern = "(,|\r\n|\n|\r)(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))";
    pattern[1] = separator;
    const std::regex re(pattern);
    Records out;
    size_t pos = 0;
    for (;;) {
        std::vector<std::string> record;
        bool first = true;
        for (;;) {
            std::smatch m;
            auto flags = first ? std::regex_constants::match_default : std::regex_constants::match_prev_avail;
            first = false;
            if (!std::regex_search(text.cbegin() + long(pos), text.cend(), m, re, flags)) {
                if (pos < text.size() || !record.empty())
                    record.push_back(CsvSplitter::fieldText(std::string_view(text).substr(pos)));
                pos = text.size();
                break;
            }
            size_t start = pos + size_t(m.position(0));
            record.push_back(CsvSplitter::fieldText(std::string_view(text).substr(pos, start - pos)));
            pos = start + size_t(m.length(0));
            if (m.str(0).find_first_of("\r\n") != std::string::npos)
                break;
        }
        if (record.empty())
            return out;
        out.push_back(record);
    }
}

TEST(CsvSplitter, SplitsWhereThePatternSearchSplits)
{
    std::mt19937 random(20261217);
    const char alphabet[] = { 'a', ' ', '"', ',', ';', '\n', '\r' };
    for (int i = 0; i < 3000; ++i) {
        std::string text(random() % 15, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        char separator = i % 2 ? ',' : ';';
        ASSERT_EQ(split(text, separator), splitByPattern(text, separator)) << "text: [" << text << "]";
    }
}

TEST(CsvText, DecodesToUtf8WithLineFeeds)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* charset; // the user's choice for text that is not UTF-8
        std::string expected;
    };
    const Case cases[] = {
        { "UTF-8 stays", "M\xC3\xBCller\r\n", "", "M\xC3\xBCller\n" },
        { "UTF-8 stays whatever was chosen", "M\xC3\xBCller", "SHIFT_JIS", "M\xC3\xBCller" },
        { "Windows-1252 by default", "M\xFCller;\x80\n", "", "M\xC3\xBCller;\xE2\x82\xAC\n" },
        { "Shift-JIS chosen", "\x93\xFA\x96\x7B,\x83\x5C", "SHIFT_JIS", "\xE6\x97\xA5\xE6\x9C\xAC,\xE3\x82\xBD" },
        { "a byte the set lacks", "a\x81", "SHIFT_JIS", "a\xEF\xBF\xBD" },
        { "UTF-8 byte-order mark", "\xEF\xBB\xBFName\n", "", "Name\n" },
        { "UTF-16 LE", std::string("\xFF\xFEN\0\xFC\0\r\0\n\0", 10), "", "N\xC3\xBC\n" },
        { "UTF-16 BE", std::string("\xFE\xFF\0N\0\xFC", 6), "", "N\xC3\xBC" },
        { "CR before LF only", "a\r\rb\r\n", "", "a\r\rb\n" },
        { "NUL is a blank", std::string("a\0b", 3), "", "a b" },
    };
    for (const Case& c : cases) {
        std::string text;
        ASSERT_TRUE(csvTextFromBytes(c.bytes, c.charset, text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
    std::string text = "untouched";
    EXPECT_FALSE(csvTextFromBytes("M\xFCller", "NO-SUCH-SET", text));
}

} // namespace
