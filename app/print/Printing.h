#pragma once
// The two printouts the user starts: runPrintTable (command 1018: the database's records as a
// table or as record blocks, as the print settings choose) and runPrintRecord (the record form's
// Print button: the one record as a card). Each first runs the print setup, then lays the records
// out on a PDF document at the default printer's page size; the PDF is kept in the printouts
// folder and, when CUPS has a default printer, sent to it. No printer dialog is shown.
//
// Implemented: [x] table, record blocks, record card  [x] stored settings read and written back
//              [x] page-count question  [x] PDF file, default CUPS printer
//              [ ] the print setup window (a service; without it the stored settings print, and
//                  settings without columns print every printable field)

#include "app/print/PrintPages.h"
#include "app/print/PrintSettings.h"
#include "platform/print/CupsPrinter.h"
#include "platform/print/PdfPrintDevice.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelvra {

class MemDBFile;
class Table;

inline constexpr const char* kPrintDocumentName = "untitled - document";

namespace printText {
inline constexpr int SetupCaption = 749;
inline constexpr int PageCount = 777;    // "%d" pages: print?
inline constexpr int NoPrinter = 778;
inline constexpr int NoRecords = 779;
inline constexpr int RecordCaption = 790;
inline constexpr int SavedAs = 4300;     // "%s": the PDF
inline constexpr int SentTo = 4301;      // "%s" printer, "%s" PDF
inline constexpr int NotSent = 4302;     // "%s" printer, "%s" PDF
inline constexpr int NoFolder = 4303;    // "%s" folder
} // namespace printText

struct PrintServices {
    // A message with one OK button, by UI text id.
    std::function<void(int textId)> message;
    // A message whose text is already formatted.
    std::function<void(const std::string& text)> notice;
    // Yes / No on the page count (UI text 777), Yes focused; true for Yes.
    std::function<bool(int pages)> confirmPages;
    // The print setup on `table`, editing currentPrintSettings(): non-zero when the user finished
    // it. Unset: the settings print as they are.
    std::function<int(Table& table, bool singleRecord)> setup;
    // The default printer; unset asks CUPS.
    std::function<std::optional<platform::PrinterInfo>()> findPrinter;
    // Sends a finished PDF; unset submits through CUPS.
    std::function<bool(const std::string& printer, const std::string& path)> submit;
    // Where PDFs go; empty: the documents folder's "Kelvra/Printouts".
    std::string outputFolder;
};

int runPrintTable(MemDBFile& document, Table& table, const PrintServices& services);
int runPrintRecord(Table& table, const PrintServices& services);

// A printout of `table` with `settings` (layout by the settings, or the card): the PDF's path
// comes back in `pdfPath` when it was written. True when it went through or the user declined.
bool printRecords(Table& table, const PrintSettings& settings, MemDBFile* document, bool card,
                  const PrintServices& services, std::string* pdfPath = nullptr);

} // namespace kelvra
