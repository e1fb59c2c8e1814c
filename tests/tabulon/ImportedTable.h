#pragma once
// A table file an importer wrote, loaded back whole: its fields in definition order and every
// record's values as text, for the importer tests to compare.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

struct ImportedField {
    std::string name;
    int32_t type { 0 };
    int32_t subtype { 0 };
    int32_t dataSize { 0 };
};

struct ImportedTable {
    std::vector<ImportedField> fields;
    std::vector<std::vector<std::string>> records; // text fields only

    std::vector<std::string> names() const;
};

// False (with a test failure) when the file does not load.
bool loadImportedTable(const std::string& path, ImportedTable& out);

} // namespace kelvra::test
