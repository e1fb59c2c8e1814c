/*
 * Joins the pieces a RecordTextWriter builds from the table into one string, then saves it,
 * reporting read and write failures apart.
 */
#include "exchange/TextExport.h"

#include "exchange/RecordTextWriter.h"
#include "platform/FileIo.h"

namespace kelvra {

ExportResult exportTable(Table& table, int separatorRow, const std::string& path, int32_t& count)
{
    count = 0;
    const char separator = separatorRow >= 0 && separatorRow < kExportSeparatorCount
        ? kExportSeparators[separatorRow] : kExportSeparators[0];
    RecordTextWriter writer(table, separator, false);
    if (!writer.build(count))
        return ExportResult::ReadFailed;

    std::string text;
    // Only a piece that is exactly one line feed becomes CR LF; a line feed within a longer piece
    // is copied unchanged.
    for (const std::string& piece : writer.pieces())
        text += piece == "\n" ? std::string("\r\n") : piece;
    // An empty path is tested only after the build, so a failed read is reported first.
    if (path.empty() || !platform::saveFileAtomically(path, text))
        return ExportResult::WriteFailed;
    return ExportResult::Written;
}

} // namespace kelvra
