#include "app/TabulonImportSource.h"

#include "tabulon/Tabulon.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr size_t kErrorSize = 1024;
}

std::vector<std::string> TabulonImportSource::listTables(ImportKind kind, const std::string& path)
{
    std::vector<std::string> names;
    const bool access = kind == ImportKind::Access;
    if (!access && kind != ImportKind::Outlook)
        return names;
    const int count = access ? GetAccesTables(path.c_str()) : GetOutlookFolders(path.c_str());
    for (int i = 0; i < count; ++i) {
        // The names stay Tabulon's; each is copied before the next call.
        const char* name = access ? GetAccesTable(i) : GetOutlookFolder(i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

bool TabulonImportSource::writeTable(const ImportRequest& r, std::string& error)
{
    char text[kErrorSize] {};
    bool written = false;
    switch (r.kind) {
    case ImportKind::Outlook:
        written = WriteOutlookContacts(r.sourcePath.c_str(), r.tableIndex, r.outputPath.c_str(), text, sizeof text);
        break;
    case ImportKind::AddressBook:
        written = WriteOutlookExpressContacts(r.sourcePath.c_str(), r.outputPath.c_str());
        break;
    case ImportKind::Access:
        written = WriteAccesTableFile(r.sourcePath.c_str(), r.tableName.c_str(), r.outputPath.c_str());
        break;
    case ImportKind::Excel:
        written = WriteExcelTable(r.sourcePath.c_str(), r.outputPath.c_str(), text, sizeof text);
        break;
    case ImportKind::Csv:
        written = WriteCsvTable(r.sourcePath.c_str(), r.outputPath.c_str(), r.firstRowHoldsNames ? 1 : 0,
            int(static_cast<unsigned char>(r.separator)));
        break;
    }
    error.assign(text, strnlen(text, sizeof text));
    return written;
}

void TabulonImportSource::tableFilled(Table& table)
{
    TestTable(&table);
}

} // namespace kelvra
