#pragma once
// The library's own UI texts: Resources/strings.txt of the program folder (the same file kelvra
// reads), loaded on the first text asked for. Tabulon keeps a private copy of the core services,
// so this table is not the program's.

#include <cstdint>

namespace kelvra {

class TabulonApp {
public:
    TabulonApp() = delete;

    // The text of a UI text id; "" when strings.txt or the id is missing.
    static const char* text(int32_t id);
};

// UI text ids the importers use.
namespace TabulonText {
inline constexpr int32_t FileHasPassword = 369;
inline constexpr int32_t CannotOpenSource = 370;
inline constexpr int32_t WorkbookHasPassword = 371;
inline constexpr int32_t CellHoldsError = 372;
inline constexpr int32_t FolderHasNoItems = 373;
inline constexpr int32_t NotAContactsFolder = 374;
inline constexpr int32_t NoFolderChosen = 375;
inline constexpr int32_t CsvColumnPrefix = 376;
inline constexpr int32_t DateHalfSuffix = 377;
inline constexpr int32_t TimeHalfSuffix = 378;
inline constexpr int32_t LinkedFileMissing = 379;  // table, database path
inline constexpr int32_t LinkedToDataSource = 380; // table, connect text
inline constexpr int32_t LinkedFileUnreadable = 381; // table, database path
inline constexpr int32_t FirstContactField = 400; // 400..448: the names of the contact fields
}

} // namespace kelvra
