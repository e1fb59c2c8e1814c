// The exports of libtabulon.so: thin faces over the importers. By default every call runs its
// reader in tabulon-worker (worker/WorkerClient.h); a caller that asks gets the readers in its
// own process. Nothing escapes them: a failure of any kind ends in the false (or empty) answer,
// with its text kept for TabulonLastError.

#include "tabulon/Tabulon.h"

#include "tabulon/worker/ImportCall.h"
#include "tabulon/worker/WorkerClient.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// The lists the Get exports answer from, replaced by each listing call.
std::vector<std::string> g_accessTables;
// Owns the strings whose addresses GetOutlookFolder hands out, so changing it ends their validity.
std::vector<std::string> g_outlookFolders;
bool g_inProcess = false;
// Handed to the worker only; a call run in the caller's own process does not use them.
WorkerLimits g_limits;
TabulonProgress g_progress = nullptr;
// Passed back to the callback untouched; it belongs to the caller and must stay valid while the
// callback is set.
void* g_progressContext = nullptr;
// What the last call had to say: why it failed (naming the file), or its remarks.
std::string g_lastError;
std::string g_lastNotes;

const char* listEntry(const std::vector<std::string>& list, int index)
{
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)].c_str() : nullptr;
}

// Answers the full length even when the text was cut, so a caller can ask with a null buffer first
// and then bring that length plus one.
size_t copyText(const std::string& text, char* buffer, size_t size)
{
    if (!buffer || size == 0)
        return text.size();
    // One byte is kept for the terminator: "not found" into 8 bytes gives "not fou" and the answer
    // 9.
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return text.size();
}

void copyError(const std::string& error, char* buffer, size_t size)
{
    if (!error.empty())
        copyText(error, buffer, size);
}

bool usablePath(const char* path)
{
    return path && *path;
}

// Runs one call the way this library was asked to, and keeps what it had to say.
WorkerAnswer run(WorkerCall call)
{
    WorkerAnswer answer;
    try {
        if (g_inProcess) {
            answer = runImportCall(call);
        } else {
            WorkerProgress progress;
            if (g_progress) {
                // Adds the registered context to each report. Without a callback, progress stays
                // empty.
                progress = [](int64_t done, int64_t total) { g_progress(done, total, g_progressContext); };
            }
            answer = runImportWorker(call, g_limits, progress);
        }
    } catch (const std::exception& e) {
        answer = WorkerAnswer {};
        // The exception's text takes the place of a reader's reason and reaches g_lastError
        // through the message built below.
        answer.error = e.what();
    } catch (...) {
        answer = WorkerAnswer {};
    }
    // Both texts are replaced on every call, so a success also wipes the error of the call before.
    g_lastError = answer.ok ? std::string() : importFailureMessage(answer, call.sourcePath);
    g_lastNotes.clear();
    for (const std::string& note : answer.notes)
        g_lastNotes += (g_lastNotes.empty() ? "" : "\n") + note;
    return answer;
}

// Ends a call whose arguments cannot be used without starting a reader. It relies on a default
// WorkerAnswer counting as a failure, since callers return its ok, and it replaces the last error
// and remarks just as run does.
WorkerAnswer refused(const char* sourcePath)
{
    WorkerAnswer answer;
    g_lastError = importFailureMessage(answer, sourcePath ? sourcePath : "");
    g_lastNotes.clear();
    return answer;
}

} // namespace

int GetAccesTables(const char* databasePath)
{
    // Cleared before anything can fail, so a failed listing leaves an empty list and not the names
    // of another database.
    g_accessTables.clear();
    if (!usablePath(databasePath))
        return refused(databasePath), 0;
    // The parts of a call are its kind, the source path, the arguments as texts and the output
    // path; a listing writes no file, so its last part is empty.
    WorkerAnswer answer = run({ "access-tables", databasePath, {}, {} });
    if (answer.ok)
        g_accessTables = std::move(answer.list);
    return int(g_accessTables.size());
}

const char* GetAccesTable(int index)
{
    return listEntry(g_accessTables, index);
}

bool WriteAccesTableFile(const char* databasePath, const char* tableName, const char* outputPath)
{
    // The table name may be empty but not null, because a std::string is made from it.
    if (!usablePath(databasePath) || !tableName || !usablePath(outputPath))
        return refused(databasePath).ok;
    return run({ "access", databasePath, { tableName }, outputPath }).ok;
}

bool WriteCsvTable(const char* textPath, const char* outputPath, int firstRowHoldsNames, int separator)
{
    return WriteCsvTableInCharset(textPath, outputPath, firstRowHoldsNames, separator, nullptr);
}

bool WriteCsvTableInCharset(const char* textPath, const char* outputPath, int firstRowHoldsNames, int separator,
    const char* charsetName)
{
    if (!usablePath(textPath) || !usablePath(outputPath))
        return refused(textPath).ok;
    // Only the low byte of both numbers counts: 256 for firstRowHoldsNames means no names. The
    // separator travels as a decimal number, so a semicolon is sent as "59".
    return run({ "csv", textPath,
                   { (firstRowHoldsNames & 0xff) != 0 ? "1" : "0", std::to_string(separator & 0xff),
                       charsetName ? charsetName : "" },
                   outputPath })
        .ok;
}

bool WriteExcelTable(const char* workbookPath, const char* outputPath, char* errorText, size_t errorSize)
{
    if (!usablePath(workbookPath) || !usablePath(outputPath))
        return refused(workbookPath).ok;
    WorkerAnswer answer = run({ "excel", workbookPath, {}, outputPath });
    // The buffer gets the reader's own text, while TabulonLastError gives the message made with
    // the path. A call refused above leaves the buffer alone.
    if (!answer.ok)
        copyError(answer.error, errorText, errorSize);
    return answer.ok;
}

int GetOutlookFolders(const char* pstPath)
{
    g_outlookFolders.clear();
    if (!usablePath(pstPath))
        return refused(pstPath), 0;
    WorkerAnswer answer = run({ "outlook-folders", pstPath, {}, {} });
    // The list is taken over only on success; otherwise it stays empty and the answer is 0.
    if (answer.ok)
        g_outlookFolders = std::move(answer.list);
    return int(g_outlookFolders.size());
}

const char* GetOutlookFolder(int index)
{
    return listEntry(g_outlookFolders, index);
}

bool WriteOutlookContacts(const char* pstPath, int folderIndex, const char* outputPath, char* errorText,
    size_t errorSize)
{
    if (!usablePath(pstPath) || !usablePath(outputPath))
        return refused(pstPath).ok;
    // The reader gets just the path and the number, not g_outlookFolders, so the index must come
    // from a listing of this same file.
    WorkerAnswer answer = run({ "outlook", pstPath, { std::to_string(folderIndex) }, outputPath });
    if (!answer.ok)
        copyError(answer.error, errorText, errorSize);
    return answer.ok;
}

bool WriteOutlookExpressContacts(const char* vcardPath, const char* outputPath)
{
    if (!usablePath(vcardPath) || !usablePath(outputPath))
        return refused(vcardPath).ok;
    return run({ "vcard", vcardPath, {}, outputPath }).ok;
}

void TestTable(kelvra::Table*)
{
}

void TabulonRunInProcess(int inProcess)
{
    g_inProcess = inProcess != 0;
}

void TabulonSetLimits(int seconds, int memoryMegabytes, int outputMegabytes)
{
    // All three limits are set on each call: (300, 0, 0) gives 300 seconds and puts both memory
    // and output back to their defaults, even if an earlier call had changed them.
    WorkerLimits defaults;
    g_limits.seconds = seconds > 0 ? seconds : defaults.seconds;
    g_limits.memoryMegabytes = memoryMegabytes > 0 ? memoryMegabytes : defaults.memoryMegabytes;
    g_limits.outputMegabytes = outputMegabytes > 0 ? outputMegabytes : defaults.outputMegabytes;
}

void TabulonSetProgress(TabulonProgress progress, void* context)
{
    g_progress = progress;
    g_progressContext = context;
}

size_t TabulonLastError(char* text, size_t size)
{
    return copyText(g_lastError, text, size);
}

size_t TabulonLastNotes(char* text, size_t size)
{
    return copyText(g_lastNotes, text, size);
}
