// The Excel importer on workbooks of both formats, written by our own fixture writers and saved by
// spreadsheet programs.

#include "tabulon/ImportReport.h"
#include "tabulon/Importers.h"
#include "tabulon/Tabulon.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/excel/CellText.h"
#include "tabulon/excel/XlsStorage.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/ImportedTable.h"
#include "tests/tabulon/WorkbookFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Parameter of the ExcelImport suite: each TEST_P body below runs once with an .xls and once with
// an .xlsx file, so both readers are held to the same expected table.
enum class Format { Xls, Xlsx };

// Calling this needs a current sandbox, since the pointer is dereferenced unchecked. Several tests
// reuse a fixed file name, so a later write replaces the earlier file.
std::string inSandbox(const std::string& name)
{
    return Sandbox::current()->path(name);
}

// Placed in the error buffer before an import. Finding it there afterwards proves that the
// importer wrote nothing at all, which an empty starting buffer could not tell apart from an empty
// message.
const char* const kUntouched = "untouched";

// What one import left behind. The table is loaded only when ok is true; after a failure it stays
// as constructed, so tests check ok before they look at fields or records.
struct ImportResult {
    bool ok { false };
    std::string error; // the error buffer after the call
    ImportedTable table;
};

// Runs the exported entry point with a C buffer for the error, as a caller outside the library
// would. The result is read into memory before returning, so the next call may reuse out.tb. The
// check on a failed import is an EXPECT because gtest's ASSERT macros cannot be used in a function
// that returns a value.
ImportResult importWorkbook(const std::string& path)
{
    ImportResult result;
    std::string output = inSandbox("out.tb");
    // A table left by an earlier import in the same test would make the check for a missing file
    // fail, or be loaded as if this call had written it.
    std::remove(output.c_str());
    char error[1024];
    std::strcpy(error, kUntouched);
    result.ok = WriteExcelTable(path.c_str(), output.c_str(), error, sizeof error);
    result.error = error;
    if (result.ok)
        loadImportedTable(output, result.table);
    else
        EXPECT_FALSE(fileExists(output)) << "a failed import leaves no file";
    return result;
}

// The same import in this process, as the worker runs it.
ImportResult importInProcess(const std::string& path)
{
    // The error starts out empty here, not as kUntouched, so a test that wants to know whether an
    // error text was written has to go through importWorkbook.
    ImportResult result;
    std::string output = inSandbox("in-process.tb");
    std::remove(output.c_str());
    result.ok = writeExcelTable(path.c_str(), output.c_str(), result.error);
    if (result.ok)
        loadImportedTable(output, result.table);
    return result;
}

// Builds a workbook in the format under test from a list of sheets and imports it, so that the
// test bodies name cells and expected rows but no file format.
class ExcelImport : public ::testing::TestWithParam<Format> {
protected:
    // The file name is the same on each call within a format. A test may still import several
    // workbooks in turn, because each result is fully loaded before the next one is written.
    std::string write(const std::vector<FixtureSheet>& sheets)
    {
        std::string path = inSandbox(GetParam() == Format::Xls ? "book.xls" : "book.xlsx");
        if (GetParam() == Format::Xls)
            writeXls(path, sheets);
        else
            writeXlsx(path, sheets);
        return path;
    }
    ImportResult import(const std::vector<FixtureSheet>& sheets) { return importWorkbook(write(sheets)); }
};

// A second sheet that must never be read.
const FixtureSheet kOtherSheet { "Other", { textCell(0, 0, "Wrong"), textCell(1, 0, "sheet") } };

// Days 37986 and 37987 straddle a year's end and must read 12/31/2003 and 1/1/2004. Bob has no
// Note cell, which gives an empty text and not a shorter record. The row after Bob lacks its first
// cell, so the data ends there and Cy, one row further down, is not imported although his own
// first cell is filled.
TEST_P(ExcelImport, FirstSheetArrivesAsTextColumns)
{
    FixtureSheet sheet { "People",
        { textCell(0, 0, "Name"), textCell(0, 1, "Born"), textCell(0, 2, "Amount"), textCell(0, 3, "Active"),
            textCell(0, 4, "Note"), //
            textCell(1, 0, "Ann"), dateCell(1, 1, 37986), numberCell(1, 2, 12.5), boolCell(1, 3, true),
            textCell(1, 4, "K\xC3\xB6ln \xF0\x9F\x8F\xA0"), //
            textCell(2, 0, "Bob"), dateCell(2, 1, 37987), numberCell(2, 2, 1234567890123.0),
            boolCell(2, 3, false), //
            textCell(3, 1, "a row without its first cell ends the data"), //
            textCell(4, 0, "Cy") } };
    std::string path = write({ sheet, kOtherSheet });
    // Taken before the import so that the last check can compare the workbook byte for byte.
    std::string before = readFile(path);
    ImportResult r = importWorkbook(path);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.error, kUntouched);
    EXPECT_EQ(r.table.names(), (std::vector<std::string> { "Name", "Born", "Amount", "Active", "Note" }));
    // Type, subtype and size are the same for all five columns, although the cells below the
    // headings hold texts, dates, numbers and booleans: the cell kinds do not shape the fields.
    for (const ImportedField& f : r.table.fields) {
        EXPECT_EQ(f.type, 1);
        EXPECT_EQ(f.subtype, 2);
        EXPECT_EQ(f.dataSize, 255);
    }
    EXPECT_EQ(r.table.records,
        (Rows { { "Ann", "12/31/2003", "12.5", "TRUE", "K\xC3\xB6ln \xF0\x9F\x8F\xA0" },
            { "Bob", "1/1/2004", "1234567890123", "FALSE", "" } }));
    EXPECT_EQ(readFile(path), before) << "the workbook is never changed";
}

// A sheet needs both A1, the first heading, and A2, the first record's first cell. Each case lacks
// at least one of them. The second sheet has both, so an importer that moved on to it would
// succeed and be caught here.
TEST_P(ExcelImport, EmptySheetsFailWithoutAnErrorText)
{
    struct Case {
        const char* name;
        FixtureSheet sheet;
    };
    const Case cases[] = {
        { "empty A1", { "S", { textCell(0, 1, "B"), textCell(1, 0, "x") } } },
        { "empty A2", { "S", { textCell(0, 0, "A"), textCell(2, 0, "x") } } },
        { "no cells", { "S", {} } },
    };
    for (const Case& c : cases) {
        ImportResult r = import({ c.sheet, kOtherSheet });
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, kUntouched) << c.name;
    }
}

// With B1 empty the header is just "A", and the "c" under the heading beyond the gap is dropped
// with its column. In the wide sheet 210 headings are cut to 200: column index 199 carries H200,
// and its value in the record is 200.
TEST_P(ExcelImport, HeaderEndsAtAGapAndAtTwoHundredColumns)
{
    ImportResult gap = import({ { "S", { textCell(0, 0, "A"), textCell(0, 2, "C"), textCell(1, 0, "a"),
                                           textCell(1, 2, "c") } } });
    ASSERT_TRUE(gap.ok);
    EXPECT_EQ(gap.table.names(), (std::vector<std::string> { "A" }));
    EXPECT_EQ(gap.table.records, (Rows { { "a" } }));

    FixtureSheet wide { "S", {} };
    // The headings are added in a loop of their own, before the values, so that the cell list runs
    // row by row like the other sheets here.
    for (int c = 0; c < 210; ++c)
        wide.cells.push_back(textCell(0, c, "H" + std::to_string(c + 1)));
    for (int c = 0; c < 210; ++c)
        wide.cells.push_back(numberCell(1, c, c + 1));
    ImportResult r = import({ wide });
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.table.fields.size(), 200u);
    EXPECT_EQ(r.table.fields.back().name, "H200");
    ASSERT_EQ(r.table.records.size(), 1u);
    EXPECT_EQ(r.table.records[0].back(), "200");
}

// Row 0 is the heading, so each value equals its record's number. Of 20005 data rows the last five
// are dropped, and the import still counts as a success: the final record must read 20000.
TEST_P(ExcelImport, AtMostTwentyThousandRecords)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "N") } };
    for (int r = 1; r <= 20005; ++r)
        sheet.cells.push_back(numberCell(r, 0, r));
    ImportResult r = import({ sheet });
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.table.records.size(), 20000u);
    EXPECT_EQ(r.table.records.back()[0], "20000");
}

// Reading the workbook and then the rows going into the table are reported as progress, in the
// worker as in this process: the bar moves while a large sheet is read, not only afterwards.
std::vector<std::pair<int64_t, int64_t>> g_progress;

// Uses the in-process import because the sink is set in this process. The sink appends to
// g_progress, a global that outlives the test, so it is cleared first; otherwise the second format
// would also see the reports of the first.
TEST_P(ExcelImport, ReadingAndRowsReportProgress)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "N") } };
    for (int r = 1; r <= 20000; ++r)
        sheet.cells.push_back(numberCell(r, 0, r));
    const std::string path = write({ sheet });
    g_progress.clear();
    importReport::reset();
    importReport::setProgressSink([](int64_t done, int64_t total) { g_progress.emplace_back(done, total); });
    ImportResult r = importInProcess(path);
    // Detached before the first ASSERT, since a failing ASSERT returns at once and would leave the
    // sink in place for later tests.
    importReport::setProgressSink(nullptr);
    ASSERT_TRUE(r.ok);
    ASSERT_GE(g_progress.size(), 10u);
    size_t whileReading = 0;
    // The total must be the same in each report and the done count may stand still but not fall,
    // or the bar would jump back.
    for (size_t i = 0; i < g_progress.size(); ++i) {
        EXPECT_EQ(g_progress[i].second, g_progress.back().second);
        if (i > 0) {
            EXPECT_GE(g_progress[i].first, g_progress[i - 1].first) << "report " << i;
        }
        // Reading is the first 80 %; the rows going into the table start there.
        whileReading += g_progress[i].first > 0 && g_progress[i].first * 5 < g_progress[i].second * 4;
    }
    EXPECT_GE(whileReading, 2u);
    EXPECT_EQ(g_progress.back().first, g_progress.back().second);
}

// An error value fails the import only when the import reads that cell.
TEST_P(ExcelImport, ErrorValuesInReadCellsFail)
{
    // Two headings and one record whose second cell is missing. The error cell added by each case
    // below is therefore the one thing that differs.
    std::vector<FixtureCell> base { textCell(0, 0, "A"), textCell(0, 1, "B"), textCell(1, 0, "a") };
    // Each call starts from a fresh copy of base, so the error cells do not add up. Sorting by row
    // and then column keeps the list in the order the other sheets use, wherever the extra cell
    // lies.
    auto with = [&](FixtureCell extra) {
        FixtureSheet s { "S", base };
        s.cells.push_back(extra);
        std::sort(s.cells.begin(), s.cells.end(),
            [](const FixtureCell& x, const FixtureCell& y) { return std::tie(x.row, x.column) < std::tie(y.row, y.column); });
        return s;
    };
    // Row 1, column 1 lies under heading B in the first record, so the import reads it and fails
    // with the text for error cells, not with the open error.
    ImportResult inData = import({ with(errorCell(1, 1)) });
    EXPECT_FALSE(inData.ok);
    EXPECT_EQ(inData.error, TabulonApp::text(TabulonText::CellHoldsError));

    ImportResult outside = import({ with(errorCell(1, 3)) });
    ASSERT_TRUE(outside.ok) << "beyond the header's columns";
    EXPECT_EQ(outside.table.records, (Rows { { "a", "" } }));
    // Row 2 has no cells, so the data has already ended when row 3 would come up, and its error
    // value does no harm.
    ImportResult below = import({ with(errorCell(3, 1)) });
    EXPECT_TRUE(below.ok) << "below the end of the data";
}

// Limits count bytes, but a character is not split. The name is 150 two-byte letters, 300 bytes,
// and keeps 48 bytes or 24 whole letters. The value is 253 plain letters and one two-byte letter,
// 255 bytes in all; a cut at 254 would halve that letter, so it is dropped whole and 253 bytes
// remain.
TEST_P(ExcelImport, LongTextsAreCutOnCharacterBoundaries)
{
    std::string longName;
    for (int i = 0; i < 150; ++i)
        longName += "\xC3\xA9";
    std::string longValue = std::string(253, 'x') + "\xC3\xA9";
    ImportResult r = import({ { "S", { textCell(0, 0, longName), textCell(1, 0, longValue) } } });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.table.fields[0].name, longName.substr(0, 48));
    EXPECT_EQ(r.table.records, (Rows { { std::string(253, 'x') } }));
}

INSTANTIATE_TEST_SUITE_P(BothFormats, ExcelImport, ::testing::Values(Format::Xls, Format::Xlsx),
    [](const ::testing::TestParamInfo<Format>& info) { return info.param == Format::Xls ? "Xls" : "Xlsx"; });

// The damaged inputs are cut from files that the fixture writers made whole. All go by the name
// bad.bin, so the extension gives no hint of the format. Cutting the zip in half removes its
// central directory, which stands at the end. The missing file is checked for failure alone, not
// for its text.
TEST(ExcelImporter, FilesThatAreNoWorkbookFailWithAText)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "A"), textCell(1, 0, "a") } };
    std::string xls = compoundDocument(biffWorkbook({ sheet }));
    ZipParts parts = xlsxParts({ sheet });
    std::string xlsxPath = inSandbox("whole.xlsx");
    writeZip(xlsxPath, parts);
    std::string xlsx = readFile(xlsxPath);
    // Changes a copy of the good package: the workbook part stays well-formed but lists no sheets,
    // so the package opens and yet has nothing to import.
    ZipParts noWorkbook = parts;
    setPart(noWorkbook, "xl/workbook.xml", "<workbook><sheets/></workbook>");
    writeZip(inSandbox("nosheet.xlsx"), noWorkbook);

    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        { "text", "Name,City\nAnn,Oslo\n" },
        { "empty", "" },
        { "cut compound document", xls.substr(0, 700) },
        { "cut zip", xlsx.substr(0, xlsx.size() / 2) },
        { "no worksheet", readFile(inSandbox("nosheet.xlsx")) },
    };
    for (const Case& c : cases) {
        std::string path = inSandbox("bad.bin");
        writeFile(path, c.bytes);
        ImportResult r = importWorkbook(path);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, TabulonApp::text(TabulonText::CannotOpenSource)) << c.name;
    }
    ImportResult missing = importWorkbook(inSandbox("missing.xlsx"));
    EXPECT_FALSE(missing.ok);
}

// The writer's compound document (in the mini stream when small, in ordinary sectors when not)
// is what libgsf, a reader of its own, reads back.
TEST(XlsFixture, CompoundDocumentReadsBackThroughLibgsf)
{
    // Three rows make a stream small enough for the mini stream, 400 rows one that needs ordinary
    // sectors. The two layouts use different allocation tables, so both are read back. The whole
    // stream is compared, which would also show padding left at its end.
    for (int rows : { 3, 400 }) {
        FixtureSheet sheet { "First", { textCell(0, 0, "Name"), textCell(0, 1, "Born") } };
        for (int r = 1; r < rows; ++r) {
            sheet.cells.push_back(textCell(r, 0, "N\xC3\xA9" + std::to_string(r)));
            sheet.cells.push_back(dateCell(r, 1, 37986));
        }
        std::string path = inSandbox("fixture.xls");
        const std::string workbook = biffWorkbook({ sheet, kOtherSheet });
        writeFile(path, compoundDocument(workbook));
        std::string stream;
        ASSERT_TRUE(readXlsWorkbookStream(path.c_str(), stream)) << rows;
        EXPECT_EQ(stream, workbook) << rows;
    }
}

// Where a record of the given type starts in a BIFF stream (its header), or npos.
size_t recordAt(const std::string& stream, uint16_t type)
{
    // A BIFF record is a 2-byte type and a 2-byte body length, both little-endian, then the body.
    // The length leaves out the 4 header bytes, hence the 4 added to each step: a full record of
    // 8224 bytes moves on by 8228. The loop condition makes sure a whole header is left to read.
    for (size_t at = 0; at + 4 <= stream.size();) {
        // The bytes go through uint8_t first because char may be signed: 0xFC would otherwise
        // widen to a negative number and spoil the combined value.
        const uint16_t t = uint16_t(uint8_t(stream[at]) | uint8_t(stream[at + 1]) << 8);
        if (t == type)
            return at;
        at += 4 + size_t(uint8_t(stream[at + 2]) | uint8_t(stream[at + 3]) << 8);
    }
    return std::string::npos;
}

// Overwrites four bytes in little-endian order, so 0x01000A is stored as 0A 00 01 00. The string
// keeps its length, and all four positions must already exist in it.
void patch32(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(value >> (8 * i));
}

// Damaged .xls files made from a good one: each is refused with the open error, at once and
// without reading or allocating by the counts it claims.
TEST(ExcelImporter, DamagedXlsFilesAreRefused)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "Name"), textCell(1, 0, "Ann"), numberCell(1, 1, 2) } };
    // One sheet: the cuts at the end fall inside the worksheet the import reads.
    const std::string stream = biffWorkbook({ sheet });
    // Needed beside the small sheet because the sector chain cases work on the ordinary FAT, while
    // a small stream lives in the mini stream.
    FixtureSheet big { "S", { textCell(0, 0, "Name") } };
    for (int r = 1; r < 300; ++r)
        big.cells.push_back(numberCell(r, 0, r));
    const std::string bigFile = compoundDocument(biffWorkbook({ big }));
    // The three sectors are the header, the FAT and the directory. What is left must exceed 4096
    // bytes, the size from which a compound document keeps a stream in ordinary sectors; otherwise
    // the offsets patched below would hit something else.
    ASSERT_GT(bigFile.size(), 4096u + 3 * 512) << "the stream lives in ordinary sectors";

    // Both helpers take the string by value and return the changed copy, so the cases do not
    // affect each other and bigFile stays whole for the check after the loop.
    auto cut = [](std::string s, size_t n) { return s.substr(0, s.size() - n); };
    auto patched = [](std::string s, size_t at, uint32_t value) {
        patch32(s, at, value);
        return s;
    };
    // These are header positions, so a record's body starts 4 bytes later. The SST body opens with
    // two 32-bit counts, the second of them at sst + 8; the sheet record's body opens with the
    // worksheet's offset in the stream, at sheetAt + 4.
    const size_t sst = recordAt(stream, 0x00FC);
    const size_t sheetAt = recordAt(stream, 0x0085);
    ASSERT_NE(sst, std::string::npos);
    // The big file's sectors: header, FAT (sector 0), directory (1), the stream from sector 2.
    const size_t fat = 512, directory = 1024;
    struct Case {
        const char* name;
        std::string file;
    };
    // The stream ends with a 4-byte EOF record: cutting 3 bytes leaves a broken header, cutting 4
    // removes the record, and patching it to 0x01000A claims one body byte that is not there. FAT
    // entries are 4 bytes, so writing 3 into entry 4 makes the chain run 2, 3, 4, 3 and so on; the
    // mini FAT case does the same with 1 and 2. Directory entries are 128 bytes with the stream
    // size at byte 120, so directory + 128 + 120 is the size in the second entry.
    const Case cases[] = {
        { "stream cut inside a record", compoundDocument(cut(stream, 3)) },
        { "stream cut before the worksheet's EOF", compoundDocument(cut(stream, 4)) },
        { "record length past the end", compoundDocument(patched(stream, stream.size() - 4, 0x01000A)) },
        { "SST count of 2^31", compoundDocument(patched(stream, sst + 8, 0x80000000)) },
        { "worksheet past the end", compoundDocument(patched(stream, sheetAt + 4, 0x7FFFFFF0)) },
        { "worksheet inside a record", compoundDocument(patched(stream, sheetAt + 4, uint32_t(sheetAt + 2))) },
        { "sector chain in a loop", patched(bigFile, fat + 4 * 4, 3) },
        // The small file's mini FAT is sector 2 (after the FAT and the directory).
        { "mini sector chain in a loop", patched(compoundDocument(stream), 3 * 512 + 4 * 2, 1) },
        { "stream longer than the file", patched(bigFile, directory + 128 + 120, 0x7FFFFFFF) },
        { "file cut inside the stream", cut(bigFile, 1024) },
    };
    for (const Case& c : cases) {
        std::string path = inSandbox("damaged.xls");
        writeFile(path, c.file);
        ImportResult r = importWorkbook(path);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, TabulonApp::text(TabulonText::CannotOpenSource)) << c.name;
    }
    // The undamaged file must import; without this the refusals above could have a cause other
    // than the damage.
    writeFile(inSandbox("whole.xls"), bigFile);
    EXPECT_TRUE(importWorkbook(inSandbox("whole.xls")).ok) << "the file the damaged ones come from";
    // The size a worksheet claims for itself is never what the reader allocates by.
    std::string huge = stream;
    // The first 4 skips the record's header, the second the first field of its body, so the patch
    // lands on the second field. This file is readable apart from that claim, so it must import,
    // unlike the damaged ones.
    patch32(huge, recordAt(huge, 0x0200) + 4 + 4, 0xFFFFFFFF);
    writeFile(inSandbox("huge.xls"), compoundDocument(huge));
    ImportResult r = importWorkbook(inSandbox("huge.xls"));
    ASSERT_TRUE(r.ok) << r.error;
    // The number in column 1 has no heading above it, so the record holds Ann alone.
    EXPECT_EQ(r.table.records, (Rows { { "Ann" } }));
}

// A shared string broken across a CONTINUE record inside its characters: the part in the next
// record has a flag byte of its own, and here its characters are 8-bit where the first part's
// were 16-bit. The strings after it stay in step.
TEST(ExcelImporter, XlsSharedStringBrokenInsideItsCharacters)
{
    // SST body: counts (8), "Name" and "Note" (7 each), the filler (3 + its characters), then
    // the broken string's header (3) and five 16-bit characters fill the record's 8224 bytes.
    const std::string filler(8224 - 8 - 14 - 3 - 3 - 10, 'x');
    // The literal is split because a hex escape takes all hex digits that follow, and the letters
    // a to f are such digits. The first letter does not fit in 8 bits, which forces the 16-bit
    // form. Five characters (that letter and abcd) fill the SST record, and efghij go into the
    // next one.
    const std::string broken = "\xC4\x8D" "abcdefghij";
    FixtureSheet sheet { "S",
        { textCell(0, 0, "Name"), textCell(0, 1, "Note"), textCell(1, 0, filler), textCell(1, 1, broken),
            textCell(2, 0, "Bob"), textCell(2, 1, "after") } };
    const std::string stream = biffWorkbook({ sheet });
    const size_t sst = recordAt(stream, 0x00FC);
    // Guards the byte arithmetic above. 0x2020 is 8224, the full body length. A CONTINUE record
    // (0x003C) must follow directly, and the first byte of its body is the flag byte for the
    // remaining characters. If the writer's layout changed, these checks would fail before the
    // import result could mislead.
    ASSERT_EQ(stream.substr(sst + 2, 2), std::string("\x20\x20", 2)) << "the SST record is full";
    ASSERT_EQ(stream.substr(sst + 4 + 8224, 2), std::string("\x3C\x00", 2));
    ASSERT_EQ(stream[sst + 4 + 8224 + 4], '\0') << "the rest of the string is 8-bit";
    writeFile(inSandbox("broken.xls"), compoundDocument(stream));
    ImportResult r = importWorkbook(inSandbox("broken.xls"));
    ASSERT_TRUE(r.ok) << r.error;
    // The filler is 8186 letters long and is cut to 254 bytes. Bob's row shows that reading found
    // its place again after the broken string.
    EXPECT_EQ(r.table.records, (Rows { { filler.substr(0, 254), broken }, { "Bob", "after" } }));
}

// Shared strings with rich-text runs and phonetic data, one with more phonetic data than a
// record holds: neither is part of the text, and the strings after them stay in step.
TEST(ExcelImporter, XlsSharedStringsSkipRunsAndPhoneticData)
{
    // 10000 bytes cannot fit in a record of at most 8224, so skipping them has to cross into a
    // CONTINUE record; the 6 bytes of the next string can be skipped within one. A reader that
    // miscounted either would return wrong text for the strings that follow.
    FixtureCell ruby = textCell(1, 0, "Ruby");
    ruby.phoneticBytes = 10000;
    FixtureCell short1 = textCell(1, 1, "kana");
    short1.phoneticBytes = 6;
    FixtureSheet sheet { "S",
        { textCell(0, 0, "Name"), textCell(0, 1, "Reading"), ruby, short1, textCell(2, 0, "Bob"),
            textCell(2, 1, "after") } };
    const std::string stream = biffWorkbook({ sheet });
    ASSERT_NE(recordAt(stream, 0x003C), std::string::npos) << "the phonetic data runs into a CONTINUE record";
    writeFile(inSandbox("phonetic.xls"), compoundDocument(stream));
    ImportResult r = importWorkbook(inSandbox("phonetic.xls"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.table.records, (Rows { { "Ruby", "kana" }, { "Bob", "after" } }));
}

// The last argument asks the writer for a protected workbook. The user must get the password text
// and not the general open error, which would suggest a damaged file.
TEST(ExcelImporter, PasswordProtectedXlsFailsWithItsText)
{
    std::string path = inSandbox("locked.xls");
    writeXls(path, { { "S", { textCell(0, 0, "A"), textCell(1, 0, "a") } } }, true);
    ImportResult r = importWorkbook(path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, TabulonApp::text(TabulonText::WorkbookHasPassword));
}

// Forms of cells only an .xlsx package has: inline and rich strings, escapes, cached formula
// results, cells without references, date formats told from number formats, the 1904 system.
TEST(ExcelImporter, XlsxCellForms)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "A") } };
    // The same cells run under both date systems, which start 1462 days apart: 36526.5 is noon on
    // 1/1/2000 in one and noon on 1/2/2004 in the other.
    for (bool date1904 : { false, true }) {
        ZipParts parts = xlsxParts({ sheet, kOtherSheet }, date1904);
        // Replaces the sheet with hand-written XML. A cell or row without a reference takes the
        // place after the one before it. Phonetic text is not part of a rich string. The escape
        // _x005F_ stands for an underscore, so what follows it stays as the literal text _x0041_.
        setPart(parts, firstSheetPart({ sheet, kOtherSheet }),
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c t=\"inlineStr\"><is><t>Inline</t></is></c>"
            "<c t=\"inlineStr\"><is><r><t>Ri</t></r><r><t>ch</t></r><rPh><t>phonetic</t></rPh></is></c>"
            "<c t=\"inlineStr\"><is><t>Two_x000D_\nlines _x005F_x0041_</t></is></c>"
            "<c t=\"str\"><f>A2&amp;\"!\"</f><v>cached!</v></c><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c>"
            "<c><v>4</v></c><c><v>5</v></c></row>"
            "<row><c><v>0.1</v></c><c s=\"1\"><v>0</v></c><c s=\"2\"><v>36526.5</v></c><c s=\"3\"><v>36526.5</v></c>"
            "<c s=\"4\"><v>1E+20</v></c><c t=\"d\"><v>2003-12-31T10:30:00</v></c><c s=\"1\"><v>-3</v></c>"
            "<c t=\"b\"><v>1</v></c><c><f>1/0</f></c><c s=\"2\"><v>0.5</v></c></row>"
            "</sheetData></worksheet>");
        writeZip(inSandbox("forms.xlsx"), parts);
        ImportResult r = importWorkbook(inSandbox("forms.xlsx"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.table.names(),
            (std::vector<std::string> { "A", "Inline", "Rich", "Two  lines _x0041_", "cached!", "1", "2", "3", "4", "5" }))
        << "a line break becomes a blank in a one-line field";
        ASSERT_EQ(r.table.records.size(), 1u);
        // Day 0 is a bare time in the 1900 system but a real date in the 1904 one. The value -3
        // has a date style yet stays a number, 36526.5 in style 3 is no date, and the formula
        // without a cached result gives an empty text.
        Rows expected { { "0.1", date1904 ? "1/1/1904" : "12:00:00 AM",
            date1904 ? "1/2/2004 12:00:00 PM" : "1/1/2000 12:00:00 PM", "36526.5", "1E+20",
            "12/31/2003 10:30:00 AM", "-3", "TRUE", "", date1904 ? "1/1/1904 12:00:00 PM" : "12:00:00 PM" } };
        EXPECT_EQ(r.table.records, expected) << "date1904 " << date1904;
    }
}

// Damaged and hostile packages fail without reading further: no entity is expanded, a shared
// string index past the table is an error.
TEST(ExcelImporter, HostileXlsxPartsFail)
{
    FixtureSheet sheet { "S", { textCell(0, 0, "A"), textCell(1, 0, "a") } };
    const std::string sheetPart = firstSheetPart({ sheet });
    // Each entity repeats the one before it ten times, so &c; would grow to 10 * 10 * 10 = 1000
    // letters. The rest of the sheet has a filled A1 and A2, so the import would succeed if the
    // declarations were accepted.
    const std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaaaa\">"
                               "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
                               "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                               "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&c;</t></is></c></row>"
                               "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>";
    // The expected text differs by case: a part that cannot be parsed gives the open error, while
    // index 7 in a well-formed sheet, with just two strings in the workbook, gives the error for a
    // bad cell.
    struct Case {
        const char* name;
        std::string part;
        std::string content;
        std::string error;
    };
    const Case cases[] = {
        { "entity declarations", sheetPart, laughs, TabulonApp::text(TabulonText::CannotOpenSource) },
        { "not well-formed", sheetPart, "<worksheet><sheetData><row>", TabulonApp::text(TabulonText::CannotOpenSource) },
        { "shared string past the table", sheetPart,
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
            "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row><row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"
            "</sheetData></worksheet>",
            TabulonApp::text(TabulonText::CellHoldsError) },
    };
    for (const Case& c : cases) {
        ZipParts parts = xlsxParts({ sheet });
        setPart(parts, c.part, c.content);
        writeZip(inSandbox("hostile.xlsx"), parts);
        ImportResult r = importWorkbook(inSandbox("hostile.xlsx"));
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
}

// Packages as recent writers save them: a second workbookPr in an extension's namespace that
// does not reset the date system, an elapsed-time format, an ISO date with a fraction and a
// zone, a shared-string cell without its index, escaped control characters, and a central
// directory libzip's strict check would refuse.
TEST(ExcelImporter, XlsxAsRecentWritersSaveIt)
{
    const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    FixtureSheet sheet { "S", { textCell(0, 0, "A") } };
    ZipParts parts = xlsxParts({ sheet }, true);
    // The first workbookPr switches on the 1904 system. The later one has no date1904 attribute
    // and sits in another namespace; a reader that matched local names alone would fall back to
    // 1900 and turn the Day cell, value 0, into a time.
    setPart(parts, "xl/workbook.xml",
        "<?xml version=\"1.0\"?><workbook xmlns=\"" + kMain
            + "\" xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
              "<workbookPr date1904=\"1\"/><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
              "<extLst><ext uri=\"{B58B0392-4F1F-4190-BB64-5DF3571DCE5F}\" "
              "xmlns:xcalcf=\"http://schemas.microsoft.com/office/spreadsheetml/2018/calcfeatures\">"
              "<xcalcf:workbookPr/></ext></extLst></workbook>");
    // The workbook names its sheet by rId1 alone. This part leads from there to
    // worksheets/one.xml, so the sheet is found by following the relationship.
    setPart(parts, "xl/_rels/workbook.xml.rels",
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/one.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
        "Target=\"sharedStrings.xml\"/></Relationships>");
    // A cell's s attribute is an index into cellXfs, not a format number: s="1" leads to format
    // 170, the elapsed hours declared here, and s="2" to the built-in date format 14.
    setPart(parts, "xl/styles.xml",
        "<styleSheet xmlns=\"" + kMain
            + "\"><numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"[h]:mm:ss\"/></numFmts>"
              "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"170\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>");
    setPart(parts, "xl/sharedStrings.xml",
        "<sst xmlns=\"" + kMain
            + "\"><si><t>Name</t></si><si><t>Time</t></si><si><t>Day</t></si><si><t>Stamp</t></si><si><t>Empty</t></si>"
              "<si><t>Note</t></si><si><t>two_x000D__x000A_lines_x0007_</t></si></sst>");
    setPart(parts, "xl/worksheets/one.xml",
        "<worksheet xmlns=\"" + kMain
            + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
              "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" t=\"s\"><v>3</v></c><c r=\"E1\" t=\"s\"><v>4</v></c>"
              "<c r=\"F1\" t=\"s\"><v>5</v></c></row>"
              "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>Ann</t></is></c><c r=\"B2\" s=\"1\"><v>1.5104166666666667</v></c>"
              "<c r=\"C2\" s=\"2\"><v>0</v></c><c r=\"D2\" t=\"d\"><v>2003-12-31T10:30:00.600Z</v></c>"
              "<c r=\"E2\" t=\"s\"><v></v></c><c r=\"F2\" t=\"s\"><v>6</v></c></row></sheetData></worksheet>");
    writeZip(inSandbox("recent.xlsx"), parts);
    ImportResult r = importWorkbook(inSandbox("recent.xlsx"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.table.names(), (std::vector<std::string> { "Name", "Time", "Day", "Stamp", "Empty", "Note" }));
    // 1.5104166666666667 days are 36.25 hours, hence 36:15:00. The fraction .600 rounds the
    // seconds up to 01, and the Z shifts nothing. The missing string index gives an empty text.
    // Carriage return, line feed and the control character 7 become one blank each, which leaves
    // two blanks inside the note and one at its end.
    EXPECT_EQ(r.table.records,
        (std::vector<std::vector<std::string>> {
            { "Ann", "36:15:00", "1/1/1904", "12/31/2003 10:30:01 AM", "", "two  lines " } }));
}

// Workbooks real spreadsheet programs saved (tools/make-workbook-fixtures.sh): LibreOffice Calc
// (.xlsx and Excel 97 .xls) and Gnumeric (Excel 97 and 95 .xls). Formula cells give their cached
// numbers, strings and booleans; booleans, date-times, the 1904 date system, a duration past 24
// hours, rich text; an Excel 95 workbook in code page 1258, whose converter holds a letter back
// until it knows whether a combining mark follows.
TEST(ExcelImporter, WorkbooksSavedBySpreadsheetPrograms)
{
    using Names = std::vector<std::string>;
    const Names contactNames { "Name", "Amount", "Total", "Joined", "Duration", "Member", "Label" };
    const Rows contactRows { { "Ann", "12.5", "25", "12/31/2003", "36:15:00", "TRUE", "Ann 12.5" },
        { "Bob", "-3", "-6", "3/15/1960", "0:30:00", "FALSE", "Bob -3" } };
    const Names formNames { "Name", "Amount", "Double", "Label", "Positive", "Member", "Joined", "Seen", "Note", "Count" };
    const Rows formRows {
        { "Ann", "12.5", "25", "Ann 12.5", "TRUE", "FALSE", "12/31/2003", "12/31/2003 10:30:00 AM", "Plain bold end", "7" },
        { "Bob", "-3", "-6", "", "FALSE", "TRUE", "3/15/1960", "1/2/1999 11:59:00 PM", "K\xC3\xB6ln \xC4\x8D" "esky",
            "1234567" } };
    // A copy, since the other files keep the letter. The element changed is Bob's Note, column
    // index 8.
    Rows formRows95 = formRows;
    formRows95[1][8] = "K\xC3\xB6ln ?esky"; // code page 1252 has no \xC4\x8D
    struct Case {
        const char* file;
        Names names;
        Rows rows;
        std::string error; // when the import fails
    };
    // LibreOffice keeps no string result of a formula in an Excel 97 file, only the number 0
    // (Excel recalculates when it opens the file; an import cannot).
    Rows contactRows97 = contactRows;
    Rows formRows97 = formRows;
    // Both contacts have a text label, so both change. Among the forms just Ann's does: Bob's
    // label is already expected to be empty and stays so.
    contactRows97[0][6] = contactRows97[1][6] = formRows97[0][3] = "0";
    const Case cases[] = {
        { "contacts-1904.xlsx", contactNames, contactRows, "" },
        { "contacts-1904.xls", contactNames, contactRows97, "" },
        { "cell-forms.xlsx", formNames, formRows, "" },
        { "cell-forms.xls", formNames, formRows97, "" },
        { "cell-forms-gnumeric.xls", formNames, formRows, "" },
        { "cell-forms-95.xls", formNames, formRows95, "" },
        { "vietnamese-95.xls", { "T\xC3\xAAn", "Th\xC3\xA0nh ph\xE1\xBB\x91" },
            { { "Nguy\xE1\xBB\x85n", "H\xC3\xA0 N\xE1\xBB\x99i" }, { "L\xC3\xAA", "Hu\xE1\xBA\xBF" } }, "" },
        { "formula-error.xlsx", {}, {}, TabulonApp::text(TabulonText::CellHoldsError) },
        { "formula-error.xls", {}, {}, TabulonApp::text(TabulonText::CellHoldsError) },
    };
    for (const Case& c : cases) {
        const std::string path = sourceDir() + "/tests/tabulon/data/" + c.file;
        // Each file goes through both routes against the same expectation, so a difference between
        // the worker and the in-process import shows up here, with the route named in the message.
        for (bool worker : { true, false }) {
            ImportResult r = worker ? importWorkbook(path) : importInProcess(path);
            const std::string where = std::string(c.file) + (worker ? " (worker)" : " (in process)");
            // For a workbook that must fail, names and rows are left empty in the table and are
            // not compared.
            if (!c.error.empty()) {
                EXPECT_FALSE(r.ok) << where;
                EXPECT_EQ(r.error, c.error) << where;
                continue;
            }
            ASSERT_TRUE(r.ok) << where << ": " << r.error;
            EXPECT_EQ(r.table.names(), c.names) << where;
            EXPECT_EQ(r.table.records, c.rows) << where;
        }
    }
}

// Tests the text conversions directly, without a workbook. The actual texts are computed while the
// array is built, and a failure prints both strings.
TEST(CellText, FormsOfNumbersAndDates)
{
    struct Case {
        std::string actual;
        const char* expected;
    };
    // Numbers keep 15 significant digits, so 0.1 + 0.2 reads 0.3. Days 59 and 61 are neighbours in
    // the calendar, as day 60 is a 2/29/1900 that never existed. 37986.999999 is under a tenth of
    // a second before midnight and rounds into the next day, as 23:59:59.5 does; a time of
    // midnight is then left out. Day 2958466 lies past the year 9999 and stays a number. A zone is
    // dropped without shifting the time, and text that is no valid date comes back unchanged.
    const Case cases[] = {
        { excelNumberText(0.1 + 0.2), "0.3" },
        { excelNumberText(-1.5), "-1.5" },
        { excelNumberText(-0.0), "0" },
        { excelNumberText(1e20), "1E+20" },
        { excelNumberText(1234567890123456789.0), "1.23456789012346E+18" },
        { excelNumberText(1e-7), "1E-07" },
        { excelNumberText(123456789012345.0), "123456789012345" },
        { excelDateText(37986, false), "12/31/2003" },
        { excelDateText(37986.999999, false), "1/1/2004" },
        { excelDateText(0.25, false), "6:00:00 AM" },
        { excelDateText(1, false), "1/1/1900" },
        { excelDateText(59, false), "2/28/1900" },
        { excelDateText(61, false), "3/1/1900" },
        { excelDateText(2958465, false), "12/31/9999" },
        { excelDateText(2958466, false), "2958466" },
        { excelDateText(0, true), "1/1/1904" },
        { excelIsoDateText("2003-12-31"), "12/31/2003" },
        { excelIsoDateText("2003-12-31 00:00:00"), "12/31/2003" },
        { excelIsoDateText("2003-01-05 13:04:05"), "1/5/2003 1:04:05 PM" },
        { excelIsoDateText("00:30:00"), "12:30:00 AM" },
        { excelIsoDateText("soon"), "soon" },
        { excelIsoDateText("2003-12-31T23:59:59.5"), "1/1/2004" },
        { excelIsoDateText("2003-12-31T10:30:00.25+02:00"), "12/31/2003 10:30:00 AM" },
        { excelIsoDateText("2003-12-31T10:30:00Z"), "12/31/2003 10:30:00 AM" },
        { excelIsoDateText("2003-12-31T10:30:00."), "2003-12-31T10:30:00." },
        { excelDurationText(1.5104166666666667), "36:15:00" },
        { excelDurationText(-0.25), "-6:00:00" },
        { excelDurationText(0), "0:00:00" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

} // namespace
