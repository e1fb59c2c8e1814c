// Excel 5, 95 and 97-2003 workbooks (.xls): the first worksheet, read from the workbook stream
// (XlsStorage.h) record by record (BiffRecords.h).
//
// The workbook globals come first, from BOF (version 0x0500: BIFF5/BIFF7, 0x0600: BIFF8; kind
// 0x0005) to EOF:
//   FILEPASS    the workbook is encrypted or obfuscated: refused
//   CODEPAGE    the code page of BIFF5/BIFF7 strings (BiffText.h)
//   DATEMODE    1: dates count from 1904
//   FORMAT      a number format: id (u16) and code (BIFF8 string, or a BIFF5 byte string with a
//               u8 count)
//   XF          the cell styles in order: font (u16), number format id (u16) ...
//   BOUNDSHEET  per sheet: where its BOF is in the stream (u32), visibility (u8), kind (u8: 0 a
//               worksheet, else a chart, macro or module sheet), name
//   SST         the shared strings (BiffSharedStrings.h), BIFF8
// The first BOUNDSHEET of a worksheet leads to its substream, BOF (kind 0x0010) to EOF, where a
// chart embedded in it nests BOF/EOF pairs of its own. Cells start with row (u16), column (u16)
// and style (u16, an XF index):
//   NUMBER      a double            RK          an RK number (rkNumber)
//   MULRK       row, first column, (style, RK) per column, last column
//   LABEL       a string (u16 count)  RSTRING  the same, rich-text runs after it
//   LABELSST    a shared string index (u32)
//   BOOLERR     value (u8), 1 when it is an error code (u8)
//   FORMULA     the cached result (8 bytes), flags, the formula. Bytes 6-7 0xFFFF mark a result
//               other than a number: byte 0 is 0 for a string (in the STRING record after the
//               FORMULA, past any SHRFMLA, ARRAY or TABLE), 1 a boolean (byte 2), 2 an error
//               (byte 2), 3 an empty string.
//   BLANK, MULBLANK  empty cells
// A number becomes text by its cell style's number format (NumberFormat.h): dates and times in
// the workbook's date system, durations, plain numbers; booleans "TRUE"/"FALSE"; error values
// are cells the importer refuses.
//
// Load checks: the first record is a globals BOF; the globals and the worksheet end with their
// EOF; the worksheet's BOF is where its BOUNDSHEET says; a record too short for its fields, a
// shared string index past the table or a damaged string fails the read. Rows and columns past
// the importer's limits are dropped as they are read.
//
// Implemented: [x] BIFF5, BIFF7 and BIFF8 workbooks  [x] numbers, strings, booleans, dates and
//              times by format, the 1904 date system  [x] cached formula results  [x] error
//              values refused  [x] code pages through iconv  [x] encrypted files refused
//              [ ] BIFF2-BIFF4 files (single sheets outside a compound document): refused

#include "tabulon/excel/ExcelSheet.h"

#include "core/Utf8.h"
#include "tabulon/TabulonApp.h"
#include "tabulon/excel/BiffRecords.h"
#include "tabulon/excel/BiffSharedStrings.h"
#include "tabulon/excel/BiffText.h"
#include "tabulon/excel/CellText.h"
#include "tabulon/excel/NumberFormat.h"
#include "tabulon/excel/XlsStorage.h"

#include <cstring>
#include <map>
#include <vector>

namespace kelvra {

namespace {

constexpr uint16_t kBiff5 = 0x0500;
constexpr uint16_t kBiff8 = 0x0600;
constexpr uint16_t kGlobalsKind = 0x0005;
constexpr uint16_t kWorksheetKind = 0x0010;
constexpr uint16_t kShrFmla = 0x04BC;
constexpr uint16_t kArray = 0x0221;
constexpr uint16_t kTable = 0x0236;
constexpr size_t kMaxCellBytes = 255;
constexpr uint32_t kNoSheet = UINT32_MAX;

enum class ReadResult { Ok, Damaged, Password };

struct Workbook {
    bool biff8 { true };
    bool date1904 { false };
    BiffCodePage codePage;
    std::vector<NumberKind> styleKinds; // by XF index
    uint32_t firstWorksheet { kNoSheet }; // the stream offset of its BOF
};

// An RK number: bit 0 set, the value is a hundredth of what is stored; bit 1 set, bits 2-31 are
// a signed integer, else the upper 30 bits of a double whose low 34 bits are zero.
double rkNumber(uint32_t rk)
{
    double value = 0;
    if (rk & 0x02) {
        value = double(int32_t(rk) >> 2);
    } else {
        const uint64_t bits = uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100 : value;
}

bool readBof(const BiffRecord& record, uint16_t& version, uint16_t& kind)
{
    BiffReader reader(record);
    return record.type == biff::kBof && reader.u16(version) && reader.u16(kind);
}

bool readString(BiffReader& reader, Workbook& book, int countBytes, std::string& utf8)
{
    return book.biff8 ? readUnicodeString(reader, countBytes, utf8) : readByteString(reader, countBytes, book.codePage, utf8);
}

ReadResult readGlobals(std::string_view stream, Workbook& book, ExcelSheet& sheet)
{
    BiffRecordStream records(stream);
    BiffRecord record;
    uint16_t version = 0, kind = 0;
    if (records.next(record) != BiffRecordStream::Next::Record || !readBof(record, version, kind)
        || (version != kBiff5 && version != kBiff8) || kind != kGlobalsKind)
        return ReadResult::Damaged;
    book.biff8 = version == kBiff8;
    std::map<uint16_t, std::string> formatCodes;
    std::vector<uint16_t> styleFormats;
    for (;;) {
        if (records.next(record) != BiffRecordStream::Next::Record)
            return ReadResult::Damaged;
        BiffReader reader(record);
        uint16_t value = 0;
        switch (record.type) {
        case biff::kEof:
            for (uint16_t format : styleFormats) {
                auto code = formatCodes.find(format);
                book.styleKinds.push_back(numberFormatKind(format, code == formatCodes.end() ? nullptr : &code->second));
            }
            return ReadResult::Ok;
        case biff::kFilePass: return ReadResult::Password;
        case biff::kCodePage:
            if (reader.u16(value))
                book.codePage.set(value);
            break;
        case biff::kDateMode: book.date1904 = reader.u16(value) && value == 1; break;
        case biff::kFormat: {
            std::string code;
            if (!reader.u16(value) || !readString(reader, book, book.biff8 ? 2 : 1, code))
                return ReadResult::Damaged;
            formatCodes[value] = std::move(code);
            break;
        }
        case biff::kXf:
            if (!reader.skip(2) || !reader.u16(value))
                return ReadResult::Damaged;
            styleFormats.push_back(value);
            break;
        case biff::kBoundSheet: {
            uint32_t offset = 0;
            uint8_t visibility = 0, sheetKind = 0;
            if (!reader.u32(offset) || !reader.u8(visibility) || !reader.u8(sheetKind))
                return ReadResult::Damaged;
            if (sheetKind == 0 && book.firstWorksheet == kNoSheet)
                book.firstWorksheet = offset;
            break;
        }
        case biff::kSst:
            if (book.biff8 && !readBiffSharedStrings(record, sheet))
                return ReadResult::Damaged;
            break;
        default: break;
        }
    }
}

class WorksheetReader {
public:
    WorksheetReader(Workbook& book, ExcelSheet& sheet)
        : m_book(book)
        , m_sheet(sheet)
    {
    }

    // False when a cell record is damaged.
    bool cell(const BiffRecord& record)
    {
        BiffReader reader(record);
        if (record.type == biff::kString)
            return pendingString(reader);
        if (record.type == biff::kMulRk)
            return mulRk(reader);
        uint16_t row = 0, column = 0, style = 0;
        const bool isCell = record.type == biff::kNumber || record.type == biff::kRk || record.type == biff::kLabel
            || record.type == biff::kRichString || record.type == biff::kLabelSst || record.type == biff::kBoolErr
            || record.type == biff::kFormula;
        if (!isCell) {
            // A formula's string result comes after the records its formula shares.
            if (record.type != kShrFmla && record.type != kArray && record.type != kTable)
                m_pending = false;
            return true;
        }
        m_pending = false;
        if (!reader.u16(row) || !reader.u16(column) || !reader.u16(style))
            return false;
        switch (record.type) {
        case biff::kNumber: {
            double value = 0;
            if (!reader.f64(value))
                return false;
            return number(row, column, style, value);
        }
        case biff::kRk: {
            uint32_t rk = 0;
            return reader.u32(rk) && number(row, column, style, rkNumber(rk));
        }
        case biff::kLabel:
        case biff::kRichString: {
            std::string text;
            if (!readString(reader, m_book, 2, text))
                return false;
            set(row, column, { utf8::cut(text, kMaxCellBytes) });
            return true;
        }
        case biff::kLabelSst: {
            uint32_t index = 0;
            if (!reader.u32(index))
                return false;
            ExcelSheet::Cell cell;
            cell.shared = index;
            set(row, column, index < m_sheet.sharedStringCount() ? cell : ExcelSheet::Cell::errorValue());
            return true;
        }
        case biff::kBoolErr: {
            uint8_t value = 0, isError = 0;
            if (!reader.u8(value) || !reader.u8(isError))
                return false;
            set(row, column, isError ? ExcelSheet::Cell::errorValue() : ExcelSheet::Cell { excelBoolText(value != 0) });
            return true;
        }
        default: return formula(reader, row, column, style);
        }
    }

private:
    NumberKind kindOf(uint16_t style) const
    {
        return style < m_book.styleKinds.size() ? m_book.styleKinds[style] : NumberKind::Number;
    }

    bool number(uint16_t row, uint16_t column, uint16_t style, double value)
    {
        set(row, column, { excelFormattedText(value, kindOf(style), m_book.date1904) });
        return true;
    }

    void set(uint16_t row, uint16_t column, ExcelSheet::Cell cell) { m_sheet.set(row, column, std::move(cell)); }

    bool mulRk(BiffReader& reader)
    {
        uint16_t row = 0, column = 0, style = 0;
        uint32_t rk = 0;
        if (!reader.u16(row) || !reader.u16(column))
            return false;
        // (style, RK) pairs up to the last column's u16.
        while (reader.leftInBody() >= 6 + 2) {
            if (!reader.u16(style) || !reader.u32(rk) || !number(row, column, style, rkNumber(rk)))
                return false;
            if (column++ == UINT16_MAX)
                return false;
        }
        return reader.leftInBody() == 2;
    }

    bool formula(BiffReader& reader, uint16_t row, uint16_t column, uint16_t style)
    {
        std::string result;
        if (!reader.bytes(8, result))
            return false;
        const auto byte = [&](size_t i) { return uint8_t(result[i]); };
        if (byte(6) != 0xFF || byte(7) != 0xFF) {
            double value = 0;
            std::memcpy(&value, result.data(), sizeof value);
            return number(row, column, style, value);
        }
        switch (byte(0)) {
        case 0: // the string follows in a STRING record
            m_pending = true;
            m_pendingRow = row;
            m_pendingColumn = column;
            break;
        case 1: set(row, column, { excelBoolText(byte(2) != 0) }); break;
        case 2: set(row, column, ExcelSheet::Cell::errorValue()); break;
        default: break; // an empty string
        }
        return true;
    }

    bool pendingString(BiffReader& reader)
    {
        if (!m_pending)
            return true;
        m_pending = false;
        std::string text;
        if (!readString(reader, m_book, 2, text))
            return false;
        set(m_pendingRow, m_pendingColumn, { utf8::cut(text, kMaxCellBytes) });
        return true;
    }

    Workbook& m_book;
    ExcelSheet& m_sheet;
    bool m_pending { false };
    uint16_t m_pendingRow { 0 };
    uint16_t m_pendingColumn { 0 };
};

bool readWorksheet(std::string_view stream, Workbook& book, ExcelSheet& sheet, const SheetProgress& progress)
{
    if (book.firstWorksheet == kNoSheet || book.firstWorksheet >= stream.size())
        return false;
    BiffRecordStream records(stream, book.firstWorksheet);
    BiffRecord record;
    uint16_t version = 0, kind = 0;
    if (records.next(record) != BiffRecordStream::Next::Record || !readBof(record, version, kind) || kind != kWorksheetKind)
        return false;
    WorksheetReader cells(book, sheet);
    // The substreams a worksheet holds (embedded charts) count no cells.
    int depth = 1;
    for (uint32_t count = 1; records.next(record) == BiffRecordStream::Next::Record; ++count) {
        if (progress && count % 4096 == 0)
            progress(records.position(), stream.size());
        if (record.type == biff::kBof)
            ++depth;
        else if (record.type == biff::kEof && --depth == 0)
            return true;
        else if (depth == 1 && !cells.cell(record))
            return false;
    }
    return false;
}

} // namespace

bool readXlsSheet(const char* path, ExcelSheet& sheet, std::string& error, const SheetProgress& progress)
{
    error = TabulonApp::text(TabulonText::CannotOpenSource);
    std::string stream;
    if (!readXlsWorkbookStream(path, stream))
        return false;
    Workbook book;
    switch (readGlobals(stream, book, sheet)) {
    case ReadResult::Ok: break;
    case ReadResult::Damaged: return false;
    case ReadResult::Password: error = TabulonApp::text(TabulonText::WorkbookHasPassword); return false;
    }
    if (!readWorksheet(stream, book, sheet, progress))
        return false;
    error.clear();
    return true;
}

} // namespace kelvra
