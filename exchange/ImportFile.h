#pragma once
// The temporary table file of one run of the import wizard: made empty and private (0600, a name
// nobody can guess) in the program's temporary folder when the wizard starts, written by the
// importers, read back by the wizard, and deleted when the wizard ends.

#include <string>

namespace kelvra {

class ImportFile {
public:
    ImportFile();
    ~ImportFile();
    ImportFile(const ImportFile&) = delete;
    ImportFile& operator=(const ImportFile&) = delete;

    // False when no file could be made (the path is then empty).
    bool valid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace kelvra
