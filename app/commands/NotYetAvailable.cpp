/*
 * Turns the request for a dialog into a console log line and a message to the user.
 * notYetAvailable takes the log wording from dialogName, while the user's message is the same text
 * for every dialog, so only the log tells which one was asked for.
 */
#include "app/commands/NotYetAvailable.h"

#include "core/DebugLog.h"

namespace kelvra {

const char* dialogName(AppDialog dialog)
{
    switch (dialog) {
    case AppDialog::NewDatabaseWizard: return "new database wizard";
    case AppDialog::Import: return "import wizard";
    case AppDialog::Export: return "export dialog";
    case AppDialog::RecycleBin: return "recycle bin";
    case AppDialog::Find: return "find dialog";
    case AppDialog::FieldsWizard: return "fields wizard";
    case AppDialog::FilterEditor: return "filter editor";
    case AppDialog::Print: return "printing";
    case AppDialog::SortWizard: return "sort wizard";
    case AppDialog::SetPassword: return "database password dialog";
    case AppDialog::GraphicsOptions: return "graphics options";
    case AppDialog::SoundSettings: return "sound settings";
    case AppDialog::GeneralOptions: return "general options";
    case AppDialog::Guide: return "guide";
    case AppDialog::About: return "about box";
    case AppDialog::UpdateSettings: return "update settings";
    case AppDialog::DeleteMode: return "delete mode";
    case AppDialog::Help: return "help pages";
    case AppDialog::RecordForm: return "record form";
    }
    // Reached by a value the switch does not list, so the log's %s gets a printable string and
    // never null.
    return "dialog";
}

int notYetAvailable(AppDialogs& dialogs, AppDialog dialog)
{
    consoleLog("not available yet: %s", dialogName(dialog));
    dialogs.message(kNotYetAvailableText);
    return 0;
}

} // namespace kelvra
