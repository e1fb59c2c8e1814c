#pragma once
// The workbook stream of an .xls file, read out of its compound document (OLE2 structured
// storage) through libgsf: "Workbook" (Excel 97-2003, BIFF8), else "Book" (Excel 5 and 95,
// BIFF5/BIFF7); directory names compare without case, as the format has them.
//
// Load checks: libgsf checks the header, the sector chains and the directory; a stream that
// claims more bytes than the file holds, or whose chain ends early, is refused. The stream is
// read whole: no more memory than the file's size.

#include <string>

namespace kelvra {

// False when the file is no compound document or holds no readable workbook stream.
bool readXlsWorkbookStream(const char* path, std::string& stream);

} // namespace kelvra
