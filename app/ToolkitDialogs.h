#pragma once
// The program's dialogs for its commands: the toolkit's message boxes, file dialog, the record
// form of design/recordform and the dialogs of app/dialogs (the import wizard with Tabulon). Every dialog Kelvra does not have yet answers through
// commands/NotYetAvailable.

#include "app/AppDialogs.h"

namespace kelvra {

class ToolkitDialogs : public AppDialogs {
public:
    void message(int textId) override;
    int askYesNo(int textId, bool defaultYes) override;
    int chooseCopyFile(const std::string& folder, std::string& path) override;
    int recordForm(int mode, Table& data, Table& listItems, uint8_t* record, uint8_t& flag) override;
    int run(AppDialog dialog, std::string* text) override;
    int graphicOptions(bool multisampleInUse) override;
    int findRecord(Table& data, int64_t& recordId) override;
    int filterEditor(MemDBFile& document) override;
    int exportRecords(Table& data) override;
    // The import wizard through Tabulon.
    int importRecords(Table& data) override;
    int printRecords(MemDBFile& document) override;
    // The toolkit's setup wizard with its field properties and user dialogs.
    int setupWizard(AppDialog dialog, DatabaseSetup& setup) override;
    int recycleBin(RecycleBin& bin) override;
};

} // namespace kelvra
