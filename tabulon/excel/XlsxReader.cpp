// Excel workbooks (.xlsx, Office Open XML): the first worksheet of the package.
//
// Parts read, each found through the relationships of the part before it:
//   _rels/.rels                 the workbook part ("officeDocument"), usually xl/workbook.xml
//   xl/workbook.xml             <sheets>: the sheets in workbook order, each by relationship id;
//                               <workbookPr date1904>: the date system
//   xl/_rels/workbook.xml.rels  the worksheet, shared strings and styles parts
//   xl/sharedStrings.xml        <si>: the strings that cells of type "s" point to by index
//   xl/styles.xml               <cellXfs><xf numFmtId>: the number format of a cell's style s;
//                               <numFmts><numFmt>: the custom formats, so dates can be told
//   the worksheet               <sheetData><row r><c r t s><v>|<is>: cells in row order
// The first worksheet is the first <sheet> whose relationship is a worksheet (chart sheets are
// not worksheets). Formula cells give their cached value. Text in phonetic runs (<rPh>) is not
// part of a cell's text; _xHHHH_ escapes give their character.
//
// Implemented: [x] shared, inline and formula strings  [x] numbers, booleans  [x] dates by format
//              [x] durations ([h]:mm:ss) as elapsed time  [x] ISO dates (t="d") with fractions and
//              zones  [x] the 1904 date system from the main workbookPr only  [x] error cells
//              [x] shared strings kept once (each cut to the 255 bytes a cell can show)
//              [ ] encrypted packages (not a zip: refused)

#include "tabulon/excel/ExcelSheet.h"

#include "core/Utf8.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/excel/CellText.h"
#include "tabulon/excel/NumberFormat.h"
#include "tabulon/excel/XlsxPackage.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace kelvra {

namespace {

bool parseUnsigned(std::string_view s, uint64_t& out)
{
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

bool isTrue(const char* value)
{
    return value && (std::strcmp(value, "1") == 0 || std::strcmp(value, "true") == 0);
}

// _xHHHH_ is how the format writes a character XML cannot hold (a control character, or "_x"
// itself as _x005F_x...).
std::string unescapeText(const std::string& text)
{
    if (text.find("_x") == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = 0;
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_') {
            auto r = std::from_chars(text.data() + i + 2, text.data() + i + 6, cp, 16);
            if (r.ec == std::errc() && r.ptr == text.data() + i + 6) {
                utf8::encode(char32_t(cp), out);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

bool isMainNamespace(std::string_view uri)
{
    return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
        || uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

class WorkbookReader : public XlsxXmlHandler {
public:
    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "sheet") {
            if (const char* id = attribute(attributes, "id"))
                sheetIds.emplace_back(id);
        } else if (name == "workbookPr" && isMainNamespace(elementNamespace)) {
            // Recent writers repeat a workbookPr of another namespace inside extLst, without
            // date1904: only the main one says which date system the serials count in.
            date1904 = isTrue(attribute(attributes, "date1904"));
        }
    }
    void endElement(std::string_view) override { }
    void characters(std::string_view) override { }

    std::vector<std::string> sheetIds;
    bool date1904 { false };
};

class StylesReader : public XlsxXmlHandler {
public:
    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "numFmt") {
            const char* id = attribute(attributes, "numFmtId");
            const char* code = attribute(attributes, "formatCode");
            uint64_t n = 0;
            if (id && code && parseUnsigned(id, n))
                m_codes[uint32_t(n)] = code;
        } else if (name == "cellXfs") {
            m_inCellXfs = true;
        } else if (name == "xf" && m_inCellXfs) {
            uint64_t n = 0;
            const char* id = attribute(attributes, "numFmtId");
            m_formats.push_back(id && parseUnsigned(id, n) ? uint32_t(n) : 0);
        }
    }
    void endElement(std::string_view name) override
    {
        if (name == "cellXfs")
            m_inCellXfs = false;
    }
    void characters(std::string_view) override { }

    // What each cell style shows, by style index.
    std::vector<NumberKind> styleKinds() const
    {
        std::vector<NumberKind> out;
        for (uint32_t id : m_formats) {
            auto it = m_codes.find(id);
            out.push_back(numberFormatKind(id, it == m_codes.end() ? nullptr : &it->second));
        }
        return out;
    }

private:
    std::unordered_map<uint32_t, std::string> m_codes;
    std::vector<uint32_t> m_formats;
    bool m_inCellXfs { false };
};

// The text of <si> (shared strings) and <is> (inline strings): every <t>, except phonetic runs.
class RichTextCollector {
public:
    void start(std::string_view name)
    {
        if (name == "rPh")
            ++m_phonetic;
        else if (name == "t" && m_phonetic == 0)
            m_inText = true;
    }
    void end(std::string_view name)
    {
        if (name == "rPh" && m_phonetic > 0)
            --m_phonetic;
        else if (name == "t")
            m_inText = false;
    }
    void characters(std::string_view text)
    {
        if (m_inText)
            m_text += text;
    }
    std::string take()
    {
        std::string text = unescapeText(m_text);
        m_text.clear();
        m_inText = false;
        m_phonetic = 0;
        return text;
    }

private:
    std::string m_text;
    bool m_inText { false };
    int m_phonetic { 0 };
};

class SharedStringsReader : public XlsxXmlHandler {
public:
    void startElement(std::string_view name, const char**) override
    {
        if (name == "si") {
            m_inItem = true;
            m_text.take();
        } else if (m_inItem) {
            m_text.start(name);
        }
    }
    void endElement(std::string_view name) override
    {
        if (name == "si" && m_inItem) {
            // No cell shows more than its first 255 bytes.
            bytes += utf8::cut(m_text.take(), kMaxSharedStringBytes);
            if (bytes.size() > UINT32_MAX || ends.size() >= ExcelSheet::kNoSharedString) {
                stopped = true;
                tooMany = true;
            }
            ends.push_back(uint32_t(bytes.size()));
            m_inItem = false;
        } else if (m_inItem) {
            m_text.end(name);
        }
    }
    void characters(std::string_view text) override
    {
        if (m_inItem)
            m_text.characters(text);
    }

    // Every string once, one after another, and where each ends.
    std::string bytes;
    std::vector<uint32_t> ends;
    bool tooMany { false };

private:
    static constexpr size_t kMaxSharedStringBytes = 255;
    RichTextCollector m_text;
    bool m_inItem { false };
};

// "BC12" to column 54 (0-based 54) and row 11 (0-based); false for another shape.
bool parseReference(std::string_view ref, int64_t& row, int64_t& column)
{
    size_t i = 0;
    int64_t col = 0;
    while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
        col = col * 26 + ((ref[i] | 0x20) - 'a' + 1);
        if (col > 1 << 20)
            return false;
        ++i;
    }
    uint64_t r = 0;
    if (col == 0 || !parseUnsigned(ref.substr(i), r) || r == 0 || r > (1u << 20))
        return false;
    row = int64_t(r) - 1;
    column = col - 1;
    return true;
}

class WorksheetReader : public XlsxXmlHandler {
public:
    WorksheetReader(ExcelSheet& sheet, const std::vector<NumberKind>& styleKinds, bool date1904)
        : m_sheet(sheet)
        , m_styleKinds(styleKinds)
        , m_date1904(date1904)
    {
    }

    void startElement(std::string_view name, const char** attributes) override
    {
        if (name == "row") {
            uint64_t r = 0;
            const char* ref = attribute(attributes, "r");
            m_row = ref && parseUnsigned(ref, r) && r > 0 ? int64_t(r) - 1 : m_row + 1;
            m_column = -1;
            if (m_row >= ExcelSheet::kMaxRows)
                stopped = true;
        } else if (name == "c") {
            int64_t row = 0, column = 0;
            const char* ref = attribute(attributes, "r");
            if (ref && parseReference(ref, row, column)) {
                m_row = row;
                m_column = column;
            } else {
                ++m_column;
            }
            const char* type = attribute(attributes, "t");
            m_type = type ? type : "n";
            uint64_t style = 0;
            const char* s = attribute(attributes, "s");
            m_kind = s && parseUnsigned(s, style) && style < m_styleKinds.size() ? m_styleKinds[style] : NumberKind::Number;
            m_value.clear();
            m_hasValue = false;
            m_inCell = true;
        } else if (m_inCell && name == "v") {
            m_inValue = true;
            m_hasValue = true;
        } else if (m_inCell && name == "is") {
            m_inInline = true;
            m_hasValue = true;
            m_text.take();
        } else if (m_inInline) {
            m_text.start(name);
        }
    }

    void endElement(std::string_view name) override
    {
        if (name == "v") {
            m_inValue = false;
        } else if (name == "is") {
            m_inInline = false;
            m_value = m_text.take();
        } else if (m_inInline) {
            m_text.end(name);
        } else if (name == "c" && m_inCell) {
            m_inCell = false;
            if (m_hasValue)
                m_sheet.set(int32_t(std::min<int64_t>(m_row, INT32_MAX)), int32_t(std::min<int64_t>(m_column, INT32_MAX)),
                    cell());
        }
    }

    void characters(std::string_view text) override
    {
        if (m_inValue)
            m_value += text;
        else if (m_inInline)
            m_text.characters(text);
    }

private:
    ExcelSheet::Cell cell() const
    {
        if (m_type == "inlineStr")
            return { m_value };
        if (m_type == "str")
            return { unescapeText(m_value) };
        if (m_type == "s") {
            uint64_t index = 0;
            // A cell some writers leave without its index is an empty cell.
            if (m_value.empty())
                return {};
            if (parseUnsigned(m_value, index) && index < m_sheet.sharedStringCount())
                return { "", false, uint32_t(index) };
            return ExcelSheet::Cell::errorValue(); // a damaged reference: no text to give
        }
        if (m_type == "b")
            return { excelBoolText(m_value == "1" || m_value == "true") };
        if (m_type == "d")
            return { excelIsoDateText(m_value) };
        if (m_type == "e")
            return ExcelSheet::Cell::errorValue();
        if (m_value.empty())
            return {};
        double number = 0;
        auto r = std::from_chars(m_value.data(), m_value.data() + m_value.size(), number);
        if (r.ec != std::errc() || r.ptr != m_value.data() + m_value.size())
            return ExcelSheet::Cell::errorValue();
        return { excelFormattedText(number, m_kind, m_date1904) };
    }

    ExcelSheet& m_sheet;
    const std::vector<NumberKind>& m_styleKinds;
    bool m_date1904;

    int64_t m_row { -1 };
    int64_t m_column { -1 };
    std::string m_type;
    std::string m_value;
    NumberKind m_kind { NumberKind::Number };
    bool m_hasValue { false };
    bool m_inCell { false };
    bool m_inValue { false };
    bool m_inInline { false };
    RichTextCollector m_text;
};

const XlsxRelationship* findByType(const std::vector<XlsxRelationship>& rels, std::string_view type)
{
    for (const XlsxRelationship& rel : rels)
        if (rel.type == type)
            return &rel;
    return nullptr;
}

} // namespace

bool readXlsxSheet(const char* path, ExcelSheet& sheet, std::string& error, const SheetProgress& progress)
{
    error = TabulonApp::text(TabulonText::CannotOpenSource);
    XlsxPackage package;
    if (!package.open(path))
        return false;
    const XlsxRelationship* office = nullptr;
    std::vector<XlsxRelationship> packageRels = package.relationships("");
    office = findByType(packageRels, "officeDocument");
    std::string workbookPart = office ? office->target : "xl/workbook.xml";

    WorkbookReader workbook;
    if (!package.parse(workbookPart, workbook))
        return false;
    std::vector<XlsxRelationship> rels = package.relationships(workbookPart);
    std::string sheetPart;
    for (const std::string& id : workbook.sheetIds) {
        for (const XlsxRelationship& rel : rels)
            if (rel.id == id && rel.type == "worksheet")
                sheetPart = rel.target;
        if (!sheetPart.empty())
            break;
    }
    if (sheetPart.empty())
        return false;

    // The shared strings and the worksheet are nearly all of the reading: progress counts their bytes.
    const XlsxRelationship* stringsRel = findByType(rels, "sharedStrings");
    const uint64_t stringsBytes = stringsRel ? package.partSize(stringsRel->target) : 0;
    const uint64_t totalBytes = stringsBytes + package.partSize(sheetPart);
    const auto readFrom = [&](uint64_t start) {
        return [&progress, start, totalBytes](uint64_t read) {
            if (progress)
                progress(std::min(start + read, totalBytes), totalBytes);
        };
    };
    SharedStringsReader strings;
    if (stringsRel && !package.parse(stringsRel->target, strings, readFrom(0)))
        return false;
    if (strings.tooMany)
        return false;
    sheet.setSharedStrings(std::move(strings.bytes), std::move(strings.ends));
    StylesReader styles;
    if (const XlsxRelationship* rel = findByType(rels, "styles"); rel && !package.parse(rel->target, styles))
        return false;
    std::vector<NumberKind> styleKinds = styles.styleKinds();

    WorksheetReader worksheet(sheet, styleKinds, workbook.date1904);
    if (!package.parse(sheetPart, worksheet, readFrom(stringsBytes)))
        return false;
    error.clear();
    return true;
}

} // namespace kelvra
