#pragma once
// The import wizard's source in the program: Tabulon's exports (tabulon/Tabulon.h), the shared
// library libtabulon.so that kelvra links.

#include "app/dialogs/import/ImportSource.h"

namespace kelvra {

class TabulonImportSource : public ImportSource {
public:
    std::vector<std::string> listTables(ImportKind kind, const std::string& path) override;
    bool writeTable(const ImportRequest& request, std::string& error) override;
    void tableFilled(Table& table) override;
};

} // namespace kelvra
