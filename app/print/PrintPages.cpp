/*
 * Lays out PrintData on a print device as a table, as label-and-value blocks per record, or as a
 * card of the first record. The table and the blocks measure their rows first, divide them into
 * pages and ask for confirmation of the page count before the document is started. Planning and
 * drawing share the same measuring functions, which keeps the planned heights equal to the drawn
 * ones. Positions count from the corner of the printable area, and the margin is added only at
 * drawing. A device step that fails drops the whole document.
 */
#include "app/print/PrintPages.h"

#include "core/Utf8.h"
#include "core/table/FieldType.h"

#include <algorithm>

namespace kelvra {

using platform::PrintColor;
using platform::PrintDevice;

namespace {

constexpr PrintColor kLightGrey { 220 / 255.0, 220 / 255.0, 220 / 255.0 };
constexpr PrintColor kWhite { 1, 1, 1 };
constexpr PrintColor kBlack { 0, 0, 0 };

// The margin is 3% of the shorter page side, on all four sides: a 1010 x 1400 page gets margin 30
// and a printable area of 950 x 1340.
struct Page {
    int margin { 0 };
    int width { 0 };  // printable
    int height { 0 };

    explicit Page(const PrintDevice& device)
    {
        margin = int(0.03 * std::min(device.pageWidth(), device.pageHeight()));
        width = device.pageWidth() - 2 * margin;
        height = device.pageHeight() - 2 * margin;
    }
};

// Runs of spaces count as one break, since empty words are dropped: "a  b" gives "a" and "b", and
// an empty paragraph gives no words.
std::vector<std::string> splitWords(const std::string& paragraph)
{
    std::vector<std::string> words;
    size_t start = 0;
    // start may equal the size after a trailing space; substr then returns an empty word and the
    // loop ends.
    while (start <= paragraph.size()) {
        const size_t end = paragraph.find(' ', start);
        const std::string word = paragraph.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty())
            words.push_back(word);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return words;
}

// The line cut to the width with "..." at its end.
std::string fitLine(const PrintDevice& device, const std::string& line, int width)
{
    if (device.textWidth(line) <= width)
        return line;
    std::string cut = line;
    while (!cut.empty()) {
        // The cut is at least one byte per pass and goes through cutLength so that no UTF-8
        // character is split. If nothing fits, "..." alone remains, even when it is wider than the
        // width.
        cut.resize(utf8::cutLength(cut, cut.size() - 1));
        if (device.textWidth(cut + "...") <= width)
            break;
    }
    return cut + "...";
}

void drawCell(PrintDevice& device, const std::string& text, int left, int top, int right, int bottom, int margin,
              bool framed, bool header)
{
    // The edges come in relative to the printable area. Moving both sides by the margin leaves
    // right - left unchanged, so the text wraps here just as it did when the row height was
    // measured.
    left += margin;
    right += margin;
    top += margin;
    bottom += margin;
    if (framed) {
        if (header) {
            device.fillRect(left, top, right, bottom, kLightGrey);
            device.line(left, top, left, bottom, kWhite);
        }
        device.frameRect(left, top, right, bottom, kLightGrey);
    }
    const TextBox box = measureText(device, text, right - left);
    int y = top;
    for (const std::string& line : box.lines) {
        // Lines that would start at or below the cell's bottom are left out.
        if (y >= bottom)
            break;
        // measureText does not break a single word, so a word wider than the cell is shortened
        // only here.
        if (!line.empty())
            device.drawText(left, y, fitLine(device, line, right - left));
        y += device.lineHeight();
    }
}

void drawCellRow(PrintDevice& device, const std::vector<std::string>& cells, const std::vector<int>& edges, int top,
                 int bottom, int margin, bool framed, bool header)
{
    // Cell i lies between edges i and i + 1, so n cells need n + 1 edges; surplus cells are not
    // drawn.
    for (size_t i = 0; i < cells.size() && i + 1 < edges.size(); ++i)
        drawCell(device, cells[i], edges[i], top, edges[i + 1], bottom, margin, framed, header);
}

// The tallest cell decides. Empty cells count as one line, so a row with at least one cell has a
// height.
int cellRowHeight(const PrintDevice& device, const std::vector<std::string>& cells, const std::vector<int>& edges)
{
    int height = 0;
    for (size_t i = 0; i < cells.size() && i + 1 < edges.size(); ++i)
        height = std::max(height, measureText(device, cells[i], edges[i + 1] - edges[i]).height);
    return height;
}

// Per column the summary cell: each kind's label (when asked for) and value.
std::vector<std::string> summaryCells(const PrintData& data, const PrintSettings& settings, const LabelText& label,
                                      const char* afterLabel)
{
    std::vector<std::string> cells(data.columns.size());
    for (size_t c = 0; c < data.columns.size(); ++c) {
        const int k = data.summaryIndex[c];
        // Columns without a summary keep an empty cell, so the cells stay in step with the column
        // edges.
        if (k < 0 || size_t(k) >= data.summaries.size())
            continue;
        const SummaryRow& row = data.summaries[size_t(k)];
        for (size_t i = 0; i < row.texts.size(); ++i) {
            // The table passes ":\n" to put the value below its label, the blocks pass ": " to
            // keep both on one line.
            if (settings.summaryLabels)
                cells[c] += (label ? label(row.labels[i]) : std::string()) + afterLabel;
            // The newline after the last value adds no line, because measureText stops at the end
            // of the text.
            cells[c] += row.texts[i] + "\n";
        }
    }
    return cells;
}

// Ends the page and starts the next one.
PrintResult nextPage(PrintDevice& device)
{
    if (!device.endPage())
        return PrintResult::PageEndFailed;
    if (!device.startPage())
        return PrintResult::PageStartFailed;
    return PrintResult::Printed;
}

PrintResult finish(PrintDevice& device)
{
    if (!device.endPage())
        return PrintResult::PageEndFailed;
    // A document that cannot be closed is reported with the same result as a page that cannot be
    // ended.
    if (!device.endDocument())
        return PrintResult::PageEndFailed;
    return PrintResult::Printed;
}

PrintResult start(PrintDevice& device)
{
    if (!device.startDocument())
        return PrintResult::DocumentFailed;
    if (!device.startPage())
        return PrintResult::PageStartFailed;
    return PrintResult::Printed;
}

// The result of a failed step; the document is dropped.
PrintResult failed(PrintDevice& device, PrintResult result)
{
    // This also runs when startDocument itself has failed, so a device must accept abortDocument
    // without an open document.
    device.abortDocument();
    return result;
}

} // namespace

// Wraps greedily: a word joins the line while the result still fits. With 10 units per character
// and width 100, "one two three" becomes "one two" (70) and "three", as all three words would need
// 130. A word wider than the limit gets a line to itself, so the returned width can exceed the one
// asked for.
TextBox measureText(const PrintDevice& device, const std::string& text, int width)
{
    TextBox box;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::vector<std::string> words = splitWords(text.substr(start, end - start));
        std::string line;
        for (const std::string& word : words) {
            const std::string wider = line.empty() ? word : line + " " + word;
            if (!line.empty() && device.textWidth(wider) > width) {
                box.lines.push_back(line);
                line = word;
            } else {
                line = wider;
            }
        }
        // An empty paragraph adds an empty line, so "a\n\nb" takes three lines.
        box.lines.push_back(line);
        start = end + 1;
    }
    // Empty text still counts as one line, which gives empty cells and rows a height.
    if (box.lines.empty())
        box.lines.emplace_back();
    for (const std::string& line : box.lines)
        box.width = std::max(box.width, device.textWidth(line));
    box.height = int(box.lines.size()) * device.lineHeight();
    return box;
}

// Returns n + 1 edges. Each column wants its widest cell, at most an equal share of the width, and
// the wishes are then scaled to fill the page. Example: width 900 and three columns give a cap of
// 300; wishes of 100, 300 and 50 sum to 450 and are doubled, so the edges are 0, 200, 800, 900.
std::vector<int> layoutColumns(const PrintDevice& device, const PrintData& data, int printableWidth)
{
    const size_t n = data.columns.size();
    std::vector<int> edges(n + 1, 0);
    if (n == 0)
        return edges;
    const int cap = printableWidth / int(n);
    std::vector<int> widths(n, 0);
    for (const auto& row : data.rows) {
        for (size_t c = 0; c < n && c < row.size(); ++c) {
            // An empty cell asks for room for the column name instead. Width 1 puts each word on
            // its own line, so the result is the width of the longest word.
            const int measured = row[c].empty() ? measureText(device, data.columns[c], 1).width
                                                : measureText(device, row[c], cap).width;
            widths[c] = std::max(widths[c], std::min(measured, cap));
        }
    }
    long long sum = 0;
    for (int w : widths)
        sum += w;
    for (size_t c = 0; c < n; ++c) {
        // Rounding down can leave the last edge slightly short of the printable width, never
        // beyond it. If no column asks for any width, all get the equal share.
        const int scaled = sum > 0 ? int(double(widths[c]) * printableWidth / double(sum)) : cap;
        edges[c + 1] = edges[c] + scaled;
    }
    return edges;
}

PrintResult printTable(PrintDevice& device, const PrintData& data, const PrintSettings& settings,
                       const ConfirmPages& confirm, const LabelText& label)
{
    if (data.rows.empty() || data.columns.empty())
        return PrintResult::NoRecords;
    const Page page(device);
    const std::vector<int> edges = layoutColumns(device, data, page.width);
    const std::vector<std::string> summary = summaryCells(data, settings, label, ":\n");

    std::vector<int> rowHeights;
    for (const auto& row : data.rows)
        rowHeights.push_back(cellRowHeight(device, row, edges));
    const int summaryHeight = cellRowHeight(device, summary, edges);
    const int headerHeight = cellRowHeight(device, data.columns, edges);

    // Rows per page: the first row always shares the first page with the header.
    std::vector<std::vector<size_t>> pages(1, std::vector<size_t> { 0 });
    // running is the height used on the current page. Example: page height 100, header 10, rows of
    // 40. Two rows reach 90, the third would make 130 and opens a new page, which starts at 50
    // with a repeated header or at 40 without.
    int running = headerHeight + rowHeights[0];
    for (size_t r = 1; r < data.rows.size(); ++r) {
        running += rowHeights[r];
        if (running > page.height) {
            pages.emplace_back();
            // A row is not split: one taller than the page still takes its place at the top of a
            // new page.
            running = (settings.repeatHeader ? headerHeight : 0) + rowHeights[r];
        }
        pages.back().push_back(r);
    }
    // running now holds the height of the last page, so this tells whether the summary still fits
    // below its rows.
    const bool summaryPage = running + summaryHeight > page.height;
    const int pageCount = int(pages.size()) + (summaryPage ? 1 : 0);
    // Nothing has been sent to the device yet, so declining needs no abort. Without a callback the
    // printing goes ahead unasked.
    if (confirm && !confirm(pageCount))
        return PrintResult::Declined;

    if (const PrintResult r = start(device); r != PrintResult::Printed)
        return failed(device, r);
    int y = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            if (const PrintResult r = nextPage(device); r != PrintResult::Printed)
                return failed(device, r);
        }
        y = 0;
        // This condition has to match the header heights counted in running above, or rows would
        // run past the page end.
        if (p == 0 || settings.repeatHeader) {
            drawCellRow(device, data.columns, edges, 0, headerHeight, page.margin, true, true);
            y = headerHeight;
        }
        for (size_t r : pages[p]) {
            drawCellRow(device, data.rows[r], edges, y, y + rowHeights[r], page.margin, true, false);
            y += rowHeights[r];
        }
    }
    if (summaryPage) {
        if (const PrintResult r = nextPage(device); r != PrintResult::Printed)
            return failed(device, r);
        // A summary page of its own starts at the top and carries no header, even when headers
        // repeat.
        y = 0;
    }
    drawCellRow(device, summary, edges, y, y + summaryHeight, page.margin, true, false);
    if (const PrintResult r = finish(device); r != PrintResult::Printed)
        return failed(device, r);
    return PrintResult::Printed;
}

namespace {

// The label and value columns of blocks and cards.
std::vector<int> pairEdges(const Page& page)
{
    // The label gets a fifth of the width: 950 gives the edges 0, 190, 950.
    return { 0, page.width / 5, page.width };
}

int pairHeight(const PrintDevice& device, const std::string& name, const std::string& value,
               const std::vector<int>& edges)
{
    return cellRowHeight(device, { name, value }, edges);
}

// Fields with an empty value take no room. drawBlock skips by the same test, and the two must stay
// alike for the page division to hold.
int blockHeight(const PrintDevice& device, const std::vector<std::string>& names,
                const std::vector<std::string>& cells, const std::vector<int>& edges)
{
    int height = 0;
    for (size_t c = 0; c < cells.size() && c < names.size(); ++c)
        if (!cells[c].empty())
            height += pairHeight(device, names[c], cells[c], edges);
    return height;
}

// Returns the position below the last pair drawn, where the next block begins; a block with no
// values returns y unchanged.
int drawBlock(PrintDevice& device, const std::vector<std::string>& names, const std::vector<std::string>& cells,
              const std::vector<int>& edges, int y, int margin)
{
    for (size_t c = 0; c < cells.size() && c < names.size(); ++c) {
        if (cells[c].empty())
            continue;
        const int h = pairHeight(device, names[c], cells[c], edges);
        drawCellRow(device, { names[c], cells[c] }, edges, y, y + h, margin, false, false);
        y += h;
    }
    return y;
}

// Draws only the background of a separator; the caller writes the name over it afterwards.
// Example: top 100, bottom 120, margin 30 and a name 60 wide give r = 10, so the band runs from 20
// to 100, its left end reaching into the margin. The line continues from 100 to the right margin
// at half the text height.
void drawSeparatorBand(PrintDevice& device, const std::string& name, int top, int bottom, const Page& page,
                       const std::vector<int>& edges)
{
    const TextBox box = measureText(device, name, edges[1] - edges[0]);
    const int r = (bottom - top) / 2;
    const int left = page.margin + edges[0];
    const int right = left + box.width;
    const int textTop = top + page.margin;
    const int textBottom = textTop + box.height;
    device.fillRoundRect(left - r, textTop, right + r, textBottom, r, kLightGrey);
    const int middle = (textTop + textBottom) / 2;
    device.line(right + r, middle, page.margin + page.width, middle, kLightGrey);
}

} // namespace

PrintResult printRecordBlocks(PrintDevice& device, const PrintData& data, const PrintSettings& settings,
                              const ConfirmPages& confirm, const LabelText& label)
{
    if (data.rows.empty() || data.columns.empty())
        return PrintResult::NoRecords;
    const Page page(device);
    const std::vector<int> edges = pairEdges(page);
    const std::vector<std::string> summary = summaryCells(data, settings, label, ": ");

    std::vector<int> heights;
    for (const auto& row : data.rows)
        heights.push_back(blockHeight(device, data.columns, row, edges));
    const int summaryHeight = blockHeight(device, data.columns, summary, edges);

    // The first page starts without a record, unlike in the table. The test for an empty page
    // below keeps a first record taller than the page from leaving a blank page before it.
    std::vector<std::vector<size_t>> pages(1);
    int running = 0;
    for (size_t r = 0; r < data.rows.size(); ++r) {
        running += heights[r];
        if (running > page.height && !pages.back().empty()) {
            pages.emplace_back();
            running = heights[r];
        }
        pages.back().push_back(r);
    }
    // Without summary values the height is 0, and no page is added for them.
    const bool summaryPage = summaryHeight > 0 && running + summaryHeight > page.height;
    const int pageCount = int(pages.size()) + (summaryPage ? 1 : 0);
    if (confirm && !confirm(pageCount))
        return PrintResult::Declined;

    if (const PrintResult r = start(device); r != PrintResult::Printed)
        return failed(device, r);
    int y = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0) {
            if (const PrintResult r = nextPage(device); r != PrintResult::Printed)
                return failed(device, r);
        }
        y = 0;
        for (size_t r : pages[p]) {
            y = drawBlock(device, data.columns, data.rows[r], edges, y, page.margin);
            // The line lies on the boundary between two blocks and takes no height of its own, so
            // the page division does not count it.
            device.line(page.margin, y + page.margin, page.margin + page.width, y + page.margin, kBlack);
        }
    }
    if (summaryPage) {
        if (const PrintResult r = nextPage(device); r != PrintResult::Printed)
            return failed(device, r);
        y = 0;
    }
    // After the loop y is still below the last record, so the summary follows it directly unless
    // it got a new page.
    drawBlock(device, data.columns, summary, edges, y, page.margin);
    if (const PrintResult r = finish(device); r != PrintResult::Printed)
        return failed(device, r);
    return PrintResult::Printed;
}

// Prints only the first row and asks for no confirmation. No page count is needed beforehand, so
// pages are broken while drawing.
PrintResult printRecordCard(PrintDevice& device, const PrintData& data)
{
    if (data.rows.empty() || data.columns.empty())
        return PrintResult::NoRecords;
    const Page page(device);
    const std::vector<int> edges = pairEdges(page);
    const std::vector<std::string>& row = data.rows.front();

    if (const PrintResult r = start(device); r != PrintResult::Printed)
        return failed(device, r);
    int y = 0;
    for (size_t c = 0; c < data.columns.size() && c < row.size(); ++c) {
        const bool separator = data.columnTypes[c] == FieldType::Text && data.columnSubtypes[c] == FieldType::Separator;
        // A separator shows its name and not a value, so it is kept when its cell is empty.
        if (row[c].empty() && !separator)
            continue;
        const int h = pairHeight(device, data.columns[c], row[c], edges);
        // With y > 0 required, a field taller than the page is drawn at the top of the current
        // page instead of leaving an empty one behind.
        if (y + h > page.height && y > 0) {
            if (const PrintResult r = nextPage(device); r != PrintResult::Printed)
                return failed(device, r);
            y = 0;
        }
        // The band has to come first, because the name is drawn over it.
        if (separator)
            drawSeparatorBand(device, data.columns[c], y, y + h, page, edges);
        drawCellRow(device, { data.columns[c], row[c] }, edges, y, y + h, page.margin, false, false);
        y += h;
    }
    if (const PrintResult r = finish(device); r != PrintResult::Printed)
        return failed(device, r);
    return PrintResult::Printed;
}

// Gives the UI text id of the message for a result; 0 means there is nothing to report, which
// covers a declined print too. The layout matters only when the document could not be started.
int printResultText(PrintResult result, bool tableLayout)
{
    switch (result) {
    case PrintResult::Printed:
    case PrintResult::Declined: return 0;
    case PrintResult::NoRecords: return 779;
    case PrintResult::DocumentFailed: return tableLayout ? 780 : 783;
    case PrintResult::PageStartFailed: return 781;
    case PrintResult::PageEndFailed: return 782;
    }
    return 0;
}

} // namespace kelvra
