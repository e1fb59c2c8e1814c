/*
 * Answers the command code's requests for dialogs by opening the toolkit's boxes and the program's
 * own windows, mostly without an owner window. Simple dialogs go through one switch on the dialog
 * id, while those that need a table, a document or a setup record have their own entry points. For
 * many of them the commands read a nonzero result as "something changed" and show the records
 * again, so a cancelled dialog has to answer 0.
 */
#include "app/ToolkitDialogs.h"

#include "app/FieldText.h"
#include "app/TabulonImportSource.h"
#include "app/commands/NotYetAvailable.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/DatabaseFileDialog.h"
#include "app/dialogs/ExportDialog.h"
#include "app/dialogs/GeneralOptionsDialog.h"
#include "app/dialogs/GuideDialog.h"
#include "app/dialogs/GraphicOptionsDialog.h"
#include "app/dialogs/import/ImportWizard.h"
#include "app/dialogs/FindRecordDialog.h"
#include "app/dialogs/filter/FilterDialog.h"
#include "app/dialogs/PasswordDialogs.h"
#include "app/dialogs/SoundSettingsDialog.h"
#include "app/dialogs/UpdateSettingsDialog.h"
#include "app/recyclebin/DeleteNotice.h"
#include "app/recyclebin/RecycleBinWindow.h"
#include "app/print/PrintSetupWindow.h"
#include "app/print/Printing.h"
#include "core/StringTable.h"
#include "design/wizard/SetupWizardOpeners.h"
#include "design/listitems/ListItemPickDialog.h"
#include "design/recordform/RecordForm.h"
#include "design/wizard/SetupWizardOpeners.h"
#include "widgets/controls/MsgBox.h"

namespace kelvra {

namespace {

// Printing asks and tells through the toolkit's message boxes.
PrintServices toolkitPrintServices()
{
    // The setup callback is left unset here. Each caller must add its own before printing, because
    // the owner window and the filter table differ between printing one record and printing the
    // table.
    PrintServices services;
    services.message = [](int textId) { msgBoxId(nullptr, textId); };
    services.notice = [](const std::string& text) { msgBox(nullptr, text.c_str()); };
    services.confirmPages = [](int pages) {
        std::string text = StringTable::get(printText::PageCount);
        // Only the first "%d" is replaced: with 12 pages, "%d pages" becomes "12 pages". A text
        // without the mark is shown as it is.
        if (const size_t at = text.find("%d"); at != std::string::npos)
            text.replace(at, 2, std::to_string(pages));
        // Anything but Yes, a closed box included, counts as a refusal to print.
        return msgBoxYesNo(nullptr, text.c_str(), boxAnswer::Yes) == boxAnswer::Yes;
    };
    return services;
}

} // namespace

void ToolkitDialogs::message(int textId)
{
    msgBoxId(nullptr, textId);
}

int ToolkitDialogs::askYesNo(int textId, bool defaultYes)
{
    const int answer = msgBoxYesNoId(nullptr, textId, defaultYes ? boxAnswer::Yes : boxAnswer::No);
    // Whatever else the box returns is folded into Cancel, so callers have just three values to
    // handle.
    if (answer == boxAnswer::Yes || answer == boxAnswer::No)
        return answer;
    return boxAnswer::Cancel;
}

int ToolkitDialogs::chooseCopyFile(const std::string& folder, std::string& path)
{
    // Callers test for nonzero, so any result other than 1 must become 0 or it would pass for a
    // chosen file.
    return chooseDatabaseFileToSave(nullptr, folder, path) == 1 ? 1 : 0;
}

int ToolkitDialogs::recordForm(int mode, Table& data, Table& listItems, uint8_t* record, uint8_t& flag)
{
    RecordFormServices services;
    services.pickListItem = showListItemPickDialog;
    // The record parameter is a table and hides the outer byte buffer of the same name. No filter
    // table is passed to the setup, since a single record is printed.
    services.printRecord = [](Window* owner, Table& record) {
        PrintServices print = toolkitPrintServices();
        print.setup = [owner](Table& table, bool singleRecord) { return runPrintSetup(owner, table, nullptr, singleRecord); };
        return runPrintRecord(record, print);
    };
    // The flag goes in by address so that the form can change it; the new-record command then
    // stores it with the record.
    return showRecordForm(nullptr, data, listItems, record, mode, &flag, std::move(services));
}

int ToolkitDialogs::run(AppDialog dialog, std::string* text)
{
    switch (dialog) {
    case AppDialog::SetPassword:
        // Only this dialog uses the text. Without a string to receive the password it answers 0,
        // as if cancelled.
        return text ? runSetPasswordDialog(nullptr, *text) : 0;
    case AppDialog::GeneralOptions:
        return runGeneralOptionsDialog();
    case AppDialog::SoundSettings:
        return runSoundSettingsDialog(nullptr);
    case AppDialog::About:
        runAboutBox();
        return 0;
    case AppDialog::Guide:
        return runGuideDialog();
    case AppDialog::Help:
        // The help command comes here when it finds no help page on disk, so a message stands in
        // for a dialog.
        message(kHelpMissingText);
        return 0;
    case AppDialog::DeleteMode:
        return showDeleteNotice(nullptr);
    case AppDialog::UpdateSettings:
        return runUpdateSettingsDialog();
    default:
        return notYetAvailable(*this, dialog);
    }
}

int ToolkitDialogs::graphicOptions(bool multisampleInUse)
{
    return runGraphicOptionsDialog(multisampleInUse);
}

int ToolkitDialogs::findRecord(Table& data, int64_t& recordId)
{
    // A found record shows as its card does: the sort key 1 value and its shown-with value.
    auto rowText = [](const Table& table, const uint8_t* record) { return sortKeyLine(table, record, 1); };
    return runFindRecordDialog(nullptr, data, rowText, recordId);
}

int ToolkitDialogs::filterEditor(MemDBFile& document)
{
    return showFilterEditor(nullptr, document);
}

int ToolkitDialogs::recycleBin(RecycleBin& bin)
{
    return showRecycleBin(nullptr, bin);
}

int ToolkitDialogs::importRecords(Table& data)
{
    // The source lives on this stack frame, so the wizard must be done with it, progress reports
    // included, when the call returns.
    TabulonImportSource source;
    return showImportWizard(nullptr, data, source);
}

int ToolkitDialogs::exportRecords(Table& data)
{
    return showExportDialog(nullptr, data);
}

int ToolkitDialogs::setupWizard(AppDialog dialog, DatabaseSetup& setup)
{
    ToolkitSetupWizardServices services;
    switch (dialog) {
    case AppDialog::NewDatabaseWizard:
        return runNewDatabaseWizard(nullptr, setup, services);
    case AppDialog::FieldsWizard:
        return runFieldsWizard(nullptr, setup, services);
    case AppDialog::SortWizard:
        return runSortWizard(nullptr, setup, services);
    default:
        // Ids that are not wizards fall through to the general switch with no text, so SetPassword
        // asked for here would answer 0.
        return run(dialog, nullptr);
    }
}


int ToolkitDialogs::printRecords(MemDBFile& document)
{
    Table* data = document.table(TableSlot::Data);
    if (!data)
        return 0;
    PrintServices print = toolkitPrintServices();
    // Unlike the data table, a missing filter table does not stop printing: the pointer is handed
    // to the setup window unchecked. It is captured by value and belongs to the document, which
    // must outlive the print call.
    Table* filters = document.table(TableSlot::Filter);
    print.setup = [filters](Table& table, bool singleRecord) { return runPrintSetup(nullptr, table, filters, singleRecord); };
    return runPrintTable(document, *data, print);
}

} // namespace kelvra
