#pragma once
// The import wizard's source in the program: Tabulon's exports (tabulon/Tabulon.h), the shared
// library libtabulon.so that kelvra links. Its readers run in Tabulon's worker process, so a file
// that breaks a reader fails the import with the library's message and leaves kelvra running.
// The worker's progress reaches the source's progress receiver while a call runs.

#include "app/dialogs/import/ImportSource.h"

namespace kelvra {

class TabulonImportSource : public ImportSource {
public:
    std::vector<std::string> listTables(ImportKind kind, const std::string& path, std::string& error) override;
    bool writeTable(const ImportRequest& request, std::string& error, std::string& notes) override;
    void tableFilled(Table& table) override;

private:
    // Tabulon's progress callback: the reader's progress, handed to whoever the source reports to.
    static void forwardProgress(long long done, long long total, void* source);
};

} // namespace kelvra
