/*
 * Lists the tables of an import file and writes a chosen one to an output file through Tabulon's C
 * functions. Listing and writing both register this object as progress receiver while they run,
 * pick the reader by import kind and, on failure, fetch the library's last error text for the
 * caller.
 */
#include "app/TabulonImportSource.h"

#include "tabulon/Tabulon.h"

#include <cstring>

namespace kelvra {

namespace {
constexpr size_t kErrorSize = 1024;
}

namespace {

// Hands Tabulon's progress to the source for one call, and takes it back after.
class ProgressScope {
public:
    explicit ProgressScope(void* source, TabulonProgress forward) { TabulonSetProgress(forward, source); }
    // Clearing here also covers exceptions, so Tabulon keeps no pointer to a source that is gone.
    // Scopes must not nest: the inner one's end clears the receiver instead of restoring the outer
    // one's.
    ~ProgressScope() { TabulonSetProgress(nullptr, nullptr); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
};

std::string lastText(size_t (*get)(char*, size_t))
{
    // The first call only asks for the length, the second fills the string. A text of 5 characters
    // passes 6, the extra one for the terminating zero.
    std::string text(get(nullptr, 0), '\0');
    get(text.data(), text.size() + 1);
    return text;
}

} // namespace

std::vector<std::string> TabulonImportSource::listTables(ImportKind kind, const std::string& path, std::string& error)
{
    std::vector<std::string> names;
    const bool access = kind == ImportKind::Access;
    // Other kinds return an empty list with error untouched, so an empty list alone does not mean
    // failure.
    if (!access && kind != ImportKind::Outlook)
        return names;
    ProgressScope progress(this, forwardProgress);
    const int count = access ? GetAccesTables(path.c_str()) : GetOutlookFolders(path.c_str());
    for (int i = 0; i < count; ++i) {
        // The names stay Tabulon's; each is copied before the next call.
        const char* name = access ? GetAccesTable(i) : GetOutlookFolder(i);
        // A null name still takes its place, so that names[i] stays Tabulon's table i.
        names.emplace_back(name ? name : "");
    }
    if (names.empty())
        error = lastText(TabulonLastError);
    return names;
}

bool TabulonImportSource::writeTable(const ImportRequest& r, std::string& error, std::string& notes)
{
    char text[kErrorSize] {};
    bool written = false;
    ProgressScope progress(this, forwardProgress);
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
        // The cast keeps separators above 127 positive where char is signed: byte 0xA7 goes out as
        // 167, not -89.
        written = WriteCsvTableInCharset(r.sourcePath.c_str(), r.outputPath.c_str(), r.firstRowHoldsNames ? 1 : 0,
            int(static_cast<unsigned char>(r.separator)), r.charset.c_str());
        break;
    }
    // The library's own text names the file and covers the readers that have no error buffer.
    error = written ? std::string() : lastText(TabulonLastError);
    // Only the Outlook and Excel readers fill this buffer; for the others it is still zeroed and
    // error stays empty.
    if (!written && error.empty())
        error.assign(text, strnlen(text, sizeof text));
    notes = written ? lastText(TabulonLastNotes) : std::string();
    return written;
}

void TabulonImportSource::forwardProgress(long long done, long long total, void* source)
{
    static_cast<TabulonImportSource*>(source)->reportProgress(int64_t(done), int64_t(total));
}

void TabulonImportSource::tableFilled(Table& table)
{
    TestTable(&table);
}

} // namespace kelvra
