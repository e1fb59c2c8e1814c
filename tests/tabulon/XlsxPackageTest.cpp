// The .xlsx package reader's own guards and its resolution of relationship targets.

#include "tabulon/excel/XlsxPackage.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/WorkbookFixture.h"

#include <gtest/gtest.h>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Counts start tags and raises the inherited stopped flag at the one numbered stopAfter; with
// stopAfter 0 it never does.
class CountingHandler : public XlsxXmlHandler {
public:
    void startElement(std::string_view, const char**) override
    {
        ++elements;
        stopped = stopAfter > 0 && elements >= stopAfter;
    }
    void endElement(std::string_view) override { }
    void characters(std::string_view) override { }

    int elements { 0 };
    int stopAfter { 0 };
};

// A part that inflates past the limit is refused however well it compresses; a handler that
// stops early reads no further and is not refused.
TEST(XlsxPackage, PartsPastTheLimitAreRefused)
{
    std::string big = "<a>";
    for (int i = 0; i < 20000; ++i)
        big += "<b/>";
    big += "</a>";
    std::string path = Sandbox::current()->path("big.zip");
    writeZip(path, { { "big.xml", big } });

    // The part has 3 + 20000 * 4 + 4 = 80007 bytes, more than the 65536 allowed here, though its
    // repeated tags compress to far less.
    XlsxPackage small(64 * 1024);
    ASSERT_TRUE(small.open(path.c_str()));
    CountingHandler all;
    EXPECT_FALSE(small.parse("big.xml", all));
    CountingHandler first;
    // The third start tag comes within the first few bytes, long before the limit, so the same
    // part now parses.
    first.stopAfter = 3;
    EXPECT_TRUE(small.parse("big.xml", first));
    EXPECT_EQ(first.elements, 3);

    XlsxPackage roomy;
    ASSERT_TRUE(roomy.open(path.c_str()));
    CountingHandler whole;
    EXPECT_TRUE(roomy.parse("big.xml", whole));
    // The root element and its 20000 children.
    EXPECT_EQ(whole.elements, 20001);
    EXPECT_FALSE(roomy.parse("missing.xml", whole));
}

// A leading slash means the package root; otherwise the target starts in the part's folder, and an
// empty part name stands for the root. Each .. drops one folder and surplus ones are ignored: from
// xl, ../../../x.xml ends at x.xml.
TEST(XlsxPackage, ResolvesTargetsAgainstTheirPartsFolder)
{
    struct Case {
        const char* part;
        const char* target;
        const char* expected;
    };
    const Case cases[] = {
        { "xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml" },
        { "xl/workbook.xml", "/xl/styles.xml", "xl/styles.xml" },
        { "xl/worksheets/sheet1.xml", "../drawings/d.xml", "xl/drawings/d.xml" },
        { "", "xl/workbook.xml", "xl/workbook.xml" },
        { "xl/workbook.xml", "../../../x.xml", "x.xml" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(XlsxPackage::resolve(c.part, c.target), c.expected) << c.part << " + " << c.target;
}

} // namespace
