#pragma once
// PrintSettings: the one record that describes a printout (font, orientation, layout, the columns
// in print order, sort keys, a saved filter and the summaries). The database keeps it as the
// "ReportStruct" memo of row 0 of REPORT, so its bytes are a stored format:
//
//   offset  size            content
//        0  int32           always 1
//        4  int32           font size in points (default 10, never below 1)
//        8  int32           orientation: 0 portrait, 1 landscape
//       12  int32           layout: 0 table, 1 record blocks
//       16  char[128]       font face name (default "Arial")
//      144  int32           column count, 0..200
//      148  char[50] x 200  column field names, in print order
//    10148  int32           repeat header: non-zero prints the header row on every page
//    10152  int32           sort key count, 0..3
//    10156  char[50] x 3    sort field names, most significant first
//    10306  int32 x 3       per sort key: 1 descending, 0 ascending
//    10318  char[256]       saved filter name (FILTER table); empty means all records
//    10574  int32           summary field count, 0..200
//    10578  char[50] x 200  summary field names
//    20578  int32 x 200     summary mask of each summary field: bit i = summary kind i
//    21378  int32           summary labels: non-zero puts the kind's label before each value
//   = 21382 bytes, little-endian, texts NUL-terminated inside their fields, unused bytes zero.
//
// Load checks: the block must be exactly 21382 bytes; counts outside their ranges are clamped,
// every text is cut at its first NUL or at its field's end, so a damaged row never reads past a
// field.

#include "core/database/MemDBFile.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

inline constexpr int kPrintMaxColumns = 200;
inline constexpr int kPrintMaxSortKeys = 3;
inline constexpr int kPrintNameSize = 50;
inline constexpr int kPrintFontNameSize = 128;
inline constexpr int kPrintFilterNameSize = 256;
static_assert(kPrintSettingsSize == 21382);

namespace PrintArrangement {
inline constexpr int32_t Table = 0;
inline constexpr int32_t RecordBlocks = 1;
}

struct PrintSortKey {
    std::string field;
    bool descending { false };
};

struct PrintSummaryField {
    std::string field;
    int32_t mask { 0 };
};

struct PrintSettings {
    int32_t fontSize { 10 };
    int32_t orientation { 0 }; // 1 landscape
    int32_t layout { PrintArrangement::Table };
    std::string fontName { "Arial" };
    std::vector<std::string> columns;
    bool repeatHeader { false };
    std::vector<PrintSortKey> sortKeys;
    std::string filterName;
    std::vector<PrintSummaryField> summaries;
    bool summaryLabels { false };

    // Back to the defaults: no columns, no keys, no filter, no summaries, 10 point "Arial",
    // portrait, table layout.
    void reset() { *this = PrintSettings {}; }

    // The stored block. Names longer than their fields are cut at a character boundary so that
    // the NUL always fits; lists longer than their fields keep their first entries.
    std::vector<uint8_t> toBytes() const;
    // False (and the settings untouched) when the block is not a settings block.
    bool fromBytes(const uint8_t* data, size_t size);

    // Row 0 of the document's REPORT table. load: true when stored settings were found and read.
    bool load(const MemDBFile& document);
    bool save(MemDBFile& document) const;
};

// The one current settings of the run: the print setup fills it, printing reads it.
PrintSettings& currentPrintSettings();

} // namespace kelvra
