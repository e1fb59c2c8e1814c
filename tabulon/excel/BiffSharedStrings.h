#pragma once
// The shared string table of a BIFF8 workbook (SST record, 0x00FC, with its CONTINUE records):
// total references (u32, not used), the number of strings (u32), then the strings (BiffText.h),
// which may break anywhere, even inside their characters, into the next CONTINUE record. LABELSST
// cells refer to them by index.
//
// Load checks: a table that ends before its count of strings is damaged (a count of 2^31 ends
// at the bytes present); each string is kept once, cut to the 255 bytes a cell can show.

#include "tabulon/excel/BiffRecords.h"

namespace kelvra {

class ExcelSheet;

// False when the table is damaged.
bool readBiffSharedStrings(const BiffRecord& sst, ExcelSheet& sheet);

} // namespace kelvra
