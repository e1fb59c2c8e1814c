/*
 * Turns a table's records into a PDF and hands it to a printer when one is found. runPrintTable
 * and runPrintRecord prepare the shared currentPrintSettings(), run the optional setup on it and
 * call printRecords unless the setup returned zero. printRecords builds the rows from its own copy
 * of the settings, picks a new file name, draws through one of three layouts and then submits the
 * file or just announces it. Unset message and notice hooks are skipped, while unset printer hooks
 * fall back to the platform functions.
 */
#include "app/print/Printing.h"

#include "core/Folders.h"
#include "core/StringTable.h"
#include "core/table/Table.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace kelvra {

namespace {

// Fills at most two %s marks in order, a first and then b. A text with a single mark ends the loop
// on the second pass, so b can be left out.
std::string formatText(int textId, const std::string& a, const std::string& b = std::string())
{
    std::string text = StringTable::get(textId);
    for (const std::string* arg : { &a, &b }) {
        const size_t at = text.find("%s");
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *arg);
    }
    return text;
}

void show(const PrintServices& services, int textId)
{
    if (services.message)
        services.message(textId);
}

void notify(const PrintServices& services, const std::string& text)
{
    if (services.notice)
        services.notice(text);
}

// The printouts folder (made 0700) and a new file name in it that names the moment.
bool newPdfPath(const PrintServices& services, std::string& path)
{
    std::string folder = services.outputFolder;
    if (folder.empty()) {
        if (!getDocumentsFolder(folder))
            return false;
        folder += "/Kelvra/Printouts";
    }
    std::error_code error;
    // The error_code form reports a failure without throwing. The directory check that follows
    // decides, so a folder that already exists is accepted.
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) {
        notify(services, formatText(printText::NoFolder, folder));
        return false;
    }
    ::chmod(folder.c_str(), 0700);
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[64];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H%M%S", &local);
    // The stamp resolves only to seconds, so a second printout within the same second needs a
    // number: a name ending in 143000.pdf is followed by one ending in 143000 (2).pdf. After 999
    // taken names the search gives up.
    for (int n = 1; n < 1000; ++n) {
        char name[96];
        if (n == 1)
            std::snprintf(name, sizeof name, "Printout %s.pdf", stamp);
        else
            std::snprintf(name, sizeof name, "Printout %s (%d).pdf", stamp, n);
        path = folder + "/" + name;
        if (!std::filesystem::exists(path, error))
            return true;
    }
    return false;
}

// A copy of the settings that has something to print: settings without columns print every
// printable field in table order.
PrintSettings withColumns(const Table& table, const PrintSettings& settings, bool card)
{
    // The caller's settings stay untouched, so columns filled in here are not written back when
    // runPrintTable saves.
    PrintSettings s = settings;
    if (card || s.columns.empty())
        s.columns = printableFields(table, card);
    if (card) {
        s.sortKeys.clear();
        s.filterName.clear();
        s.summaries.clear();
    }
    return s;
}

} // namespace

bool printRecords(Table& table, const PrintSettings& given, MemDBFile* document, bool card,
                  const PrintServices& services, std::string* pdfPath)
{
    const PrintSettings settings = withColumns(table, given, card);
    std::optional<platform::PrinterInfo> printer
        = services.findPrinter ? services.findPrinter() : platform::defaultPrinter();

    platform::PrintPageSetup page;
    if (printer) {
        page.widthPoints = printer->widthPoints;
        page.heightPoints = printer->heightPoints;
    }
    page.landscape = settings.orientation == 1;
    page.fontFace = settings.fontName.empty() ? "Arial" : settings.fontName;
    page.fontPoints = std::max(settings.fontSize, 1);

    PrintData data;
    // Checked before a path is chosen, so a printout with nothing in it creates neither folder nor
    // file.
    if (!buildPrintData(table, settings, document, data) || data.rows.empty() || data.columns.empty()) {
        show(services, printText::NoRecords);
        return false;
    }
    std::string path;
    if (!newPdfPath(services, path))
        return false;
    platform::PdfPrintDevice device(path, page);

    const bool tableLayout = !card && settings.layout != PrintArrangement::RecordBlocks;
    auto label = [](int textId) { return std::string(StringTable::get(textId)); };
    PrintResult result;
    if (card)
        result = printRecordCard(device, data);
    else if (tableLayout)
        result = printTable(device, data, settings, services.confirmPages, label);
    else
        result = printRecordBlocks(device, data, settings, services.confirmPages, label);

    // Answering No to the page count is not a failure: no message appears, and pdfPath keeps
    // whatever the caller had in it.
    if (result == PrintResult::Declined)
        return true;
    if (result != PrintResult::Printed) {
        show(services, printResultText(result, tableLayout));
        return false;
    }
    if (pdfPath)
        *pdfPath = path;
    // Without a printer the saved PDF is the finished result, so this counts as success.
    if (!printer) {
        notify(services, formatText(printText::SavedAs, path));
        return true;
    }
    // pdfPath is already set here, so a caller can get false and still have the path of a written
    // PDF.
    const bool sent = services.submit ? services.submit(printer->name, path)
                                      : platform::submitPdf(printer->name, path, kPrintDocumentName);
    notify(services, formatText(sent ? printText::SentTo : printText::NotSent, printer->name, path));
    return sent;
}

int runPrintTable(MemDBFile& document, Table& table, const PrintServices& services)
{
    // A reference to the shared object, so the edits made during setup are what printRecords
    // prints and save stores.
    PrintSettings& settings = currentPrintSettings();
    if (!settings.load(document))
        settings.reset();
    const int result = services.setup ? services.setup(table, false) : 1;
    if (result) {
        printRecords(table, settings, &document, false, services);
        // The settings are kept whatever the printout gave.
        settings.save(document);
    }
    return result;
}

int runPrintRecord(Table& table, const PrintServices& services)
{
    PrintSettings& settings = currentPrintSettings();
    // The same object serves table printouts, so it is reset to keep their choices out of the
    // card. Nothing is saved here; runPrintTable loads its settings again from the document.
    settings.reset();
    const int result = services.setup ? services.setup(table, true) : 1;
    if (result)
        printRecords(table, settings, nullptr, true, services);
    return result;
}

} // namespace kelvra
