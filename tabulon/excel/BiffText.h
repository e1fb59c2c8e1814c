#pragma once
// The strings of a BIFF workbook as UTF-8.
//
// BIFF8 (Excel 97-2003) strings are Unicode: a character count (u16, or u8 in a few records), a
// flag byte (bit 0: 16-bit characters, else 8-bit ones that are U+0000-U+00FF; bit 2: phonetic
// data follows; bit 3: rich-text runs follow), [run count u16 if bit 3], [phonetic size u32 if
// bit 2], the characters, [4 bytes per run], [the phonetic data]. The runs and the phonetic
// data are not part of the text.
// BIFF5/BIFF7 (Excel 5 and 95) strings are a byte count and bytes in the workbook's code page
// (its CODEPAGE record; Windows-1252 without one), converted through iconv.
//
// Implemented: [x] 8- and 16-bit characters, also where a CONTINUE record changes the width
//              [x] surrogate pairs (a lone half becomes U+FFFD)  [x] Windows, Mac Roman and East
//              Asian code pages (a page iconv does not know reads as Windows-1252; a byte not
//              valid in the page becomes U+FFFD)

#include "tabulon/excel/BiffRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvra {

class BiffCodePage {
public:
    BiffCodePage();
    ~BiffCodePage();
    BiffCodePage(const BiffCodePage&) = delete;
    BiffCodePage& operator=(const BiffCodePage&) = delete;

    // The value of the workbook's CODEPAGE record.
    void set(uint16_t codePage);
    std::string toUtf8(std::string_view bytes);

private:
    void open(const char* name);

    void* m_converter; // an iconv_t
};

// A BIFF8 string whose character count takes countBytes (1 or 2) bytes.
bool readUnicodeString(BiffReader& reader, int countBytes, std::string& utf8);
// A BIFF5/BIFF7 string whose byte count takes countBytes (1 or 2) bytes.
bool readByteString(BiffReader& reader, int countBytes, BiffCodePage& codePage, std::string& utf8);

} // namespace kelvra
