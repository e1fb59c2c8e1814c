// Command 1005 through the application's fake dialogs: the import wizard gets DATA, and the
// records it added are shown only when it says it added some.

#include "tests/app/AppFixture.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

TEST_F(AppTest, ImportCommandGivesTheWizardDataAndShowsAddedRecords)
{
    openContacts({ "Bob" });
    Table* given = nullptr;
    // A record the view has not seen yet: only a refresh shows it.
    dialogs->runImport = [&](Table& t) {
        given = &t;
        addContact("Ann");
        return 0;
    };
    EXPECT_EQ(command(1005), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run import" }));
    EXPECT_EQ(given, &data());
    EXPECT_EQ(names(), (std::vector<std::string> { "Bob" }));
    dialogs->runImport = [this](Table&) {
        addContact("Cleo");
        return 1;
    };
    EXPECT_EQ(command(1005), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo" }));
}

} // namespace
