/*
 * Gathers the strings into one run of bytes with the end offset of each, and hands both to the
 * sheet only after the last string was read, so a damaged table leaves the sheet's strings
 * untouched.
 */
#include "tabulon/excel/BiffSharedStrings.h"

#include "core/Utf8.h"
#include "tabulon/excel/BiffText.h"
#include "tabulon/excel/ExcelSheet.h"

namespace kelvra {

namespace {

constexpr size_t kMaxSharedStringBytes = 255;

} // namespace

bool readBiffSharedStrings(const BiffRecord& sst, ExcelSheet& sheet)
{
    BiffReader reader(sst);
    uint32_t references = 0, count = 0;
    // kNoSharedString marks a cell without a shared string, so no index may reach it.
    if (!reader.u32(references) || !reader.u32(count) || count >= ExcelSheet::kNoSharedString)
        return false;
    std::string bytes;
    std::vector<uint32_t> ends;
    std::string text;
    for (uint32_t i = 0; i < count; ++i) {
        // Every string takes at least three bytes, so the loop ends with the record.
        if (!readUnicodeString(reader, 2, text))
            return false;
        bytes += utf8::cut(text, kMaxSharedStringBytes);
        if (bytes.size() > UINT32_MAX)
            return false;
        ends.push_back(uint32_t(bytes.size()));
    }
    sheet.setSharedStrings(std::move(bytes), std::move(ends));
    return true;
}

} // namespace kelvra
