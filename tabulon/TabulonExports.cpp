// The exports of libtabulon.so: thin faces over the importers. Nothing escapes them: a failure
// of any kind ends in the false (or empty) answer.

#include "tabulon/Tabulon.h"

#include "tabulon/Importers.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// The lists the Get exports answer from, replaced by each listing call.
std::vector<std::string> g_accessTables;
std::vector<std::string> g_outlookFolders;

const char* listEntry(const std::vector<std::string>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].c_str() : nullptr;
}

void copyError(const std::string& error, char* buffer, size_t size)
{
    if (!buffer || size == 0 || error.empty())
        return;
    size_t n = std::min(error.size(), size - 1);
    std::memcpy(buffer, error.data(), n);
    buffer[n] = '\0';
}

template <typename R, typename F>
R guarded(F&& call, R failed)
{
    try {
        return call();
    } catch (const std::exception&) {
        return failed;
    } catch (...) {
        return failed;
    }
}

bool usablePath(const char* path)
{
    return path && *path;
}

} // namespace

int GetAccesTables(const char* databasePath)
{
    return guarded(
        [&] {
            g_accessTables.clear();
            if (!usablePath(databasePath) || !readAccessTableNames(databasePath, g_accessTables))
                g_accessTables.clear();
            return int(g_accessTables.size());
        },
        0);
}

const char* GetAccesTable(int index)
{
    return listEntry(g_accessTables, index);
}

bool WriteAccesTableFile(const char* databasePath, const char* tableName, const char* outputPath)
{
    if (!usablePath(databasePath) || !tableName || !usablePath(outputPath))
        return false;
    return guarded([&] { return writeAccessTable(databasePath, tableName, outputPath); }, false);
}

bool WriteCsvTable(const char* textPath, const char* outputPath, int firstRowHoldsNames, int separator)
{
    if (!usablePath(textPath) || !usablePath(outputPath))
        return false;
    return guarded(
        [&] {
            return writeCsvTable(textPath, outputPath, (firstRowHoldsNames & 0xff) != 0, char(separator & 0xff));
        },
        false);
}

bool WriteExcelTable(const char* workbookPath, const char* outputPath, char* errorText, size_t errorSize)
{
    if (!usablePath(workbookPath) || !usablePath(outputPath))
        return false;
    std::string error;
    bool ok = guarded([&] { return writeExcelTable(workbookPath, outputPath, error); }, false);
    if (!ok)
        copyError(error, errorText, errorSize);
    return ok;
}

int GetOutlookFolders(const char* pstPath)
{
    return guarded(
        [&] {
            g_outlookFolders.clear();
            if (!usablePath(pstPath) || !readOutlookFolders(pstPath, g_outlookFolders))
                g_outlookFolders.clear();
            return int(g_outlookFolders.size());
        },
        0);
}

const char* GetOutlookFolder(int index)
{
    return listEntry(g_outlookFolders, index);
}

bool WriteOutlookContacts(const char* pstPath, int folderIndex, const char* outputPath, char* errorText,
    size_t errorSize)
{
    if (!usablePath(pstPath) || !usablePath(outputPath))
        return false;
    std::string error;
    bool ok = guarded([&] { return writeOutlookContacts(pstPath, folderIndex, outputPath, error); }, false);
    if (!ok)
        copyError(error, errorText, errorSize);
    return ok;
}

bool WriteOutlookExpressContacts(const char* vcardPath, const char* outputPath)
{
    if (!usablePath(vcardPath) || !usablePath(outputPath))
        return false;
    return guarded([&] { return writeVCardContacts(vcardPath, outputPath); }, false);
}

void TestTable(kelvra::Table*)
{
}
