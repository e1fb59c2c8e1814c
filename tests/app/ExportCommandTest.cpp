// Command 1006 through the application's fake dialogs: the export dialog gets DATA, a real export
// from it writes every record, and the records are shown again only when
// the dialog ran.

#include "tests/app/AppFixture.h"

#include "exchange/TextExport.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

TEST_F(AppTest, ExportCommandWritesEveryRecordOfData)
{
    openContacts({ "Ann", "Bob", "Cleo" });
    const std::string target = Sandbox::current()->path("contacts.csv");
    Table* given = nullptr;
    int32_t written = -1;
    dialogs->runExport = [&](Table& t) {
        given = &t;
        EXPECT_EQ(exportTable(t, 1, target, written), ExportResult::Written);
        return 1;
    };
    EXPECT_EQ(command(1006), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run export" }));
    EXPECT_EQ(given, &data());
    EXPECT_EQ(written, 3);
    const std::string text = readFile(target);
    EXPECT_EQ(text.substr(0, 7), "\"Name\";");
    for (const char* name : { "\"Ann\"", "\"Bob\"", "\"Cleo\"" })
        EXPECT_NE(text.find(name), std::string::npos) << name;
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo" }));
}

TEST_F(AppTest, ExportCommandShowsTheRecordsAgainOnlyWhenTheDialogRan)
{
    openContacts({ "Bob" });
    // A record the view has not seen yet: only a refresh shows it.
    dialogs->runExport = [this](Table&) {
        addContact("Ann");
        return 0;
    };
    EXPECT_EQ(command(1006), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob" }));
    dialogs->runExport = [](Table&) { return 1; };
    EXPECT_EQ(command(1006), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
}

} // namespace
