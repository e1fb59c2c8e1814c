#pragma once
// What the application's commands ask of the user: message boxes, the file dialog for a copy, the
// record form and the dialogs that commands open. (Opening and saving databases ask through the
// lifecycle's LifecycleUi; the start dialog and the notices are app/dialogs' services.) MainApp holds one AppDialogs; the program gets the toolkit's
// (app/ToolkitDialogs.h), tests a recording fake, so every command and every start-up path runs
// without a window.
//
// Dialogs return what their openers return: non-zero when the user changed something (OK,
// Finish), 0 for Cancel and Esc.

#include "core/database/MemDBFile.h"

#include <cstdint>
#include <string>

namespace kelvra {

class RecycleBin;
class Table;
struct DatabaseSetup;

// The dialogs a command or the start-up opens, each by the name of its command.
enum class AppDialog {
    NewDatabaseWizard,  // 1001
    Import,             // 1005
    Export,             // 1006
    RecycleBin,         // 1008
    Find,               // 1015
    FieldsWizard,       // 1016
    FilterEditor,       // 1017
    Print,              // 1018
    SortWizard,         // 1020
    SetPassword,        // 1022
    GraphicsOptions,    // 1023
    SoundSettings,      // 1024
    GeneralOptions,     // 1025
    Guide,              // 1032
    About,              // 1034
    UpdateSettings,     // 1036
    DeleteMode,         // 1010: the notice shown as delete mode begins
    Help,               // 1031 when the help pages are not installed: kHelpMissingText
    RecordForm,         // 1009, 1011 and a click on a card
};

// The message of AppDialog::Help: the help pages are not where the program looks for them.
inline constexpr int kHelpMissingText = 4260;
// F1 found its page but no program could be started to show it (no xdg-open, or it failed to start).
inline constexpr int kHelpViewerMissingText = 4261;

// What the message boxes answer.
namespace boxAnswer {
constexpr int Yes = 5005;
constexpr int No = 5006;
constexpr int Cancel = 5003;
} // namespace boxAnswer

class AppDialogs {
public:
    virtual ~AppDialogs() = default;

    // A message with one OK button.
    virtual void message(int textId) = 0;
    // Yes / No with the given default: boxAnswer::Yes, No or Cancel (Esc).
    virtual int askYesNo(int textId, bool defaultYes) = 0;
    // The file dialog in save mode for "Kelvra file" / "kvd", starting in `folder`: where a copy of
    // the database goes. 1 with a path chosen, 0 when cancelled.
    virtual int chooseCopyFile(const std::string& folder, std::string& path) = 0;
    // The record form on DATA: mode 0 new, 1 edit; the record buffer is edited in place and the
    // flag byte for a new record comes back. Non-zero when the record is to be stored.
    virtual int recordForm(int mode, Table& data, Table& listItems, uint8_t* record, uint8_t& flag) = 0;
    // Any other dialog; text, when given, carries a name the dialog starts with (the filter
    // editor's current filter) or brings back (a typed password).
    virtual int run(AppDialog dialog, std::string* text = nullptr) = 0;
    // The graphics options; `multisampleInUse`: the window runs on the stored multisample format
    // (the antialiasing box says so). 1 when OK stored the options.
    virtual int graphicOptions(bool multisampleInUse)
    {
        (void)multisampleInUse;
        return run(AppDialog::GraphicsOptions);
    }
    // The find dialog on DATA: 1 when the user went to a found record, whose id comes back in
    // `recordId`; 0 when cancelled. A service without the dialog runs it as any other.
    virtual int findRecord(Table& data, int64_t& recordId)
    {
        (void)data;
        recordId = -1;
        return run(AppDialog::Find);
    }
    // The import wizard on DATA: 1 when records were added to it, 0 otherwise. A service without
    // the wizard runs it as any other dialog.
    virtual int importRecords(Table& data)
    {
        (void)data;
        return run(AppDialog::Import);
    }
    // The export dialog on DATA: 1 when the user ran the export (whatever its outcome), 0 when
    // cancelled. A service without the dialog runs it as any other.
    virtual int exportRecords(Table& data)
    {
        (void)data;
        return run(AppDialog::Export);
    }
    // The filter editor on the document's saved filters: 1 when the user applied a filter (the
    // document's current filter name is set), 1 also when filters were changed, 0 when nothing
    // changed; non-zero asks for the records to be shown again.
    virtual int filterEditor(MemDBFile& document)
    {
        std::string name;
        document.getFilterName(name);
        return run(AppDialog::FilterEditor, &name);
    }
    // The table printout of command 1018 on the document's DATA (print setup, then the printout):
    // non-zero when the user finished the setup. A service without printing runs it as any other.
    virtual int printRecords(MemDBFile& document)
    {
        (void)document;
        return run(AppDialog::Print);
    }
    // The setup wizard of NewDatabaseWizard, FieldsWizard or SortWizard on the setup record the
    // command prepared (DatabaseSetup::begin): 1 when it finished, with the record filled in, 0
    // when cancelled. A service without the wizard runs the command's dialog as any other.
    virtual int setupWizard(AppDialog dialog, DatabaseSetup& setup)
    {
        (void)setup;
        return run(dialog);
    }
    // The recycle-bin window over the bin (RecycleBin): non-zero when it ran. A service without
    // the window runs RecycleBin as any other dialog.
    virtual int recycleBin(RecycleBin& bin)
    {
        (void)bin;
        return run(AppDialog::RecycleBin);
    }
};

} // namespace kelvra
