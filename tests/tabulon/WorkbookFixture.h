#pragma once
// Workbook fixtures written by our own small writers: the same sheets as an Office Open XML
// package (.xlsx, through libzip) or as a BIFF8 workbook in a compound document (.xls).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelvra::test {

struct FixtureCell {
    enum class Kind { Text, Number, Date, Bool, Error };
    int row { 0 }; // from 0
    int column { 0 }; // from 0
    Kind kind { Kind::Text };
    std::string text;
    double number { 0 }; // Number, Date (a serial), Bool (0 or 1)
    // .xls only: a Text cell's shared string carries two rich-text runs and this many bytes of
    // phonetic data, which are not part of its text.
    uint32_t phoneticBytes { 0 };
};

inline FixtureCell textCell(int row, int column, std::string text)
{
    return { row, column, FixtureCell::Kind::Text, std::move(text) };
}
inline FixtureCell numberCell(int row, int column, double value)
{
    return { row, column, FixtureCell::Kind::Number, "", value };
}
inline FixtureCell dateCell(int row, int column, double serial)
{
    return { row, column, FixtureCell::Kind::Date, "", serial };
}
inline FixtureCell boolCell(int row, int column, bool value)
{
    return { row, column, FixtureCell::Kind::Bool, "", value ? 1.0 : 0.0 };
}
inline FixtureCell errorCell(int row, int column)
{
    return { row, column, FixtureCell::Kind::Error, "", 0 };
}

struct FixtureSheet {
    std::string name;
    std::vector<FixtureCell> cells; // in row order, then column order
};

using ZipParts = std::vector<std::pair<std::string, std::string>>; // name, content

// The parts of an .xlsx package holding the sheets (the first is the first worksheet). The
// package's first worksheet lives in the part with the highest number and is reached only
// through the relationships, as a reader must. Text cells are shared strings; dates use a
// date style.
ZipParts xlsxParts(const std::vector<FixtureSheet>& sheets, bool date1904 = false);
void writeZip(const std::string& path, const ZipParts& parts);
void writeXlsx(const std::string& path, const std::vector<FixtureSheet>& sheets);
// Replaces (or adds) one part.
void setPart(ZipParts& parts, const std::string& name, std::string content);
// The name of the part that holds the first worksheet in xlsxParts' packages.
std::string firstSheetPart(const std::vector<FixtureSheet>& sheets);

// The BIFF8 Workbook stream of the sheets, and the compound document holding it. With
// password set the workbook carries a FILEPASS record (XOR obfuscation).
std::string biffWorkbook(const std::vector<FixtureSheet>& sheets, bool password = false);
std::string compoundDocument(const std::string& workbookStream);
void writeXls(const std::string& path, const std::vector<FixtureSheet>& sheets, bool password = false);

} // namespace kelvra::test
