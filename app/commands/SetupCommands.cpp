// The setup wizard's commands: a new database (1001), the fields (1016) and the sort keys (1020)
// of the open one. Each runs the wizard on a working copy of its own; nothing reaches a database
// before the wizard finished. A new database is then built aside and put in place only when it
// was created whole (DatabaseLifecycle::newDatabase); the fields and sort keys are applied to the
// open database by DatabaseSetup::end, and the record view shows the result.
#include "app/MainApp.h"
#include "design/setup/DatabaseSetup.h"

namespace kelvra {

namespace {
constexpr int kOwnerOnlyText = 571;
} // namespace

int MainApp::runSetupCommand(AppDialog dialog)
{
    const bool newOne = dialog == AppDialog::NewDatabaseWizard;
    // Changing the structure is the owner's: the rights of a user with less access would not
    // survive the rebuild of the records.
    if (!newOne && !structureChangeAllowed(document())) {
        dialogs().message(kOwnerOnlyText);
        return 1;
    }
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, newOne ? SetupMode::NewDatabase : SetupMode::Structure, &document());
    const int result = dialogs().setupWizard(dialog, setup);
    if (newOne && result == 1) {
        NewDatabaseRequest request;
        request.path = setup.path;
        request.header = setup.headerTexts();
        request.users = setup.users.get();
        request.listItems = setup.listItems.get();
        request.data = setup.data.get();
        newDatabase(request);
    }
    DatabaseSetup::end(setup, result, &document());
    if (!newOne && result == 1)
        showRecord(-1, 1);
    return 1;
}

} // namespace kelvra
