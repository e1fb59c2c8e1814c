/*
 * Turns the settings into a fixed-size byte block and back. Writing and reading share the same
 * offset constants and byte helpers, so a field that moves does so for both. Saving builds a block
 * and hands it to the document; loading has the document fill a block and then parses it into a
 * temporary record, which replaces the settings only at the very end. One function-local record
 * serves as the current settings.
 */
#include "app/print/PrintSettings.h"

#include "core/Utf8.h"

#include <algorithm>
#include <cstring>

namespace kelvra {

namespace {

// Offsets of the stored block (see the header).
constexpr size_t kOffMarker = 0;
constexpr size_t kOffFontSize = 4;
constexpr size_t kOffOrientation = 8;
constexpr size_t kOffLayout = 12;
constexpr size_t kOffFontName = 16;
constexpr size_t kOffColumnCount = 144;
constexpr size_t kOffColumns = 148;
constexpr size_t kOffRepeatHeader = 10148;
constexpr size_t kOffSortCount = 10152;
constexpr size_t kOffSortNames = 10156;
constexpr size_t kOffSortDescending = 10306;
constexpr size_t kOffFilterName = 10318;
constexpr size_t kOffSummaryCount = 10574;
constexpr size_t kOffSummaryNames = 10578;
constexpr size_t kOffSummaryMasks = 20578;
constexpr size_t kOffSummaryLabels = 21378;
// These checks tie the literal offsets to the limits in the header: 148 + 200 * 50 = 10148.
// Changing a limit without moving the fields behind it stops the build here, before stored blocks
// could be misread.
static_assert(kOffSummaryLabels + 4 == kPrintSettingsSize);
static_assert(kOffColumns + kPrintMaxColumns * kPrintNameSize == kOffRepeatHeader);
static_assert(kOffSortDescending + kPrintMaxSortKeys * 4 == kOffFilterName);
static_assert(kOffSummaryNames + kPrintMaxColumns * kPrintNameSize == kOffSummaryMasks);

// Written byte by byte, lowest first, so the result does not depend on the machine. Direct int
// access would also be misaligned: from 10306 on, the integer offsets are not multiples of 4.
void putInt(uint8_t* block, size_t offset, int32_t value)
{
    const uint32_t v = uint32_t(value);
    for (int i = 0; i < 4; ++i)
        block[offset + size_t(i)] = uint8_t(v >> (8 * i));
}

int32_t getInt(const uint8_t* block, size_t offset)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(block[offset + size_t(i)]) << (8 * i);
    return int32_t(v);
}

// The text is cut so that its NUL fits and no character is split.
void putText(uint8_t* block, size_t offset, size_t fieldSize, const std::string& text)
{
    // Copies at most fieldSize - 1 bytes and writes no NUL itself: the terminator is the zero
    // already in the block, so the block must be zero-filled beforehand.
    const size_t n = utf8::cutLength(text, fieldSize - 1);
    std::memcpy(block + offset, text.data(), n);
}

std::string getText(const uint8_t* block, size_t offset, size_t fieldSize)
{
    const char* text = reinterpret_cast<const char*>(block + offset);
    const size_t n = strnlen(text, fieldSize - 1);
    return utf8::cut(std::string_view(text, n), n);
}

int32_t clampCount(int32_t count, int32_t max)
{
    return std::clamp(count, 0, max);
}

} // namespace

std::vector<uint8_t> PrintSettings::toBytes() const
{
    std::vector<uint8_t> block(kPrintSettingsSize, 0);
    uint8_t* b = block.data();
    putInt(b, kOffMarker, 1);
    putInt(b, kOffFontSize, std::max(fontSize, 1));
    putInt(b, kOffOrientation, orientation);
    putInt(b, kOffLayout, layout);
    putText(b, kOffFontName, kPrintFontNameSize, fontName);

    // The stored count is the limited one, so it matches the names that follow: 250 columns are
    // stored as count 200 and the first 200 names.
    const size_t columnCount = std::min(columns.size(), size_t(kPrintMaxColumns));
    putInt(b, kOffColumnCount, int32_t(columnCount));
    for (size_t i = 0; i < columnCount; ++i)
        putText(b, kOffColumns + i * kPrintNameSize, kPrintNameSize, columns[i]);
    putInt(b, kOffRepeatHeader, repeatHeader ? 1 : 0);

    const size_t sortCount = std::min(sortKeys.size(), size_t(kPrintMaxSortKeys));
    putInt(b, kOffSortCount, int32_t(sortCount));
    for (size_t i = 0; i < sortCount; ++i) {
        putText(b, kOffSortNames + i * kPrintNameSize, kPrintNameSize, sortKeys[i].field);
        putInt(b, kOffSortDescending + i * 4, sortKeys[i].descending ? 1 : 0);
    }
    putText(b, kOffFilterName, kPrintFilterNameSize, filterName);

    const size_t summaryCount = std::min(summaries.size(), size_t(kPrintMaxColumns));
    putInt(b, kOffSummaryCount, int32_t(summaryCount));
    for (size_t i = 0; i < summaryCount; ++i) {
        putText(b, kOffSummaryNames + i * kPrintNameSize, kPrintNameSize, summaries[i].field);
        putInt(b, kOffSummaryMasks + i * 4, summaries[i].mask);
    }
    putInt(b, kOffSummaryLabels, summaryLabels ? 1 : 0);
    return block;
}

bool PrintSettings::fromBytes(const uint8_t* b, size_t size)
{
    if (!b || size != kPrintSettingsSize)
        return false;
    PrintSettings s;
    s.fontSize = std::max(getInt(b, kOffFontSize), 1);
    // Unknown values fall back instead of failing the load: an orientation of 7 reads as portrait,
    // a layout of 7 as table.
    s.orientation = getInt(b, kOffOrientation) == 1 ? 1 : 0;
    s.layout = getInt(b, kOffLayout) == PrintArrangement::RecordBlocks ? PrintArrangement::RecordBlocks : PrintArrangement::Table;
    s.fontName = getText(b, kOffFontName, kPrintFontNameSize);

    const int32_t columnCount = clampCount(getInt(b, kOffColumnCount), kPrintMaxColumns);
    for (int32_t i = 0; i < columnCount; ++i)
        s.columns.push_back(getText(b, kOffColumns + size_t(i) * kPrintNameSize, kPrintNameSize));
    s.repeatHeader = getInt(b, kOffRepeatHeader) != 0;

    const int32_t sortCount = clampCount(getInt(b, kOffSortCount), kPrintMaxSortKeys);
    for (int32_t i = 0; i < sortCount; ++i)
        s.sortKeys.push_back({ getText(b, kOffSortNames + size_t(i) * kPrintNameSize, kPrintNameSize),
                               getInt(b, kOffSortDescending + size_t(i) * 4) != 0 });
    s.filterName = getText(b, kOffFilterName, kPrintFilterNameSize);

    const int32_t summaryCount = clampCount(getInt(b, kOffSummaryCount), kPrintMaxColumns);
    // The mask keeps bits 0 to 6, so a stored 0x1FF reads as 0x7F.
    for (int32_t i = 0; i < summaryCount; ++i)
        s.summaries.push_back({ getText(b, kOffSummaryNames + size_t(i) * kPrintNameSize, kPrintNameSize),
                                getInt(b, kOffSummaryMasks + size_t(i) * 4) & 0x7F });
    s.summaryLabels = getInt(b, kOffSummaryLabels) != 0;
    *this = std::move(s);
    return true;
}

bool PrintSettings::load(const MemDBFile& document)
{
    std::vector<uint8_t> block(kPrintSettingsSize, 0);
    // Loading counts as successful on exactly 1, while save below accepts any non-zero result.
    if (document.loadReportSettings(block.data()) != 1)
        return false;
    return fromBytes(block.data(), block.size());
}

bool PrintSettings::save(MemDBFile& document) const
{
    const std::vector<uint8_t> block = toBytes();
    return document.saveReportSettings(block.data()) != 0;
}

PrintSettings& currentPrintSettings()
{
    // Built with the defaults at the first call; callers share this object by reference, so a
    // change is seen by them all.
    static PrintSettings settings;
    return settings;
}

} // namespace kelvra
