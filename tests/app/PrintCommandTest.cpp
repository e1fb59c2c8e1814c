// Command 1018 prints the open database's records: the print setup, the PDF and the records shown
// again after a finished setup.
#include "tests/app/AppFixture.h"

#include "app/print/Printing.h"
#include "core/table/Table.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// The dialogs' fake stands in for the print dialog: it fills a PrintServices with its own answers
// and hands the document's data table to runPrintTable. The layout and the file writing therefore
// run for real, with no window and no printer.
TEST_F(AppTest, PrintCommandWritesTheRecordsOfTheDocument)
{
    openContacts({ "Ann", "Bob", "Cleo" });
    const std::string folder = Sandbox::current()->path("printouts");
    std::vector<std::string> printed;
    dialogs->print = [&](MemDBFile& document) {
        PrintServices services;
        services.outputFolder = folder;
        // An empty optional means that no printer is found; the output then goes as a file into
        // outputFolder.
        services.findPrinter = [] { return std::optional<platform::PrinterInfo> {}; };
        services.setup = [&](Table& table, bool singleRecord) {
            EXPECT_EQ(&table, document.table(TableSlot::Data));
            EXPECT_FALSE(singleRecord);
            // This choice is what the last two checks look for. It is made in the current settings
            // and must reach the document through the finished print run.
            currentPrintSettings().columns = { "Name" };
            return 1;
        };
        services.confirmPages = [&](int pages) {
            printed.push_back(std::to_string(pages) + " pages");
            return true;
        };
        return runPrintTable(document, *document.table(TableSlot::Data), services);
    };
    EXPECT_EQ(command(1018), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "print" }));
    EXPECT_EQ(printed, (std::vector<std::string> { "1 pages" }));
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().string());
    // An assertion rather than an expectation, because files[0] is read next and must exist.
    ASSERT_EQ(files.size(), 1u);
    std::ifstream pdf(files[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(pdf)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so 0 means the file
    // begins with the PDF marker; a marker further in would give npos.
    EXPECT_EQ(bytes.rfind("%PDF-", 0), 0u);
    // The settings went into the document: the database now has unsaved changes.
    PrintSettings stored;
    ASSERT_TRUE(stored.load(app->document()));
    EXPECT_EQ(stored.columns, (std::vector<std::string> { "Name" }));
}

} // namespace
