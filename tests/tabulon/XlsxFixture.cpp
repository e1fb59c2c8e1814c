// The .xlsx fixture writer: a minimal Office Open XML package written part by part.

#include "tests/tabulon/WorkbookFixture.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <charconv>
#include <map>

namespace kelvra::test {

namespace {

// Works byte by byte: the four escaped characters are ASCII and never occur inside a multi-byte
// UTF-8 sequence, so other text passes unchanged. The quote matters because sheet names go into
// double-quoted attributes.
std::string escapeXml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// to_chars gives the shortest text that reads back as the same double and ignores the locale, so
// the decimal sign is a point. It writes no terminating zero, so the string has to end at r.ptr.
std::string numberText(double value)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

// Column letters count in base 26 without a zero digit, hence the minus one before each division.
// Row 0, column 27 starts with c = 28: 27 % 26 = 1 gives B, then c = 27 / 26 = 1 gives A, so the
// result is AB1.
std::string reference(int row, int column)
{
    std::string letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), char('A' + (c - 1) % 26));
    return letters + std::to_string(row + 1);
}

const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// All sheets of a package share strings (text to index) and order (texts by that index). Cells
// must come grouped by row, since each change of row closes the open element and starts another; a
// row met again later would be written twice.
std::string sheetXml(const FixtureSheet& sheet, std::map<std::string, int>& strings, std::vector<std::string>& order)
{
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"")
        + kMain + "\"><sheetData>";
    // -1 means that no row is open yet, so a sheet without cells gets no stray closing tag.
    int row = -1;
    for (const FixtureCell& c : sheet.cells) {
        if (c.row != row) {
            if (row >= 0)
                xml += "</row>";
            row = c.row;
            xml += "<row r=\"" + std::to_string(row + 1) + "\">";
        }
        xml += "<c r=\"" + reference(c.row, c.column) + "\"";
        switch (c.kind) {
        case FixtureCell::Kind::Text: {
            // emplace keeps the index of a text already seen; a new one takes the current length
            // of order, which push_back then makes its position. The texts a, b, a give 0, 1, 0.
            auto [it, added] = strings.emplace(c.text, int(order.size()));
            if (added)
                order.push_back(c.text);
            xml += " t=\"s\"><v>" + std::to_string(it->second) + "</v>";
            break;
        }
        case FixtureCell::Kind::Number: xml += "><v>" + numberText(c.number) + "</v>"; break;
        // s is a position in the cellXfs list of xl/styles.xml, counted from 0: 1 is the entry
        // with number format 14. Cells without s use entry 0.
        case FixtureCell::Kind::Date: xml += " s=\"1\"><v>" + numberText(c.number) + "</v>"; break;
        case FixtureCell::Kind::Bool: xml += " t=\"b\"><v>" + std::string(c.number != 0 ? "1" : "0") + "</v>"; break;
        case FixtureCell::Kind::Error: xml += " t=\"e\"><v>#N/A</v>"; break;
        }
        xml += "</c>";
    }
    if (row >= 0)
        xml += "</row>";
    return xml + "</sheetData></worksheet>";
}

} // namespace

// Must agree with the numbering in xlsxParts, which gives sheet i the number size - i: of three
// sheets the first is in sheet3.xml.
std::string firstSheetPart(const std::vector<FixtureSheet>& sheets)
{
    return "xl/worksheets/sheet" + std::to_string(sheets.size()) + ".xml";
}

// date1904 only sets the workbook's flag; the serials are written as given, so the caller must
// supply values meant for that date system.
ZipParts xlsxParts(const std::vector<FixtureSheet>& sheets, bool date1904)
{
    ZipParts parts;
    std::string types = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                        "</Types>";
    parts.emplace_back("[Content_Types].xml", types);
    parts.emplace_back("_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>");

    std::string workbook = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook xmlns=\"") + kMain
        + "\" xmlns:r=\"" + kRel + "\">" + (date1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") + "<sheets>";
    // The styles target starts with a slash and counts from the package root, while the others are
    // relative to the folder xl, so a reader has to handle both forms.
    std::string rels = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"/xl/styles.xml\"/>"
                       "<Relationship Id=\"rIdStrings\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    std::map<std::string, int> strings;
    std::vector<std::string> order;
    for (size_t i = 0; i < sheets.size(); ++i) {
        // Of two sheets the first gets number 2, so rId2 and sheet2.xml, but sheetId 1. A reader
        // that went by part numbers would take the second sheet for the first.
        std::string number = std::to_string(sheets.size() - i);
        workbook += "<sheet name=\"" + escapeXml(sheets[i].name) + "\" sheetId=\"" + std::to_string(i + 1)
            + "\" r:id=\"rId" + number + "\"/>";
        rels += "<Relationship Id=\"rId" + number
            + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
              "Target=\"worksheets/sheet"
            + number + ".xml\"/>";
        parts.emplace_back("xl/worksheets/sheet" + number + ".xml", sheetXml(sheets[i], strings, order));
    }
    parts.emplace_back("xl/workbook.xml", workbook + "</sheets></workbook>");
    parts.emplace_back("xl/_rels/workbook.xml.rels", rels + "</Relationships>");

    // Has to follow the sheet loop: order is complete only once sheetXml has run for the last
    // sheet.
    std::string sst = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst xmlns=\"") + kMain
        + "\" count=\"" + std::to_string(order.size()) + "\" uniqueCount=\"" + std::to_string(order.size()) + "\">";
    for (const std::string& s : order)
        sst += "<si><t xml:space=\"preserve\">" + escapeXml(s) + "</t></si>";
    parts.emplace_back("xl/sharedStrings.xml", sst + "</sst>");

    // Style 1 shows dates. The cell style records come first and must not count as cell formats.
    parts.emplace_back("xl/styles.xml",
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet xmlns=\"") + kMain
            + "\"><numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd h:mm\"/>"
              "<numFmt numFmtId=\"165\" formatCode=\"0.0 &quot;days&quot;\"/></numFmts>"
              "<cellStyleXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellStyleXfs>"
              "<cellXfs count=\"5\"><xf numFmtId=\"0\" xfId=\"0\"/><xf numFmtId=\"14\" xfId=\"0\" applyNumberFormat=\"1\"/>"
              "<xf numFmtId=\"164\" xfId=\"0\"/><xf numFmtId=\"165\" xfId=\"0\"/><xf numFmtId=\"2\" xfId=\"0\"/></cellXfs>"
              "</styleSheet>");
    return parts;
}

void setPart(ZipParts& parts, const std::string& name, std::string content)
{
    for (auto& part : parts)
        if (part.first == name) {
            part.second = std::move(content);
            return;
        }
    parts.emplace_back(name, std::move(content));
}

void writeZip(const std::string& path, const ZipParts& parts)
{
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr) << "zip_open " << error;
    for (const auto& [name, content] : parts) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close. So
        // content must refer to the caller's parts, not to a copy made in this pass, and parts
        // must live until the archive is closed.
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    ASSERT_EQ(zip_close(zip), 0) << zip_strerror(zip);
}

void writeXlsx(const std::string& path, const std::vector<FixtureSheet>& sheets)
{
    writeZip(path, xlsxParts(sheets));
}

} // namespace kelvra::test
