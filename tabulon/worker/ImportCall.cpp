/*
 * Runs one import in the calling process. The operation's name is looked up in a table that fixes
 * how many operands it takes and whether it writes an output path, and a call that does not match
 * is refused before any importer starts. Remarks and the fallback error text pass through
 * importReport, which outlives the call, so it is reset first and read once the importer has
 * returned.
 */
#include "tabulon/worker/ImportCall.h"

#include "tabulon/ImportReport.h"
#include "tabulon/Importers.h"

#include <cstdlib>

namespace kelvra {

namespace {

struct Operation {
    const char* name;
    size_t operands; // besides the source path
    bool writes; // ends in an output path
};

// A name added here also needs a branch in runImportCall: without one the call passes the check
// and ends as a failure.
constexpr Operation kOperations[] = {
    { "access-tables", 0, false },
    { "access", 1, true },
    { "csv", 3, true },
    { "excel", 0, true },
    { "outlook-folders", 0, false },
    { "outlook", 1, true },
    { "vcard", 0, true },
};

const Operation* operationOf(const WorkerCall& call)
{
    for (const Operation& op : kOperations) {
        if (call.operation == op.name)
            return &op;
    }
    return nullptr;
}

} // namespace

bool isImportCall(const WorkerCall& call)
{
    const Operation* op = operationOf(call);
    // "csv" needs three operands and an output path; "access-tables" with an output path is
    // refused. The exact count is what makes the operand indexing in runImportCall valid.
    return op && call.operands.size() == op->operands && op->writes == !call.outputPath.empty();
}

WorkerAnswer runImportCall(const WorkerCall& call)
{
    WorkerAnswer answer;
    importReport::reset();
    if (!isImportCall(call)) {
        answer.error = "unknown import operation " + call.operation;
        return answer;
    }
    const char* source = call.sourcePath.c_str();
    const char* output = call.outputPath.c_str();
    const std::string& op = call.operation;
    std::string error;
    bool ok = false;
    if (op == "access-tables") {
        ok = readAccessTableNames(source, answer.list);
    } else if (op == "access") {
        ok = writeAccessTable(source, call.operands[0].c_str(), output, error);
    } else if (op == "csv") {
        // The second operand is a character code in decimal: "59" gives ';'.
        ok = writeCsvTable(source, output, call.operands[0] == "1",
            char(std::strtol(call.operands[1].c_str(), nullptr, 10)), call.operands[2].c_str());
    } else if (op == "excel") {
        ok = writeExcelTable(source, output, error);
    } else if (op == "outlook-folders") {
        ok = readOutlookFolders(source, answer.list);
    } else if (op == "outlook") {
        ok = writeOutlookContacts(source, int(std::strtol(call.operands[0].c_str(), nullptr, 10)), output, error);
    } else if (op == "vcard") {
        ok = writeVCardContacts(source, output);
    }
    answer.ok = ok;
    answer.notes = importReport::notes();
    if (!ok) {
        answer.list.clear();
        // Importers called without the error argument leave it empty, so their text comes from the
        // report.
        answer.error = !error.empty() ? error : importReport::error();
    }
    return answer;
}

} // namespace kelvra
