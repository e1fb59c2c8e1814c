#pragma once
// The three printouts laid out on a PrintDevice: the table (header row, record rows, summary row),
// record blocks (label and value pairs per record, the summaries at the end) and the record card
// (one record, Separator fields as grey heading bands). Lengths are device units; the margin is 3%
// of the page's smaller side. Text is broken at blanks to the width of its cell; a word wider than
// its cell widens the measure and is cut with "..." when drawn.
//
// Implemented: [x] column widths, row heights, page breaks, repeated header, summary page
//              [x] page-count confirmation (table and blocks)  [x] separator bands
// A block or card field taller than a page never leaves a page empty: it starts the page it is on.

#include "app/print/PrintData.h"
#include "platform/print/PrintDevice.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

enum class PrintResult {
    Printed,
    Declined,        // the user said No to the page count
    NoRecords,       // UI text 779
    DocumentFailed,  // UI text 780 (table) or 783 (blocks, card)
    PageStartFailed, // UI text 781
    PageEndFailed,   // UI text 782
};

// Asked with the page count before a table or block printout; false prints nothing.
using ConfirmPages = std::function<bool(int pages)>;
// The UI text of a summary label (ids 770..776).
using LabelText = std::function<std::string(int textId)>;

// Greedy word wrapping as the printout measures and draws text: lines, and the box the text
// needs (a word wider than `width` widens it; an empty text is one line high).
struct TextBox {
    std::vector<std::string> lines;
    int width { 0 };
    int height { 0 };
};
TextBox measureText(const platform::PrintDevice& device, const std::string& text, int width);

// Column edges of the table printout: N + 1 positions from 0, the last the sum of the widths.
std::vector<int> layoutColumns(const platform::PrintDevice& device, const PrintData& data, int printableWidth);

PrintResult printTable(platform::PrintDevice& device, const PrintData& data, const PrintSettings& settings,
                       const ConfirmPages& confirm, const LabelText& label);
PrintResult printRecordBlocks(platform::PrintDevice& device, const PrintData& data, const PrintSettings& settings,
                              const ConfirmPages& confirm, const LabelText& label);
PrintResult printRecordCard(platform::PrintDevice& device, const PrintData& data);

// The message of a result that is not Printed or Declined; 0 for those two.
int printResultText(PrintResult result, bool tableLayout);

} // namespace kelvra
