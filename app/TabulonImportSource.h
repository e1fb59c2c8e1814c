#pragma once
// The import wizard's source in the program: Tabulon's exports (tabulon/Tabulon.h), the shared
// library libtabulon.so that kelvra links. Its readers run in Tabulon's worker process, so a file
// that breaks a reader fails the import with the library's message and leaves kelvra running.

#include "app/dialogs/import/ImportSource.h"

namespace kelvra {

class TabulonImportSource : public ImportSource {
public:
    std::vector<std::string> listTables(ImportKind kind, const std::string& path, std::string& error) override;
    bool writeTable(const ImportRequest& request, std::string& error, std::string& notes) override;
    void tableFilled(Table& table) override;
};

} // namespace kelvra
